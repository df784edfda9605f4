#pragma once

#include "platform/camera/VirtualCameraBase.h"
#include "platform/core/FieldCodec.h"

#include <array>

namespace platform {

// The frame the follow offset is given in.
enum class BindingMode {
    WorldSpace,              // world axes
    LockToTargetWithWorldUp, // turns with the target's heading, stays upright
};

constexpr std::array<EnumName<BindingMode>, 2> describe(BindingMode) {
    return {{{"WorldSpace", BindingMode::WorldSpace},
             {"LockToTargetWithWorldUp", BindingMode::LockToTargetWithWorldUp}}};
}

// A virtual camera that keeps an offset from its follow target (damped) and looks at its
// look-at target. Without a follow target it stays where its transform is; without a look-at
// target it keeps its transform's rotation.
class VirtualCamera final : public VirtualCameraBase {
public:
    Vector3 m_FollowOffset{0, 2, -6};
    float m_Damping = 1; // seconds to close 99% of the gap to the followed place
    BindingMode m_BindingMode = BindingMode::LockToTargetWithWorldUp;

protected:
    CameraState computeState(float dt, bool damp) override;
};

} // namespace platform
