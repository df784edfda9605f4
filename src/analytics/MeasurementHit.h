#pragma once

// Builds Measurement Protocol hit URLs, parameter for parameter in the fixed order the
// collector's reports rely on. Plain functions; game code and benchmarks may include this.

#include <string>
#include <string_view>

// What a tracker sends about itself with every hit.
struct HitIdentity {
    std::string propertyID; // tid, not escaped
    std::string bundleID;   // aid, not escaped
    std::string appName;    // an, escaped
    std::string appVersion; // av, not escaped
    std::string screenRes;  // sr, not escaped
    std::string clientID;   // cid, escaped; never written to the log
};

// endpoint?v=1&ul=en-us&t=appview&sr=..&an=..&a=448166238&tid=..&aid=..&cid=..&_u=.sB&av=..
// &_v=ma1b3&cd=<title>&qt=2500&z=185
std::string screenViewUrl(std::string_view endpoint, const HitIdentity& id, std::string_view title);
// The same with t=event and &ec=<category>&ea=<action> in place of &cd=<title>.
std::string eventUrl(std::string_view endpoint, const HitIdentity& id, std::string_view category,
                     std::string_view action);
