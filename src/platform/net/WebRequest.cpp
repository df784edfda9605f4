#include "platform/net/WebRequest.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/OpenUrl.h"

#include <algorithm>
#include <chrono>
#include <curl/curl.h>

namespace platform {

namespace {

// Loopback addresses never go through a proxy from the environment: local servers (tests, a
// developer's collector) are reached directly.
constexpr const char* kNoProxy = "localhost,127.0.0.1,::1";
constexpr int kExitPollMs = 20; // wake-up interval while waiting out the exit grace period

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

void ensureCurlGlobal() {
    static CurlGlobal global;
}

} // namespace

WebRequest::WebRequest(std::string url, const WebLimits& limits)
    : url_(std::move(url)), limits_(limits) {}

WebRequest::~WebRequest() {
    if (easy_) curl_easy_cleanup(static_cast<CURL*>(easy_));
}

std::size_t WebRequest::receive(char* data, std::size_t size, std::size_t count, void* self) {
    auto& request = *static_cast<WebRequest*>(self);
    const std::size_t n = size * count;
    if (request.body_.size() + n > request.limits_.maxBytes) return 0; // ends it as a write error
    request.body_.append(data, n);
    return n;
}

std::span<const unsigned char> WebRequest::bytes() const {
    return {reinterpret_cast<const unsigned char*>(body_.data()), body_.size()};
}

void WebRequest::finish(std::string error) {
    error_ = std::move(error);
    if (!error_.empty()) body_.clear();
    done_ = true;
}

WebRequests::WebRequests(Engine& engine) : engine_(engine) {
    ensureCurlGlobal();
    multi_ = curl_multi_init();
    ordered_ = curl_multi_init();
    curl_multi_setopt(static_cast<CURLM*>(ordered_), CURLMOPT_MAX_HOST_CONNECTIONS, 1L);
    system_ = engine_.addSystem(FramePhase::Input, [this] { poll(); });
}

WebRequests::~WebRequests() {
    engine_.removeSystem(system_);
    dropAll();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
    curl_multi_cleanup(static_cast<CURLM*>(ordered_));
}

void* WebRequests::multiFor(const WebRequest& request) const {
    return request.limits().ordered ? ordered_ : multi_;
}

std::shared_ptr<WebRequest> WebRequests::get(std::string url, const WebLimits& limits) {
    auto request = std::make_shared<WebRequest>(std::move(url), limits);
    if (const std::string why = urlRefusal(request->url()); !why.empty()) {
        request->finish("the address is not fetched: " + why);
        return request;
    }
    CURL* easy = curl_easy_init();
    if (!easy) {
        request->finish("the request could not be set up");
        return request;
    }
    request->errorBuffer_.assign(CURL_ERROR_SIZE, '\0');
    curl_easy_setopt(easy, CURLOPT_URL, request->url().c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->errorBuffer_.data());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(limits.maxRedirects));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connectMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits.totalMs);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytes);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(easy, CURLOPT_NOPROXY, kNoProxy);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    if (curl_multi_add_handle(static_cast<CURLM*>(multiFor(*request)), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        request->finish("the request could not be started");
        return request;
    }
    request->easy_ = easy;
    active_.push_back(request);
    return request;
}

void WebRequests::poll() {
    lastPollSeconds_ = 0;
    if (active_.empty()) return;
    const auto start = std::chrono::steady_clock::now();
    for (void* handle : {multi_, ordered_}) {
        auto* multi = static_cast<CURLM*>(handle);
        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            void* owner = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &owner);
            complete(*static_cast<WebRequest*>(owner), msg->data.result);
        }
    }
    lastPollSeconds_ =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void WebRequests::complete(WebRequest& request, int curlCode) {
    auto* easy = static_cast<CURL*>(request.easy_);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    request.responseCode_ = status;
    std::string error;
    const auto code = static_cast<CURLcode>(curlCode);
    if (code == CURLE_WRITE_ERROR || code == CURLE_FILESIZE_EXCEEDED) {
        error = "the body is larger than the cap of " + std::to_string(request.limits_.maxBytes) +
                " bytes";
    } else if (code != CURLE_OK) {
        error = request.errorBuffer_[0] != '\0' ? std::string(request.errorBuffer_.data())
                                                : std::string(curl_easy_strerror(code));
    } else if (status >= 400) {
        error = "HTTP " + std::to_string(status);
    }
    curl_multi_remove_handle(static_cast<CURLM*>(multiFor(request)), easy);
    curl_easy_cleanup(easy);
    request.easy_ = nullptr;
    request.finish(std::move(error));
    std::erase_if(active_, [&request](const auto& r) { return r.get() == &request; });
}

void WebRequests::finishAtExit(double graceSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(graceSeconds > 0 ? graceSeconds : 0));
    const auto waiting = [this] {
        return std::any_of(active_.begin(), active_.end(),
                           [](const auto& r) { return r->limits().finishAtExit; });
    };
    while (waiting() && Clock::now() < deadline) {
        curl_multi_poll(static_cast<CURLM*>(ordered_), nullptr, 0, kExitPollMs, nullptr);
        poll();
    }
    if (!active_.empty())
        logInfo(std::to_string(active_.size()) +
                " web request(s) still in flight at the end of the run were dropped");
    dropAll();
}

void WebRequests::dropAll() {
    for (const auto& request : active_) {
        auto* easy = static_cast<CURL*>(request->easy_);
        curl_multi_remove_handle(static_cast<CURLM*>(multiFor(*request)), easy);
        curl_easy_cleanup(easy);
        request->easy_ = nullptr;
        request->finish("the request was dropped at the end of the run");
    }
    active_.clear();
}

void finishWebRequestsAtExit(Engine& engine) {
    if (WebRequests* requests = engine.findService<WebRequests>())
        requests->finishAtExit(kExitGraceSeconds);
}

std::shared_ptr<WebRequest> webGet(std::string url, const WebLimits& limits) {
    return engine().service<WebRequests>().get(std::move(url), limits);
}

} // namespace platform
