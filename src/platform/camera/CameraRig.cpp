#include "platform/camera/CameraRig.h"

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCameraBase.h"
#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>

namespace platform {

CameraRig::CameraRig(Engine& engine) : engine_(engine) {
    // After every physics system, so what the step moved is where the cameras see it, whatever
    // the order the kits' services were created in.
    physicsSystem_ = engine_.addSystem(FramePhase::AfterPhysics, [this] { updateBrains(true); });
    lateSystem_ = engine_.addSystem(FramePhase::LateSystems, [this] { updateBrains(false); });
}

CameraRig::~CameraRig() {
    engine_.removeSystem(physicsSystem_);
    engine_.removeSystem(lateSystem_);
}

CameraRig* CameraRig::find() {
    return hasEngine() ? engine().findService<CameraRig>() : nullptr;
}

void CameraRig::addCamera(Camera& camera) {
    if (std::ranges::find(cameras_, &camera) == cameras_.end()) cameras_.push_back(&camera);
}

void CameraRig::removeCamera(Camera& camera) {
    std::erase(cameras_, &camera);
}

Camera* CameraRig::mainCamera() const {
    for (Camera* c : cameras_)
        if (c->compareTag("MainCamera")) return c;
    return nullptr;
}

void CameraRig::activate(VirtualCameraBase& camera) {
    std::erase(active_, &camera);
    active_.push_back(&camera);
}

void CameraRig::deactivate(VirtualCameraBase& camera) {
    std::erase(active_, &camera);
}

VirtualCameraBase* CameraRig::liveCandidate() const {
    VirtualCameraBase* best = nullptr;
    for (VirtualCameraBase* c : active_)
        if (!best || c->m_Priority >= best->m_Priority) best = c;
    return best;
}

void CameraRig::addBrain(CameraBrain& brain) {
    if (std::ranges::find(brains_, &brain) == brains_.end()) brains_.push_back(&brain);
}

void CameraRig::removeBrain(CameraBrain& brain) {
    std::erase(brains_, &brain);
}

void CameraRig::addImpulse(const Impulse& impulse) {
    impulses_.push_back(impulse);
}

Vector3 CameraRig::impulseOffset(double time) {
    std::erase_if(impulses_, [time](const Impulse& i) { return time >= i.endTime(); });
    Vector3 sum;
    if (impulseScale_ <= 0) return sum;
    for (const Impulse& i : impulses_)
        sum += i.offsetAt(time);
    return sum * impulseScale_;
}

void CameraRig::setImpulseScale(float scale) {
    if (std::isfinite(scale)) impulseScale_ = std::clamp(scale, 0.f, 1.f);
}

void CameraRig::setFieldOfViewOffset(float degrees) {
    if (std::isfinite(degrees)) fovOffset_ = std::clamp(degrees, -kMaxFovOffset, kMaxFovOffset);
}

void CameraRig::updateBrains(bool physicsStep) {
    // A brain's listeners may switch cameras and brains on and off while this runs; the pass
    // works on the list as it began, kept in a member so that a frame allocates nothing.
    pass_.assign(brains_.begin(), brains_.end());
    const float dt = engine_.time().deltaTime;
    for (CameraBrain* brain : pass_) {
        if (std::ranges::find(brains_, brain) == brains_.end()) continue;
        switch (brain->m_UpdateMethod) {
        case UpdateMethod::FixedUpdate:
            if (physicsStep) brain->updateBrain(dt);
            break;
        case UpdateMethod::LateUpdate:
            if (!physicsStep) brain->updateBrain(dt);
            break;
        case UpdateMethod::SmartUpdate:
            if (physicsStep)
                brain->updateSmartPhysicsStep(dt);
            else
                brain->updateSmartFrame(dt);
            break;
        case UpdateMethod::ManualUpdate:
            break;
        }
    }
}

} // namespace platform
