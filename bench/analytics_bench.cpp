#include "analytics/AnalyticsEndpoint.h"
#include "analytics/GoogleAnalytics.h"
#include "app/Registration.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/ScratchDir.h"
#include "platform/net/WebRequest.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kInFlight = 100;
constexpr int kBacklog = 256; // the kernel completes this many connections nobody accepts

// A listening socket on 127.0.0.1 that never accepts: connections are made by the kernel and
// requests sent, but no answer ever comes, so hits stay in flight.
class SilentCollector {
public:
    SilentCollector() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, kBacklog);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~SilentCollector() { ::close(fd_); }
    std::string endpoint() const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/collect";
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

// An engine with a live GoogleAnalytics tracker whose endpoint is the silent collector.
class TrackerRig {
public:
    TrackerRig() : quiet_(platform::setLogSink([](platform::LogLevel, std::string_view) {})) {
        app::registerAllTypes();
        setAnalyticsEndpointOverride(collector_.endpoint());
        std::ofstream(dir_.path() / "Bench.scene.json") << R"({ "scene": "Bench", "objects": [
            { "id": "ga", "name": "GA", "components": [ { "type": "GoogleAnalytics" } ] } ] })";
        platform::EngineConfig config;
        config.assetsDir = std::filesystem::path(QM_SOURCE_DIR) / "assets";
        config.dataDir = dir_.path();
        engine_ = std::make_unique<platform::Engine>(config);
        engine_->scenes().loadNow((dir_.path() / "Bench.scene.json").string());
        engine_->step(1.f / 60.f);
        tracker_ = GoogleAnalytics::instance.get();
    }
    ~TrackerRig() {
        engine_.reset();
        resetAnalyticsStatics();
        platform::setLogSink(quiet_);
    }
    GoogleAnalytics& tracker() { return *tracker_; }
    std::string endpoint() const { return collector_.endpoint(); }
    platform::WebRequests& requests() { return engine_->service<platform::WebRequests>(); }

private:
    platform::LogSink quiet_; // the sink to restore
    SilentCollector collector_;
    platform::ScratchDir dir_;
    std::unique_ptr<platform::Engine> engine_;
    GoogleAnalytics* tracker_ = nullptr;
};

// Building one screen-view URL and starting its request and task: the main thread's share of a
// hit. Requests are dropped (untimed) every kInFlight hits, so the list stays at its usual size.
void BM_AnalyticsHitStart(benchmark::State& state) {
    TrackerRig rig;
    int started = 0;
    for (auto _ : state) {
        rig.tracker().LogScreen("Start level No.01");
        if (++started == kInFlight) {
            state.PauseTiming();
            rig.requests().finishAtExit(0);
            started = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_AnalyticsHitStart)->Unit(benchmark::kMicrosecond);

// One frame's network work with kInFlight hits waiting on a collector that never answers.
void BM_AnalyticsFrameWith100InFlight(benchmark::State& state) {
    TrackerRig rig;
    for (int i = 0; i < kInFlight; ++i)
        rig.tracker().LogScreen("Start level No.01");
    for (int i = 0; i < 20; ++i)
        rig.requests().poll(); // connections made, requests sent: the steady state
    for (auto _ : state)
        rig.requests().poll();
    state.counters["in_flight"] = static_cast<double>(rig.requests().inFlight());
}
BENCHMARK(BM_AnalyticsFrameWith100InFlight)->Unit(benchmark::kMicrosecond);

// The same with kInFlight downloads side by side (one connection each): the worst frame.
void BM_WebFrameWith100ParallelInFlight(benchmark::State& state) {
    TrackerRig rig;
    for (int i = 0; i < kInFlight; ++i)
        rig.requests().get(rig.endpoint());
    for (int i = 0; i < 20; ++i)
        rig.requests().poll();
    for (auto _ : state)
        rig.requests().poll();
    state.counters["in_flight"] = static_cast<double>(rig.requests().inFlight());
}
BENCHMARK(BM_WebFrameWith100ParallelInFlight)->Unit(benchmark::kMicrosecond);

} // namespace
