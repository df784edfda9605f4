#pragma once

// Where the Measurement Protocol hits go: the address given on the command line
// (--analytics-endpoint), else "endpoint" of assets/config/analytics.json. Game code may include
// this header.

#include <string>

// Set by the command line before the run; empty means none.
void setAnalyticsEndpointOverride(std::string url);

// The endpoint for the running engine's assets, checked: an http:// or https:// address whose
// path is "/collect", without a query. Otherwise empty, with an error that names the source and
// says how to fix it (hits are then dropped). Reads the file on every call: trackers call it
// once, on their first activation.
std::string analyticsEndpoint();
