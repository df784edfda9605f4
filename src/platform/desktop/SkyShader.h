#pragma once

// The sky: one full-screen triangle, a gradient from the horizon colour to the zenith colour by
// the height of the view ray, a soft glow round the sun, and a ground colour below the horizon.
// Internal to src/platform/desktop.

namespace platform::desktop::shaders {

inline constexpr const char* kSky = R"glsl(
#ifdef VERTEX
uniform mat4 uInverseViewProjection;
out vec3 vRay;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInverseViewProjection * vec4(corner, 1.0, 1.0);
    vec4 near = uInverseViewProjection * vec4(corner, -1.0, 1.0);
    vRay = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(corner, 0.9999, 1.0);
}
#endif
#ifdef FRAGMENT
in vec3 vRay;
uniform vec3 uZenithColor;
uniform vec3 uHorizonColor;
uniform vec3 uGroundColor;
uniform vec3 uLightDirection;
out vec4 fragColor;
void main() {
    vec3 d = normalize(vRay);
    vec3 sky = mix(uHorizonColor, uZenithColor, pow(clamp(d.y, 0.0, 1.0), 0.6));
    sky += vec3(1.0, 0.95, 0.8) * pow(max(dot(d, uLightDirection), 0.0), 64.0) * 0.5;
    vec3 ground = mix(uHorizonColor, uGroundColor, clamp(-d.y * 4.0, 0.0, 1.0));
    fragColor = vec4(d.y >= 0.0 ? sky : ground, 1.0);
}
#endif
)glsl";

} // namespace platform::desktop::shaders
