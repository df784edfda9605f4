#pragma once

// Every fixed-function state a pass needs, set in one place, so no pass inherits what the one
// before it left switched on. Internal to src/platform/desktop.

namespace platform::desktop {

enum class Pipeline {
    Shadow,      // depth only, into the shadow map
    Sky,         // no depth writes, drawn behind everything
    Opaque,      // depth test and writes, no blending
    Transparent, // depth test without writes, alpha blending
    Overlay,     // 2D on top: no depth, alpha blending, scissor allowed
};

// Opaque and shadow passes cull back faces (clockwise is the front, as the built-in shapes and
// the static batch wind); the others draw both sides. Resets the winding to unmirrored.
void applyPipeline(Pipeline pipeline);
// For a model matrix that mirrors (a negative scale): its triangles wind the other way round.
void setMirrored(bool mirrored);

} // namespace platform::desktop
