/*
 * Puts a mesh on the GPU as one interleaved vertex buffer and one index buffer, tied together by a
 * vertex array object. Construction uploads fixed geometry and records the attribute layout;
 * update() refills the same buffers for geometry that changes, relying on that recorded layout.
 * Drawing then needs only the vertex array bound. Each object owns its GL names, which moves hand
 * over, so creating, updating, drawing and destroying all need the GL context current.
 */
#include "platform/desktop/GpuMesh.h"

#include <cstdint>
#include <utility>

namespace platform::desktop {
namespace {

// Position, normal and colour, then the texture coordinates only where the mesh has them: most
// meshes are untextured, and their vertices stay 40 bytes.
struct Vertex {
    float position[3];
    float normal[3];
    float color[4];
};
constexpr std::size_t kVertexFloats = sizeof(Vertex) / sizeof(float);
constexpr std::size_t kUvFloats = 2;

std::size_t floatsPerVertex(const MeshData& data) {
    return kVertexFloats + (data.uvs.empty() ? 0 : kUvFloats);
}

// The stride counts floats, not bytes: 10 without texture coordinates, 12 with them. Positions
// decide the vertex count; shorter normal, colour or coordinate lists are filled up with up, white
// and (0, 0).
void interleave(const MeshData& data, std::size_t stride, std::vector<float>& out) {
    out.resize(data.positions.size() * stride);
    for (std::size_t i = 0; i < data.positions.size(); ++i) {
        const Vector3 p = data.positions[i];
        const Vector3 n = i < data.normals.size() ? data.normals[i] : Vector3::up;
        const Color c = i < data.colors.size() ? data.colors[i] : Color::white;
        float* v = &out[i * stride];
        for (float f : {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a})
            *v++ = f;
        // The loop above has moved v past the ten common floats, so v[0] and v[1] are now the
        // coordinate slots.
        if (stride == kVertexFloats) continue;
        const Vector2 uv = i < data.uvs.size() ? data.uvs[i] : Vector2{0, 0};
        v[0] = uv.x;
        v[1] = uv.y;
    }
}

} // namespace

GpuMesh::GpuMesh(const MeshData& data) {
    std::vector<float> vertices;
    interleave(data, floatsPerVertex(data), vertices);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(2, buffers_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.data(), GL_STATIC_DRAW);
    // The vertex array remembers this binding, so it has to be bound already here, and draw() need
    // not bind the index buffer again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(unsigned)),
                 data.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(floatsPerVertex(data) * sizeof(float));
    glEnableVertexAttribArray(kPositionAttribute);
    glVertexAttribPointer(kPositionAttribute, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(kNormalAttribute);
    glVertexAttribPointer(kNormalAttribute, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(kColorAttribute);
    glVertexAttribPointer(kColorAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    if (!data.uvs.empty()) {
        glEnableVertexAttribArray(kUvAttribute);
        // Coordinates follow the common part: offset 40 in a vertex of 48 bytes.
        glVertexAttribPointer(kUvAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(sizeof(Vertex)));
    }
    glBindVertexArray(0);
    indexCount_ = static_cast<GLsizei>(data.indices.size());
    bounds_ = boundsOf(data.positions);
    hasUvs_ = !data.uvs.empty();
}

GpuMesh::~GpuMesh() {
    release();
}

// The source is left with zero names and no indices, so its destructor deletes nothing and drawing
// it does nothing.
GpuMesh::GpuMesh(GpuMesh&& other) noexcept
    : vao_(std::exchange(other.vao_, 0)), indexCount_(std::exchange(other.indexCount_, 0)),
      bounds_(other.bounds_), hasUvs_(other.hasUvs_) {
    buffers_[0] = std::exchange(other.buffers_[0], 0);
    buffers_[1] = std::exchange(other.buffers_[1], 0);
}

GpuMesh& GpuMesh::operator=(GpuMesh&& other) noexcept {
    if (this != &other) {
        // Frees the names held so far, which would leak once overwritten; the self-assignment test
        // keeps this from deleting the very buffers being moved.
        release();
        vao_ = std::exchange(other.vao_, 0);
        buffers_[0] = std::exchange(other.buffers_[0], 0);
        buffers_[1] = std::exchange(other.buffers_[1], 0);
        indexCount_ = std::exchange(other.indexCount_, 0);
        bounds_ = other.bounds_;
        hasUvs_ = other.hasUvs_;
    }
    return *this;
}

void GpuMesh::release() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    // Both buffers are generated and moved together, so the first name answers for the pair.
    if (buffers_[0]) glDeleteBuffers(2, buffers_);
    vao_ = 0;
    buffers_[0] = buffers_[1] = 0;
    indexCount_ = 0;
}

void GpuMesh::update(const MeshData& data) {
    // A mesh without GL objects, such as a moved-from one, first becomes an empty mesh, which sets
    // up the 40-byte layout that the upload below fills.
    if (vao_ == 0) *this = GpuMesh(MeshData{});
    // The staging list keeps its capacity between calls, so repeated updates of similar size do
    // not allocate here.
    interleave(data, kVertexFloats, staging_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
    // Replaces the buffer's storage under the same name, so the attribute pointers recorded in the
    // vertex array stay valid even when the size changes.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(float)),
                 staging_.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(unsigned)),
                 data.indices.data(), GL_STREAM_DRAW);
    glBindVertexArray(0);
    indexCount_ = static_cast<GLsizei>(data.indices.size());
    bounds_ = boundsOf(data.positions);
    hasUvs_ = false; // streamed geometry carries no coordinates
}

void GpuMesh::draw() const {
    if (indexCount_ == 0) return;
    glBindVertexArray(vao_);
    glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
}

// Draws several parts of the index buffer with one GL call. The runs must lie within this mesh's
// indices; the count and offset lists are members so that their memory is reused from frame to
// frame.
void GpuMesh::draw(const std::vector<IndexRun>& runs) {
    if (indexCount_ == 0 || runs.empty()) return;
    runCounts_.clear();
    runOffsets_.clear();
    for (const IndexRun& run : runs) {
        runCounts_.push_back(static_cast<GLsizei>(run.indexCount));
        // GL takes byte offsets into the bound index buffer, passed as pointers: firstIndex 36
        // becomes 144 with 4-byte indices.
        runOffsets_.push_back(
            reinterpret_cast<const void*>(std::uintptr_t{run.firstIndex} * sizeof(unsigned)));
    }
    glBindVertexArray(vao_);
    glMultiDrawElements(GL_TRIANGLES, runCounts_.data(), GL_UNSIGNED_INT, runOffsets_.data(),
                        static_cast<GLsizei>(runs.size()));
}

} // namespace platform::desktop
