// The game in a real window: Xvfb with Mesa's software renderer, driven by a scenario from the
// splash screen to the first level and its mission-complete panel, with the screenshots checked
// by pixel statistics per region (drivers differ in the last bit, so no stored images).
// QM_UPDATE_SCREENSHOTS=1 copies the screenshots to docs/screenshots/.

#include "support/RunExe.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <iterator>
#include <stb_image.h>
#include <tuple>
#include <vector>

namespace {

using qmtest::VirtualDisplay;

struct Pixel {
    int r, g, b;
};

class Screenshot {
public:
    explicit Screenshot(const std::filesystem::path& file) {
        unsigned char* data = stbi_load(file.c_str(), &width_, &height_, nullptr, 3);
        if (data) pixels_.assign(data, data + static_cast<std::size_t>(width_) * height_ * 3);
        stbi_image_free(data);
    }
    bool loaded() const { return !pixels_.empty(); }
    int width() const { return width_; }
    int height() const { return height_; }
    // The share of pixels in [x0, x1) x [y0, y1) for which the test holds.
    double share(int x0, int y0, int x1, int y1, const std::function<bool(Pixel)>& test) const {
        int hits = 0, all = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++all) {
                const unsigned char* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 3];
                hits += test({p[0], p[1], p[2]}) ? 1 : 0;
            }
        return all ? static_cast<double>(hits) / all : 0;
    }
    // How many distinct colours (quantised to 32 levels a channel) the region holds.
    int colourCount(int x0, int y0, int x1, int y1) const {
        std::vector<bool> seen(32 * 32 * 32);
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 3];
                const int key = (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3);
                if (!seen[key]) ++count;
                seen[key] = true;
            }
        return count;
    }

private:
    int width_ = 0, height_ = 0;
    std::vector<unsigned char> pixels_;
};

bool buttonBlue(Pixel p) {
    return p.b > p.r + 60 && p.b > 140;
}
bool bright(Pixel p) {
    return p.r > 200 && p.g > 200 && p.b > 200;
}
bool dark(Pixel p) {
    return p.r < 45 && p.g < 50 && p.b < 60;
}
bool shirtTeal(Pixel p) {
    return p.r < 90 && p.g > 90 && p.b > 90 && std::abs(p.g - p.b) < 40;
}

bool grey(Pixel p) {
    return std::abs(p.r - p.g) < 12 && std::abs(p.g - p.b) < 12;
}
bool saturated(Pixel p) {
    return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 90;
}
bool shadowed(Pixel p) {
    return p.r < 110 && p.g < 110 && p.b < 120;
}

bool red(Pixel p) {
    return p.r > 180 && p.g < 90 && p.b < 90;
}
bool blue(Pixel p) {
    return p.b > p.r + 60 && p.b > p.g + 60;
}
bool yellow(Pixel p) {
    return p.r > 200 && p.g > 150 && p.b < 100;
}

struct RegionCheck {
    const char* shot;
    const char* what;
    int x0, y0, x1, y1;
    std::function<bool(Pixel)> test;
    double atLeast; // share of the region's pixels
};

// With QM_UPDATE_SCREENSHOTS=1, copies the shots to docs/screenshots/ under their own names.
void publishScreenshots(const std::vector<std::filesystem::path>& shots) {
    const char* update = std::getenv("QM_UPDATE_SCREENSHOTS");
    if (!update || *update != '1') return;
    const auto docs = std::filesystem::path(QM_SOURCE_DIR) / "docs" / "screenshots";
    std::filesystem::create_directories(docs);
    for (const auto& shot : shots)
        std::filesystem::copy_file(shot, docs / shot.filename(),
                                   std::filesystem::copy_options::overwrite_existing);
}

} // namespace

// The last of `frames` frames of a test scene played at 20 frames a second with the given
// options file in a fresh data folder under `dir`; not loaded (with the run's output logged) when
// the run failed.
Screenshot lastFrameOf(const qmtest::TempDir& dir, const std::string& scene,
                       const std::string& options, int frames) {
    const auto file = dir.path() / "last-frame.png";
    const auto data = dir.path() / "data";
    std::filesystem::create_directories(data);
    std::ofstream(data / "options.json") << options;
    const auto r = qmtest::runQuillmoor("play --data-dir '" + data.string() + "' --scene " + scene +
                                        " --fixed-dt 0.05 --frames " + std::to_string(frames) +
                                        " --screenshot " + std::to_string(frames - 1) + ":'" +
                                        file.string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return Screenshot(file);
}

TEST(PlayWindow, SplashToFirstLevelAndMissionComplete) {
    const VirtualDisplay display;
    QM_NEED_DISPLAY(display);

    qmtest::TempDir dir;
    const auto shot = [&](const char* name) { return dir.path() / (std::string(name) + ".png"); };
    const char* names[] = {"splash", "main-menu", "level-selection", "first-level",
                           "mission-complete"};
    // The first level's shot: the view turned east along the hall and the player walked away
    // from the front door long enough for the camera to follow it inside.
    const int frames[] = {60, 170, 220, 445, 475};
    std::string args = "play --data-dir '" + (dir.path() / "data").string() +
                       "' --size 1280x720 --fixed-dt 0.05 --frames 600"
                       " --scenario tests/desktop/scenarios/first_level.jsonl";
    for (int i = 0; i < 5; ++i)
        args += " --screenshot " + std::to_string(frames[i]) + ":'" + shot(names[i]).string() + "'";
    const auto r = qmtest::runQuillmoor(args);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_THAT(r.output, ::testing::HasSubstr("Groceries Activity Start"));
    EXPECT_THAT(r.output,
                ::testing::ContainsRegex(
                    "\\[frames\\] 481 frames, mean [0-9.]+ ms, p95 [0-9.]+ ms, max [0-9.]+ ms"));
    EXPECT_THAT(r.output, ::testing::Not(::testing::HasSubstr("[error]")));

    const RegionCheck checks[] = {
        {"splash", "dark background in the corners", 0, 0, 200, 120, dark, 0.99},
        {"splash", "the title in white", 470, 290, 810, 350, bright, 0.15},
        {"main-menu", "the Play button", 470, 240, 810, 260, buttonBlue, 0.95},
        {"main-menu", "the Play label", 600, 265, 680, 295, bright, 0.1},
        {"main-menu", "the Exit button", 530, 595, 750, 605, buttonBlue, 0.95},
        {"main-menu", "the Options button", 40, 638, 220, 648, buttonBlue, 0.95},
        {"level-selection", "Level 1, unlocked", 170, 290, 230, 320, buttonBlue, 0.95},
        {"level-selection", "Level 2, locked", 390, 290, 450, 320, buttonBlue, 0},
        {"level-selection", "the heading", 390, 80, 890, 140, bright, 0.15},
        {"first-level", "the Skip button", 1025, 25, 1155, 45, buttonBlue, 0.95},
        {"first-level", "the pause button", 1195, 50, 1205, 70, buttonBlue, 0.9},
        {"first-level", "the character's shirt", 500, 0, 780, 420, shirtTeal, 0.01},
        {"mission-complete", "the title", 400, 150, 880, 210, bright, 0.1},
        {"mission-complete", "the Home button", 320, 450, 510, 465, buttonBlue, 0.9},
        {"mission-complete", "the Next button", 770, 450, 960, 465, buttonBlue, 0.9},
    };
    for (const RegionCheck& c : checks) {
        const Screenshot image(shot(c.shot));
        ASSERT_TRUE(image.loaded()) << c.shot << ".png was not written\n" << r.output;
        ASSERT_EQ(image.width(), 1280);
        ASSERT_EQ(image.height(), 720);
        const double share = image.share(c.x0, c.y0, c.x1, c.y1, c.test);
        if (c.atLeast > 0)
            EXPECT_GE(share, c.atLeast) << c.shot << ": " << c.what;
        else
            EXPECT_LT(share, 0.05)
                << c.shot << ": " << c.what << " must not look like an unlocked one";
    }
    // The level is a lit 3D view, not a flat fill: the middle of the screen holds many colours.
    const Screenshot level(shot("first-level"));
    EXPECT_GT(level.colourCount(200, 120, 1080, 480), 40) << "first-level: the 3D view";
    EXPECT_LT(level.share(200, 120, 1080, 480, dark), 0.5) << "first-level: the view is lit";

    std::vector<std::filesystem::path> shots;
    for (const char* name : names)
        shots.push_back(shot(name));
    publishScreenshots(shots);
}

// A line strip with a colour gradient and a tapering width, and a particle effect, over a floor
// (tests/desktop/scenes/Effects.scene.json).
TEST(PlayWindow, LineStripsAndParticles) {
    const VirtualDisplay display;
    QM_NEED_DISPLAY(display);
    qmtest::TempDir dir;
    const auto file = dir.path() / "effects.png";
    const auto r = qmtest::runQuillmoor("play --data-dir '" + (dir.path() / "data").string() +
                                        "' --scene tests/desktop/scenes/Effects.scene.json"
                                        " --fixed-dt 0.05 --frames 40 --screenshot 39:'" +
                                        file.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const Screenshot image(file);
    ASSERT_TRUE(image.loaded()) << r.output;
    EXPECT_GE(image.share(290, 390, 360, 410, red), 0.8) << "the strip starts red";
    EXPECT_GE(image.share(630, 272, 650, 290, blue), 0.8) << "and ends blue";
    EXPECT_LT(image.share(630, 272, 650, 290, red), 0.05);
    EXPECT_GE(image.share(830, 200, 960, 360, yellow), 0.15) << "the sparkles";
    EXPECT_LT(image.share(100, 500, 1180, 700, yellow), 0.001) << "nothing yellow on the floor";
}

// The options panel opened from the pause panel of a level (once the first level's arrival has
// handed the controls over): the music volume lowered and the
// largest text chosen with the mouse at 800x450; a second start at 1920x1080 finds both again.
// QM_UPDATE_SCREENSHOTS=1 copies the two panels to docs/screenshots/.
TEST(PlayWindow, OptionsFromThePausePanelStayAfterARestart) {
    const VirtualDisplay display;
    QM_NEED_DISPLAY(display);
    qmtest::TempDir dir;
    const auto data = dir.path() / "data";
    const auto small = dir.path() / "options-800x450.png";
    const auto large = dir.path() / "options-1920x1080.png";
    const auto first = qmtest::runQuillmoor(
        "play --scene House --data-dir '" + data.string() +
        "' --size 800x450 --fixed-dt 0.05 --frames 270"
        " --scenario tests/desktop/scenarios/options_pause.jsonl --screenshot 262:'" +
        small.string() + "'");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_THAT(first.output, ::testing::Not(::testing::HasSubstr("refused")));
    std::ifstream file(data / "options.json");
    const std::string stored((std::istreambuf_iterator<char>(file)), {});
    EXPECT_THAT(stored, ::testing::HasSubstr("\"musicVolume\": 50"));
    EXPECT_THAT(stored, ::testing::HasSubstr("\"textSize\": \"largest\""));

    const auto second = qmtest::runQuillmoor(
        "play --scene House --data-dir '" + data.string() +
        "' --size 1920x1080 --fixed-dt 0.05 --frames 260"
        " --scenario tests/desktop/scenarios/options_again.jsonl --screenshot 252:'" +
        large.string() + "'");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_THAT(second.output,
                ::testing::HasSubstr("[probe] HUD/PausePanel/Options/Panel/Rows/Sound/MusicVolume/"
                                     "Value Text.text = 50 %"));
    EXPECT_THAT(second.output, ::testing::Not(::testing::HasSubstr("Options: ")))
        << "a file the game wrote reads back without a complaint";

    // Pixel checks in fractions of the screen, so both sizes share them: the panel's dark blue
    // fills the middle, the selected tab is orange, the footer buttons are the game's blue.
    const auto panelBlue = [](Pixel p) {
        return p.b > p.r + 20 && p.b < 90 && p.r < 50 && p.g < 60;
    };
    const auto orange = [](Pixel p) { return p.r > 200 && p.g > 120 && p.g < 190 && p.b < 80; };
    // Accessibility is shown in the first run, Keys in the second.
    for (const auto& [shot, tab, other] : {std::tuple{small, 4, 1}, std::tuple{large, 1, 4}}) {
        const Screenshot image(shot);
        ASSERT_TRUE(image.loaded()) << shot;
        const int w = image.width(), h = image.height();
        const auto at = [&](double x0, double y0, double x1, double y1,
                            const std::function<bool(Pixel)>& test) {
            return image.share(static_cast<int>(x0 * w), static_cast<int>(y0 * h),
                               static_cast<int>(x1 * w), static_cast<int>(y1 * h), test);
        };
        EXPECT_GT(at(0.06, 0.045, 0.35, 0.07, panelBlue), 0.9) << shot << ": the panel";
        const auto tabX = [](int i) { return 0.06 + 0.18 * i; };
        EXPECT_GT(at(tabX(tab), 0.15, tabX(tab) + 0.14, 0.2, orange), 0.7)
            << shot << ": the selected tab";
        EXPECT_LT(at(tabX(other), 0.15, tabX(other) + 0.14, 0.2, orange), 0.05)
            << shot << ": another tab";
        EXPECT_GT(at(0.06, 0.87, 0.25, 0.88, buttonBlue), 0.9) << shot << ": Reset";
        EXPECT_GT(at(0.75, 0.87, 0.94, 0.88, buttonBlue), 0.9) << shot << ": Back";
    }
    publishScreenshots({small, large});
}

// Three television screens (tests/desktop/scenes/Screens.scene.json) drawn with the
// display options a player would pick for a slow machine: the 3D view at half resolution, no
// shadows. The picture is still the window's full size and lit; each clip shows bars of its
// own, a screen without a clip shows grey noise.
TEST(PlayWindow, HalfRenderScaleWithoutShadowsAndVideoScreens) {
    const VirtualDisplay display;
    QM_NEED_DISPLAY(display);
    qmtest::TempDir dir;
    // The player's options file asks for them; the play command hands them to the window.
    const Screenshot image =
        lastFrameOf(dir, "tests/desktop/scenes/Screens.scene.json",
                    R"({"version": 1, "renderScale": 50, "shadows": "off"})", 40);
    ASSERT_TRUE(image.loaded());
    EXPECT_EQ(image.width(), 1280) << "the 3D view is scaled up to the window";
    EXPECT_EQ(image.height(), 720);
    EXPECT_LT(image.share(0, 480, 1280, 720, dark), 0.01) << "the floor is lit";
    EXPECT_LT(image.share(300, 545, 1150, 565, shadowed), 0.01) << "shadows are off";
    const int tvs[] = {297, 640, 983}; // News, Cartoons, no clip
    for (int i = 0; i < 2; ++i) {
        EXPECT_GE(image.share(tvs[i] - 130, 290, tvs[i] + 130, 430, saturated), 0.8)
            << "screen " << i << " shows colour bars";
        EXPECT_GE(image.colourCount(tvs[i] - 130, 290, tvs[i] + 130, 430), 5) << "screen " << i;
    }
    EXPECT_GE(image.share(tvs[2] - 130, 290, tvs[2] + 130, 430, grey), 0.9) << "no clip: noise";
    int differing = 0, all = 0;
    for (int y = 290; y < 430; y += 4)
        for (int dx = -130; dx < 130; dx += 4, ++all) {
            const auto at = [&](int x) {
                Pixel p{};
                image.share(x, y, x + 1, y + 1, [&p](Pixel q) {
                    p = q;
                    return true;
                });
                return p;
            };
            const Pixel a = at(tvs[0] + dx), b = at(tvs[1] + dx);
            differing += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
        }
    EXPECT_GT(differing, all / 2) << "another clip shows another picture";
}

// Under the dark evening (tests/desktop/scenes/Materials.scene.json, seen from above, shadows
// off): the left floor is textured with a generated checker, the right one is plain in the same
// colour; of two lamps of one colour, the right one glows.
TEST(PlayWindow, TexturedFloorAndGlowingLampUnderTheEvening) {
    const VirtualDisplay display;
    QM_NEED_DISPLAY(display);
    qmtest::TempDir dir;
    const Screenshot image = lastFrameOf(dir, "tests/desktop/scenes/Materials.scene.json",
                                         R"({"version": 1, "shadows": "off"})", 20);
    ASSERT_TRUE(image.loaded());

    struct Stats {
        double mean = 0, spread = 0; // of the luminance, 0 to 255
    };
    const auto stats = [&image](int x0, int y0, int x1, int y1) {
        std::vector<double> values;
        image.share(x0, y0, x1, y1, [&values](Pixel p) {
            values.push_back(0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b);
            return true;
        });
        Stats s;
        for (double v : values)
            s.mean += v / static_cast<double>(values.size());
        for (double v : values)
            s.spread += (v - s.mean) * (v - s.mean) / static_cast<double>(values.size());
        s.spread = std::sqrt(s.spread);
        return s;
    };
    const Stats tiles = stats(80, 300, 580, 700), plaster = stats(700, 300, 1200, 700);
    EXPECT_GT(tiles.spread, 2.0) << "the checker shows on the textured floor";
    EXPECT_LT(plaster.spread, 1.0) << "the plain floor is one colour";
    EXPECT_GE(image.colourCount(80, 300, 580, 700), 2);

    const Stats off = stats(425, 85, 475, 130), on = stats(803, 85, 853, 130);
    EXPECT_GT(on.mean, 200) << "the glowing lamp is bright in the dark";
    EXPECT_GT(on.mean, off.mean + 100) << "emission is not dimmed by the evening";
}
