#pragma once

namespace platform {

// Registers the engine's own types (GameObject, Component, Transform) with the type registry.
void registerCoreTypes();

} // namespace platform
