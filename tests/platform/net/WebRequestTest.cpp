/*
 * Tests web requests against a real server on the local machine, along with URL escaping and the
 * check on links to be opened. A request is started with webGet and then moves forward only as the
 * engine steps, so the tests drive frames with stepUntil and look at the request once it is done.
 * The table of faults runs one test body over every way a download can fail. The run-end test
 * takes no steps at all and lets finishAtExit do the waiting.
 */
#include "platform/net/WebRequest.h"

#include "platform/net/NetWait.h"
#include "platform/net/OpenUrl.h"
#include "platform/net/TestHttpServer.h"
#include "platform/net/UrlEscape.h"
#include "support/EngineFixture.h"

#include <gmock/gmock.h>

namespace {

using namespace platform;
using qmtest::kFramesWhileWaiting;
using qmtest::stepUntil;

// Space becomes "+", hex digits are lower case, and bytes above 0x7f are escaped one by one, so a
// two-byte UTF-8 letter gives two escapes. The unreserved marks in the fourth case pass through
// unchanged.
TEST(UrlEscape, EscapesExactlyTheEngineSet) {
    struct Case {
        std::string_view in, out;
    } cases[] = {
        {"Start level No.1", "Start+level+No.1"},
        {"a/b c", "a%2fb+c"},
        {"@&;:<>=?'/\\!#%+$,{}|^[]\"`",
         "%40%26%3b%3a%3c%3e%3d%3f%27%2f%5c%21%23%25%2b%24%2c%7b%7d%7c%5e%5b%5d%22%60"},
        {"AZaz09-_.~*()", "AZaz09-_.~*()"},
        {"\x01\x1f\x7f", "%01%1f%7f"},
        {"\xc3\xa9t\xc3\xa9", "%c3%a9t%c3%a9"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(escapeUrl(c.in), c.out) << c.in;
}

// A package needs at least two parts joined by single dots, and the first may not start with a
// digit. openRefusal answers with a reason, so an empty string means the link may open.
TEST(StoreLinks, OnlyWellFormedPackagesOpen) {
    for (std::string_view id : {"com.maker.game", "a.b", "com.maker_2.Game9"})
        EXPECT_TRUE(isPackageIdentifier(id)) << id;
    for (std::string_view id : {"", "com", "com.", ".com", "com..a", "1com.a", "com.a b",
                                "com.a&x=1", "com.a/../b", "com.\xc3\xa9"})
        EXPECT_FALSE(isPackageIdentifier(id)) << id;
    EXPECT_EQ(openRefusal("amzn://apps/android?p=com.maker.game"), "");
    EXPECT_NE(openRefusal("amzn://apps/android?p=com.maker.game&x"), "");
    EXPECT_NE(openRefusal("amzn://other"), "");
}

class WebRequestTest : public qmtest::EngineFixture {
protected:
    // The test framework makes a new fixture for each test, so each has its own port and starts
    // with no recorded hits.
    qmtest::TestHttpServer server;
};

struct Fetcher : Component {
    std::string got;
    Task fetch(std::shared_ptr<WebRequest> request) { got = co_await length(std::move(request)); }
    // The pointer is taken by value so that the coroutine keeps the request alive while it is
    // suspended; a reference could outlive its owner. Awaiting this from fetch also covers a task
    // that returns a value to another task.
    TaskOf<std::string> length(std::shared_ptr<WebRequest> request) {
        co_await request;
        co_return std::to_string(request->responseCode()) + ":" + request->text();
    }
};

TEST_F(WebRequestTest, ATaskAwaitsTheAnswerWhileFramesGoOn) {
    server.serve("/apps.json", "{\"Version\": 1}");
    auto& fetcher = engine->createGameObject("Fetcher").addComponent<Fetcher>();
    auto request = webGet(server.url("/apps.json"));
    EXPECT_FALSE(request->isDone()) << "nothing happens on the network before a frame";
    fetcher.StartCoroutine(fetcher.fetch(request));
    const auto r = stepUntil(*engine, [&] { return !fetcher.got.empty(); });
    ASSERT_TRUE(r.reached);
    EXPECT_EQ(fetcher.got, "200:{\"Version\": 1}");
    EXPECT_TRUE(request->succeeded());
    EXPECT_EQ(request->bytes().size(), 14u);
    EXPECT_EQ(engine->service<WebRequests>().inFlight(), 0u);
}

// A code of 0 means that no status line ever arrived. Faults that show up later, such as a
// trickling body, keep the 200 the server had already sent.
struct Fault {
    const char* name;
    std::string path; // on the test server; empty: a port where nothing listens
    WebLimits limits;
    long code;
    const char* error; // part of the error text
    bool slow = false; // the failure takes the far end a while to show
};

// The change runs last, so it can override the two short timeouts set here.
WebLimits quick(auto change) {
    WebLimits l;
    l.connectMs = 1000;
    l.totalMs = 3000;
    change(l);
    return l;
}

class WebFaults : public WebRequestTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(WebFaults, FailWithinTheirLimitsWithoutStallingAFrameOrKeepingABody) {
    const Fault& f = GetParam();
    const std::string url = f.path.empty()
                                ? "http://127.0.0.1:" + std::to_string(qmtest::refusedPort()) + "/"
                                : server.url(f.path);
    auto request = webGet(url, f.limits);
    // The default deadline of 10 s is well above the 3 s total that quick sets, so a request that
    // outlives its own limit shows up as "never ended".
    const auto r = stepUntil(*engine, [&] { return request->isDone(); });
    ASSERT_TRUE(r.reached) << f.name << " never ended";
    EXPECT_FALSE(request->succeeded());
    EXPECT_THAT(request->error(), ::testing::HasSubstr(f.error));
    EXPECT_EQ(request->responseCode(), f.code);
    EXPECT_TRUE(request->text().empty()) << "a failed download keeps nothing";
    // For "/hang" the limit is 400 ms, so 20 frames leave at most 20 ms for each on average. One
    // frame that blocked on the network would use up the whole time.
    if (f.slow) {
        EXPECT_GE(r.frames, kFramesWhileWaiting) << f.name << ": no frame waits";
    }
}

// "onnect" matches the word with either a capital or a small first letter. The huge body is 50 MiB
// against a default cap of 1 MiB.
INSTANTIATE_TEST_SUITE_P(
    , WebFaults,
    ::testing::Values(
        Fault{"refused", "", {}, 0, "onnect"},
        Fault{"never answers", "/hang", quick([](WebLimits& l) { l.totalMs = 400; }), 0,
              "timed out", true},
        Fault{"trickles", "/trickle", quick([](WebLimits& l) { l.lowSpeedSeconds = 1; }), 200,
              "too slow", true},
        Fault{"server error", "/error500", {}, 500, "HTTP 500"},
        Fault{"redirect loop", "/loop", {}, 302, "redirects"},
        Fault{"body over the cap", "/huge", {}, 200, "larger than the cap of 1048576 bytes"},
        Fault{"missing", "/nothing-here", {}, 404, "HTTP 404"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "redirect loop" becomes
        // "redirect_loop".
        std::string n = info.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

// The refusal happens inside webGet: the request is done with no frame stepped and never counts as
// in flight.
TEST_F(WebRequestTest, AddressesOtherThanWebOnesAreNeverFetched) {
    for (const char* url : {"file:///etc/passwd", "gopher://127.0.0.1/", "", "http://"}) {
        auto request = webGet(url);
        EXPECT_TRUE(request->isDone()) << url;
        EXPECT_THAT(request->error(), ::testing::HasSubstr("is not fetched")) << url;
    }
    EXPECT_EQ(engine->service<WebRequests>().inFlight(), 0u);
}

// Only the two requests marked finishAtExit earn the grace period. The hit that gets its answer
// succeeds, while the stuck one and the plain download make up the 2 dropped requests in the log.
TEST_F(WebRequestTest, AtRunEndHitsGetTheGraceThenTheRestIsDropped) {
    WebLimits hit;
    hit.finishAtExit = true;
    auto sent = webGet(server.url("/collect?v=1"), hit);
    auto stuck = webGet(server.url("/hang"), hit);
    auto download = webGet(server.url("/hang"));
    const auto start = std::chrono::steady_clock::now();
    engine->service<WebRequests>().finishAtExit(0.5);
    const double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(sent->succeeded());
    EXPECT_THAT(server.hits(), ::testing::ElementsAre("/collect?v=1"));
    EXPECT_TRUE(stuck->isDone());
    EXPECT_FALSE(stuck->succeeded());
    EXPECT_TRUE(download->isDone());
    // The stuck hit keeps the wait going for the full 0.5 s; the lower bound allows a little for
    // timer error.
    EXPECT_GE(waited, 0.45);
    EXPECT_LT(waited, 1.5) << "the grace period bounds the wait";
    EXPECT_TRUE(
        log.contains("2 web request(s) still in flight at the end of the run were dropped"));
    EXPECT_EQ(engine->service<WebRequests>().inFlight(), 0u);
}

} // namespace
