// `quillmoor autoplay --levels 3-5` on a data folder where the first two levels are won: the bot
// plays the lights, dinner and television levels through their steps, skipping none.

#include "support/RunExe.h"
#include "support/TempDir.h"

#include <fstream>
#include <gmock/gmock.h>
#include <string>

using ::testing::HasSubstr;
using ::testing::Not;

// Runs the real program as a separate process and judges it from outside: by its exit code, its
// printed progress and the transcript of inputs it writes. Data and transcript get separate
// temporary folders, which last until the checks are done.
TEST(LevelsThreeToFive, AutoplayWinsThemFromADataFolderWithTheFirstTwoWon) {
    qmtest::TempDir data, out;
    // The stream is a temporary that closes at the end of this statement, so the settings are on
    // disk before the program starts.
    std::ofstream(data.path() / "settings.json") << R"({ "Activity": 2, "coin": 1000 })"
                                                 << "\n";
    const auto transcript = out.path() / "run.jsonl";
    const auto r =
        qmtest::runQuillmoor("autoplay --levels 3-5 --data-dir '" + data.path().string() +
                             "' --transcript '" + transcript.string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    for (const char* level : {"3 (Lights)", "4 (Dinner)", "5 (Television)"})
        EXPECT_THAT(r.output, HasSubstr(std::string("[autoplay] level ") + level + " started"));
    for (const char* level : {"3", "4", "5"})
        EXPECT_THAT(r.output, HasSubstr(std::string("[autoplay] level ") + level + " completed"));
    // The 1000 coins from the settings plus 500 for each of the three wins.
    EXPECT_THAT(r.output, HasSubstr("[autoplay] 3/3 levels, coin 2500, "));
    EXPECT_THAT(r.output, Not(HasSubstr("[warning]")));
    EXPECT_THAT(r.output, Not(HasSubstr("[error]")));

    std::ifstream in(transcript);
    const std::string inputs((std::istreambuf_iterator<char>(in)), {});
    EXPECT_THAT(inputs, Not(HasSubstr("SkipButton"))) << "every level is played, not skipped";
    EXPECT_THAT(inputs, HasSubstr("TelevisionHud/NextChannel"));
}
