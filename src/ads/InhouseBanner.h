#pragma once

// The controllers of the in-house banner object and the promotion slots: each reacts to its own
// lifecycle from the stored flags (docs/ads.md has the table). None has fields. Scene data and
// the templates "Ban", "Big" and "Inhouse_Ads" place them.

#include "platform/core/Component.h"
#include "platform/core/Task.h"

#include <functional>

// On the in-house banner: kept across loads, rebuilt every 60 s while a network banner is due,
// and laid out once per new "Ban(Clone)" for the banner style and the device.
class DOYU : public platform::Component {
public:
    void Start() override;
    void Update() override;
    void Timer(); // a new "Ban", this object destroyed, the network banner requested again
};

// On the promotion element "1": gone in family mode; its child 2 shown. Timer rotates the
// featured app of the more-apps page every 11 s once something starts it.
class DOYU1 : public platform::Component {
public:
    // Set by the more-apps page when it is there: its featured-app refresh (updateUI(false)).
    static std::function<void(bool)> updateUI;
    void Start() override;
    platform::Task Timer();
};

// Turns the running game into family mode: no promotion objects, no rate-us prompt, no banner.
class NutralBuild : public platform::Component {
public:
    void Start() override;     // the reaction runs 5 s later (or when switched off earlier)
    void OnDisable() override; // the reaction
};

// Hides every banner while its object is active; a fresh in-house banner when it goes away.
class HideBanner : public platform::Component {
public:
    void Start() override;
    void OnDisable() override;
};

// A menu panel: the in-house banner's second element and the slots of "2" while it is shown.
class NativeAdsController : public platform::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void NextScene(); // "Test"
};

// The first panel to start in a run hides behind the in-house banner for a second.
class disapleit : public platform::Component {
public:
    void Start() override;
    void disable();
};

// Shows the in-house banner's second element once a run in style 0.
class GoAwayAtEscapeKey : public platform::Component {
public:
    void Update() override;
};
