#include "platform/camera/CameraBrain.h"

#include "platform/camera/Camera.h"
#include "platform/camera/CameraRig.h"
#include "platform/camera/VirtualCameraBase.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Beyond these the transform was put somewhere else after the brain wrote it (a teleport).
constexpr float kMovedSinceWrite = 1e-8f;  // square metres: far above float rounding
constexpr float kTurnedSinceWrite = 1e-6f; // 1 - |dot| of the rotations: about 0.2 degree

} // namespace

void CameraBrain::manualUpdate() {
    updateBrain(engine().time().deltaTime);
}

void CameraBrain::updateBrain(float dt) {
    update(dt, Cameras::All);
}

void CameraBrain::updateSmartPhysicsStep(float dt) {
    updateCameras(dt, Cameras::PhysicsClock);
}

void CameraBrain::updateSmartFrame(float dt) {
    update(dt, Cameras::FrameClock);
}

void CameraBrain::updateCameras(float dt, Cameras which) {
    BlendStack::Cameras shown{};
    const int n = blend_.activeCameras(shown);
    for (int i = 0; i < n; ++i) {
        VirtualCameraBase& c = *shown[i];
        if (which != Cameras::All) c.watchTarget(which == Cameras::PhysicsClock);
        const bool due = which == Cameras::All ||
                         (which == Cameras::PhysicsClock) == c.targetOnPhysicsClock() ||
                         (which == Cameras::FrameClock && !c.placed());
        if (due) c.updateCamera(dt);
    }
    blend_.readPoses();
}

void CameraBrain::update(float dt, Cameras which) {
    CameraRig& rig = engine().service<CameraRig>();
    VirtualCameraBase* outgoing = live_.get();
    VirtualCameraBase* next = rig.liveCandidate();
    const bool switched = next != outgoing;
    if (switched) switchTo(next);
    // With no virtual camera at all the rendering camera stays where it was last put.
    showing_ = next != nullptr;
    if (!next) return;

    updateCameras(dt, which);
    blend_.advance(dt);
    write(rig, blend_.evaluate());

    if (switched) {
        // A copy: listeners may add or remove listeners.
        for (const auto& entry : std::vector(listeners_))
            entry.second(next, outgoing);
        m_CameraActivatedEvent.Invoke();
    }
}

void CameraBrain::switchTo(VirtualCameraBase* incoming) {
    live_ = incoming;
    if (!incoming) {
        blend_.cut(nullptr);
        cutSinceWrite_ = true;
        return;
    }
    // A camera still in the blend has kept moving, so it goes on from where it is.
    if (!blend_.contains(incoming)) incoming->snapOnNextUpdate();
    // After an update with no camera there is nothing shown to blend from.
    if (showing_ && !m_DefaultBlend.isCut())
        blend_.blendTo(incoming, m_DefaultBlend);
    else {
        blend_.cut(incoming);
        cutSinceWrite_ = true;
    }
}

void CameraBrain::write(CameraRig& rig, const CameraState& state) {
    const Vector3 shake = rig.impulseOffset(engine().time().time);
    const Pose pose{state.position + shake, state.rotation};
    transform().setPositionAndRotation(pose.position, pose.rotation);
    // A cut jumps: there is nothing to blend from, so the step before is the new pose too.
    wroteBefore_ = cutSinceWrite_ ? pose : wroteLast_;
    wroteLast_ = pose;
    stepPoses_ = engine().time().inFixedTimeStep;
    cutSinceWrite_ = false;
    if (Camera* camera = getComponent<Camera>()) {
        camera->fieldOfView = state.lens.FieldOfView + rig.fieldOfViewOffset();
        camera->nearClipPlane = state.lens.NearClipPlane;
        camera->farClipPlane = state.lens.FarClipPlane;
    }
}

CameraBrain::Pose CameraBrain::drawnPose(float blend) const {
    const Transform& t = transform();
    const Pose now{t.position(), t.rotation()};
    if (!stepPoses_ || (now.position - wroteLast_.position).sqrMagnitude() > kMovedSinceWrite ||
        1 - std::abs(Quaternion::dot(now.rotation, wroteLast_.rotation)) > kTurnedSinceWrite)
        return now;
    const float a = std::clamp(blend, 0.f, 1.f);
    return {Vector3::lerp(wroteBefore_.position, wroteLast_.position, a),
            Quaternion::slerp(wroteBefore_.rotation, wroteLast_.rotation, a)};
}

float CameraBrain::blendWeight() const {
    return blend_.liveWeight();
}

int CameraBrain::addActivationListener(ActivationListener listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void CameraBrain::removeActivationListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void CameraBrain::OnEnable() {
    engine().service<CameraRig>().addBrain(*this);
}

void CameraBrain::OnDisable() {
    if (CameraRig* rig = CameraRig::find()) rig->removeBrain(*this);
}

} // namespace platform
