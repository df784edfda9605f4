#pragma once

// The app losing and gaining focus (sent to the background and back), as a scene component so
// that scenarios and test scenes can cause it. The engine tells every active component
// (OnApplicationFocus) and stores the settings before the app goes to the background.

#include "platform/core/Component.h"

namespace platform {

class AppFocus : public Component {
public:
    void Lose();
    void Gain();
};

} // namespace platform
