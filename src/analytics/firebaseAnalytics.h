#pragma once

// Reports to the analytics SDK (Firebase Analytics): "Game Started" when the component first
// activates, and one event per menu screen that scene events report. Game code may include this.

#include "platform/core/Component.h"

#include <string>

class firebaseAnalytics : public platform::Component {
public:
    inline static platform::Ref<firebaseAnalytics> instance; // the first created; never replaced

    void Awake() override;
    void Start() override;
    // An event named menuName (passed through unchecked) with "percent" = the 32-bit 0.4 widened.
    void FireBaseScreenChecker(const std::string& menuName);
};

void registerFirebaseAnalyticsTypes();
