#include "platform/camera/Camera.h"

#include "platform/camera/CameraRig.h"
#include "platform/core/Engine.h"

namespace platform {

Camera* Camera::main() {
    return engine().service<CameraRig>().mainCamera();
}

void Camera::OnEnable() {
    engine().service<CameraRig>().addCamera(*this);
}

void Camera::OnDisable() {
    if (CameraRig* rig = CameraRig::find()) rig->removeCamera(*this);
}

} // namespace platform
