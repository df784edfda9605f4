#pragma once

// Depth only, from the directional light. Inputs as GpuMesh names them. Internal to
// src/platform/desktop.

namespace platform::desktop::shaders {

inline constexpr const char* kShadow = R"glsl(
#ifdef VERTEX
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * uModel * vec4(aPosition, 1.0); }
#endif
#ifdef FRAGMENT
void main() {}
#endif
)glsl";

} // namespace platform::desktop::shaders
