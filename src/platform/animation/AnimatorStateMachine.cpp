#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorRuntime.h"
#include "platform/animation/GuardedCall.h"
#include "platform/animation/RootMotionBlend.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Bounds the work of one step when a very short looping state meets a long step.
constexpr int kMaxLoopsPerStep = 64;

bool keepsTime(const LayerRequest& r) {
    return std::isinf(r.value) && r.value < 0;
}

enum class Hook { Enter, Update, Exit };

class Stepper {
public:
    Stepper(Animator& animator, AnimatorRuntime& rt, StepResult& out)
        : animator_(animator), self_(animator), rt_(rt), out_(out) {}

    bool stepLayer(int li, float dt) {
        LayerPlayback& L = rt_.layers[li];
        L.current.entered = false;
        L.next.entered = false;
        if (!L.started) {
            L.started = true;
            const LayerRequest r = take(L);
            if (r.kind != LayerRequest::Kind::None) {
                const bool at = r.kind == LayerRequest::Kind::Play && !keepsTime(r);
                const double t = at ? r.value : 0.0;
                L.current = PlayingState::starting(r.state, t, false);
            }
            L.current.entered = true;
            if (!hook(li, L.current, Hook::Enter)) return false;
        } else if (!applyRequest(li)) {
            return false;
        }

        float w = 0;
        if (L.inTransition()) {
            L.transitionElapsed += std::fabs(dt);
            w = L.transitionWeight();
        }
        advance(li, L.current, dt, 1 - w);
        if (L.inTransition()) advance(li, L.next, dt, w);

        if (L.inTransition() && L.transitionElapsed >= L.transitionDuration) {
            const PlayingState source = L.current;
            L.current = L.next;
            L.next = {};
            if (!hook(li, source, Hook::Exit)) return false;
        }
        if (!L.current.entered && !hook(li, L.current, Hook::Update)) return false;
        if (L.inTransition() && !L.next.entered && !hook(li, L.next, Hook::Update)) return false;

        if (!L.inTransition()) {
            const AnimatorStateTransition* t = findTransition(li);
            L.current.uncheckedFrom = L.current.time;
            L.current.checked = true;
            if (t) {
                consumeTriggers(*t);
                return startTransition(li, t->destination, t->duration);
            }
        }
        return true;
    }

private:
    const AnimatorControllerLayer& layerDef(int li) const { return rt_.controller->layers()[li]; }

    static LayerRequest take(LayerPlayback& L) {
        const LayerRequest r = L.request;
        L.request = {};
        return r;
    }

    bool hook(int li, const PlayingState& s, Hook which) {
        auto& list = rt_.layers[li].behaviours[s.state];
        if (list.empty()) return true;
        AnimatorStateInfo& info = rt_.layers[li].hookInfo;
        fillStateInfo(info, rt_, li, s);
        for (auto& b : list) {
            StateMachineBehaviour* behaviour = b.get();
            if (!behaviour) continue;
            guardedAnimatorCall(animator_.gameObject(), [&] {
                switch (which) {
                case Hook::Enter:
                    behaviour->OnStateEnter(animator_, info, li);
                    break;
                case Hook::Update:
                    behaviour->OnStateUpdate(animator_, info, li);
                    break;
                case Hook::Exit:
                    behaviour->OnStateExit(animator_, info, li);
                    break;
                }
            });
            if (!self_) return false;
        }
        return true;
    }

    bool applyRequest(int li) {
        LayerPlayback& L = rt_.layers[li];
        const LayerRequest r = take(L);
        using K = LayerRequest::Kind;
        if (r.kind == K::None) return true;
        if (r.kind == K::Play) {
            if (keepsTime(r) && L.current.state == r.state) {
                // Already playing: it goes on; only a blend out of it ends.
                const PlayingState target = L.next;
                L.next = {};
                return target.state < 0 || hook(li, target, Hook::Exit);
            }
            if (keepsTime(r) && L.next.state == r.state) {
                const PlayingState source = L.current;
                L.current = L.next;
                L.next = {};
                return hook(li, source, Hook::Exit);
            }
            const double t = keepsTime(r) ? 0.0 : r.value;
            const PlayingState source = L.current;
            const PlayingState target = L.next;
            L.next = {};
            L.current = PlayingState::starting(r.state, t, true);
            if (!hook(li, source, Hook::Exit)) return false;
            if (target.state >= 0 && !hook(li, target, Hook::Exit)) return false;
            return hook(li, L.current, Hook::Enter);
        }
        if (L.inTransition()) {
            // Asking again for where the transition already goes leaves it running, so code that
            // asks every frame still lets it finish.
            if (L.next.state == r.state) return true;
            const PlayingState source = L.current;
            L.current = L.next;
            L.next = {};
            if (!hook(li, source, Hook::Exit)) return false;
        }
        return startTransition(li, r.state, r.value);
    }

    bool startTransition(int li, int destination, float duration) {
        LayerPlayback& L = rt_.layers[li];
        if (duration <= 0) {
            const PlayingState source = L.current;
            L.current = PlayingState::starting(destination, 0, true);
            if (!hook(li, source, Hook::Exit)) return false;
            return hook(li, L.current, Hook::Enter);
        }
        L.next = PlayingState::starting(destination, 0, true);
        L.transitionDuration = duration;
        L.transitionElapsed = 0;
        return hook(li, L.next, Hook::Enter);
    }

    void advance(int li, PlayingState& s, float dt, float weight) {
        const AnimatorState& st = layerDef(li).states[s.state];
        const double t0 = s.time;
        const double t1 = t0 + static_cast<double>(dt) * st.speed / st.length;
        s.previous = t0;
        s.time = t1;
        // Above the base layer only states that give root motion take part in it.
        if (weight > 0 && (li == 0 || st.rootMotion.given)) {
            const double covered =
                st.loop ? t1 - t0 : std::clamp(t1, 0.0, 1.0) - std::clamp(t0, 0.0, 1.0);
            const float seconds = static_cast<float>(covered * st.length) * weight;
            const RootVelocity v = sampleRootMotion(st.rootMotion, rt_.floats);
            layerMotion_.displacement += v.velocity * seconds;
            layerMotion_.yaw += v.angularVelocity * seconds;
            layerMotion_.share += weight;
        }
        // A layer at weight 0 is not shown, so its events do not fire.
        if (li == 0 || rt_.layers[li].weight > 0) collectEvents(li, s.state, st, t0, t1);
    }

    // Events whose time falls in [t0, t1): each fires once per loop, in time order.
    void collectEvents(int li, int si, const AnimatorState& st, double t0, double t1) {
        if (st.events.empty() || !(t1 > t0)) return;
        const double first = st.loop ? std::floor(t0) : 0.0;
        const double last = st.loop ? std::floor(t1) : 0.0;
        int loops = 0;
        for (double k = first; k <= last && loops < kMaxLoopsPerStep; k += 1, ++loops)
            for (const AnimationEvent& e : st.events) {
                const double at = k + e.time;
                if (at >= t0 && at < t1) out_.events.push_back({li, si, &e});
            }
    }

    // Whether the normalized time has reached or passed the exit point since the state's
    // transitions were last tested: in the last step, or during a blend into the state, which
    // tests nothing. Of a looping state with an exit time below 1 the point comes round in every
    // loop; otherwise it is passed once. The first test counts the point the state started at.
    static bool exitTimeCrossed(const AnimatorStateTransition& t, const AnimatorState& st,
                                const PlayingState& s) {
        const double e = t.exitTime;
        const bool recurs = st.loop && e < 1;
        const double from = s.uncheckedFrom;
        const double to = s.time;
        if (to >= from) {
            const double p = recurs ? std::floor(to - e) + e : e; // the last point up to `to`
            return p <= to && (p > from || (p == from && !s.checked));
        }
        const double p = recurs ? std::ceil(to - e) + e : e; // played backwards
        return p >= to && (p < from || (p == from && !s.checked));
    }

    bool conditionsHold(const AnimatorStateTransition& t) const {
        for (const AnimatorCondition& c : t.conditions) {
            using M = AnimatorConditionMode;
            const auto type = rt_.controller->parameters()[c.parameter].type;
            const float value = type == AnimatorControllerParameterType::Float
                                    ? rt_.floats[c.parameter]
                                    : static_cast<float>(rt_.ints[c.parameter]);
            bool ok = false;
            switch (c.mode) {
            case M::If:
                ok = rt_.bools[c.parameter] != 0;
                break;
            case M::IfNot:
                ok = rt_.bools[c.parameter] == 0;
                break;
            case M::Greater:
                ok = value > c.threshold;
                break;
            case M::Less:
                ok = value < c.threshold;
                break;
            case M::Equals:
                ok = value == c.threshold;
                break;
            case M::NotEqual:
                ok = value != c.threshold;
                break;
            }
            if (!ok) return false;
        }
        return true;
    }

    void consumeTriggers(const AnimatorStateTransition& t) {
        for (const AnimatorCondition& c : t.conditions)
            if (rt_.controller->parameters()[c.parameter].type ==
                AnimatorControllerParameterType::Trigger)
                rt_.bools[c.parameter] = 0;
    }

    const AnimatorStateTransition* findTransition(int li) const {
        const LayerPlayback& L = rt_.layers[li];
        const AnimatorControllerLayer& def = layerDef(li);
        for (const auto& t : def.anyStateTransitions) {
            if (t.destination == L.current.state && !t.canTransitionToSelf) continue;
            if (conditionsHold(t)) return &t;
        }
        const AnimatorState& st = def.states[L.current.state];
        for (const auto& t : st.transitions) {
            if (t.hasExitTime && !exitTimeCrossed(t, st, L.current)) continue;
            if (conditionsHold(t)) return &t;
        }
        return nullptr;
    }

public:
    // Root motion of the layer being stepped: the states' displacement and turn weighted by
    // their share of the layer's blend, and the sum of those shares.
    struct LayerMotion {
        Vector3 displacement;
        float yaw = 0;
        float share = 0;
    };

    void beginLayer() { layerMotion_ = {}; }
    // The base layer sets the motion; a layer above covers what is below by its weight times
    // the share of its blend that gives root motion, and adds its own.
    void endLayer(int li) {
        if (li == 0) {
            out_.localDisplacement = layerMotion_.displacement;
            out_.yawDegrees = layerMotion_.yaw;
            return;
        }
        const float w = rt_.layers[li].weight;
        const float keep = 1 - w * std::min(layerMotion_.share, 1.f);
        out_.localDisplacement = out_.localDisplacement * keep + layerMotion_.displacement * w;
        out_.yawDegrees = out_.yawDegrees * keep + layerMotion_.yaw * w;
    }

private:
    Animator& animator_;
    Ref<Animator> self_;
    AnimatorRuntime& rt_;
    StepResult& out_;
    LayerMotion layerMotion_;
};

} // namespace

float LayerPlayback::transitionWeight() const {
    if (!inTransition()) return 0;
    if (transitionDuration <= 0) return 1;
    return std::clamp(transitionElapsed / transitionDuration, 0.0f, 1.0f);
}

AnimatorRuntime::AnimatorRuntime(std::shared_ptr<const AnimatorController> c)
    : controller(std::move(c)) {
    const auto& params = controller->parameters();
    floats.resize(params.size());
    dampVelocities.resize(params.size());
    ints.resize(params.size());
    bools.resize(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
        floats[i] = params[i].defaultFloat;
        ints[i] = params[i].defaultInt;
        bools[i] = params[i].defaultBool ? 1 : 0;
    }
    for (const auto& layer : controller->layers()) {
        LayerPlayback& L = layers.emplace_back();
        L.weight = layer.defaultWeight;
        L.current.state = layer.defaultState;
        L.behaviours.resize(layer.states.size());
        for (std::size_t s = 0; s < layer.states.size(); ++s)
            for (const auto& proto : layer.states[s].behaviours)
                if (auto copy = behaviours::clone(*proto.instance, proto.typeName))
                    L.behaviours[s].push_back(std::move(copy));
    }
}

void fillStateInfo(AnimatorStateInfo& info, const AnimatorRuntime& rt, int layer,
                   const PlayingState& s) {
    if (s.state < 0) {
        info = {};
        return;
    }
    const AnimatorControllerLayer& def = rt.controller->layers()[layer];
    const AnimatorState& st = def.states[s.state];
    info.name = st.name;
    info.layerName = def.name;
    info.shortNameHash = st.nameHash;
    info.fullPathHash = st.fullPathHash;
    info.normalizedTime = static_cast<float>(s.time);
    info.length = st.length;
    info.speed = st.speed;
    info.loop = st.loop;
}

AnimatorStateInfo stateInfo(const AnimatorRuntime& rt, int layer, const PlayingState& s) {
    AnimatorStateInfo info;
    fillStateInfo(info, rt, layer, s);
    return info;
}

bool stepStateMachines(Animator& animator, AnimatorRuntime& rt, float dt, StepResult& out) {
    out.localDisplacement = Vector3::zero;
    out.yawDegrees = 0;
    out.events.clear();
    Stepper stepper(animator, rt, out);
    for (int li = 0; li < static_cast<int>(rt.layers.size()); ++li) {
        stepper.beginLayer();
        if (!stepper.stepLayer(li, dt)) return false;
        stepper.endLayer(li);
    }
    return true;
}

} // namespace platform
