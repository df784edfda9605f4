#pragma once

// The guidance line's marker components; any game code may include it.

#include "platform/core/Component.h"

// The goal of the guidance line: PathManager::FindPath leads to the first active one found.
class PathTarget : public platform::Component {};

// A marker kept for scene data; nothing looks for it.
class PathFollow : public platform::Component {};
