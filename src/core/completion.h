#pragma once

#include "core/Activity.h"
#include "platform/core/Component.h"

// A relay that completes its activity one second (scaled) after it is asked to.
class completion : public platform::Component {
public:
    platform::Ref<AS::Activity> activity;

    void com();
    void comp();
};
