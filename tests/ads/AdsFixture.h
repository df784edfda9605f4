#pragma once

#include "ads/AdFlags.h"
#include "ads/AdViewTest.h"
#include "ads/AddsCalling.h"
#include "ads/AdmobScript.h"
#include "ads/AdsTypes.h"
#include "ads/AudienceAds.h"
#include "app/Registration.h"
#include "core/GameConstants.h"
#include "platform/core/Find.h"
#include "platform/services/ads/AdNetworks.h"
#include "platform/services/ads/AppLovin.h"
#include "platform/services/ads/IronSource.h"
#include "platform/ui/Screen.h"
#include "support/EngineFixture.h"

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace qmtest {

// Every game type registered, the ad layer's statics fresh, the facade installed in the game's
// seams, and every network format answering "no fill" at once until a test says otherwise.
// Full-screen ads stay up until closed.
class AdsFixture : public EngineFixture {
protected:
    void SetUp() override {
        app::registerAllTypes();
        EngineFixture::SetUp();
        game::resetGameStatics();
        resetAdsStatics();
        installAdHooks();
        platform::ads::setAdsConfigFile({});
        auto& config = net().config();
        config = platform::ads::AdsConfig{};
        config.closeAfter = -1;
        for (const auto& [network, formats] : platform::ads::knownFormats())
            for (const auto& f : formats)
                config.fills[network + "." + f] = {false, 0, "No fill"};
    }
    void TearDown() override {
        EngineFixture::TearDown();
        game::resetGameStatics();
        resetAdsStatics();
    }

    static platform::ads::AdNetworks& net() { return platform::ads::adNetworks(); }

    // These formats ("network.format") fill at once from now on.
    void fill(std::initializer_list<const char*> formats) {
        for (const char* f : formats)
            net().config().fills[f] = {true, 0, ""};
    }
    void flags(const std::map<std::string, int>& values) {
        for (const auto& [k, v] : values)
            engine->settings().setInt(k, v);
    }
    int flag(std::string_view key) { return engine->settings().getInt(key); }

    // An object (switched off until the caller's set-up is done when `inactive`).
    platform::GameObject& object(const std::string& name, bool inactive = false) {
        platform::GameObject& go = engine->createGameObject(name);
        if (inactive) go.SetActive(false);
        return go;
    }

    // The integrations as the first scene has them, started, with every ready format loaded.
    void startNetworks() {
        auto& go = object("Ads");
        go.addComponent<AdmobScript>();
        go.addComponent<InterstitialAdTest>();
        go.addComponent<RewardedVideoAdTest>();
        object("AdView").addComponent<AdViewTest>();
        platform::ironsource::init("0123456789");
        platform::ironsource::loadInterstitial();
        platform::applovin::PreloadInterstitial();
        platform::applovin::LoadRewardedInterstitial();
        frames(3);
        net().clearCalls();
    }

    // "network kind" of each ad shown since the last clearCalls, in order.
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (const auto& c : net().calls()) {
            const auto first = c.find(' '), second = c.find(' ', first + 1);
            if (second == std::string::npos) continue;
            const auto third = c.find(' ', second + 1);
            if (c.substr(second + 1, third - second - 1) == "show")
                out.push_back(c.substr(0, second));
        }
        return out;
    }
    int count(std::string_view text) const {
        int n = 0;
        for (const auto& c : net().calls())
            n += c.find(text) != std::string::npos;
        return n;
    }
    void screen(float width, float height, float dpi) {
        platform::ui::setScreenSize(width, height);
        net().config().dpi = dpi;
    }
};

} // namespace qmtest
