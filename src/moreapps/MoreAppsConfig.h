#pragma once

// Run-wide settings of the more-apps page: the descriptor address given on the command line
// (--moreapps-url, in place of the scene's configFileUrl) and the limits of its downloads. The
// descriptor and the icons come from outside, so both downloads are capped in size and time.
// Game code may include this header.

#include "platform/net/WebRequest.h"

#include <string>

void setMoreAppsUrlOverride(std::string url); // empty: the scene's address
const std::string& moreAppsUrlOverride();

struct MoreAppsLimits {
    platform::WebLimits descriptor;
    platform::WebLimits icon;
};
// Defaults: a descriptor of at most 256 KiB and an icon of at most 2 MiB, each within 10 s (a
// phone on a slow network still gets them; a server that stalls or floods is cut off).
MoreAppsLimits& moreAppsLimits();
