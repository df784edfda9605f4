/*
 * Builds hit URLs by appending parameters in a fixed order. head writes the part that both hit
 * types share, screenViewUrl or eventUrl adds its own parameters, and kTail closes the query.
 */
#include "analytics/MeasurementHit.h"

#include "platform/net/UrlEscape.h"

namespace {

constexpr std::size_t kFixedTextLength = 160; // the fixed parameter names and values

std::string head(std::string_view endpoint, const HitIdentity& id, std::string_view hitType,
                 std::size_t extra) {
    std::string url;
    // Escaped values count three times, as one byte can become "%XX": a 9-character name reserves
    // 27. A low estimate costs a reallocation, not a wrong URL.
    url.reserve(endpoint.size() + kFixedTextLength + id.screenRes.size() + id.appName.size() * 3 +
                id.propertyID.size() + id.bundleID.size() + id.clientID.size() * 3 +
                id.appVersion.size() + extra);
    url += endpoint;
    url += "?v=1&ul=en-us&t=";
    url += hitType;
    url += "&sr=";
    url += id.screenRes;
    url += "&an=";
    url += platform::escapeUrl(id.appName);
    url += "&a=448166238&tid=";
    url += id.propertyID;
    url += "&aid=";
    url += id.bundleID;
    url += "&cid=";
    url += platform::escapeUrl(id.clientID);
    url += "&_u=.sB&av=";
    url += id.appVersion;
    url += "&_v=ma1b3";
    return url;
}

constexpr std::string_view kTail = "&qt=2500&z=185";

} // namespace

std::string screenViewUrl(std::string_view endpoint, const HitIdentity& id,
                          std::string_view title) {
    // The 4 is the length of "&cd=", so a 10-character title asks for 34 extra.
    std::string url = head(endpoint, id, "appview", title.size() * 3 + 4);
    url += "&cd=";
    url += platform::escapeUrl(title);
    url += kTail;
    return url;
}

std::string eventUrl(std::string_view endpoint, const HitIdentity& id, std::string_view category,
                     std::string_view action) {
    // The 8 covers "&ec=" and "&ea=", four characters each.
    std::string url = head(endpoint, id, "event", (category.size() + action.size()) * 3 + 8);
    url += "&ec=";
    url += platform::escapeUrl(category);
    url += "&ea=";
    url += platform::escapeUrl(action);
    url += kTail;
    return url;
}
