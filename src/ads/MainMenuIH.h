#pragma once

// The in-house promotion of the main menu: on first activation it puts up the promotion objects
// ("Inhouse_Ads", "Big", the slots of "2", "Ban", and "AdC" in Amazon mode); when the menu is
// left it requests the network banner of the current style and marks the menu as left ("POP").

#include "platform/core/Component.h"

class MainMenuIH : public platform::Component {
public:
    void Start() override;
    void OnDisable() override;

    // The network banner of the current style: style 2 a fixed-size top banner, style 1 a
    // full-width one (the AdMob plugin in Amazon mode, chain C otherwise); style 0 or "adspur"
    // set: nothing.
    static void banners();
    // "POP" = 1; outside family mode the menu slots go and the large promotion's element comes.
    static void banners2();
};

// Canvas orders of the in-house layer.
inline constexpr int kFirstSceneCanvasOrder = 5; // the first scene's canvas above the others
inline constexpr int kInhouseFrontOrder = 2;     // the in-house banner in front
inline constexpr int kInhouseBehindOrder = -10;  // the in-house banner behind everything
