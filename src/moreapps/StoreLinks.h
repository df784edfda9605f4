#pragma once

// Store links, as the ad facade builds them: the Amazon Appstore deep link in Amazon mode
// (stored "AmazonAds" = 1), else the Google Play app-details page with the query key "id". Kept
// here for the more-apps page and the popups until the ad layer's helpers are part of the game.
// Game code may include this header.

#include <string>

inline constexpr const char* kGooglePlayDetails = "https://play.google.com/store/apps/details?id=";

// The store page of the package in the current distribution mode. The caller makes sure the
// identifier is well formed (platform::isPackageIdentifier); it is put in unescaped.
std::string storeLinkFor(const std::string& package);
