#include "core/GameManager.h"

#include "character/ASMethods.h"
#include "character/ControllerInputManager.h"
#include "core/ServiceCalls.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeBuilder.h"

namespace AS {

void GameManager::Awake() {
    claimInstance(*this);
}

void GameManager::Start() {
    InitAllBehavior();
}

void GameManager::Update() {
    if (!m_TickUpdate.empty()) m_TickUpdate.invoke();
}

void GameManager::FixedUpdate() {
    if (!m_FixedTickUpdate.empty()) m_FixedTickUpdate.invoke();
}

void GameManager::InitAllBehavior() {
    platform::Time::setTargetFrameRate(60);
    if (platform::Animator* player = Player.get())
        Controller = player->getComponent<ControllerInputManager>();
    if (!m_InitAllBehavior.empty()) m_InitAllBehavior.invoke();
}

void GameManager::SetControlls(bool value) {
    if (ControllerInputManager* c = Controller.get()) c->CanControl = value;
}

void GameManager::SetPlayerPosition(platform::Transform* t) {
    platform::Animator* player = Player.get();
    if (!player || !t) return;
    ASMethods::Align(player->transform(), *t);
}

void GameManager::TimeScale(float time) {
    platform::Time::setTimeScale(time);
}

void GameManager::Ads() {
    guardServiceCall([] {
        if (const auto& show = serviceHooks().showInterstitial) show();
    });
}

void GameManager::GoogleAnalytic(const std::string& str) {
    guardServiceCall([&str] {
        if (const auto& log = serviceHooks().logScreen) log(str);
    });
    platform::logInfo(str);
}

void registerGameManagerTypes() {
    platform::registerType<GameManager, platform::Component>("AS.GameManager")
        .field("Player", &GameManager::Player)
        .property("Controller", [](const GameManager& g) { return g.Controller; })
        .property("m_InitAllBehavior",
                  [](const GameManager& g) { return g.m_InitAllBehavior.count(); })
        .property("m_TickUpdate", [](const GameManager& g) { return g.m_TickUpdate.count(); })
        .property("m_FixedTickUpdate",
                  [](const GameManager& g) { return g.m_FixedTickUpdate.count(); })
        .method("InitAllBehavior", &GameManager::InitAllBehavior)
        .method("SetControlls", &GameManager::SetControlls)
        .method("SetPlayerPosition", &GameManager::SetPlayerPosition)
        .method("TimeScale", &GameManager::TimeScale)
        .method("Ads", &GameManager::Ads)
        .method("GoogleAnalytic", &GameManager::GoogleAnalytic);
}

} // namespace AS
