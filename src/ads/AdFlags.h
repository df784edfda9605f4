#pragma once

// The stored-settings flags of the ad, analytics, more-apps and popup layer (integers; a key never
// written reads 0) and the in-house promotion objects found by name. Meanings in docs/ads.md.
// Any game file may include it; each read is a map lookup of the engine's stored settings.

#include "platform/core/Engine.h"

#include <string_view>

namespace platform {
class GameObject;
}

namespace adflags {

inline constexpr std::string_view kAmazonAds = "AmazonAds"; // 1: Amazon mode
inline constexpr std::string_view kIsFamily = "IsFamily";   // 1: family mode
inline constexpr std::string_view kAdspur = "adspur";       // not 0: ads suppressed
inline constexpr std::string_view kBanner = "banner";       // 0 in-house only, 1 full width, 2 top
inline constexpr std::string_view kShowAds = "Show_Ads";    // interstitials while 0 or 1
inline constexpr std::string_view k2ads = "2ads";           // reserved, always 0
inline constexpr std::string_view kRefresh = "refresh";     // in-house child 1 shown this run
inline constexpr std::string_view kDisapleit = "disapleit"; // 0: a panel still has to hide
inline constexpr std::string_view kPOP = "POP";             // the main menu was left once
inline constexpr std::string_view kPAK = "PAK";             // an AdMob banner view is up
inline constexpr std::string_view kUpdate = "update";       // the in-house layout is adjusted
inline constexpr std::string_view kMGRU = "MGRU";           // rate-us popup suppressed

inline int flag(std::string_view key) {
    return platform::engine().settings().getInt(key);
}
inline void setFlag(std::string_view key, int value) {
    platform::engine().settings().setInt(key, value);
}

// The in-house banner object and the other promotion objects, by their instance names.
inline constexpr std::string_view kBanClone = "Ban(Clone)";
inline constexpr std::string_view kBigClone = "Big(Clone)";
inline constexpr std::string_view kInhouseClone = "Inhouse_Ads(Clone)";
inline constexpr std::string_view kDefaultBanner = "defaultBanner"; // the plugin banner's name

// The child at index of the active object of that name, or null when either is absent.
platform::GameObject* childOf(std::string_view objectName, int index);
// Switches that child on or off when it is there.
void setChildActive(std::string_view objectName, int index, bool active);
// The canvas on the named object: its sorting order is set when both are there.
void setCanvasOrder(std::string_view objectName, int order);
// Records a decision of the ad layer beside the SDK calls ("[ads] <who> <what>").
void note(std::string_view who, std::string_view what);

} // namespace adflags
