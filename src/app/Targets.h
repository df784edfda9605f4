#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"

#include <string>
#include <string_view>

namespace app {

// A target as scenarios write it: a path "Root/Child/..." over the loaded scenes (inactive
// objects included) or "tag:Name" (the first active object with that tag).
platform::GameObject* findTarget(std::string_view target);

// The part of an object a type name means: the object itself for "GameObject", its transform
// for "Transform", else the first component of that registered type.
platform::Object* partOf(platform::GameObject& go, const platform::TypeInfo& type);

// The target's part of `type`, or without a target the first active component of that type.
// On failure `error` says why.
platform::Object* resolve(std::string_view target, std::string_view type, std::string& error);

} // namespace app
