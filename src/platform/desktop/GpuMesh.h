#pragma once

// Geometry on the GPU: one vertex array with positions, normals and (optionally) colours and
// texture coordinates, and
// 32-bit triangle indices. Internal to src/platform/desktop; needs a current OpenGL context.

#include "platform/desktop/DrawOrder.h"
#include "platform/desktop/Gl.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

#include <vector>

namespace platform::desktop {

// Attribute locations, as the shaders name them.
inline constexpr GLuint kPositionAttribute = 0; // aPosition
inline constexpr GLuint kNormalAttribute = 1;   // aNormal
inline constexpr GLuint kColorAttribute = 2;    // aColor: white where a mesh has no colours
inline constexpr GLuint kUvAttribute = 3;       // aUv: (0, 0) where a mesh has no coordinates

struct MeshData {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals; // one per position, or empty for flat normals of (0, 1, 0)
    std::vector<Color> colors;    // one per position, or empty
    std::vector<Vector2> uvs;     // one per position, or empty
    std::vector<unsigned> indices;
};

class GpuMesh {
public:
    GpuMesh() = default;
    explicit GpuMesh(const MeshData& data);
    ~GpuMesh();
    GpuMesh(GpuMesh&& other) noexcept;
    GpuMesh& operator=(GpuMesh&& other) noexcept;
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    // Replaces the contents (geometry made each frame: line strips, particles); the buffers and
    // the staging memory are reused, so a frame that needs no more than the last allocates
    // nothing. Texture coordinates are not streamed: `uvs` is ignored here.
    void update(const MeshData& data);
    void draw() const; // binds and draws its triangles
    // Binds and draws runs of its index buffer in the order given, in one call.
    void draw(const std::vector<IndexRun>& runs);
    bool empty() const { return indexCount_ == 0; }
    const Bounds& bounds() const { return bounds_; } // of the positions given
    bool hasUvs() const { return hasUvs_; } // built with texture coordinates (not by update())

private:
    void release();
    GLuint vao_ = 0;
    GLuint buffers_[2] = {0, 0}; // vertices, indices
    GLsizei indexCount_ = 0;
    Bounds bounds_;
    bool hasUvs_ = false;
    std::vector<float> staging_;          // interleaved vertices for update()
    std::vector<GLsizei> runCounts_;      // for draw(runs), kept between calls
    std::vector<const void*> runOffsets_; // byte offsets into the index buffer
};

} // namespace platform::desktop
