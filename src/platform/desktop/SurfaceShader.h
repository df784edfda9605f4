#pragma once

// A video player's placeholder picture, drawn in the mesh's own space (no texture coordinates
// needed): colour bars and a rolling band whose count, hues and speeds come from the clip's name,
// so a new clip visibly changes the picture; static noise without a clip. It glows as a screen
// does and takes half its light from the sun and the ambient. Inputs as GpuMesh and
// SceneRenderer name them. Internal to src/platform/desktop.

namespace platform::desktop::shaders {

inline constexpr const char* kSurface = R"glsl(
#ifdef VERTEX
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
out vec3 vLocal;
out vec3 vLocalNormal;
out vec3 vLight;
void main() {
    vec3 n = normalize(uNormalMatrix * aNormal);
    vLight = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5) +
             uLightColor * max(dot(n, uLightDirection), 0.0);
    vLocal = aPosition;
    vLocalNormal = aNormal;
    gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
}
#endif
#ifdef FRAGMENT
in vec3 vLocal;
in vec3 vLocalNormal;
in vec3 vLight;
uniform float uSeed;    // from the clip's name, 0 to 1
uniform float uTime;    // seconds of scaled time drawn
uniform float uHasClip; // 0: no clip, static noise
out vec4 fragColor;
float hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }
vec3 hue(float h) { return clamp(abs(fract(h + vec3(0.0, 2.0, 1.0) / 3.0) * 6.0 - 3.0) - 1.0, 0.0, 1.0); }
void main() {
    // The plane the surface mostly faces picks the two local axes the picture runs along.
    vec3 a = abs(vLocalNormal);
    vec2 uv = a.z >= a.x && a.z >= a.y ? vLocal.xy : (a.x >= a.y ? vLocal.zy : vLocal.xz);
    uv += 0.5;
    vec3 colour;
    if (uHasClip < 0.5) {
        colour = vec3(hash(floor(uv * 80.0) + floor(uTime * 24.0)));
    } else {
        float bars = 5.0 + floor(uSeed * 4.0);
        float bar = floor(fract(uv.x + uTime * (0.05 + 0.15 * uSeed)) * bars);
        colour = hue(uSeed + bar / bars) * 0.85 + 0.15;
        float band = fract(uv.y - uTime * (0.2 + 0.3 * fract(uSeed * 7.0)));
        colour *= 0.75 + 0.25 * smoothstep(0.0, 0.1, band);
    }
    fragColor = vec4(colour * (0.5 + 0.5 * vLight), 1.0);
}
#endif
)glsl";

} // namespace platform::desktop::shaders
