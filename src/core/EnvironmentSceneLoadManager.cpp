#include "core/EnvironmentSceneLoadManager.h"

#include "core/ActivityManager.h"
#include "core/GameManager.h"
#include "platform/core/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/TypeBuilder.h"

namespace AS {

namespace {
// The scene that brings the game manager, the HUD and the player.
constexpr const char* kGameplayScene = "Controller";
} // namespace

void EnvironmentSceneLoadManager::Awake() {
    claimInstance(*this);
    Init();
}

void EnvironmentSceneLoadManager::Init() {
    if (platform::GameObject* env = Env.get()) env->SetActive(true);
    platform::engine().assets().releaseUnused();
    LoadScene(kGameplayScene);
}

void EnvironmentSceneLoadManager::LoadScene(const std::string& str) {
    StartCoroutine(loading(str));
}

platform::Task EnvironmentSceneLoadManager::loading(std::string str) {
    platform::Time::setTimeScale(1);
    operation = platform::engine().scenes().loadSceneAsync(str, platform::LoadSceneMode::Additive);
    // The field is read each frame: a later LoadScene makes this task wait for the newer load.
    while (operation && !operation->isDone())
        co_await platform::NextFrame{};
    while (!GameManager::Instance())
        co_await platform::NextFrame{};
    if (ActivityManager* activities = ActivityManager::Instance()) activities->NextActivity();
}

void registerEnvironmentSceneLoadManagerTypes() {
    platform::registerType<EnvironmentSceneLoadManager, platform::Component>(
        "AS.EnvironmentSceneLoadManager")
        .field("Env", &EnvironmentSceneLoadManager::Env)
        .staticField("_Instance", &EnvironmentSceneLoadManager::_Instance)
        .property("operation",
                  [](const EnvironmentSceneLoadManager& m) {
                      return m.operation ? m.operation->sceneName() : std::string();
                  })
        .method("LoadScene", &EnvironmentSceneLoadManager::LoadScene);
}

} // namespace AS
