#pragma once

// The forward pass: colour materials (vertex colour times uTint, times a texture where uTextured
// is set) under one directional light with a shadow map, hemispheric ambient and distance fog
// towards the sky's horizon colour, plus the material's emission, which no lighting dims. Lit per
// vertex and shadowed per pixel: a software rasteriser runs the fragment stage for every covered
// pixel, so it is one shadow lookup, a texture lookup on textured surfaces, and a multiply-add.
// Inputs as GpuMesh and SceneRenderer name them. Internal to src/platform/desktop.

namespace platform::desktop::shaders {

inline constexpr const char* kLit = R"glsl(
#ifdef VERTEX
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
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
uniform vec3 uEmission;
uniform vec2 uTextureScale;
// 1: texture coordinates projected along the normal's main axis from the position in the
// object's own space, in metres (uObjectScale: the model's scale); 0: aUv as given.
uniform float uProjectUv;
uniform vec3 uObjectScale;
out vec3 vBase;       // what the pixel shows in shadow, fogged (unfogged part only when textured)
out vec3 vSunlit;     // what the sun adds where it reaches, fogged
out vec3 vAdded;      // fog and emission, added after the texture
out float vAlpha;
out vec2 vUv;
out vec3 vShadowCoord; // in the shadow map: xy, and the depth to compare (biased)
vec2 projectedUv(vec3 p, vec3 n) {
    vec3 a = abs(n);
    if (a.x >= a.y && a.x >= a.z) return p.zy;
    if (a.y >= a.z) return p.xz;
    return p.xy;
}
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    vec4 albedo = aColor * uTint;
    // Lighting per vertex: a directional light on flat faces and smooth limbs is the same as per
    // pixel, and the software rasteriser then shades a pixel with one shadow lookup.
    float diffuse = max(dot(n, uLightDirection), 0.0) * (1.0 - uUnlit);
    vec3 ambient = mix(mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5), vec3(1.0), uUnlit);
    float fog = clamp((distance(world.xyz, uCameraPosition) - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0);
    vBase = albedo.rgb * ambient * (1.0 - fog);
    vAdded = uFogColor * fog + uEmission * (1.0 - fog);
    vSunlit = albedo.rgb * uLightColor * diffuse * (1.0 - fog);
    vUv = (uProjectUv > 0.5 ? projectedUv(aPosition * uObjectScale, aNormal) : aUv) * uTextureScale;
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
in vec3 vAdded;
in float vAlpha;
in vec2 vUv;
in vec3 vShadowCoord;
uniform sampler2DShadow uShadowMap;
uniform sampler2D uTexture;
uniform float uShadows;  // 0: shadows off, the sun reaches every face turned to it
uniform float uTextured; // 1: the material's texture multiplies the lit colour
out vec4 fragColor;
void main() {
    vec3 p = vShadowCoord;
    float lit = 1.0;
    if (p.z < 0.0) lit = 0.0;
    else if (uShadows > 0.0 && p.x > 0.0 && p.x < 1.0 && p.y > 0.0 && p.y < 1.0 && p.z < 1.0)
        lit = texture(uShadowMap, p); // linear filtering blends the four nearest texels
    vec3 colour = vBase + vSunlit * lit;
    if (uTextured > 0.0) colour *= texture(uTexture, vUv).rgb; // the same branch for every pixel
    fragColor = vec4(colour + vAdded, vAlpha);
}
#endif
)glsl";

} // namespace platform::desktop::shaders
