#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/device/Device.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <fstream>
#include <gmock/gmock.h>

namespace {

using platform::LogLevel;

TEST(DeviceConfig, ReadsTheRunsDeviceAndNamesWhatIsWrong) {
    qmtest::TempDir dir;
    const auto file = dir.path() / "device.json";
    std::ofstream(file) << R"({ "reachable": false, "installedPackages": ["com.a.b"],
        "dpi": -3, "popups": { "message": "OK", "rate": ["REMIND", "RATED"] } })";
    platform::LogCapture log;
    const auto config = platform::readDeviceConfig(file);
    EXPECT_EQ(config.reachable, false);
    EXPECT_THAT(config.installedPackages, ::testing::ElementsAre("com.a.b"));
    EXPECT_EQ(config.dpi, 320.f);
    EXPECT_TRUE(log.contains(LogLevel::Error, "device.json:/dpi: must be a positive number"));
    EXPECT_THAT(config.popupAnswers.at("rate"), ::testing::ElementsAre("REMIND", "RATED"));
    EXPECT_THAT(config.popupAnswers.at("message"), ::testing::ElementsAre("OK"));
}

class DeviceTest : public qmtest::EngineFixture {};

TEST_F(DeviceTest, TheIdentifierIsMadeOnceAndKeptInTheDataFolder) {
    const std::string id = engine->service<platform::Device>().deviceUniqueIdentifier();
    EXPECT_THAT(id, ::testing::MatchesRegex("[0-9a-f]{32}"));
    engine.reset();
    platform::EngineConfig config;
    config.dataDir = data.path();
    engine = std::make_unique<platform::Engine>(config);
    EXPECT_EQ(engine->service<platform::Device>().deviceUniqueIdentifier(), id);
    EXPECT_FALSE(log.contains(id)) << "never logged";
}

TEST_F(DeviceTest, LaunchIntentsComeFromTheInstalledListAndMalformedNamesThrow) {
    auto& device = engine->service<platform::Device>();
    device.config().installedPackages = {"com.maker.other"};
    EXPECT_TRUE(device.launchIntentForPackage("com.maker.other"));
    EXPECT_FALSE(device.launchIntentForPackage("com.maker.none"));
    EXPECT_THROW((void)device.launchIntentForPackage("com.maker.other;rm"), std::invalid_argument);
}

} // namespace
