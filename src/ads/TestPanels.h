#pragma once

// The immediate-mode test panels of the scene "Test": a tester fires each network by hand.
// Rectangles are screen pixels (x, y, width, height), as the panel layout was drawn.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class GameObject;
}

class admobdemo : public platform::Component {
public:
    platform::Ref<platform::GameObject> ShowGameAds;
    platform::Ref<platform::GameObject> ShowIndieAds;
    void OnGUI() override;
};

class ShowGameAds : public platform::Component {
public:
    void OnGUI() override;
};

class ShowIndieAds : public platform::Component {
public:
    void OnGUI() override;
    void Load(); // ironSource: load an interstitial (invoked by name 2 s after a show)
};
