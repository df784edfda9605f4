#pragma once

#include "core/GameConstants.h"
#include "platform/core/GameObject.h"

#include <string>

// What the front-end screens share.
namespace frontend {

// Switches an object set in the scene on or off; an unset or destroyed one is skipped.
inline void setActive(const platform::Ref<platform::GameObject>& object, bool value) {
    if (platform::GameObject* go = object.get()) go->SetActive(value);
}

using game::soundIsOff;

// A screen view for analytics; a failure of the analytics layer is swallowed.
void reportScreen(const std::string& title);

// Loads a scene of the build list, replacing every loaded scene.
void loadSceneReplacing(const std::string& name);

} // namespace frontend
