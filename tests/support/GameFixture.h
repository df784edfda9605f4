#pragma once

#include "app/Registration.h"
#include "core/ActivityManager.h"
#include "core/ServiceCalls.h"
#include "frontend/level_selection_script.h"
#include "support/EngineFixture.h"

namespace qmtest {

// An engine with every game type registered and the game's static state as a fresh start has
// it (level index 0, no held last level); interstitial requests are counted in `ads`.
class GameFixture : public EngineFixture {
protected:
    void SetUp() override {
        app::registerAllTypes();
        EngineFixture::SetUp();
        AS::serviceHooks() = {};
        AS::serviceHooks().showInterstitial = [this] { ++ads; };
        level_selection_script::level = 0;
        AS::ActivityManager::check = false;
    }
    void TearDown() override {
        AS::serviceHooks() = {};
        EngineFixture::TearDown();
    }

    int ads = 0;
};

} // namespace qmtest
