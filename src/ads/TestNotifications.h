#pragma once

// The re-engagement notification: kept across scene loads, it schedules a local notification
// with one of its texts, three hours ahead, whenever the app is sent to the background. It lives
// on the "Notification" template the ad bootstrap instantiates.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <string>
#include <vector>

namespace platform {
class Text;
class InputField;
} // namespace platform

class TestNotifications : public platform::Component {
public:
    platform::Ref<platform::Text> openText;
    platform::Ref<platform::InputField> input;
    std::vector<std::string> messeges; // the texts, one picked uniformly per schedule
    std::string messege;               // the text last chosen
    int index = 0;                     // its index

    void Start() override;
    void OnApplicationFocus(bool focus) override;
    // Parses the input field's text as an integer and discards it (a test hook kept as it is);
    // text that is no integer is ignored.
    void SendNotification();
};

inline constexpr int kReengageAfterMinutes = 180; // three hours in the background
