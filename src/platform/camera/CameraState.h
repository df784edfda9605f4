#pragma once

#include "platform/core/FieldCodec.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace platform {

// The lens a virtual camera asks for; the brain hands it to the rendering camera.
struct LensSettings {
    float FieldOfView = 60; // vertical, degrees
    float NearClipPlane = 0.3f;
    float FarClipPlane = 1000;
};

inline void reflect(StructFields<LensSettings>& f) {
    f.field("FieldOfView", &LensSettings::FieldOfView)
        .field("NearClipPlane", &LensSettings::NearClipPlane)
        .field("FarClipPlane", &LensSettings::FarClipPlane);
}

// What a virtual camera shows: where it is, where it looks and through which lens, and the point
// it keeps centred when it aims at a look-at target.
struct CameraState {
    Vector3 position;
    Quaternion rotation;
    LensSettings lens;
    bool hasLookAt = false;
    Vector3 lookAt; // the look-at target's position, when hasLookAt
};

// w is the weight of `to`, clamped to [0, 1]; the lens blends linearly. When both states aim at
// the same point (within a millimetre) the position travels round it, with distance, heading
// and elevation about it blended linearly (the heading the shorter way round), and the result
// faces that point, so a shared subject stays centred all the way. Otherwise the position
// blends linearly and the rotation spherically.
CameraState blendStates(const CameraState& from, const CameraState& to, float w);

} // namespace platform
