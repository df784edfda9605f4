#pragma once

#include "platform/core/Component.h"

#include <string>

// The splash screen: moves on to the next screen by itself.
class splash : public platform::Component {
public:
    std::string scene_name; // loaded after the splash

    void Start() override;
    void loading();
};
