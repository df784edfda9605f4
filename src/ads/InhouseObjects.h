#pragma once

// Lookups the in-house promotion controllers share. Each walks the loaded scenes (see Find.h):
// call them on a lifecycle event or behind a stored flag, not every frame.

namespace platform {
class GameObject;
}

namespace inhouse {

// Whether the scene with build index 0 is one of the loaded scenes.
bool firstSceneLoaded();
// "Big(Clone)"'s child 0 / child 0 / child 0, or null.
platform::GameObject* bigElement();

} // namespace inhouse
