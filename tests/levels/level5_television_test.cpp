// Level 5, the television: sitting on the sofa, five channels through the level's own HUD, and
// the closing cutscene of the family watching the film.

#include "levels/level3to5_house.h"
#include "levels/tune_your_chaneel.h"
#include "platform/rendering/VideoPlayer.h"
#include "platform/timeline/PlayableDirector.h"
#include "platform/ui/Click.h"

#include <gtest/gtest.h>
#include <string>

using namespace platform;

namespace {

class TelevisionLevel : public levelplay::HouseLevel {
protected:
    // Declared before hud, which is built from it: members are initialised in declaration order.
    const std::string root = "Activities/Television/";
    const std::string hud = root + "TelevisionHud/";
    tune_your_chaneel& tuner() const { return get<tune_your_chaneel>(root + "Tuner"); }
    PlayableDirector& cutscene() const {
        return get<PlayableDirector>(root + "FamilyWatchesTheFilm");
    }
    // Asks for both an active object and a running director, so a director in the Playing state on
    // a deactivated object does not count.
    bool playing() const {
        return cutscene().gameObject().activeSelf() && cutscene().state() == PlayState::Playing;
    }
    std::string channel() const { return get<Text>(hud + "Panel/Channel/Number").text; }
    // Takes the parents into account: a label that is itself active still counts as hidden once
    // the HUD or panel above it is off.
    bool shown(const std::string& path) const { return object(path).activeInHierarchy(); }
    // The ASSERT leaves this helper only, so after a failed click the calling test still goes on
    // to its own checks.
    void next() const {
        const ui::ClickResult r = ui::click(hud + "NextChannel");
        ASSERT_TRUE(r) << r.reason;
    }
};

TEST_F(TelevisionLevel,
       TheFifthChannelShowsTheFilmHidesTheTunerAndStartsTheCutsceneHalfASecondLater) {
    start(5);
    object(root + "TelevisionHud").SetActive(true); // as sitting down shows it
    frames(1);
    EXPECT_EQ(tuner().videoplayer->clip.name, "NoSignal") << "clip 0 until the first press";
    // The list leaves out clip 0, hence names[press - 1]: the first press goes to clip 1,
    // EveningNews, and the number reads 1.
    const char* const names[] = {"EveningNews", "Weather", "CookingShow", "Football"};
    for (int press = 1; press <= 4; ++press) {
        SCOPED_TRACE(press);
        next();
        EXPECT_EQ(tuner().videoplayer->clip.name, names[press - 1]);
        EXPECT_EQ(channel(), std::to_string(press));
        EXPECT_TRUE(shown(hud + "NextChannel"));
        EXPECT_TRUE(shown(hud + "Panel/Title"));
        EXPECT_TRUE(shown(hud + "Panel/Hint"));
        // Thirty frames are half a second at 60 frames a second, the length of the cutscene's
        // delay, so a start wrongly triggered by an earlier channel has time to show.
        frames(30);
        EXPECT_FALSE(playing()) << "no cutscene before the fifth channel";
    }
    next();
    EXPECT_EQ(tuner().videoplayer->clip.name, "FamilyFilm");
    // Ties the screen to index 5 of the level's own clips, the same number as the channel, and not
    // just to a clip of the right name.
    EXPECT_EQ(tuner().videoplayer->clip, tuner().clips[5]);
    EXPECT_EQ(channel(), "5");
    EXPECT_FALSE(shown(hud + "NextChannel"));
    EXPECT_FALSE(shown(hud + "Panel/Title"));
    EXPECT_FALSE(shown(hud + "Panel/Hint"));
    // At 60 frames a second 29 frames are 0.483 s and 31 are 0.517 s, so the two checks sit on
    // either side of the half second without relying on one exact frame.
    frames(29);
    EXPECT_FALSE(playing()) << "the cutscene waits half a second";
    frames(2);
    EXPECT_TRUE(playing()) << "and starts then";
    EXPECT_FALSE(object(root + "ScreenCamera").activeSelf()) << "the tuning view gives way";
    EXPECT_FALSE(shown(hud + "Panel")) << "the cutscene takes the tuning HUD away";
}

TEST_F(TelevisionLevel, IsPlayedFromTheSofaThroughTheChannelsToTheEndOfTheFilmScene) {
    start(5);
    EXPECT_FALSE(shown(root + "TelevisionHud")) << "no tuner before the player sits down";
    bool hudBeforeSitting = false, sawCutscene = false;
    float cutsceneSeconds = 0;
    const bool finished = play(5, 180, [&] {
        const Vector3 seat = object(root + "SofaSeat").transform().position();
        // The flag stays set after one early sighting, so a HUD shown on the way to the sofa fails
        // the test even though the player reaches the seat later. Within 0.2 units counts as
        // seated.
        if (shown(root + "TelevisionHud") && Vector3::distance(player().position(), seat) > 0.2f)
            hudBeforeSitting = true;
        if (playing()) {
            sawCutscene = true;
            // Adds one frame's time for each callback that sees the cutscene running. The 0.2 s of
            // slack in the check below are 12 such frames.
            cutsceneSeconds += 1.f / 60.f;
        }
    });
    ASSERT_TRUE(finished);
    EXPECT_FALSE(hudBeforeSitting) << "the tuner comes once the player sits on the sofa";
    EXPECT_EQ(tuner().num, 5);
    EXPECT_TRUE(sawCutscene);
    EXPECT_GT(cutsceneSeconds, cutscene().duration() - 0.2f) << "watched, not skipped";
    EXPECT_FALSE(log.contains(LogLevel::Warning, ""));
    EXPECT_FALSE(log.contains(LogLevel::Error, ""));
}

} // namespace
