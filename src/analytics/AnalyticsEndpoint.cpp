/*
 * Finds and checks the address that analytics hits go to. analyticsEndpoint takes the stored
 * override or, when that is empty, the "endpoint" text of the config asset, and hands it to
 * endpointRefusal; a refusal is logged with its source and becomes an empty result. The override
 * is shared state, so it has to be set before a tracker asks for the address.
 */
#include "analytics/AnalyticsEndpoint.h"

#include "platform/core/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/net/OpenUrl.h"

#include <nlohmann/json.hpp>

namespace {

std::string& endpointOverride() {
    // Built on first use, so the setter can be called without regard to static initialization
    // order.
    static std::string url;
    return url;
}

constexpr std::string_view kCollectPath = "/collect";

// Why the address cannot take hits, or empty.
std::string endpointRefusal(const std::string& url) {
    // This check goes first because the host search below counts on "//" being present.
    if (std::string why = platform::urlRefusal(url); !why.empty()) return why;
    if (url.find_first_of("?#") != std::string::npos) return "it must not carry a query";
    // The size is compared first, since the subtraction would wrap around for a text shorter than
    // "/collect".
    if (url.size() < kCollectPath.size() ||
        url.compare(url.size() - kCollectPath.size(), kCollectPath.size(), kCollectPath) != 0)
        return "its path must be /collect";
    const std::size_t hostStart = url.find("//") + 2;
    // The first slash after the host must be the one that begins "/collect". With an 8-character
    // scheme part and a 21-character host the length is 37, and the slash must be at 37 - 8 = 29;
    // a path of "/v1/collect" ends correctly but is refused here.
    if (url.find('/', hostStart) != url.size() - kCollectPath.size())
        return "its path must be /collect";
    return {};
}

} // namespace

void setAnalyticsEndpointOverride(std::string url) {
    endpointOverride() = std::move(url);
}

std::string analyticsEndpoint() {
    std::string url = endpointOverride();
    std::string source = "--analytics-endpoint";
    if (url.empty()) {
        const auto file = platform::engine().assets().pathOf("config/analytics.json");
        source = file.string() + ":/endpoint";
        const auto text = platform::readFile(file);
        if (!text) {
            platform::logError(file.string() +
                               ": missing; analytics hits are dropped. Add it with an "
                               "\"endpoint\", or pass --analytics-endpoint URL");
            return {};
        }
        // The last argument turns parse exceptions off: malformed text gives a value that is no
        // object, url stays empty, and the check below refuses it.
        const auto j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_object() && j.contains("endpoint") && j["endpoint"].is_string())
            url = j["endpoint"].get<std::string>();
    }
    if (const std::string why = endpointRefusal(url); !why.empty()) {
        platform::logError(source + ": \"" + url + "\" cannot take analytics hits: " + why +
                           "; hits are dropped. Give an address like "
                           "https://collector.example.com/collect");
        return {};
    }
    return url;
}
