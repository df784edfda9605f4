#pragma once

// Small level-building utilities: a wheel spinner, an object that hides itself once created,
// and a collider generator for furniture. Game code.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

// Spins four wheels about their local x axes each frame.
class rotate_tyre : public platform::Component {
public:
    platform::Ref<platform::Transform> t1, t2, t3, t4;
    float speed = 0; // degrees per frame, not per second: the rate follows the frame rate

    void Update() override;
};

// On first activation deactivates its own object: the object has run its creation step and stays
// hidden until something shows it.
class disable_em : public platform::Component {
public:
    void Start() override { gameObject().SetActive(false); }
};

// Adds or removes colliders over an object and its active descendants, then removes itself at
// once. Meant for building levels: both passes cost a walk of the hierarchy.
class GenerateColliders : public platform::Component {
public:
    // A mesh collider (on the filter's mesh) on every object with a mesh renderer and no
    // collider; each addition is logged "Add MeshCollider To Object Named <name>".
    void GanerateColliders();
    // Every collider of the object and its active descendants goes.
    void RemoveColliders();
};
