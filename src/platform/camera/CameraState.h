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

// What a virtual camera shows: where it is, where it looks and through which lens.
struct CameraState {
    Vector3 position;
    Quaternion rotation;
    LensSettings lens;
};

// Position and lens linearly, rotation spherically; w is the weight of `to`, clamped to [0, 1].
CameraState blendStates(const CameraState& from, const CameraState& to, float w);

} // namespace platform
