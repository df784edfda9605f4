#pragma once

#include "app/Registration.h"
#include "core/GameConstants.h"
#include "core/ServiceCalls.h"
#include "support/EngineFixture.h"

namespace qmtest {

// An engine with every game type registered and the game's static state as a fresh start has
// it (game::resetGameStatics); interstitial requests are counted in `ads`.
class GameFixture : public EngineFixture {
protected:
    void SetUp() override {
        app::registerAllTypes();
        EngineFixture::SetUp();
        game::resetGameStatics();
        AS::serviceHooks().showInterstitial = [this] { ++ads; };
    }
    void TearDown() override {
        EngineFixture::TearDown();
        game::resetGameStatics();
    }

    int ads = 0;
};

} // namespace qmtest
