#pragma once

// The light and sky the renderer draws with, read from the engine's lighting (the skybox
// material a scene or a lights switch puts in place; see docs/house.md, "Lighting sets"). Plain
// data and a free function, no OpenGL: tests read it headless. Internal to src/platform/desktop.

#include "platform/math/Vector3.h"

namespace platform {
class Material;
}

namespace platform::desktop {

struct LightingSet {
    Vector3 towardsSun;    // unit length
    Vector3 sunColor;      // intensity included
    Vector3 skyAmbient;    // light from above
    Vector3 groundAmbient; // light from below
    Vector3 zenith;        // sky straight up
    Vector3 horizon;       // sky at the horizon; also the fog's colour
    Vector3 belowHorizon;  // the sky under the horizon, where nothing is drawn
    float fogStart = 0;    // metres
    float fogEnd = 0;      // metres, above fogStart
};

// The house's daylight, used where the scene gives no lighting: a warm sun from high in the
// south-west, a pale blue sky.
LightingSet defaultLighting();

// The set a skybox material describes: `color` is the horizon, the float triples `_Zenith`,
// `_Sun` (x, y, z: towards the sun), `_Sun` (r, g, b), `_Ambient`, `_Ground` and the floats
// `_FogStart`, `_FogEnd`. Whatever is missing comes from defaultLighting(): no material at all, a
// triple short of one of its three floats, a non-finite value, a sun direction of zero length.
// A fog end at or before its start ends 1 cm after it (the fog is then a hard edge).
LightingSet lightingFrom(const Material* skybox);

} // namespace platform::desktop
