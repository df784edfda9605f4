#include "platform/core/Files.h"
#include "platform/net/TestHttpServer.h"
#include "platform/net/UrlEscape.h"
#include "support/RunExe.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

namespace {

// A headless run from the splash screen through the first level, with the local collector as
// the endpoint: every screen view arrives, in order, byte for byte.
TEST(ScenarioHits, SplashThroughOneLevelArriveInOrderAndByteExact) {
    qmtest::TestHttpServer collector;
    qmtest::TempDir data;
    const auto r = qmtest::runQuillmoor(
        "--data-dir '" + data.path().string() + "' --analytics-endpoint " +
        collector.url("/collect") +
        " run --scene Splash --scenario tests/analytics/scenarios/one_level.jsonl");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto id = platform::readFile(data.path() / "device_id");
    ASSERT_TRUE(id);
    const std::string cid = id->substr(0, 32);
    EXPECT_EQ(r.output.find(cid), std::string::npos) << "the client id is never printed";
    const auto ids = nlohmann::json::parse(
        *platform::readFile(std::string(QM_SOURCE_DIR) + "/assets/config/AddIds.json"));
    const std::string tid = ids.at("propertyID");
    const auto url = [&cid, &tid](const std::string& title) {
        return "/collect?v=1&ul=en-us&t=appview&sr=1280x720&an=Quillmoor&a=448166238"
               "&tid=" +
               tid + "&aid=com.vestrel.quillmoor&cid=" + cid +
               "&_u=.sB&av=2&_v=ma1b3&cd=" + platform::escapeUrl(title) + "&qt=2500&z=185";
    };
    std::vector<std::string> expected;
    // The first level is skipped as won; Next starts the second.
    for (const char* title : {"MainMenu", "RU", "Level Selection", "Groceries Activity Start",
                              "Start level No.01", "Groceries Activity Completed", "Groceries skip",
                              "Laundry Activity Start", "Start level No.11"})
        expected.push_back(url(title));
    EXPECT_THAT(collector.hits(), ::testing::ElementsAreArray(expected)) << r.output;
    EXPECT_THAT(r.output, ::testing::HasSubstr("[firebase] Game Started"));
}

} // namespace
