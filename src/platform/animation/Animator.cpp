#include "platform/animation/Animator.h"

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/AnimatorRuntime.h"
#include "platform/animation/GuardedCall.h"
#include "platform/animation/HumanSkeleton.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/Mathf.h"

#include <cmath>
#include <vector>

namespace platform {
namespace {

constexpr HumanBodyBones kGoalBones[] = {HumanBodyBones::LeftFoot, HumanBodyBones::RightFoot,
                                         HumanBodyBones::LeftHand, HumanBodyBones::RightHand};

std::size_t goalIndex(AvatarIKGoal goal) {
    const auto i = static_cast<std::size_t>(goal);
    return i < 4 ? i : 0;
}

} // namespace

Animator::Animator() = default;

Animator::~Animator() {
    if (systemSlot_ >= 0 && hasEngine())
        if (auto* system = engine().findService<AnimationSystem>()) system->remove(*this);
}

void Animator::OnEnable() {
    if (enabledBefore_ && !keepAnimatorStateOnDisable && !stepping_) {
        runtime_.reset();
        deltaPosition_ = Vector3::zero;
        deltaRotation_ = Quaternion::identity;
    }
    enabledBefore_ = true;
    engine().service<AnimationSystem>().add(*this);
}

void Animator::OnDisable() {
    if (systemSlot_ >= 0)
        if (auto* system = engine().findService<AnimationSystem>()) system->remove(*this);
}

AnimatorRuntime* Animator::runtime() const {
    // A controller swapped in the middle of a step takes over at the next one.
    if (stepping_) return runtime_.get();
    if (!runtimeAnimatorController) {
        runtime_.reset();
        return nullptr;
    }
    if (!runtime_ || runtime_->controller != runtimeAnimatorController)
        runtime_ = std::make_unique<AnimatorRuntime>(runtimeAnimatorController);
    return runtime_.get();
}

void Animator::warnOnce(const std::string& text) const {
    if (warned_.insert(text).second) logWarning(text);
}

int Animator::parameterIndex(std::string_view name, ParamKind kind) const {
    const AnimatorRuntime* rt = runtime();
    if (!rt) return -1;
    const int i = rt->controller->findParameter(name);
    const auto who = [&] {
        return "Animator on " + codec::quote(gameObject().name()) + ": parameter " +
               codec::quote(name);
    };
    if (i < 0) {
        warnOnce(who() + " does not exist in " + rt->controller->path());
        return -1;
    }
    using T = AnimatorControllerParameterType;
    const T type = rt->controller->parameters()[i].type;
    bool fits = false;
    const char* wanted = "";
    switch (kind) {
    case ParamKind::Float:
        fits = type == T::Float;
        wanted = "a float";
        break;
    case ParamKind::Int:
        fits = type == T::Int;
        wanted = "an int";
        break;
    case ParamKind::Bool:
        fits = type == T::Bool || type == T::Trigger;
        wanted = "a bool";
        break;
    case ParamKind::Trigger:
        fits = type == T::Trigger;
        wanted = "a trigger";
        break;
    }
    if (!fits) {
        warnOnce(who() + " is " + parameterKindName(type) + ", not " + wanted);
        return -1;
    }
    return i;
}

void Animator::SetFloat(std::string_view name, float value) {
    const int i = parameterIndex(name, ParamKind::Float);
    if (i < 0) return;
    runtime_->floats[i] = value;
    runtime_->dampVelocities[i] = 0;
}

void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    const int i = parameterIndex(name, ParamKind::Float);
    if (i < 0) return;
    runtime_->floats[i] = Mathf::smoothDamp(runtime_->floats[i], value, runtime_->dampVelocities[i],
                                            dampTime, Mathf::Infinity, deltaTime);
}

float Animator::GetFloat(std::string_view name) const {
    const int i = parameterIndex(name, ParamKind::Float);
    return i < 0 ? 0.0f : runtime_->floats[i];
}

void Animator::SetInteger(std::string_view name, int value) {
    const int i = parameterIndex(name, ParamKind::Int);
    if (i >= 0) runtime_->ints[i] = value;
}

int Animator::GetInteger(std::string_view name) const {
    const int i = parameterIndex(name, ParamKind::Int);
    return i < 0 ? 0 : runtime_->ints[i];
}

void Animator::SetBool(std::string_view name, bool value) {
    const int i = parameterIndex(name, ParamKind::Bool);
    if (i >= 0) runtime_->bools[i] = value ? 1 : 0;
}

bool Animator::GetBool(std::string_view name) const {
    const int i = parameterIndex(name, ParamKind::Bool);
    return i >= 0 && runtime_->bools[i] != 0;
}

void Animator::SetTrigger(std::string_view name) {
    const int i = parameterIndex(name, ParamKind::Trigger);
    if (i >= 0) runtime_->bools[i] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    const int i = parameterIndex(name, ParamKind::Trigger);
    if (i >= 0) runtime_->bools[i] = 0;
}

bool Animator::validLayer(int layer, const char* caller) const {
    const AnimatorRuntime* rt = runtime();
    if (!rt) return false;
    if (layer >= 0 && layer < static_cast<int>(rt->layers.size())) return true;
    warnOnce("Animator on " + codec::quote(gameObject().name()) + ": " + caller + ": layer " +
             std::to_string(layer) + " is out of range (" + rt->controller->path() + " has " +
             std::to_string(rt->layers.size()) + ")");
    return false;
}

int Animator::resolveLayer(std::string_view stateName, int layer, int& state,
                           const char* caller) const {
    const AnimatorRuntime* rt = runtime();
    if (!rt) return -1;
    const auto& layers = rt->controller->layers();
    if (layer == -1) {
        for (int li = 0; li < static_cast<int>(layers.size()); ++li)
            if ((state = layers[li].findState(stateName)) >= 0) return li;
    } else if (validLayer(layer, caller)) {
        if ((state = layers[layer].findState(stateName)) >= 0) return layer;
    } else {
        return -1;
    }
    warnOnce("Animator on " + codec::quote(gameObject().name()) + ": " + caller + ": no state " +
             codec::quote(stateName) + (layer == -1 ? "" : " in layer " + std::to_string(layer)) +
             " of " + rt->controller->path());
    return -1;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    int state = -1;
    const int li = resolveLayer(stateName, layer, state, "Play");
    if (li < 0) return;
    runtime_->layers[li].request = {LayerRequest::Kind::Play, state, normalizedTime};
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer) {
    int state = -1;
    const int li = resolveLayer(stateName, layer, state, "CrossFadeInFixedTime");
    if (li < 0) return;
    runtime_->layers[li].request = {LayerRequest::Kind::CrossFade, state, std::max(0.0f, seconds)};
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!validLayer(layer, "GetCurrentAnimatorStateInfo")) return {};
    return stateInfo(*runtime_, layer, runtime_->layers[layer].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!validLayer(layer, "GetNextAnimatorStateInfo")) return {};
    return stateInfo(*runtime_, layer, runtime_->layers[layer].next);
}

bool Animator::IsInTransition(int layer) const {
    return validLayer(layer, "IsInTransition") && runtime_->layers[layer].inTransition();
}

int Animator::layerCount() const {
    const AnimatorRuntime* rt = runtime();
    return rt ? static_cast<int>(rt->layers.size()) : 0;
}

float Animator::GetLayerWeight(int layer) const {
    return validLayer(layer, "GetLayerWeight") ? runtime_->layers[layer].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (validLayer(layer, "SetLayerWeight"))
        runtime_->layers[layer].weight = Mathf::clamp01(weight);
}

void Animator::SetIKPosition(AvatarIKGoal goal, Vector3 position) {
    ik_[goalIndex(goal)].position = position;
}
void Animator::SetIKRotation(AvatarIKGoal goal, Quaternion rotation) {
    ik_[goalIndex(goal)].rotation = rotation;
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    ik_[goalIndex(goal)].positionWeight = Mathf::clamp01(weight);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    ik_[goalIndex(goal)].rotationWeight = Mathf::clamp01(weight);
}
Vector3 Animator::GetIKPosition(AvatarIKGoal goal) const {
    return ik_[goalIndex(goal)].position;
}
Quaternion Animator::GetIKRotation(AvatarIKGoal goal) const {
    return ik_[goalIndex(goal)].rotation;
}
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
    return ik_[goalIndex(goal)].positionWeight;
}
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const {
    return ik_[goalIndex(goal)].rotationWeight;
}
void Animator::SetLookAtPosition(Vector3 position) {
    lookAtPosition_ = position;
}
void Animator::SetLookAtWeight(float weight) {
    lookAtWeight_ = Mathf::clamp01(weight);
}

HumanSkeleton& Animator::skeleton() {
    if (!skeleton_) skeleton_ = std::make_unique<HumanSkeleton>();
    if (!skeleton_->built()) {
        static const std::vector<BoneMapping> builtIn;
        const AnimatorRuntime* rt = runtime();
        const auto& map = rt ? rt->controller->bones() : builtIn;
        for (const auto& path : skeleton_->build(transform(), map))
            logError("Animator on " + codec::quote(gameObject().name()) + ": the bone map of " +
                     rt->controller->path() + " names " + codec::quote(path) +
                     ", which is not below the object");
    }
    return *skeleton_;
}

Transform* Animator::GetBoneTransform(HumanBodyBones bone) {
    return skeleton().bone(bone);
}

void Animator::evaluate(float deltaTime) {
    deltaPosition_ = Vector3::zero;
    deltaRotation_ = Quaternion::identity;
    AnimatorRuntime* rt = runtime();
    if (!rt) return;
    stepping_ = true;
    // A broken time step must not leave every state stuck at NaN.
    const float dt = std::isfinite(deltaTime * speed) ? deltaTime * speed : 0.0f;
    if (!stepStateMachines(*this, *rt, dt, rt->step)) return;
    if (!deliverEvents(*rt)) return;
    deltaPosition_ = transform().rotation() * rt->step.localDisplacement;
    if (rt->step.yawDegrees != 0)
        deltaRotation_ = Quaternion::angleAxis(rt->step.yawDegrees, Vector3::up);
    if (!moveRoot(*rt)) return;
    if (!runIKPass(*rt)) return;
    stepping_ = false;
}

// The callbacks below walk rt.callees by index and re-read each entry, so code they call may
// reach this animator again without leaving them on freed storage.

bool Animator::deliverEvents(AnimatorRuntime& rt) {
    Ref<Animator> self(this);
    for (std::size_t k = 0; k < rt.step.events.size(); ++k) {
        const FiredEvent fired = rt.step.events[k];
        const AnimationEvent& e = *fired.event;
        auto& receivers = rt.callees;
        receivers.clear();
        for (const auto& c : gameObject().components()) {
            const TypeInfo* type = c->type();
            const MethodInfo* m = type ? type->findMethod(e.functionName) : nullptr;
            if (m && (m->arg == ArgKind::String || m->arg == ArgKind::None))
                receivers.emplace_back(c.get());
        }
        if (receivers.empty()) {
            const auto& state = rt.controller->layers()[fired.layer].states[fired.state];
            logError(gameObject().name() + ": animation event " + codec::quote(e.functionName) +
                     " of state " + codec::quote(state.name) + " in " + rt.controller->path() +
                     " has no receiver: no component of the object has an operation of that "
                     "name taking a string or nothing");
            continue;
        }
        Value& arg = rt.eventArgument;
        for (std::size_t i = 0; i < receivers.size(); ++i) {
            Component* c = receivers[i].get();
            if (!c) continue;
            const MethodInfo* m = c->type()->findMethod(e.functionName);
            arg.kind = m->arg;
            if (m->arg == ArgKind::String)
                arg.s = e.stringParameter;
            else
                arg.s.clear();
            guardedAnimatorCall(gameObject(), [&] { m->invoke(*c, arg); });
            if (!self) return false;
        }
    }
    return true;
}

bool Animator::moveRoot(AnimatorRuntime& rt) {
    auto& movers = rt.callees;
    movers.clear();
    for (const auto& c : gameObject().components())
        if (c->overridesAnimatorMove() && c->isActiveAndEnabled()) movers.emplace_back(c.get());
    if (movers.empty()) {
        if (applyRootMotion &&
            (deltaPosition_.sqrMagnitude() > 0 || deltaRotation_ != Quaternion::identity)) {
            Transform& t = transform();
            t.setPositionAndRotation(t.position() + deltaPosition_, deltaRotation_ * t.rotation());
        }
        return true;
    }
    Ref<Animator> self(this);
    for (std::size_t i = 0; i < movers.size(); ++i) {
        Component* c = movers[i].get();
        if (!c || !c->isActiveAndEnabled()) continue;
        guardedAnimatorCall(gameObject(), [c] { c->OnAnimatorMove(); });
        if (!self) return false;
    }
    return true;
}

bool Animator::runIKPass(AnimatorRuntime& rt) {
    bool any = false;
    Ref<Animator> self(this);
    for (int li = 0; li < static_cast<int>(rt.layers.size()); ++li) {
        if (!rt.controller->layers()[li].ikPass) continue;
        any = true;
        auto& targets = rt.callees;
        targets.clear();
        for (const auto& c : gameObject().components())
            if (c.get() != this && c->isActiveAndEnabled()) targets.emplace_back(c.get());
        for (std::size_t i = 0; i < targets.size(); ++i) {
            Component* c = targets[i].get();
            if (!c || !c->isActiveAndEnabled()) continue;
            guardedAnimatorCall(gameObject(), [c, li] { c->OnAnimatorIK(li); });
            if (!self) return false;
        }
    }
    if (any) applyIK();
    return true;
}

void Animator::applyIK() {
    bool pending = lookAtWeight_ > 0 || lookAtApplied_;
    for (const auto& g : ik_)
        pending = pending || g.positionWeight > 0 || g.rotationWeight > 0 || g.applied;
    if (!pending) return;
    HumanSkeleton& bones = skeleton();
    // Each pass starts from the pose the bones had without IK, so a weight of 0 lets go.
    for (std::size_t i = 0; i < ik_.size(); ++i) {
        IKGoalState& g = ik_[i];
        const bool active = g.positionWeight > 0 || g.rotationWeight > 0;
        if (!active && !g.applied) continue;
        bones.restore(kGoalBones[i]);
        g.applied = active;
        Transform* b = bones.bone(kGoalBones[i]);
        if (!active || !b) continue;
        if (g.positionWeight > 0)
            b->setPosition(Vector3::lerp(b->position(), g.position, g.positionWeight));
        if (g.rotationWeight > 0)
            b->setRotation(Quaternion::slerp(b->rotation(), g.rotation, g.rotationWeight));
    }
    if (lookAtWeight_ > 0 || lookAtApplied_) {
        bones.restore(HumanBodyBones::Head);
        lookAtApplied_ = lookAtWeight_ > 0;
        Transform* head = bones.bone(HumanBodyBones::Head);
        const Vector3 to = head ? lookAtPosition_ - head->position() : Vector3::zero;
        if (head && lookAtApplied_ && to.sqrMagnitude() > 0)
            head->setRotation(
                Quaternion::slerp(head->rotation(), Quaternion::lookRotation(to), lookAtWeight_));
    }
}

} // namespace platform
