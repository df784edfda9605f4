#pragma once

// A simulator of the local-notifications package: initialise, ask whether the app was opened
// from a notification (its custom data, empty when not), schedule a notification. Every call is
// recorded and logged as a "[notifications] ..." info line. Game code includes it. Per engine.

#include <string>
#include <vector>

namespace platform::notifications {

struct Scheduled {
    std::string title;
    std::string text;
    int delayMinutes = 0;
    std::string smallIcon;
    std::string largeIcon;
    std::string customData;
};

void initialize(bool clearOld);
// The custom data of the notification the app was opened from; empty when it was not.
std::string openedFromNotificationText();
void sendNotification(const std::string& title, const std::string& text, int delayMinutes,
                      const std::string& smallIcon, const std::string& largeIcon,
                      const std::string& customData);

// For tests and scenarios: what was scheduled, the calls made, and a simulated tap on the
// notification at `index` (the next openedFromNotificationText answers its custom data).
const std::vector<Scheduled>& scheduled();
const std::vector<std::string>& calls();
void openFromNotification(int index);

} // namespace platform::notifications
