#pragma once

// The forward renderer of the loaded scenes. It reads the scenes, never owns them: each frame it
// turns the active MeshRenderers (with their MeshFilter's mesh or a built-in shape) and the
// animated characters into a flat list of draw items, sorts it by material and draws it with one
// directional light, its shadow map, a sky gradient and fog, through the main camera, lit as the
// engine's Lighting says (LightingSet.h). Renderers that nothing moves (no Rigidbody, Animator or
// VideoPlayer on them or above them) are merged into one static batch, built when a scene's
// static set changes (a load, an object switched on) and kept; moving ones are drawn where the
// physics kit says they are this frame (interpolated bodies). The scene can be drawn into a
// smaller target and scaled up to the window (the render scale); the UI is not drawn here.
// Internal to src/platform/desktop; needs a current OpenGL 3.3 context.

#include "platform/desktop/DisplayOptions.h"
#include "platform/desktop/DrawOrder.h"
#include "platform/desktop/GpuMesh.h"
#include "platform/desktop/Humanoid.h"
#include "platform/desktop/LightingSet.h"
#include "platform/desktop/MotionWatch.h"
#include "platform/desktop/Primitives.h"
#include "platform/desktop/Shader.h"
#include "platform/desktop/TextureCache.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Mesh;
class Material;
class LineRenderer;
class ParticleSystem;
class VideoPlayer;
} // namespace platform

namespace platform::desktop {

class SceneRenderer {
public:
    // False (error filled) when a shader does not build.
    bool init(std::string& error);
    ~SceneRenderer();

    // Draws the scenes into the window's framebuffer of width x height pixels, the 3D view at
    // options.renderScalePercent of that size (scaled up with linear filtering) and with
    // options.shadows. dt is the frame's scaled step (character poses and video pictures advance
    // by it). False when there is no main camera: nothing was drawn and the caller clears.
    bool render(int width, int height, float dt, const DisplayOptions& options);

    // Draws the navigation mesh and the agents' paths over the scene (F3), from the navigation
    // kit's debug view; costs a walk of the mesh and a path query per agent each frame.
    void setNavigationOverlay(bool on) { navigationOverlay_ = on; }
    bool navigationOverlay() const { return navigationOverlay_; }

    int lastDrawCalls() const { return drawCalls_; }
    // The player's footfalls drawn since the last call, for the footstep sound.
    int takeFootfalls() { return humanoids_.takeFootfalls(); }

private:
    struct DrawItem {
        std::uint64_t key; // transparency, then material, then depth
        const GpuMesh* mesh;
        Matrix4x4 model;
        Color color;
        const VideoPlayer* video; // shows a clip instead of its colour; null for most
        const Material* material; // its texture and emission; null for none (body parts)
    };
    struct MeshSlot {
        std::weak_ptr<const Mesh> source;
        GpuMesh gpu;
    };
    struct StaticSource {
        int primitive; // -1: a scene mesh
        std::shared_ptr<const Mesh> sceneMesh;
        Matrix4x4 model;
        Color color;
        float top;                // world height of its highest point
        const Material* material; // read only while the batch is built, in the frame it is seen
    };
    // Static geometry of one texture and emission, drawn after the plain batch.
    struct StaticLook {
        GLuint texture; // 0: untextured
        Color emission;
        GpuMesh mesh;
    };
    struct Target {
        GLuint framebuffer = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };
    // The working map (what the lit pass samples) and the static casters' depth alone, drawn
    // for one light box and copied into the working map each frame under the moving casters.
    struct ShadowMap {
        GLuint texture = 0, framebuffer = 0;
        GLuint staticTexture = 0, staticFramebuffer = 0;
        int size = 0;
        bool filtered = false;
        bool staticValid = false;
        Matrix4x4 staticLightViewProjection;
    };

    void collect();
    // Line strips as ribbons (facing the eye, or lying in their transform's plane), the emitting
    // particle effects as camera-facing quads and, with the overlay on, the navigation mesh and
    // paths, made this frame.
    void buildEffects(Vector3 eye, Quaternion look);
    void buildNavigationOverlay(Vector3 eye);
    void rebuildStaticBatch();
    const GpuMesh* meshFor(const std::shared_ptr<Mesh>& mesh, int& primitive);
    std::uint32_t materialId(const void* material);
    bool useShadowQuality(ShadowQuality quality, std::string& error);
    bool useTarget(int width, int height);
    Matrix4x4 shadowViewProjection(Vector3 eye, Vector3 forward) const;
    void drawShadows(const Matrix4x4& lightViewProjection, const Frustum& view);
    void drawStaticShadows(const Matrix4x4& lightViewProjection);
    void drawSky(const Matrix4x4& viewProjection);
    void drawItems(const Matrix4x4& viewProjection, const Matrix4x4& lightViewProjection,
                   Vector3 eye);
    void drawVideo(const DrawItem& item, const Matrix4x4& viewProjection);

    Shader lit_, shadow_, sky_, surface_;
    std::array<GpuMesh, static_cast<int>(Primitive::Count)> primitives_;
    std::vector<MeshSlot> meshes_;
    std::vector<const void*> materials_; // index + 1 is the material id in sort keys
    HumanoidPoser humanoids_;
    std::vector<BodyPart> bodyParts_;
    std::vector<DrawItem> items_;
    std::vector<StaticSource> statics_, nextStatics_;
    std::uint64_t staticSignature_ = 0;
    MotionWatch motion_;
    std::vector<const LineRenderer*> lines_;
    std::vector<const ParticleSystem*> particles_;
    MeshData effects_;
    GpuMesh effectsMesh_;
    GpuMesh staticBatch_;                  // the static renderers without texture or emission
    std::vector<BatchRange> staticRanges_; // its shapes, in the order the batch holds them
    NearestFirst staticOrder_;             // the order they are drawn in this frame
    std::vector<StaticLook> staticLooks_;  // the others, one mesh per texture and emission
    TextureCache textures_;
    GpuMesh staticCasters_; // the static batch without what lies flat on the ground
    LightingSet light_;
    ShadowMap shadowMap_;
    Target target_; // the 3D view below 100 % render scale
    GLuint emptyVao_ = 0;
    int viewWidth_ = 0, viewHeight_ = 0; // of the 3D view being drawn, pixels
    bool shadows_ = true;
    bool copyImage_ = false; // glCopyImageSubData is there (OpenGL 4.3 or ARB_copy_image)
    bool navigationOverlay_ = false;
    float dt_ = 0;
    double clock_ = 0; // scaled seconds drawn, for the video pictures
    int drawCalls_ = 0;
};

} // namespace platform::desktop
