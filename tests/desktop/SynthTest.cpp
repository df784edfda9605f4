/*
 * Feeds JSON descriptions to the synthesiser and checks the samples or the error that come back.
 * synthesize gives the whole sound as one buffer, or no value and a text in error; compose gives a
 * Score that a Performance renders piece by piece. The last test holds the two ways to the same
 * samples, so a change to one must be matched in the other. The shipped sounds are read from the
 * source tree through QM_SOURCE_DIR.
 */
#include "platform/desktop/Synth.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>

using platform::Json;
using platform::desktop::kSampleRate;
using platform::desktop::synthesize;

TEST(Synth, NotesSoundForTheirBeatsAndTheRestIsSilent) {
    // 120 beats a minute: one beat is half a second; the note holds a beat and releases in 0.1 s.
    const Json d = Json::parse(R"({ "tempo": 120, "length": 4, "gain": 1,
        "voices": [ { "wave": "sine", "attack": 0, "release": 0.1, "notes": [[1, 1, 69]] } ] })");
    std::string error;
    const auto s = synthesize(d, error);
    ASSERT_TRUE(s) << error;
    // Four beats at 120 a minute last 2 s, and the sound has one channel, hence 2 * kSampleRate
    // samples.
    ASSERT_EQ(s->size(), static_cast<std::size_t>(2 * kSampleRate));
    // The loudest sample in [from, to) seconds, scaled so that 32767 becomes 1. Samples are
    // widened to int first, so that the absolute value of -32768 fits.
    const auto peak = [&](double from, double to) {
        int m = 0;
        for (auto i = static_cast<std::size_t>(from * kSampleRate);
             i < static_cast<std::size_t>(to * kSampleRate); ++i)
            m = std::max(m, std::abs(static_cast<int>((*s)[i])));
        return m / 32767.f;
    };
    EXPECT_EQ(peak(0, 0.5), 0) << "before the note";
    EXPECT_GT(peak(0.5, 1.0), 0.5) << "the note";
    // The note ends at 1.0 s and its release at 1.1 s; the extra hundredth of a second keeps the
    // check off the boundary.
    EXPECT_EQ(peak(1.11, 2), 0) << "after the release";
    std::string again;
    EXPECT_EQ(*synthesize(d, again), *s) << "the same description makes the same sound";
}

TEST(Synth, MalformedDescriptionsNameTheKey) {
    const std::pair<const char*, const char*> cases[] = {
        {R"([])", "an object"},
        {R"({ "voices": 3 })", "\"voices\" must be a list"},
        {R"({ "tempo": 0, "voices": [] })", "\"tempo\" must be a number"},
        {R"({ "voices": [ { "wave": "saw", "notes": [] } ] })", "voices/0: \"wave\" must be"},
        {R"({ "voices": [ { "wave": "sine" } ] })", "voices/0: \"notes\" must be"},
        {R"({ "voices": [ { "wave": "sine", "notes": [[0, 0, 60]] } ] })",
         "voices/0: notes/0: a note is"},
        {R"({ "voices": [ { "wave": "sine", "notes": [[0, 1]] } ] })",
         "voices/0: notes/0: a note is"},
        {R"({ "voices": [ { "wave": "sine", "gain": 2, "notes": [] } ] })",
         "voices/0: \"gain\" must be"},
    };
    // Each text must yield no sound and an error that contains the message, including the path to
    // the faulty voice or note, such as voices/0: notes/0.
    for (const auto& [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(synthesize(Json::parse(text), error)) << text;
        EXPECT_THAT(error, ::testing::HasSubstr(message)) << text;
    }
}

TEST(Synth, ShippedSoundsAreAsLongAsTheirClips) {
    const std::filesystem::path sounds = std::filesystem::path(QM_SOURCE_DIR) / "assets" / "sounds";
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(sounds)) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".sound.json")) continue;
        const Json clip = Json::parse(std::ifstream(entry.path()));
        ASSERT_TRUE(clip.contains("file")) << name << " has no sound to play";
        // The clip's "file" is relative to the assets folder, one level above sounds, and its
        // "length" is in seconds.
        const Json description =
            Json::parse(std::ifstream(sounds.parent_path() / clip["file"].get<std::string>()));
        std::string error;
        const auto s = synthesize(description, error);
        ASSERT_TRUE(s) << name << ": " << error;
        EXPECT_NEAR(static_cast<double>(s->size()) / kSampleRate, clip["length"].get<double>(),
                    0.01)
            << name;
        EXPECT_GT(*std::max_element(s->begin(), s->end()), 0.05 * 32767) << name << " is silent";
        ++checked;
    }
    // Without this minimum the test would pass when the folder holds no matching file.
    EXPECT_GE(checked, 6);
}

TEST(Synth, APerformanceInAnySplitSoundsAsTheWholeSoundAndRestartsTheSame) {
    // Every wave, vibrato and overlapping notes, over several of the synthesiser's inner blocks.
    const Json d = Json::parse(R"({ "tempo": 120, "length": 1.2, "gain": 0.8,
        "voices": [ { "wave": "sine", "vibrato": 0.5, "notes": [[0, 0.5, 60], [0.3, 0.6, 67]] },
                    { "wave": "triangle", "attack": 0, "notes": [[0.1, 0.4, 48]] },
                    { "wave": "square", "gain": 0.3, "notes": [[0.2, 0.2, 72]] },
                    { "wave": "noise", "gain": 0.2, "notes": [[0, 0.3, 60], [0.7, 0.2, 60]] } ] })");
    std::string error;
    const auto whole = synthesize(d, error);
    ASSERT_TRUE(whole) << error;
    auto score = platform::desktop::compose(d, error);
    ASSERT_TRUE(score) << error;
    platform::desktop::Performance performance(
        std::make_shared<const platform::desktop::Score>(std::move(*score)));
    // The steps cover single samples, sizes just above and well below 4096, and a buffer longer
    // than the whole sound, which one call can finish. One Performance serves all of them, so
    // restart must bring back the noise voice's samples as well.
    for (const std::size_t step : {std::size_t{1024}, std::size_t{1}, std::size_t{4097},
                                   std::size_t{777}, whole->size() + 10}) {
        performance.restart();
        std::vector<std::int16_t> played;
        std::vector<std::int16_t> chunk(step);
        while (!performance.ended()) {
            const std::size_t n = performance.render(chunk.data(), step);
            // A render that returned nothing before the end would keep this loop running forever.
            ASSERT_GT(n, 0u);
            // The last piece may be shorter than the step, so only the n samples just written are
            // taken from the chunk.
            played.insert(played.end(), chunk.begin(), chunk.begin() + static_cast<long>(n));
        }
        EXPECT_EQ(played, *whole) << "in steps of " << step;
        EXPECT_EQ(performance.render(chunk.data(), step), 0u) << "nothing after the end";
    }
}
