#include "platform/camera/CameraBrain.h"

#include "platform/camera/Camera.h"
#include "platform/camera/CameraRig.h"
#include "platform/camera/VirtualCameraBase.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

#include <algorithm>

namespace platform {

void CameraBrain::manualUpdate() {
    updateBrain(engine().time().deltaTime);
}

void CameraBrain::updateBrain(float dt) {
    CameraRig& rig = engine().service<CameraRig>();
    VirtualCameraBase* outgoing = live_.get();
    VirtualCameraBase* next = rig.liveCandidate();
    const bool switched = next != outgoing;
    if (switched) switchTo(next);
    // With no virtual camera at all the rendering camera stays where it was last put.
    if (!next) return;

    if (blend_.active) {
        VirtualCameraBase* from = blend_.from.get();
        if (from && from != next && from->isActiveAndEnabled()) {
            from->updateCamera(dt);
            blend_.fromState = from->state();
        }
    }
    next->updateCamera(dt);

    CameraState out = next->state();
    if (blend_.active) {
        // The switching update shows the outgoing pose; time runs from the next update on.
        if (!switched) blend_.elapsed += dt;
        if (blend_.elapsed >= blend_.definition.m_Time)
            blend_ = {};
        else
            out = blendStates(blend_.fromState, out, blend_.definition.weightAt(blend_.elapsed));
    }
    output_ = out;
    write(out);

    if (switched) {
        // A copy: listeners may add or remove listeners.
        for (const auto& entry : std::vector(listeners_))
            entry.second(next, outgoing);
        m_CameraActivatedEvent.Invoke();
    }
}

void CameraBrain::switchTo(VirtualCameraBase* incoming) {
    VirtualCameraBase* outgoing = live_.get();
    // A camera that was being blended from has kept moving, so it goes on from where it is.
    const bool followedAlready = blend_.active && blend_.from.get() == incoming;
    if (incoming && hadLive_ && !m_DefaultBlend.isCut()) {
        Blend b;
        b.active = true;
        b.definition = m_DefaultBlend;
        if (!blend_.active && outgoing) {
            b.from = outgoing;
            b.fromState = outgoing->state();
        } else {
            // Mid-blend, or the outgoing camera is gone: from the pose last shown.
            b.fromState = output_;
        }
        blend_ = std::move(b);
    } else {
        blend_ = {};
    }
    if (incoming && !followedAlready) incoming->snapOnNextUpdate();
    live_ = incoming;
    if (incoming) hadLive_ = true;
}

void CameraBrain::write(const CameraState& state) {
    const Vector3 shake = engine().service<CameraRig>().impulseOffset(engine().time().time);
    transform().setPositionAndRotation(state.position + shake, state.rotation);
    if (Camera* camera = getComponent<Camera>()) {
        camera->fieldOfView = state.lens.FieldOfView;
        camera->nearClipPlane = state.lens.NearClipPlane;
        camera->farClipPlane = state.lens.FarClipPlane;
    }
}

float CameraBrain::blendWeight() const {
    return blend_.active ? blend_.definition.weightAt(blend_.elapsed) : 1.f;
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
