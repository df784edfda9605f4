#include "platform/animation/AnimatorController.h"
#include "platform/animation/HumanBodyBones.h"
#include "platform/core/AssetDatabase.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace platform {

// Reads the JSON form of a controller, reporting every problem at its JSON pointer.
class AnimatorControllerReader final : public ReadContext {
public:
    AnimatorControllerReader(std::string display, AssetDatabase* assets)
        : display_(std::move(display)), assets_(assets) {}

    std::shared_ptr<AnimatorController> read(const Json& doc, std::string path) {
        auto c = std::make_shared<AnimatorController>();
        c->path_ = std::move(path);
        controller_ = c.get();
        if (!doc.is_object()) {
            codec::expect(*this, doc, "an object");
            return c;
        }
        checkKeys(doc, {"parameters", "layers", "bones"});
        if (const Json* p = member(doc, "parameters")) {
            Scope s(*this, "parameters");
            readParameters(*p);
        }
        if (const Json* l = member(doc, "layers")) {
            Scope s(*this, "layers");
            readLayers(*l);
        } else {
            error("missing \"layers\" (a controller needs at least one layer with one state)");
        }
        if (const Json* b = member(doc, "bones")) {
            Scope s(*this, "bones");
            readBones(*b);
        }
        return c;
    }

protected:
    void deferRef(PendingRef ref) override {
        errorAt(ref.pointer, "an animator controller cannot refer to scene objects");
    }
    bool assetExists(std::string_view path, std::string_view) override {
        return !assets_ || assets_->exists(path);
    }
    std::string fileName() const override { return display_; }

private:
    static const Json* member(const Json& obj, const char* key) {
        auto it = obj.find(key);
        return it == obj.end() ? nullptr : &*it;
    }

    void checkKeys(const Json& obj, std::initializer_list<std::string_view> allowed) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
            Scope s(*this, it.key());
            std::string names;
            for (auto a : allowed)
                names += (names.empty() ? "" : ", ") + std::string(a);
            error("unknown key " + codec::quote(it.key()) + " (expected one of: " + names + ")");
        }
    }

    bool isObject(const Json& j) {
        if (j.is_object()) return true;
        codec::expect(*this, j, "an object");
        return false;
    }
    bool isArray(const Json& j) {
        if (j.is_array()) return true;
        codec::expect(*this, j, "an array");
        return false;
    }

    std::string text(const Json& obj, const char* key, bool required) {
        const Json* v = member(obj, key);
        if (!v) {
            if (required) error("missing " + codec::quote(key));
            return {};
        }
        Scope s(*this, key);
        if (!v->is_string()) {
            codec::expect(*this, *v, "a string");
            return {};
        }
        std::string out = v->get<std::string>();
        if (required && out.empty()) error("must not be empty");
        return out;
    }

    float number(const Json& obj, const char* key, float fallback) {
        const Json* v = member(obj, key);
        if (!v) return fallback;
        Scope s(*this, key);
        if (!v->is_number()) {
            codec::expect(*this, *v, "a number");
            return fallback;
        }
        const double d = v->get<double>();
        if (!std::isfinite(d) || std::fabs(d) > 1e30) {
            error("number is out of range");
            return fallback;
        }
        return static_cast<float>(d);
    }

    float numberAtLeast(const Json& obj, const char* key, float fallback, float min,
                        bool inclusive) {
        const float v = number(obj, key, fallback);
        if (member(obj, key) && (inclusive ? v < min : v <= min)) {
            Scope s(*this, key);
            error(std::string("must be ") + (inclusive ? "at least " : "greater than ") +
                  formatFloat(min));
        }
        return v;
    }

    bool flag(const Json& obj, const char* key, bool fallback) {
        const Json* v = member(obj, key);
        if (!v) return fallback;
        Scope s(*this, key);
        bool out = fallback;
        FieldCodec<bool>::read(out, *v, *this);
        return out;
    }

    Vector3 vector3(const Json& obj, const char* key) {
        Vector3 out;
        if (const Json* v = member(obj, key)) {
            Scope s(*this, key);
            FieldCodec<Vector3>::read(out, *v, *this);
        }
        return out;
    }

    // ----- parameters -----

    void readParameters(const Json& list) {
        if (!isArray(list)) return;
        for (std::size_t i = 0; i < list.size(); ++i) {
            Scope s(*this, i);
            const Json& p = list[i];
            if (!isObject(p)) continue;
            checkKeys(p, {"name", "type", "default"});
            AnimatorControllerParameter param;
            param.name = text(p, "name", true);
            const std::string type = text(p, "type", true);
            using T = AnimatorControllerParameterType;
            if (type == "float")
                param.type = T::Float;
            else if (type == "int")
                param.type = T::Int;
            else if (type == "bool")
                param.type = T::Bool;
            else if (type == "trigger")
                param.type = T::Trigger;
            else if (!type.empty()) {
                Scope st(*this, "type");
                error("unknown parameter type " + codec::quote(type) +
                      " (one of: float, int, bool, trigger)");
            }
            if (const Json* d = member(p, "default")) {
                if (param.type == T::Float) {
                    param.defaultFloat = number(p, "default", 0);
                } else {
                    Scope sd(*this, "default");
                    if (param.type == T::Int)
                        FieldCodec<int>::read(param.defaultInt, *d, *this);
                    else
                        FieldCodec<bool>::read(param.defaultBool, *d, *this);
                }
            }
            if (!param.name.empty() && controller_->findParameter(param.name) >= 0) {
                Scope sn(*this, "name");
                error("duplicate parameter " + codec::quote(param.name));
                continue;
            }
            controller_->parameters_.push_back(std::move(param));
        }
    }

    // ----- layers and states -----

    void readLayers(const Json& list) {
        if (!isArray(list)) return;
        if (list.empty()) error("a controller needs at least one layer");
        for (std::size_t i = 0; i < list.size(); ++i) {
            Scope s(*this, i);
            if (!isObject(list[i])) continue;
            readLayer(list[i]);
        }
    }

    void readLayer(const Json& j) {
        checkKeys(j, {"name", "weight", "ikPass", "defaultState", "states", "anyState"});
        AnimatorControllerLayer layer;
        layer.name = text(j, "name", true);
        for (const auto& other : controller_->layers_)
            if (!layer.name.empty() && other.name == layer.name) {
                Scope sn(*this, "name");
                error("duplicate layer " + codec::quote(layer.name));
            }
        layer.defaultWeight = number(j, "weight", 1);
        if (layer.defaultWeight < 0 || layer.defaultWeight > 1) {
            Scope sw(*this, "weight");
            error("must be between 0 and 1");
        }
        layer.ikPass = flag(j, "ikPass", false);
        const Json* states = member(j, "states");
        if (!states) {
            error("missing \"states\"");
            controller_->layers_.push_back(std::move(layer));
            return;
        }
        {
            Scope ss(*this, "states");
            if (isArray(*states)) {
                if (states->empty()) error("a layer needs at least one state");
                // Names first, so that transitions may point at states listed after them.
                for (std::size_t i = 0; i < states->size(); ++i) {
                    Scope si(*this, i);
                    AnimatorState st;
                    if ((*states)[i].is_object()) st.name = text((*states)[i], "name", true);
                    if (!st.name.empty() && layer.findState(st.name) >= 0) {
                        Scope sn(*this, "name");
                        error("duplicate state " + codec::quote(st.name));
                    }
                    layer.states.push_back(std::move(st));
                }
                for (std::size_t i = 0; i < states->size(); ++i) {
                    Scope si(*this, i);
                    if (isObject((*states)[i])) readState((*states)[i], layer, layer.states[i]);
                }
            }
        }
        const std::string defaultName = text(j, "defaultState", false);
        if (!defaultName.empty()) {
            layer.defaultState = layer.findState(defaultName);
            if (layer.defaultState < 0) {
                Scope sd(*this, "defaultState");
                error("no state " + codec::quote(defaultName) + " in layer " +
                      codec::quote(layer.name));
                layer.defaultState = 0;
            }
        }
        if (const Json* any = member(j, "anyState")) {
            Scope sa(*this, "anyState");
            layer.anyStateTransitions = readTransitions(*any, layer, true);
        }
        controller_->layers_.push_back(std::move(layer));
    }

    void readState(const Json& j, const AnimatorControllerLayer& layer, AnimatorState& st) {
        checkKeys(j, {"name", "length", "loop", "speed", "rootMotion", "events", "behaviours",
                      "transitions"});
        st.nameHash = animatorStringToHash(st.name);
        st.fullPathHash = animatorStringToHash(layer.name + "." + st.name);
        st.length = numberAtLeast(j, "length", 1, 0.001f, true);
        st.loop = flag(j, "loop", false);
        st.speed = number(j, "speed", 1);
        if (const Json* rm = member(j, "rootMotion")) {
            Scope s(*this, "rootMotion");
            st.rootMotion.given = true;
            readRootMotion(*rm, st.rootMotion);
        }
        if (const Json* ev = member(j, "events")) {
            Scope s(*this, "events");
            readEvents(*ev, st.events);
        }
        if (const Json* b = member(j, "behaviours")) {
            Scope s(*this, "behaviours");
            readBehaviours(*b, st.behaviours);
        }
        if (const Json* t = member(j, "transitions")) {
            Scope s(*this, "transitions");
            st.transitions = readTransitions(*t, layer, false);
        }
    }

    void readRootMotion(const Json& j, RootMotion& rm) {
        if (!isObject(j)) return;
        checkKeys(j, {"velocity", "angularVelocity", "blend"});
        rm.velocity = vector3(j, "velocity");
        rm.angularVelocity = number(j, "angularVelocity", 0);
        const Json* blend = member(j, "blend");
        if (!blend) return;
        Scope s(*this, "blend");
        if (member(j, "velocity") || member(j, "angularVelocity"))
            error("give either a velocity or a blend, not both");
        if (!isObject(*blend)) return;
        checkKeys(*blend, {"parameters", "points"});
        const Json* params = member(*blend, "parameters");
        if (!params) {
            error("missing \"parameters\" (one or two float parameters)");
            return;
        }
        {
            Scope sp(*this, "parameters");
            if (!isArray(*params)) return;
            if (params->empty() || params->size() > 2) {
                error("a blend takes one or two float parameters");
                return;
            }
            for (std::size_t i = 0; i < params->size(); ++i) {
                Scope si(*this, i);
                const int index = floatParameter((*params)[i]);
                if (index < 0) return;
                rm.blendParameters.push_back(index);
            }
        }
        const Json* points = member(*blend, "points");
        if (!points) {
            error("missing \"points\"");
            return;
        }
        Scope spts(*this, "points");
        if (!isArray(*points)) return;
        if (points->empty()) error("a blend needs at least one point");
        for (std::size_t i = 0; i < points->size(); ++i) {
            Scope si(*this, i);
            const Json& p = (*points)[i];
            if (!isObject(p)) continue;
            checkKeys(p, {"position", "velocity", "angularVelocity"});
            RootMotionBlendPoint point;
            point.velocity = vector3(p, "velocity");
            point.angularVelocity = number(p, "angularVelocity", 0);
            const Json* pos = member(p, "position");
            if (!pos) {
                error("missing \"position\"");
                continue;
            }
            if (rm.blendParameters.size() == 1) {
                point.position.x = number(p, "position", 0);
            } else {
                Scope sp(*this, "position");
                FieldCodec<Vector2>::read(point.position, *pos, *this);
            }
            for (const auto& other : rm.points)
                if (other.position == point.position) {
                    Scope sp(*this, "position");
                    error("two points at the same position");
                }
            rm.points.push_back(point);
        }
    }

    int floatParameter(const Json& j) {
        if (!j.is_string()) {
            codec::expect(*this, j, "a parameter name");
            return -1;
        }
        const std::string name = j.get<std::string>();
        const int index = controller_->findParameter(name);
        if (index < 0) {
            error("no parameter " + codec::quote(name));
            return -1;
        }
        if (controller_->parameters_[index].type != AnimatorControllerParameterType::Float) {
            error("parameter " + codec::quote(name) + " is not a float");
            return -1;
        }
        return index;
    }

    void readEvents(const Json& list, std::vector<AnimationEvent>& out) {
        if (!isArray(list)) return;
        for (std::size_t i = 0; i < list.size(); ++i) {
            Scope s(*this, i);
            const Json& e = list[i];
            if (!isObject(e)) continue;
            checkKeys(e, {"time", "function", "argument"});
            AnimationEvent ev;
            if (!member(e, "time")) error("missing \"time\" (normalized, 0 to 1)");
            ev.time = number(e, "time", 0);
            if (ev.time < 0 || ev.time > 1) {
                Scope st(*this, "time");
                error("must be between 0 and 1 (normalized time of the state)");
            }
            ev.functionName = text(e, "function", true);
            ev.stringParameter = text(e, "argument", false);
            out.push_back(std::move(ev));
        }
        std::stable_sort(
            out.begin(), out.end(),
            [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }

    void readBehaviours(const Json& list, std::vector<StateBehaviourPrototype>& out) {
        if (!isArray(list)) return;
        for (std::size_t i = 0; i < list.size(); ++i) {
            Scope s(*this, i);
            const Json& b = list[i];
            if (!isObject(b)) continue;
            const std::string typeName = text(b, "type", true);
            if (typeName.empty()) continue;
            auto instance = behaviours::create(typeName);
            const TypeInfo* type = types::find(typeName);
            if (!instance || !type) {
                Scope st(*this, "type");
                error("unknown state machine behaviour " + codec::quote(typeName));
                continue;
            }
            for (auto it = b.begin(); it != b.end(); ++it) {
                if (it.key() == "type") continue;
                Scope sf(*this, it.key());
                const MemberInfo<Object>* field = type->findField(it.key());
                if (!field) {
                    error(typeName + " has no field " + codec::quote(it.key()));
                    continue;
                }
                field->read(*instance, it.value(), *this);
            }
            out.push_back({typeName, std::move(instance)});
        }
    }

    std::vector<AnimatorStateTransition>
    readTransitions(const Json& list, const AnimatorControllerLayer& layer, bool anyState) {
        std::vector<AnimatorStateTransition> out;
        if (!isArray(list)) return out;
        for (std::size_t i = 0; i < list.size(); ++i) {
            Scope s(*this, i);
            const Json& t = list[i];
            if (!isObject(t)) continue;
            if (anyState)
                checkKeys(t, {"to", "conditions", "exitTime", "duration", "canTransitionToSelf"});
            else
                checkKeys(t, {"to", "conditions", "exitTime", "duration"});
            AnimatorStateTransition tr;
            const std::string to = text(t, "to", true);
            tr.destination = layer.findState(to);
            if (!to.empty() && tr.destination < 0) {
                Scope st(*this, "to");
                error("no state " + codec::quote(to) + " in layer " + codec::quote(layer.name));
            }
            tr.hasExitTime = member(t, "exitTime") != nullptr;
            tr.exitTime = numberAtLeast(t, "exitTime", 1, 0, true);
            tr.duration = numberAtLeast(t, "duration", 0, 0, true);
            if (anyState) {
                tr.canTransitionToSelf = flag(t, "canTransitionToSelf", false);
                if (tr.hasExitTime) {
                    Scope se(*this, "exitTime");
                    error("an any-state transition has no source state to take an exit time from");
                }
            }
            if (const Json* c = member(t, "conditions")) {
                Scope sc(*this, "conditions");
                readConditions(*c, tr.conditions);
            }
            if (tr.conditions.empty() && !tr.hasExitTime && !member(t, "conditions"))
                error("a transition needs \"conditions\" or an \"exitTime\"");
            if (tr.destination >= 0) out.push_back(std::move(tr));
        }
        return out;
    }

    void readConditions(const Json& list, std::vector<AnimatorCondition>& out) {
        if (!isArray(list)) return;
        for (std::size_t i = 0; i < list.size(); ++i) {
            Scope s(*this, i);
            const Json& c = list[i];
            if (!isObject(c)) continue;
            checkKeys(c, {"parameter", "mode", "threshold"});
            const std::string name = text(c, "parameter", true);
            const std::string mode = text(c, "mode", true);
            const int index = name.empty() ? -1 : controller_->findParameter(name);
            if (!name.empty() && index < 0) {
                Scope sp(*this, "parameter");
                error("no parameter " + codec::quote(name));
            }
            AnimatorCondition cond;
            using M = AnimatorConditionMode;
            using T = AnimatorControllerParameterType;
            bool known = true;
            if (mode == "if")
                cond.mode = M::If;
            else if (mode == "ifNot")
                cond.mode = M::IfNot;
            else if (mode == "greater")
                cond.mode = M::Greater;
            else if (mode == "less")
                cond.mode = M::Less;
            else if (mode == "equals")
                cond.mode = M::Equals;
            else if (mode == "notEqual")
                cond.mode = M::NotEqual;
            else
                known = false;
            if (!mode.empty() && !known) {
                Scope sm(*this, "mode");
                error("unknown mode " + codec::quote(mode) +
                      " (one of: if, ifNot, greater, less, equals, notEqual)");
            }
            const bool needsThreshold = cond.mode != M::If && cond.mode != M::IfNot;
            if (needsThreshold && !member(c, "threshold")) error("missing \"threshold\"");
            if (!needsThreshold && member(c, "threshold")) {
                Scope st(*this, "threshold");
                error("mode " + codec::quote(mode) + " takes no threshold");
            }
            cond.threshold = number(c, "threshold", 0);
            if (index < 0 || !known) continue;
            const T type = controller_->parameters_[index].type;
            const char* problem = nullptr;
            switch (cond.mode) {
            case M::If:
                if (type != T::Bool && type != T::Trigger)
                    problem = "\"if\" needs a bool or trigger";
                break;
            case M::IfNot:
                if (type != T::Bool) problem = "\"ifNot\" needs a bool";
                break;
            case M::Greater:
            case M::Less:
                if (type != T::Float && type != T::Int) problem = "needs a float or int";
                break;
            case M::Equals:
            case M::NotEqual:
                if (type != T::Int) problem = "needs an int";
                break;
            }
            if (problem) {
                Scope sm(*this, "mode");
                error(std::string("mode ") + problem + ": parameter " + codec::quote(name) +
                      " is " + parameterKindName(type));
                continue;
            }
            cond.parameter = index;
            out.push_back(cond);
        }
    }

    // ----- skeleton -----

    void readBones(const Json& j) {
        if (!isObject(j)) return;
        for (auto it = j.begin(); it != j.end(); ++it) {
            Scope s(*this, it.key());
            const auto bone = enumFromName<HumanBodyBones>(it.key());
            if (!bone) {
                error("unknown bone " + codec::quote(it.key()));
                continue;
            }
            if (!it.value().is_string() || it.value().get<std::string>().empty()) {
                codec::expect(*this, it.value(), "a transform path below the animator");
                continue;
            }
            controller_->bones_.push_back({static_cast<int>(*bone), it.value().get<std::string>()});
        }
    }

    std::string display_;
    AssetDatabase* assets_;
    AnimatorController* controller_ = nullptr;
};

AnimatorControllerLoad parseAnimatorController(const Json& doc, std::string path,
                                               std::string display, AssetDatabase* assets) {
    AnimatorControllerReader reader(std::move(display), assets);
    auto controller = reader.read(doc, std::move(path));
    AnimatorControllerLoad out;
    out.errors = reader.errors();
    if (out.errors.empty()) out.controller = std::move(controller);
    return out;
}

} // namespace platform
