#pragma once

#include "core/Instance.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Task.h"

#include <memory>
#include <string>

namespace AS {

// The level scene's loader: switches the environment on, loads the gameplay scene next to it and
// starts the level's activity once the gameplay scene's game manager is there.
class EnvironmentSceneLoadManager : public platform::Component,
                                    public LookedUpInstance<EnvironmentSceneLoadManager> {
public:
    platform::Ref<platform::GameObject> Env;
    std::shared_ptr<platform::SceneOperation> operation; // the load started last

    void Awake() override;

    void Init();
    void LoadScene(const std::string& str);

private:
    platform::Task loading(std::string str);

    std::string m_OperationScene; // the scene `operation` loads, for messages
};

void registerEnvironmentSceneLoadManagerTypes();

} // namespace AS
