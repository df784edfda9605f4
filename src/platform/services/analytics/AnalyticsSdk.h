#pragma once

// The analytics SDK (Firebase Analytics) as the game calls it: events by name, with or without
// one named floating-point parameter. The simulator keeps every event and prints it as a
// "[firebase] ..." line; it passes names through unchecked, as the game expects of the SDK.
// Any code may include this header.

#include <optional>
#include <string>
#include <vector>

namespace platform {

class Engine;

struct AnalyticsEvent {
    std::string name;
    std::string parameter; // empty: none
    double value = 0;
};

// The per-engine SDK (an engine service).
class AnalyticsSdk {
public:
    explicit AnalyticsSdk(Engine&) {}

    // Prints "[firebase] <name>".
    void logEvent(const std::string& name);
    // Prints "[firebase] <name> <parameter>=<value>", the value in the shortest text that reads
    // back as the same double.
    void logEvent(const std::string& name, const std::string& parameter, double value);

    const std::vector<AnalyticsEvent>& events() const { return events_; }

private:
    std::vector<AnalyticsEvent> events_;
};

} // namespace platform
