#include "platform/camera/CameraTypes.h"

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/FreeLookCamera.h"
#include "platform/camera/ImpulseSource.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/TypeBuilder.h"

namespace platform {

void registerCameraTypes() {
    registerType<Camera, Component>("Camera")
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane);

    registerType<CameraBrain, Component>("CameraBrain")
        .field("m_UpdateMethod", &CameraBrain::m_UpdateMethod)
        .field("m_DefaultBlend", &CameraBrain::m_DefaultBlend)
        .field("m_CameraActivatedEvent", &CameraBrain::m_CameraActivatedEvent)
        .method("manualUpdate", &CameraBrain::manualUpdate)
        .property(
            "activeVirtualCamera",
            [](const CameraBrain& b) { return Ref<VirtualCameraBase>(b.activeVirtualCamera()); })
        .property("isBlending", [](const CameraBrain& b) { return b.isBlending(); });

    registerType<VirtualCameraBase, Component>("VirtualCameraBase")
        .field("m_Priority", &VirtualCameraBase::m_Priority)
        .field("m_Follow", &VirtualCameraBase::m_Follow)
        .field("m_LookAt", &VirtualCameraBase::m_LookAt)
        .field("m_Lens", &VirtualCameraBase::m_Lens);

    registerType<VirtualCamera, VirtualCameraBase>("VirtualCamera")
        .field("m_FollowOffset", &VirtualCamera::m_FollowOffset)
        .field("m_Damping", &VirtualCamera::m_Damping)
        .field("m_BindingMode", &VirtualCamera::m_BindingMode);

    registerType<FreeLookCamera, VirtualCameraBase>("FreeLookCamera")
        .field("m_XAxis", &FreeLookCamera::m_XAxis)
        .field("m_YAxis", &FreeLookCamera::m_YAxis)
        .field("m_TopRig", &FreeLookCamera::m_TopRig)
        .field("m_MiddleRig", &FreeLookCamera::m_MiddleRig)
        .field("m_BottomRig", &FreeLookCamera::m_BottomRig)
        .field("m_Damping", &FreeLookCamera::m_Damping)
        .field("m_AimHeight", &FreeLookCamera::m_AimHeight)
        .field("m_CollideAgainst", &FreeLookCamera::m_CollideAgainst)
        .field("m_CameraRadius", &FreeLookCamera::m_CameraRadius)
        .field("m_CollisionOrigin", &FreeLookCamera::m_CollisionOrigin)
        .field("m_MinimumDistance", &FreeLookCamera::m_MinimumDistance)
        .field("m_ObstructionRelease", &FreeLookCamera::m_ObstructionRelease)
        .field("m_RiseOverObstacles", &FreeLookCamera::m_RiseOverObstacles)
        .field("m_MaxElevation", &FreeLookCamera::m_MaxElevation)
        .field("m_KeepInViewFrom", &FreeLookCamera::m_KeepInViewFrom)
        .field("m_WarpDistance", &FreeLookCamera::m_WarpDistance)
        .field("m_NearClipBeforeTarget", &FreeLookCamera::m_NearClipBeforeTarget);

    registerType<ImpulseSource, Component>("ImpulseSource")
        .field("m_DefaultVelocity", &ImpulseSource::m_DefaultVelocity)
        .field("m_Signal", &ImpulseSource::m_Signal)
        .method("GenerateImpulse",
                static_cast<void (ImpulseSource::*)()>(&ImpulseSource::GenerateImpulse))
        .method("GenerateImpulseWithForce",
                static_cast<void (ImpulseSource::*)(float)>(&ImpulseSource::GenerateImpulse));
}

} // namespace platform
