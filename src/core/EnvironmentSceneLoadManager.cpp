#include "core/EnvironmentSceneLoadManager.h"

#include "core/ActivityManager.h"
#include "core/GameManager.h"
#include "platform/core/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeBuilder.h"

namespace AS {

namespace {
// The scene that brings the game manager, the HUD and the player.
constexpr const char* kGameplayScene = "Controller";
// The gameplay scene is there within a few frames; a wait this long means it never comes.
constexpr double kSlowWaitSeconds = 5.0;

// One warning per loading task, once it has waited kSlowWaitSeconds (unscaled, so that a pause
// cannot hide a hang), naming what it waits for.
class SlowWait {
public:
    SlowWait() : since_(platform::Time::unscaledTime()) {}

    // True once, at the first check after the wait has become long.
    bool due() {
        if (warned_ || platform::Time::unscaledTime() - since_ < kSlowWaitSeconds) return false;
        warned_ = true;
        return true;
    }

    static void warn(const std::string& waitingFor) {
        platform::logWarning("EnvironmentSceneLoadManager: still waiting after " +
                             std::to_string(static_cast<int>(kSlowWaitSeconds)) + " s for " +
                             waitingFor + "; the level's activity starts when it is there");
    }

private:
    double since_;
    bool warned_ = false;
};

// `scene` is the name the load was asked for: a load that could not start has no name of its own.
std::string waitingForGameManager(const platform::SceneOperation* load, const std::string& scene) {
    const std::string what = "a game manager (AS.GameManager) in the loaded scenes";
    if (!load) return what;
    const std::string quoted = "\"" + scene + "\"";
    return what + (load->failed() ? ": the load of the scene " + quoted +
                                        " failed (is it in the build list, assets/build.json?)"
                                  : ": the scene " + quoted + " was loaded without one");
}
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
    m_OperationScene = str;
    SlowWait slow;
    // The field is read each frame: a later LoadScene makes this task wait for the newer load.
    while (operation && !operation->isDone()) {
        if (slow.due()) SlowWait::warn("the scene \"" + m_OperationScene + "\" to load");
        co_await platform::NextFrame{};
    }
    while (!GameManager::Instance()) {
        if (slow.due()) SlowWait::warn(waitingForGameManager(operation.get(), m_OperationScene));
        co_await platform::NextFrame{};
    }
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
