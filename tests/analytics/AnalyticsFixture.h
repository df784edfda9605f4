#pragma once

// A game engine with the analytics layer installed and a local collector as its endpoint.

#include "analytics/AnalyticsEndpoint.h"
#include "analytics/GoogleAnalytics.h"
#include "platform/net/NetWait.h"
#include "platform/net/TestHttpServer.h"
#include "platform/services/device/Device.h"
#include "support/GameFixture.h"

#include <fstream>

namespace qmtest {

class AnalyticsFixture : public GameFixture {
protected:
    void SetUp() override {
        resetAnalyticsStatics();
        GameFixture::SetUp();
        installAnalyticsHooks();
        setAnalyticsEndpointOverride(collector.url("/collect"));
    }
    void TearDown() override {
        GameFixture::TearDown();
        resetAnalyticsStatics();
    }

    platform::Scene* load(const std::string& json, const std::string& name = "Scene") {
        const auto file = data.path() / (name + ".scene.json");
        std::ofstream(file) << json;
        auto r = engine->scenes().loadNow(file.string(), platform::LoadSceneMode::Additive);
        for (const auto& e : r.errors)
            ADD_FAILURE() << e;
        return r.scene;
    }

    // Steps frames until the collector holds n hits (or 5 s pass).
    std::vector<std::string> hits(std::size_t n) {
        stepUntil(
            *engine, [&] { return collector.hits().size() >= n; }, 5);
        return collector.hits();
    }

    std::string clientId() { return engine->service<platform::Device>().deviceUniqueIdentifier(); }

    TestHttpServer collector;
};

} // namespace qmtest
