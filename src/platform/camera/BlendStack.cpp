#include "platform/camera/BlendStack.h"

#include "platform/camera/VirtualCameraBase.h"

#include <algorithm>

namespace platform {
namespace {

// Seconds: a blend this close to its end (or, running back, to its start) is there. Frame steps
// summed up and then taken off again do not come back to exactly zero.
constexpr float kTimeEpsilon = 1e-4f;

bool usable(const BlendSource& s) {
    const VirtualCameraBase* c = s.camera.get();
    return c && c->isActiveAndEnabled();
}

} // namespace

float BlendStack::Stage::weight() const {
    return definition.weightAt(std::clamp(elapsed, 0.f, std::max(definition.m_Time, 0.f)));
}

void BlendStack::cut(VirtualCameraBase* camera) {
    count_ = 0;
    base_.camera = camera;
    if (camera) base_.pose = camera->state();
}

void BlendStack::blendTo(VirtualCameraBase* camera, const CameraBlendDefinition& definition) {
    if (count_ == 1) {
        Stage& only = stages_[0];
        VirtualCameraBase* leaving = only.reversed ? only.to.camera.get() : base_.camera.get();
        if (camera && camera == leaving) {
            only.reversed = !only.reversed;
            only.fresh = true;
            return;
        }
    }
    if (count_ == kMaxStages) freezeOldest();
    Stage& s = stages_[count_++];
    s.to.camera = camera;
    if (camera) s.to.pose = camera->state();
    s.definition = definition;
    s.elapsed = 0;
    s.reversed = false;
    s.fresh = true;
}

void BlendStack::freezeOldest() {
    base_.pose = blendStates(base_.pose, stages_[0].to.pose, stages_[0].weight());
    base_.camera = {};
    dropStage(0);
}

void BlendStack::dropStage(int i) {
    for (int k = i; k + 1 < count_; ++k)
        std::swap(stages_[k], stages_[k + 1]);
    --count_;
}

bool BlendStack::contains(const VirtualCameraBase* camera) const {
    if (base_.camera.get() == camera) return true;
    for (int i = 0; i < count_; ++i)
        if (stages_[i].to.camera.get() == camera) return true;
    return false;
}

int BlendStack::activeCameras(Cameras& out) const {
    int n = 0;
    const auto add = [&](const BlendSource& s) {
        if (!usable(s)) return;
        VirtualCameraBase* c = s.camera.get();
        if (std::find(out.begin(), out.begin() + n, c) == out.begin() + n) out[n++] = c;
    };
    for (int i = count_ - 1; i >= 0; --i)
        add(stages_[i].to);
    add(base_);
    return n;
}

void BlendStack::readPoses() {
    if (usable(base_)) base_.pose = base_.camera->state();
    for (int i = 0; i < count_; ++i)
        if (usable(stages_[i].to)) stages_[i].to.pose = stages_[i].to.camera->state();
}

void BlendStack::advance(float dt) {
    for (int i = 0; i < count_; ++i) {
        Stage& s = stages_[i];
        if (s.fresh)
            s.fresh = false;
        else
            s.elapsed += s.reversed ? -dt : dt;
    }
    // A blend that has arrived hides everything before it: its camera becomes the base.
    for (int i = count_ - 1; i >= 0; --i) {
        const Stage& s = stages_[i];
        if (!s.reversed && s.elapsed >= s.definition.m_Time - kTimeEpsilon) {
            base_ = s.to;
            for (int k = 0; k <= i; ++k)
                dropStage(0);
            break;
        }
    }
    // One that has run back to its start shows only what it blended from.
    for (int i = count_ - 1; i >= 0; --i)
        if (stages_[i].reversed && stages_[i].elapsed <= kTimeEpsilon) dropStage(i);
}

CameraState BlendStack::evaluate() const {
    CameraState out = base_.pose;
    for (int i = 0; i < count_; ++i)
        out = blendStates(out, stages_[i].to.pose, stages_[i].weight());
    return out;
}

float BlendStack::liveWeight() const {
    if (count_ == 0) return 1;
    const Stage& top = stages_[count_ - 1];
    return top.reversed ? 1 - top.weight() : top.weight();
}

} // namespace platform
