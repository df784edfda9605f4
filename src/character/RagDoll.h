#pragma once

#include "platform/core/Component.h"

// Lets the physics ragdoll take over a character: after a random delay the animator on the same
// object is switched off and kept off.
class RagDoll : public platform::Component {
public:
    float time = 0;    // seconds, drawn in [1, 4] on first activation
    float counter = 0; // seconds elapsed

    void Start() override;
    void Update() override;
};
