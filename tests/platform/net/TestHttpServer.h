#pragma once

// A real HTTP server on 127.0.0.1, on a free port, for the tests of the web requests and of the
// layers that download (analytics hits, the more-apps page). It serves fixed bodies, collects
// analytics hits in arrival order, and plays the network faults a phone meets: an answer that
// never comes, a body that trickles in, a server error, a redirect loop, a huge body.

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <httplib.h>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qmtest {

class TestHttpServer {
public:
    // Fixed routes: /hang (accepts, never answers), /trickle (one byte a second, forever),
    // /error500, /loop (redirects to itself), /huge (a body of hugeBytes), /collect (records
    // the request target byte for byte and answers 200). Everything else is served from `files`.
    TestHttpServer() {
        server_.Get("/collect", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            hits_.push_back(req.target);
            res.set_content("", "image/gif");
        });
        server_.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
            while (!stopping_)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.status = 204;
        });
        server_.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "application/json", [this](std::size_t, httplib::DataSink& sink) {
                    for (int i = 0; i < 100 && !stopping_; ++i)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    if (stopping_) return false;
                    sink.write("{", 1);
                    return true;
                });
        });
        server_.Get("/error500", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("{\"Version\": 1}", "application/json");
        });
        server_.Get("/loop", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/loop");
        });
        server_.Get("/huge", [this](const httplib::Request&, httplib::Response& res) {
            const std::size_t total = hugeBytes;
            res.set_content_provider(
                total, "application/octet-stream",
                [this](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    static const std::string block(64 * 1024, 'x');
                    if (stopping_) return false;
                    sink.write(block.data(), std::min(length, block.size()));
                    (void)offset;
                    return true;
                });
        });
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            ++served_[req.path];
            const auto it = files_.find(req.path);
            if (it == files_.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second, "application/octet-stream");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() before the loop runs would be missed and the join would hang.
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TestHttpServer() {
        stopping_ = true;
        server_.stop();
        thread_.join();
    }
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    void serve(const std::string& path, std::string body) {
        std::lock_guard lock(mutex_);
        files_[path] = std::move(body);
    }
    int servedCount(const std::string& path) const {
        std::lock_guard lock(mutex_);
        const auto it = served_.find(path);
        return it == served_.end() ? 0 : it->second;
    }
    std::vector<std::string> hits() const {
        std::lock_guard lock(mutex_);
        return hits_;
    }

    std::size_t hugeBytes = 50u * 1024 * 1024;

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, std::string> files_;
    std::map<std::string, int> served_;
    std::vector<std::string> hits_;
};

// A port on 127.0.0.1 where nothing listens: connecting is refused.
inline int refusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd); // bound, never listening, now closed: nothing answers there
    return ntohs(addr.sin_port);
}

} // namespace qmtest
