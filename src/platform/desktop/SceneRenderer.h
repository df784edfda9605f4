#pragma once

// The forward renderer of the loaded scenes. It reads the scenes, never owns them: each frame it
// turns the active MeshRenderers (with their MeshFilter's mesh or a built-in shape) and the
// animated characters into a flat list of draw items, sorts it by material and draws it with one
// directional light, its shadow map, a sky gradient and fog, through the main camera. Renderers
// that nothing moves (no Rigidbody or Animator on them or above them) are merged into one static
// batch, built when a scene's static set changes (a load, an object switched on) and kept.
// Internal to src/platform/desktop; needs a current OpenGL 3.3 context.

#include "platform/desktop/GpuMesh.h"
#include "platform/desktop/Humanoid.h"
#include "platform/desktop/Primitives.h"
#include "platform/desktop/Shader.h"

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
} // namespace platform

namespace platform::desktop {

class SceneRenderer {
public:
    // False (error filled) when a shader does not build.
    bool init(std::string& error);
    ~SceneRenderer();

    // Draws the scenes into the current framebuffer of width x height pixels. dt is the frame's
    // scaled step (character poses advance by it). False when there is no main camera: nothing
    // was drawn and the caller clears the screen.
    bool render(int width, int height, float dt);

    int lastDrawCalls() const { return drawCalls_; }
    // The player's footfalls drawn since the last call, for the footstep sound.
    int takeFootfalls() { return humanoids_.takeFootfalls(); }

private:
    struct DrawItem {
        std::uint64_t key; // transparency, then material, then depth
        const GpuMesh* mesh;
        Matrix4x4 model;
        Color color;
    };
    struct MeshSlot {
        std::weak_ptr<const Mesh> source;
        GpuMesh gpu;
    };
    struct StaticSource {
        const GpuMesh* mesh; // for its geometry: the primitive or mesh it was built from
        int primitive;       // -1: a scene mesh
        std::shared_ptr<const Mesh> sceneMesh;
        Matrix4x4 model;
        Color color;
    };

    void collect();
    // Line strips as ribbons (facing the eye, or lying in their transform's plane) and the
    // emitting particle effects as camera-facing quads, made this frame.
    void buildEffects(Vector3 eye, Quaternion look);
    void rebuildStaticBatch();
    const GpuMesh* meshFor(const std::shared_ptr<Mesh>& mesh, int& primitive);
    std::uint32_t materialId(const void* material);
    void drawShadows(const Matrix4x4& lightViewProjection);
    void drawSky(const Matrix4x4& viewProjection);
    void drawItems(const Matrix4x4& viewProjection, const Matrix4x4& lightViewProjection,
                   Vector3 eye);

    Shader lit_, shadow_, sky_;
    std::array<GpuMesh, static_cast<int>(Primitive::Count)> primitives_;
    std::vector<MeshSlot> meshes_;
    std::vector<const void*> materials_; // index + 1 is the material id in sort keys
    HumanoidPoser humanoids_;
    std::vector<BodyPart> bodyParts_;
    std::vector<DrawItem> items_;
    std::vector<StaticSource> statics_;
    std::uint64_t staticSignature_ = 0;
    std::vector<const LineRenderer*> lines_;
    std::vector<const ParticleSystem*> particles_;
    MeshData effects_;
    GpuMesh effectsMesh_;
    GpuMesh staticBatch_;
    GpuMesh staticCasters_; // the static batch without what lies flat on the ground
    GLuint shadowMap_ = 0, shadowFramebuffer_ = 0, emptyVao_ = 0;
    float dt_ = 0;
    int drawCalls_ = 0;
};

} // namespace platform::desktop
