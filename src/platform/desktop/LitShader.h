#pragma once

// The forward pass: colour materials (vertex colour times uTint) under one directional light with
// a shadow map, hemispheric ambient and distance fog towards the sky's horizon colour. Lit per
// vertex and shadowed per pixel: a software rasteriser runs the fragment stage for every covered
// pixel, so it is one lookup and one multiply-add.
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
uniform vec4 uTint;
uniform vec3 uLightDirection; // towards the light
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform float uUnlit; // 1 for line strips and particles: their colour as given
out vec3 vBase;       // what the pixel shows in shadow, fogged
out vec3 vSunlit;     // what the sun adds where it reaches, fogged
out float vAlpha;
out vec3 vShadowCoord; // in the shadow map: xy, and the depth to compare (biased)
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    vec4 albedo = aColor * uTint;
    // Lighting per vertex: a directional light on flat faces and smooth limbs is the same as per
    // pixel, and the software rasteriser then shades a pixel with one shadow lookup.
    float diffuse = max(dot(n, uLightDirection), 0.0) * (1.0 - uUnlit);
    vec3 ambient = mix(mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5), vec3(1.0), uUnlit);
    float fog = clamp((distance(world.xyz, uCameraPosition) - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0);
    vBase = mix(albedo.rgb * ambient, uFogColor, fog);
    vSunlit = albedo.rgb * uLightColor * diffuse * (1.0 - fog);
    vAlpha = albedo.a;
    vec4 light = uLightViewProjection * world;
    vShadowCoord = light.xyz / light.w * 0.5 + 0.5;
    vShadowCoord.z -= mix(0.004, 0.0015, abs(dot(n, uLightDirection)));
    if (diffuse <= 0.0) vShadowCoord.z = -1.0; // facing away: nothing to look up
    gl_Position = uViewProjection * world;
}
#endif
#ifdef FRAGMENT
in vec3 vBase;
in vec3 vSunlit;
in float vAlpha;
in vec3 vShadowCoord;
uniform sampler2DShadow uShadowMap;
uniform float uShadows; // 0: shadows off, the sun reaches every face turned to it
out vec4 fragColor;
void main() {
    vec3 p = vShadowCoord;
    float lit = 1.0;
    if (p.z < 0.0) lit = 0.0;
    else if (uShadows > 0.0 && p.x > 0.0 && p.x < 1.0 && p.y > 0.0 && p.y < 1.0 && p.z < 1.0)
        lit = texture(uShadowMap, p); // linear filtering blends the four nearest texels
    fragColor = vec4(vBase + vSunlit * lit, vAlpha);
}
#endif
)glsl";

} // namespace platform::desktop::shaders
