/*
 * Shows the text of the notification that opened the app, then schedules a new notification each
 * time focus is lost. Start loads the ids and initializes the notification service; regaining
 * focus initializes it again, and losing focus picks one of the texts.
 */
#include "ads/TestNotifications.h"

#include "ads/AddIds.h"
#include "platform/core/Engine.h"
#include "platform/services/notifications/LocalNotifications.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

#include <charconv>

using namespace platform;

namespace {
constexpr const char* kCustomData = "Opened from the minimized-app notification";
}

void TestNotifications::Start() {
    // OnApplicationFocus sends AppName with each notification, so the table is loaded here.
    AddIds::EnsureLoaded();
    DontDestroyOnLoad(gameObject());
    notifications::initialize(true);
    const std::string opened = notifications::openedFromNotificationText();
    if (Text* t = openText.get()) t->text = opened;
}

void TestNotifications::OnApplicationFocus(bool focus) {
    if (focus) return notifications::initialize(true);
    if (messeges.empty()) return; // nothing to say: no notification
    // The pick relies on an exclusive upper bound: three texts must give 0, 1 or 2.
    index = engine().random().range(0, static_cast<int>(messeges.size()));
    messege = messeges[static_cast<std::size_t>(index)];
    notifications::sendNotification(AddIds::AppName, messege, kReengageAfterMinutes, "", "",
                                    kCustomData);
}

void TestNotifications::SendNotification() {
    const InputField* field = input.get();
    if (!field) return;
    int value = 0;
    std::from_chars(field->text.data(), field->text.data() + field->text.size(), value);
}
