#pragma once

// The ad bootstrap, placed by scene data where the game starts. On creation it writes the stored
// flags that decide, for the whole run, which networks, banner styles and fallbacks the ad layer
// uses; on first activation it starts the ad SDKs, asks AdMob for the first interstitial and
// spawns the re-engagement notification object. Kept across scene loads.

#include "platform/core/Component.h"

class Adds : public platform::Component {
public:
    bool SmartBanner = false; // banner style 1 (full width)
    bool TopBanner = false;   // banner style 2 (fixed-size top); ignored with SmartBanner
    bool IsFamily = false;    // start in family mode
    bool IsAmazon = false;    // the Amazon build

    void Awake() override;
    void Start() override;
};

// The screen's sleep time-out the bootstrap sets: never sleep while the game runs.
inline constexpr int kNeverSleep = -1;
