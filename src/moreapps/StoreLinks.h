#pragma once

// The store page of a package in the current distribution mode (stored "AmazonAds" = 1: the
// Amazon Appstore deep link, else the Google Play app-details page), built with the ad facade's
// link helpers. Game code may include this header.

#include <string>

// The caller makes sure the identifier is well formed (platform::isPackageIdentifier); it is put
// in unescaped.
std::string storeLinkFor(const std::string& package);

// The identifier the system reports for the running app (not AddIds.Package).
std::string runningPackage();
