#pragma once

// Web requests (HTTP GET) on libcurl's multi interface. The engine advances every request a
// little each frame, in the input phase, without ever waiting on the network, so a frame costs
// the same whether the far end answers, trickles or stays silent. Game code and kits include
// this header; libcurl stays inside the .cpp.

#include "platform/core/Task.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

class Engine;

// What one request may cost. Every request has all of these; there is no unlimited download.
struct WebLimits {
    long connectMs = 5000;          // to open the connection
    long totalMs = 15000;           // the whole exchange, redirects included
    std::size_t maxBytes = 1 << 20; // body cap; a larger body fails the request, keeping nothing
    int maxRedirects = 5;           // a longer chain (a loop) fails the request
    // A body arriving slower than lowSpeedBytes a second for lowSpeedSeconds fails the request.
    long lowSpeedBytes = 64;
    long lowSpeedSeconds = 5;
    // At the end of a run the request gets the exit grace period (fire-and-forget hits); others
    // are dropped at once.
    bool finishAtExit = false;
    // Ordered requests to one host go one after another over one kept-alive connection, in the
    // order they were started, so the far end sees them in that order (analytics hits). Other
    // requests run side by side and are never held up by ordered ones.
    bool ordered = false;
};

// One HTTP GET. Created by WebRequests::get and awaited from a task with `co_await request;`
// (isDone is checked once per frame). Only http:// and https:// addresses are fetched, also
// across redirects; any other address fails at once.
class WebRequest final : public AsyncOperation {
public:
    WebRequest(std::string url, const WebLimits& limits);
    ~WebRequest() override;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& url() const { return url_; }
    const WebLimits& limits() const { return limits_; }
    bool isDone() const override { return done_; }
    // The HTTP status of the last answer, 0 until one arrived (or when none did).
    long responseCode() const { return responseCode_; }
    // The body: empty unless the request succeeded (a failed download leaves nothing to keep).
    std::span<const unsigned char> bytes() const;
    const std::string& text() const { return body_; }
    // Why the request failed ("HTTP 500", "Connection refused", "the body is larger than ...");
    // empty while running and on success. A status of 400 or above counts as a failure.
    const std::string& error() const { return error_; }
    bool succeeded() const { return done_ && error_.empty(); }

private:
    friend class WebRequests;
    void finish(std::string error);
    // libcurl's body callback: appends, or refuses (ending the transfer) past the cap.
    static std::size_t receive(char* data, std::size_t size, std::size_t count, void* self);

    std::string url_;
    WebLimits limits_;
    std::string body_;
    std::string error_;
    long responseCode_ = 0;
    bool done_ = false;
    void* easy_ = nullptr; // the libcurl handle while in flight
    std::vector<char> errorBuffer_;
};

// The engine's requests in flight (an engine service). Everything runs on the main thread.
class WebRequests {
public:
    explicit WebRequests(Engine& engine);
    ~WebRequests(); // drops whatever is still in flight
    WebRequests(const WebRequests&) = delete;
    WebRequests& operator=(const WebRequests&) = delete;

    // Starts a GET. Cost: one libcurl handle set up and handed to the multi handle; no network
    // work happens before the next poll. A refused address yields a request already done, failed.
    std::shared_ptr<WebRequest> get(std::string url, const WebLimits& limits = {});

    // Moves every request on as far as it can without waiting, and completes the finished ones.
    // Called by the engine each frame; cost grows with the requests that have data to move.
    void poll();
    std::size_t inFlight() const { return active_.size(); }
    // Wall time the last poll took: the network's share of the frame.
    double lastPollSeconds() const { return lastPollSeconds_; }

    // The end of a run: requests started with finishAtExit get up to graceSeconds (in wall time)
    // to finish; then every request still in flight is dropped, and the number dropped is logged.
    // Blocks for at most graceSeconds: call it once, after the last frame.
    void finishAtExit(double graceSeconds);

private:
    void complete(WebRequest& request, int curlCode);
    void dropAll();
    void* multiFor(const WebRequest& request) const;

    Engine& engine_;
    void* multi_ = nullptr;   // side by side
    void* ordered_ = nullptr; // one connection per host: a queue
    int system_ = -1;
    std::vector<std::shared_ptr<WebRequest>> active_;
    double lastPollSeconds_ = 0;
};

// The end of a run (quit, or the last frame): hits still in flight get this long to finish.
inline constexpr double kExitGraceSeconds = 2;
// WebRequests::finishAtExit(kExitGraceSeconds) when the engine has started any request.
void finishWebRequestsAtExit(Engine& engine);

// Starts a GET through the running engine's WebRequests.
std::shared_ptr<WebRequest> webGet(std::string url, const WebLimits& limits = {});

} // namespace platform
