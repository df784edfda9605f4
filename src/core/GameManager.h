#pragma once

#include "core/CallbackList.h"
#include "core/IUpdateOptimizer.h"
#include "core/Instance.h"
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

#include <string>

namespace AS {

class ControllerInputManager;

// The hub of a gameplay scene: the init, tick and fixed tick lists, the player, and a few small
// scene services.
class GameManager : public platform::Component, public LookedUpInstance<GameManager> {
public:
    CallbackList m_InitAllBehavior;
    TickList<IUpdateOptimizer, &IUpdateOptimizer::TickUpdate> m_TickUpdate;
    TickList<IFixedUpdateOptimizer, &IFixedUpdateOptimizer::FixedTickUpdate> m_FixedTickUpdate;

    platform::Ref<platform::Animator> Player;
    platform::Ref<ControllerInputManager> Controller;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    void InitAllBehavior();
    void SetControlls(bool value);
    void SetPlayerPosition(platform::Transform* t);
    void TimeScale(float time);
    void Ads();
    void GoogleAnalytic(const std::string& str);
};

// A registrant's part of the init protocol: on creation with the flag set it joins the init list;
// without the flag it initialises itself on first activation (call from Start).
template <class T> void RegisterForInit(T& self) {
    if (!self.InitFromGameManager) return;
    if (GameManager* gm = GameManager::Instance())
        gm->m_InitAllBehavior.add(self, self, &callMethod<T, &T::Init>);
}
template <class T> void InitIfNotFromGameManager(T& self) {
    if (!self.InitFromGameManager) self.Init();
}

template <class T> void AddToTickList(T& self) {
    if (GameManager* gm = GameManager::Instance())
        gm->m_TickUpdate.add(self, static_cast<IUpdateOptimizer&>(self));
}
template <class T> void RemoveFromTickList(T& self) {
    if (GameManager* gm = GameManager::Instance()) gm->m_TickUpdate.remove(self);
}
template <class T> void AddToFixedTickList(T& self) {
    if (GameManager* gm = GameManager::Instance())
        gm->m_FixedTickUpdate.add(self, static_cast<IFixedUpdateOptimizer&>(self));
}
template <class T> void RemoveFromFixedTickList(T& self) {
    if (GameManager* gm = GameManager::Instance()) gm->m_FixedTickUpdate.remove(self);
}

void registerGameManagerTypes();

} // namespace AS
