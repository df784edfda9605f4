/*
 * Appends each event to a list in call order and prints the same event as one record line.
 */
#include "platform/services/analytics/AnalyticsSdk.h"

#include "platform/services/device/ServiceRecord.h"

#include <array>
#include <charconv>

namespace platform {

void AnalyticsSdk::logEvent(const std::string& name) {
    events_.push_back({name, {}, 0});
    printServiceRecord("firebase", name);
}

void AnalyticsSdk::logEvent(const std::string& name, const std::string& parameter, double value) {
    events_.push_back({name, parameter, value});
    // The longest shortest-form double takes 24 characters, so 32 are enough and the conversion
    // cannot run out of room; 0.5 gives "0.5".
    std::array<char, 32> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    printServiceRecord("firebase", name + " " + parameter + "=" + std::string(digits.data(), end));
}

} // namespace platform
