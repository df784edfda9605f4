#pragma once

#include "platform/core/Component.h"

// Hides its own object (a loading overlay) a fixed time after it first shows.
class load : public platform::Component {
public:
    void Start() override;
    void NOW();
};
