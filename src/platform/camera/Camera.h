#pragma once

#include "platform/core/Component.h"

namespace platform {

// A rendering camera: the lens the renderer uses, posed by its object's transform.
class Camera final : public Component {
public:
    float fieldOfView = 60; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;

    // The first enabled camera, in the order they were enabled, whose object is tagged
    // "MainCamera"; null when there is none.
    static Camera* main();

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace platform
