#pragma once

#include "platform/core/Component.h"

// Snaps its object onto a transform when a scene event asks.
class Align : public platform::Component {
public:
    void AlignTransform(platform::Transform* t);
};
