#pragma once

// The base of scripts and engine parts: lifecycle hooks, enabled state, delayed calls and tasks.
// Game and kit code include it (usually through GameObject.h).

#include "platform/core/Object.h"
#include "platform/core/Task.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace platform {

class GameObject;
class Transform;
class Collider;
struct TypeInfo;

// Which per-frame hooks a component type overrides, so the frame loop only visits those that do.
enum FrameHook : std::uint8_t {
    HookUpdate = 1,
    HookFixedUpdate = 2,
    HookLateUpdate = 4,
    HookOnGUI = 8,
};
// Not a frame list: marks types whose OnAnimatorMove takes root motion over from the animator.
inline constexpr std::uint8_t HookOnAnimatorMove = 16;

// The base of every script and engine part attached to a game object. The lifecycle hooks keep
// the names designers and gameplay programmers know from the editor.
class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& tag() const;
    bool compareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    bool isActiveAndEnabled() const;

    template <class T> T* getComponent() const;

    const TypeInfo* type() const { return type_; }
    bool overridesAnimatorMove() const { return (hooks_ & HookOnAnimatorMove) != 0; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnAnimatorMove() {}
    virtual void OnAnimatorIK(int /*layer*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnApplicationFocus(bool /*focus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Delayed calls of one of this component's registered operations, on scaled time; a negative
    // delay counts as 0 (the call runs in this frame's delayed-call step, or the next frame's if
    // that step has passed). A name the type does not register, or one that takes an argument, is
    // logged as an error when it comes due. IsInvoking and CancelInvoke look through every
    // pending call.
    void Invoke(std::string_view method, float delay);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking(std::string_view method) const;

    // Starts a task owned by this component: it runs at once until its first wait, and stops
    // when the object is switched off or destroyed. On an inactive object (also from the
    // OnDisable that switching off causes) or one being destroyed it is refused with an error and
    // the task does not run at all; the returned id is then empty, as it is for an empty task.
    Coroutine StartCoroutine(Task task);
    void StopCoroutine(Coroutine coroutine);
    void StopAllCoroutines();

private:
    friend class GameObject;
    friend class Engine;
    friend struct ComponentAccess;

    GameObject* gameObject_ = nullptr;
    const TypeInfo* type_ = nullptr;
    std::uint8_t hooks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; // OnEnable delivered and OnDisable not yet
    bool destroying_ = false;
    std::array<int, 4> hookSlots_{-1, -1, -1, -1}; // positions in the frame lists
};

// Set by registration; lets code-created components know their registered type.
template <class T> inline const TypeInfo* typeInfoSlot = nullptr;

// True when T declares its own version of the hook (pointer-to-member types differ then).
template <class T> constexpr std::uint8_t frameHooksOf() {
    std::uint8_t h = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) h |= HookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        h |= HookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
        h |= HookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) h |= HookOnGUI;
    if constexpr (!std::is_same_v<decltype(&T::OnAnimatorMove), void (Component::*)()>)
        h |= HookOnAnimatorMove;
    return h;
}

} // namespace platform
