#pragma once

// The forward pass: colour materials (vertex colour times uTint) under one directional light with
// a shadow map, hemispheric ambient and distance fog towards the sky's horizon colour. Kept
// lean per fragment: a software rasteriser runs it for every covered pixel.
// Inputs as GpuMesh and SceneRenderer name them. Internal to src/platform/desktop.

namespace platform::desktop::shaders {

inline constexpr const char* kLit = R"glsl(
#ifdef VERTEX
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix; // inverse transpose of uModel's upper 3x3
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec3 uCameraPosition;
out vec3 vNormal;
out vec4 vColor;
out vec4 vLightClip;
out float vDistance;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vNormal = uNormalMatrix * aNormal;
    vColor = aColor;
    vLightClip = uLightViewProjection * world;
    vDistance = distance(world.xyz, uCameraPosition);
    gl_Position = uViewProjection * world;
}
#endif
#ifdef FRAGMENT
in vec3 vNormal;
in vec4 vColor;
in vec4 vLightClip;
in float vDistance;
uniform vec4 uTint;
uniform vec3 uLightDirection; // towards the light
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform sampler2DShadow uShadowMap;
uniform float uUnlit; // 1 for line strips and particles: their colour as given
out vec4 fragColor;

float shadowFactor(vec3 n) {
    vec3 p = vLightClip.xyz / vLightClip.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = mix(0.004, 0.0015, abs(dot(n, uLightDirection)));
    // Four linear-filtered comparisons half a texel apart on the diagonals: each blends four
    // texels, so the edge is a soft ramp rather than a staircase.
    vec2 h = 0.5 / vec2(textureSize(uShadowMap, 0));
    float z = p.z - bias;
    return 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-h.x, -h.y), z)) +
                   texture(uShadowMap, vec3(p.xy + vec2(h.x, -h.y), z)) +
                   texture(uShadowMap, vec3(p.xy + vec2(-h.x, h.y), z)) +
                   texture(uShadowMap, vec3(p.xy + vec2(h.x, h.y), z)));
}

void main() {
    vec4 albedo = vColor * uTint;
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, uLightDirection), 0.0);
    float shadow = diffuse > 0.0 ? shadowFactor(n) : 1.0;
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 color = mix(albedo.rgb * (ambient + uLightColor * (diffuse * shadow)), albedo.rgb, uUnlit);
    float fog = clamp((vDistance - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0);
    fragColor = vec4(mix(color, uFogColor, fog), albedo.a);
}
#endif
)glsl";

} // namespace platform::desktop::shaders
