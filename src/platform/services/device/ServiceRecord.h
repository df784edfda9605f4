#pragma once

// How the simulated SDKs and the URL opener record what they were asked: one "[channel] text"
// line on stdout, beside the scenario's "[probe]" lines, so headless runs and QA can read every
// decision. Any platform service may include this header.

#include <string_view>

namespace platform {

void printServiceRecord(std::string_view channel, std::string_view text);

} // namespace platform
