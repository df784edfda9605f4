/*
 * Keeps the scheduled notifications, a log of calls and the text the app was opened with in one
 * per-engine object. No notification is timed or displayed: a test picks a scheduled one with
 * openFromNotification, and its custom data then becomes the answer to openedFromNotificationText.
 */
#include "platform/services/notifications/LocalNotifications.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform::notifications {

namespace {

struct NotificationCenter {
    explicit NotificationCenter(Engine&) {}
    std::vector<Scheduled> scheduled;
    std::vector<std::string> calls;
    std::string openedWith;
};

NotificationCenter& center() {
    return engine().service<NotificationCenter>();
}

void record(std::string call) {
    // Logged first, because the move below leaves `call` without its text.
    logInfo("[notifications] " + call);
    center().calls.push_back(std::move(call));
}

} // namespace

void initialize(bool clearOld) {
    record(std::string("initialize clear=") + (clearOld ? "true" : "false"));
}

std::string openedFromNotificationText() {
    // The text is not cleared by reading, so asking again gives the same answer until another
    // notification is opened.
    const std::string text = center().openedWith;
    record("opened from notification: \"" + text + "\"");
    return text;
}

void sendNotification(const std::string& title, const std::string& text, int delayMinutes,
                      const std::string& smallIcon, const std::string& largeIcon,
                      const std::string& customData) {
    record("schedule title=\"" + title + "\" text=\"" + text +
           "\" in=" + std::to_string(delayMinutes) + "min");
    center().scheduled.push_back({title, text, delayMinutes, smallIcon, largeIcon, customData});
}

// The list behind the reference grows with later calls, which can invalidate references to its
// elements.
const std::vector<Scheduled>& scheduled() {
    return center().scheduled;
}
const std::vector<std::string>& calls() {
    return center().calls;
}

void openFromNotification(int index) {
    NotificationCenter& c = center();
    // The index counts from 0 in scheduling order; one out of range leaves the earlier opening
    // text as it was.
    if (index < 0 || index >= static_cast<int>(c.scheduled.size())) {
        logWarning("No scheduled notification " + std::to_string(index) + " to open the app from");
        return;
    }
    c.openedWith = c.scheduled[static_cast<std::size_t>(index)].customData;
}

} // namespace platform::notifications
