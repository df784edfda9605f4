#include "frontend/MenuHelpers.h"

#include "core/ServiceCalls.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"

namespace frontend {

void reportScreen(const std::string& title) {
    AS::guardServiceCall([&title] {
        if (const auto& log = AS::serviceHooks().logScreen) log(title);
    });
}

void loadSceneReplacing(const std::string& name) {
    platform::engine().scenes().loadScene(name, platform::LoadSceneMode::Single);
}

} // namespace frontend
