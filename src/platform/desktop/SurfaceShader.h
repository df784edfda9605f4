#pragma once

// Surfaces that show a picture rather than a colour, drawn in the mesh's own space (no texture
// coordinates needed): a video player's placeholder (colour bars and a rolling band, their
// order, tint and speed taken from the clip's name, so a new clip visibly changes the picture;
// static noise without a clip) and a named texture's generated pattern (a checker in two tints
// of the name). Lit by the sun and the ambient of the lit shader, without shadows; a screen
// also glows a little as a lit screen does. Inputs as GpuMesh and SceneRenderer name them.
// Internal to src/platform/desktop.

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
uniform int uMode;      // 0: video, 1: texture pattern
uniform float uSeed;    // from the clip's or the texture's name, 0 to 1
uniform float uTime;    // seconds the clip has played
uniform float uHasClip; // 0: no clip, static noise
uniform vec4 uTint;
out vec4 fragColor;
float hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }
vec3 hue(float h) { return clamp(abs(fract(h + vec3(0.0, 2.0, 1.0) / 3.0) * 6.0 - 3.0) - 1.0, 0.0, 1.0); }
void main() {
    // The plane the surface mostly faces picks the two local axes the picture runs along.
    vec3 a = abs(vLocalNormal);
    vec2 uv = a.z >= a.x && a.z >= a.y ? vLocal.xy : (a.x >= a.y ? vLocal.zy : vLocal.xz);
    uv += 0.5;
    vec3 colour;
    if (uMode == 0) {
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
    } else {
        vec2 cell = floor(uv * (4.0 + floor(uSeed * 5.0)));
        float odd = mod(cell.x + cell.y, 2.0);
        colour = mix(hue(uSeed) * 0.3 + 0.6, hue(uSeed + 0.5) * 0.4 + 0.4, odd);
        fragColor = vec4(colour * uTint.rgb * vLight, uTint.a);
    }
}
#endif
)glsl";

} // namespace platform::desktop::shaders
