#include "platform/desktop/SceneRenderer.h"

#include "platform/animation/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/desktop/LitShader.h"
#include "platform/desktop/Pipeline.h"
#include "platform/desktop/ShadowShader.h"
#include "platform/desktop/SkyShader.h"
#include "platform/desktop/SurfaceShader.h"
#include "platform/desktop/ViewMath.h"
#include "platform/navigation/NavMeshQueries.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/rendering/Lighting.h"
#include "platform/rendering/LineRenderer.h"
#include "platform/rendering/MeshFilter.h"
#include "platform/rendering/MeshRenderer.h"
#include "platform/rendering/ParticleSystem.h"
#include "platform/rendering/VideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::desktop {
namespace {

// The shadowed square follows the view: at least 16 m across, from 3 m behind the eye to 13 m
// ahead of it, which holds a room and the next one and the floor at the bottom corners of a wide
// view. The square moves in cells of kShadowCell, so it is half a cell wider each side; a
// software rasteriser pays for every texel, so the map is no larger than that at 1.8 cm a texel.
constexpr float kShadowCell = 2;          // metres the light box moves at a time
constexpr int kShadowMapHigh = 1008;      // texels across the shadowed area: 1.8 cm each
constexpr int kShadowMapLow = 504;        // Low quality: 3.6 cm texels, one unfiltered lookup
constexpr float kShadowHalfExtent = 9;    // metres round the view's focus that get shadows
constexpr float kShadowDepth = 60;        // metres of light depth covered
constexpr float kFocusDistance = 5;       // metres ahead of the eye the shadowed area centres on
constexpr int kMaxParticles = 256;        // per effect: a trail marker's sparkle, not a storm
constexpr float kFlatOnTheGround = 0.05f; // metres: static shapes this low cast no shadow
constexpr std::uint32_t kBodyMaterialBase = 1u << 20;    // sort ids of the characters' palette
constexpr std::uint32_t kVideoMaterial = (1u << 20) - 1; // sort id of the video surfaces
constexpr float kOverlayLift = 0.03f; // metres the navigation overlay floats over the floor
constexpr float kPathWidth = 0.08f;   // metres across an agent's path in the overlay
const Color kNavMeshColor{0.1f, 0.85f, 0.75f, 0.3f};
const Color kNavEdgeColor{0.1f, 0.95f, 0.85f, 0.8f};
const Color kPathColor{1, 0.55f, 0.1f, 0.95f};
const Color kDefaultMaterial{0.75f, 0.75f, 0.75f, 1};
// The sky shader gives a view ray this far below the horizon (and lower) its flat ground colour;
// a little margin covers the rays between the sampled ones.
constexpr float kFlatSkyBelow = -0.25f - 0.02f;

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    return (h ^ v) * 1099511628211ull; // FNV-1a step over whole words
}
std::uint64_t bitsOf(float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// The inverse transpose of the model's 3x3 part, column by column as GL takes a mat3.
std::array<float, 9> normalMatrix(const Matrix4x4& model) {
    const Matrix4x4 inv = model.inverse();
    return {inv(0, 0), inv(0, 1), inv(0, 2), inv(1, 0), inv(1, 1),
            inv(1, 2), inv(2, 0), inv(2, 1), inv(2, 2)};
}

// Normals go through the inverse transpose, so non-uniform scales keep them perpendicular.
Vector3 transformNormal(const Matrix4x4& inverse, Vector3 n) {
    return Vector3{inverse(0, 0) * n.x + inverse(1, 0) * n.y + inverse(2, 0) * n.z,
                   inverse(0, 1) * n.x + inverse(1, 1) * n.y + inverse(2, 1) * n.z,
                   inverse(0, 2) * n.x + inverse(1, 2) * n.y + inverse(2, 2) * n.z}
        .normalized();
}

MeshData toMeshData(const PrimitiveGeometry& g) {
    return {g.positions, g.normals, {}, {}, g.indices};
}

// Authored meshes do not promise a winding: each triangle is also given facing the other way,
// with its normals turned round, so both sides show and are lit under back-face culling.
MeshData toMeshData(const Mesh& m) {
    const auto n = static_cast<unsigned>(m.vertices.size());
    MeshData d;
    d.positions = m.vertices;
    d.positions.insert(d.positions.end(), m.vertices.begin(), m.vertices.end());
    d.normals.resize(2 * static_cast<std::size_t>(n));
    for (unsigned i = 0; i < n; ++i) {
        const Vector3 normal = i < m.normals.size() ? m.normals[i] : Vector3::up;
        d.normals[i] = normal;
        d.normals[i + n] = -normal;
    }
    if (m.uv.size() == m.vertices.size()) {
        d.uvs = m.uv;
        d.uvs.insert(d.uvs.end(), m.uv.begin(), m.uv.end());
    }
    d.indices.reserve(m.triangles.size() * 2);
    for (std::size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
        const auto a = static_cast<unsigned>(m.triangles[i]);
        const auto b = static_cast<unsigned>(m.triangles[i + 1]);
        const auto c = static_cast<unsigned>(m.triangles[i + 2]);
        for (unsigned index : {a, b, c, c + n, b + n, a + n})
            d.indices.push_back(index);
    }
    return d;
}

// The share of the view's height, from the bottom, in which every view ray points so far down
// that the sky there is its flat ground colour (the clear colour): the sky pass can leave it out.
// Samples nine rays a row on 64 rows, bottom up.
float flatSkyShare(const Matrix4x4& inverseViewProjection) {
    constexpr int kRows = 64, kColumns = 9;
    for (int row = 0; row <= kRows; ++row) {
        const float y = -1 + 2 * static_cast<float>(row) / kRows;
        for (int c = 0; c < kColumns; ++c) {
            const float x = -1 + 2 * static_cast<float>(c) / (kColumns - 1);
            const Vector3 ray = inverseViewProjection.multiplyPoint({x, y, 1}) -
                                inverseViewProjection.multiplyPoint({x, y, -1});
            if (ray.normalized().y > kFlatSkyBelow)
                return static_cast<float>(std::max(row - 1, 0)) / kRows;
        }
    }
    return 1;
}

bool sameMatrix(const Matrix4x4& a, const Matrix4x4& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (a(r, c) != b(r, c)) return false;
    return true;
}

bool mirrors(const Matrix4x4& m) {
    const float det = m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
                      m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
                      m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
    return det < 0;
}

// Whether a material draws as its colour alone (no texture, no emission): the plain batch.
bool plainLook(const Material* material) {
    return !material || (material->mainTexture.name.empty() && material->emission.r <= 0 &&
                         material->emission.g <= 0 && material->emission.b <= 0);
}

// What the static set's signature takes of a material that is not plain: a change of its
// texture, tiling or emission rebuilds the batch (a switch lighting a lamp).
std::uint64_t lookBits(const Material& m) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : m.mainTexture.name)
        h = (h ^ c) * 1099511628211ull;
    h = mix(mix(h, bitsOf(m.mainTextureScale.x) | bitsOf(m.mainTextureScale.y) << 32),
            bitsOf(m.emission.r) | bitsOf(m.emission.g) << 32);
    return mix(h, bitsOf(m.emission.b));
}

// Texture coordinates in metres where a mesh has none: the point seen along the normal's main
// axis, so floors, walls and boxes of any size tile evenly.
Vector2 boxProjected(Vector3 p, Vector3 n) {
    const float ax = std::abs(n.x), ay = std::abs(n.y), az = std::abs(n.z);
    if (ax >= ay && ax >= az) return {p.z, p.y};
    if (ay >= az) return {p.x, p.z};
    return {p.x, p.y};
}

Vector3 emissionOf(const Material* m) {
    return m ? Vector3{m->emission.r, m->emission.g, m->emission.b} : Vector3::zero;
}

// A stable number from 0 to 1 for a name (a clip's), so each name gets a look of its own.
float seedOf(const std::string& name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name)
        h = (h ^ c) * 16777619u;
    return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

} // namespace

bool SceneRenderer::init(std::string& error) {
    lit_ = Shader("lit", shaders::kLit, error);
    if (lit_.valid()) shadow_ = Shader("shadow", shaders::kShadow, error);
    if (shadow_.valid()) sky_ = Shader("sky", shaders::kSky, error);
    if (sky_.valid()) surface_ = Shader("surface", shaders::kSurface, error);
    if (!surface_.valid()) return false;
    for (int i = 0; i < static_cast<int>(Primitive::Count); ++i)
        primitives_[i] = GpuMesh(toMeshData(buildPrimitive(static_cast<Primitive>(i))));
    glGenVertexArrays(1, &emptyVao_);
    copyImage_ = epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_copy_image");
    return useShadowQuality(ShadowQuality::High, error);
}

SceneRenderer::~SceneRenderer() {
    for (GLuint framebuffer : {shadowMap_.framebuffer, shadowMap_.staticFramebuffer})
        if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    for (GLuint texture : {shadowMap_.texture, shadowMap_.staticTexture})
        if (texture) glDeleteTextures(1, &texture);
    if (target_.framebuffer) glDeleteFramebuffers(1, &target_.framebuffer);
    if (target_.color) glDeleteTextures(1, &target_.color);
    if (target_.depth) glDeleteRenderbuffers(1, &target_.depth);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

bool SceneRenderer::useShadowQuality(ShadowQuality quality, std::string& error) {
    shadows_ = quality != ShadowQuality::Off;
    if (!shadows_) return true;
    const int size = quality == ShadowQuality::High ? kShadowMapHigh : kShadowMapLow;
    const bool filtered = quality == ShadowQuality::High;
    if (shadowMap_.texture && shadowMap_.size == size && shadowMap_.filtered == filtered)
        return true;
    if (!shadowMap_.texture) {
        glGenTextures(1, &shadowMap_.texture);
        glGenFramebuffers(1, &shadowMap_.framebuffer);
        glGenTextures(1, &shadowMap_.staticTexture);
        glGenFramebuffers(1, &shadowMap_.staticFramebuffer);
    }
    bool complete = true;
    for (auto [texture, framebuffer] : {std::pair{shadowMap_.texture, shadowMap_.framebuffer},
                                        {shadowMap_.staticTexture, shadowMap_.staticFramebuffer}}) {
        glBindTexture(GL_TEXTURE_2D, texture);
        // 16 bits cover the 60 m of light depth in 1 mm steps, well inside the comparison bias.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_FLOAT, nullptr);
        // Linear filtering of a depth comparison blends the four nearest results (2x2 PCF).
        const GLint filter = filtered ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shadowMap_.size = size;
    shadowMap_.filtered = filtered;
    shadowMap_.staticValid = false;
    if (!complete) {
        error = "the shadow map framebuffer is not supported by this OpenGL driver";
        return false;
    }
    return true;
}

bool SceneRenderer::useTarget(int width, int height) {
    if (target_.framebuffer && target_.width == width && target_.height == height) return true;
    if (!target_.framebuffer) {
        glGenFramebuffers(1, &target_.framebuffer);
        glGenTextures(1, &target_.color);
        glGenRenderbuffers(1, &target_.depth);
    }
    glBindTexture(GL_TEXTURE_2D, target_.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindRenderbuffer(GL_RENDERBUFFER, target_.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target_.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target_.depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    target_.width = width;
    target_.height = height;
    return complete;
}

std::uint32_t SceneRenderer::materialId(const void* material) {
    for (std::size_t i = 0; i < materials_.size(); ++i)
        if (materials_[i] == material) return static_cast<std::uint32_t>(i + 1);
    materials_.push_back(material);
    return static_cast<std::uint32_t>(materials_.size());
}

const GpuMesh* SceneRenderer::meshFor(const std::shared_ptr<Mesh>& mesh, int& primitive) {
    primitive = -1;
    if (!mesh) return nullptr;
    Primitive shape{};
    if (mesh->vertices.empty()) {
        if (!primitiveNamed(mesh->name(), shape)) return nullptr;
        primitive = static_cast<int>(shape);
        return &primitives_[primitive];
    }
    for (MeshSlot& slot : meshes_)
        if (slot.source.lock() == mesh) return &slot.gpu;
    // Meshes freed with their scene leave slots that a new mesh can take.
    std::erase_if(meshes_, [](const MeshSlot& s) { return s.source.expired(); });
    meshes_.push_back({mesh, GpuMesh(toMeshData(*mesh))});
    return &meshes_.back().gpu;
}

void SceneRenderer::collect() {
    items_.clear();
    lines_.clear();
    particles_.clear();
    nextStatics_.clear();
    std::uint64_t signature = 14695981039346656037ull;
    bodyParts_.clear();

    struct Walker {
        SceneRenderer& r;
        std::uint64_t& signature;
        void visit(Transform& t, bool moving, std::uint64_t stamp) {
            GameObject& go = t.gameObject();
            if (!go.activeSelf()) return;
            stamp = std::max(stamp, t.changeStamp());
            const auto* animator = go.getComponent<Animator>();
            if (animator && r.humanoids_.isCharacter(*animator))
                r.humanoids_.pose(*const_cast<Animator*>(animator), r.dt_, r.bodyParts_);
            moving = moving || animator || go.getComponent<Rigidbody>();
            if (const auto* line = go.getComponent<LineRenderer>();
                line && line->enabled() && line->positionCount() >= 2)
                r.lines_.push_back(line);
            if (const auto* effect = go.getComponent<ParticleSystem>();
                effect && effect->enabled() && effect->isEmitting())
                r.particles_.push_back(effect);
            const auto* renderer = go.getComponent<MeshRenderer>();
            const auto* filter = go.getComponent<MeshFilter>();
            if (renderer && renderer->enabled() && filter) {
                int primitive = -1;
                if (const GpuMesh* mesh = r.meshFor(filter->mesh, primitive)) {
                    const Material* material =
                        renderer->materials.empty() ? nullptr : renderer->materials[0].get();
                    const Color color = material ? material->color : kDefaultMaterial;
                    const auto* video = go.getComponent<VideoPlayer>();
                    if (video && !video->enabled()) video = nullptr;
                    if (!moving && !video && color.a >= 0.999f && !r.motion_.restless(&go, stamp)) {
                        const Matrix4x4 model = t.localToWorldMatrix();
                        r.nextStatics_.push_back({primitive, primitive < 0 ? filter->mesh : nullptr,
                                                  model, color, 0, material});
                        signature = mix(
                            mix(mix(mix(signature, reinterpret_cast<std::uintptr_t>(&go)), stamp),
                                reinterpret_cast<std::uintptr_t>(mesh)),
                            bitsOf(color.r) | bitsOf(color.g) << 32);
                        signature = mix(signature, bitsOf(color.b));
                        if (!plainLook(material)) signature = mix(signature, lookBits(*material));
                    } else {
                        // Drawn where the physics kit says it is this frame, between steps.
                        const Matrix4x4 model =
                            moving ? Physics::renderMatrix(t) : t.localToWorldMatrix();
                        const std::uint32_t id = video ? kVideoMaterial : r.materialId(material);
                        const bool transparent = !video && color.a < 0.999f;
                        r.items_.push_back(
                            {(transparent ? 1ull << 63 : 0) | std::uint64_t{id} << 32, mesh, model,
                             color, video, material});
                    }
                }
            }
            for (Transform* child : t.children())
                visit(*child, moving, stamp);
        }
    } walker{*this, signature};
    for (Scene* s : detail::scenesInFindOrder())
        for (GameObject* root : s->rootObjects())
            walker.visit(root->transform(), false, 0);
    humanoids_.endFrame();
    motion_.endFrame();

    for (const BodyPart& p : bodyParts_)
        items_.push_back(
            {std::uint64_t{kBodyMaterialBase + static_cast<std::uint32_t>(p.palette)} << 32,
             &primitives_[static_cast<int>(p.shape)], p.model, p.color, nullptr, nullptr});
    if (signature != staticSignature_) {
        std::swap(statics_, nextStatics_);
        staticSignature_ = signature;
        rebuildStaticBatch();
    }
}

void SceneRenderer::rebuildStaticBatch() {
    std::array<PrimitiveGeometry, static_cast<int>(Primitive::Count)> shapes;
    for (int i = 0; i < static_cast<int>(Primitive::Count); ++i)
        shapes[i] = buildPrimitive(static_cast<Primitive>(i));
    std::vector<MeshData> locals(statics_.size());
    for (std::size_t k = 0; k < statics_.size(); ++k) {
        StaticSource& s = statics_[k];
        locals[k] = s.primitive >= 0 ? toMeshData(shapes[s.primitive]) : toMeshData(*s.sceneMesh);
        s.top = -1e30f;
        for (Vector3 p : locals[k].positions)
            s.top = std::max(s.top, s.model.multiplyPoint3x4(p).y);
    }
    // Tall things first, floors last: seen from above, what stands up hides what lies below it,
    // so the floor under furniture and rugs fails the depth test instead of being shaded twice.
    std::vector<std::size_t> order(statics_.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        return statics_[a].top > statics_[b].top;
    });
    MeshData plain, casters;
    std::vector<MeshData> lookMeshes;
    staticLooks_.clear();
    staticRanges_.clear();
    for (std::size_t k : order) {
        const StaticSource& s = statics_[k];
        const MeshData& local = locals[k];
        const Matrix4x4 inverse = s.model.inverse();
        const bool mirrored = mirrors(s.model);
        // Textured and glowing shapes go into one mesh per texture and emission.
        const bool textured = s.material && !s.material->mainTexture.name.empty();
        MeshData* target = &plain;
        if (!plainLook(s.material)) {
            const GLuint texture = textured ? textures_.texture(s.material->mainTexture.name) : 0;
            const Color glow = s.material->emission;
            std::size_t look = 0;
            while (look < staticLooks_.size() && (staticLooks_[look].texture != texture ||
                                                  !(staticLooks_[look].emission == glow)))
                ++look;
            if (look == staticLooks_.size()) {
                staticLooks_.push_back({texture, glow, GpuMesh{}});
                lookMeshes.emplace_back();
            }
            target = &lookMeshes[look];
        }
        MeshData& batch = *target;
        const auto base = static_cast<unsigned>(batch.positions.size());
        for (std::size_t i = 0; i < local.positions.size(); ++i) {
            batch.positions.push_back(s.model.multiplyPoint3x4(local.positions[i]));
            batch.normals.push_back(transformNormal(
                inverse, i < local.normals.size() ? local.normals[i] : Vector3::up));
            batch.colors.push_back(s.color);
            if (!textured) continue;
            const Vector2 uv = i < local.uvs.size()
                                   ? local.uvs[i]
                                   : boxProjected(batch.positions.back(), batch.normals.back());
            const Vector2 scale = s.material->mainTextureScale;
            batch.uvs.push_back({uv.x * scale.x, uv.y * scale.y});
        }
        const auto firstIndex = batch.indices.size();
        for (std::size_t i = 0; i + 2 < local.indices.size(); i += 3) {
            // A mirroring transform turns the winding round; the batch keeps one winding.
            const unsigned a = local.indices[i], b = local.indices[i + 1], c = local.indices[i + 2];
            for (unsigned index : mirrored ? std::array{a, c, b} : std::array{a, b, c})
                batch.indices.push_back(base + index);
        }
        // Only the plain batch is drawn run by run; the looks' meshes are drawn whole.
        if (target == &plain)
            staticRanges_.push_back(
                {static_cast<std::uint32_t>(firstIndex),
                 static_cast<std::uint32_t>(batch.indices.size() - firstIndex),
                 boundsOf({batch.positions.begin() + base, batch.positions.end()}),
                 s.top <= kFlatOnTheGround});
        // Floors, rugs and lawns lie under everything: they only receive shadows.
        if (s.top <= kFlatOnTheGround) continue;
        const auto casterBase = static_cast<unsigned>(casters.positions.size());
        casters.positions.insert(casters.positions.end(), batch.positions.begin() + base,
                                 batch.positions.end());
        for (auto i = firstIndex; i < batch.indices.size(); ++i)
            casters.indices.push_back(batch.indices[i] - base + casterBase);
    }
    staticBatch_ = GpuMesh(plain);
    for (std::size_t i = 0; i < staticLooks_.size(); ++i)
        staticLooks_[i].mesh = GpuMesh(lookMeshes[i]);
    staticCasters_ = GpuMesh(casters);
    shadowMap_.staticValid = false;
}

void SceneRenderer::buildEffects(Vector3 eye, Quaternion look) {
    effects_.positions.clear();
    effects_.normals.clear();
    effects_.colors.clear();
    effects_.indices.clear();
    const auto quad = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color ca, Color cb) {
        const auto base = static_cast<unsigned>(effects_.positions.size());
        for (Vector3 p : {a, b, c, d})
            effects_.positions.push_back(p);
        for (Color col : {ca, ca, cb, cb})
            effects_.colors.push_back(col);
        for (unsigned i : {0u, 1u, 2u, 0u, 2u, 3u})
            effects_.indices.push_back(base + i);
    };
    for (const LineRenderer* line : lines_) {
        const Material* material = line->material().get();
        Color tint = material ? material->color : Color::white;
        if (material && material->hasFloat("_Alpha")) tint.a *= material->getFloat("_Alpha");
        const int n = line->positionCount();
        const Vector3 planeNormal = line->transform().rotation() * Vector3::forward;
        for (int i = 0; i + 1 < n; ++i) {
            const Vector3 p0 = line->worldPosition(i), p1 = line->worldPosition(i + 1);
            const Vector3 along = (p1 - p0).normalized();
            const Vector3 facing = line->alignment == LineAlignment::View
                                       ? (eye - (p0 + p1) * 0.5f).normalized()
                                       : planeNormal;
            const Vector3 side = Vector3::cross(along, facing).normalized();
            const float f0 = static_cast<float>(i) / static_cast<float>(n - 1);
            const float f1 = static_cast<float>(i + 1) / static_cast<float>(n - 1);
            const Vector3 s0 = side * (line->widthAt(f0) * 0.5f),
                          s1 = side * (line->widthAt(f1) * 0.5f);
            quad(p0 - s0, p0 + s0, p1 + s1, p1 - s1, line->colorAt(f0) * tint,
                 line->colorAt(f1) * tint);
        }
    }
    const Vector3 right = look * Vector3::right, up = look * Vector3::up;
    for (const ParticleSystem* effect : particles_) {
        // Particles are worked out from the effect's clock, not simulated: particle k was born
        // k / rate seconds ago and flies from the emitter along a direction of its own.
        const float rate = std::max(effect->rateOverTime, 0.f);
        const float life = std::max(effect->startLifetime, 0.01f);
        const float now = effect->time();
        const Transform& t = effect->transform();
        const Vector3 origin = t.position();
        const Quaternion rotation = t.rotation();
        const int count = std::min(kMaxParticles, static_cast<int>(rate * life) + 1);
        const float half = effect->startSize * 0.5f;
        for (int k = 0; k < count && rate > 0; ++k) {
            const float born = std::floor(now * rate) - static_cast<float>(k);
            if (born < 0) break;
            const float age = now - born / rate;
            if (age < 0 || age > life) continue;
            // A well-mixed hash of the particle's number, so neighbours fly apart.
            auto seed = static_cast<std::uint32_t>(born) + 0x9e3779b9u;
            const auto next = [&seed] {
                seed ^= seed >> 16;
                seed *= 0x7feb352du;
                seed ^= seed >> 15;
                seed *= 0x846ca68bu;
                seed ^= seed >> 16;
                return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) - 0.5f;
            };
            const Vector3 dir = rotation * Vector3{next(), 1, next()}.normalized();
            const Vector3 p = origin + dir * (effect->startSpeed * age);
            Color c = effect->startColor;
            c.a *= 1 - age / life;
            quad(p - right * half - up * half, p - right * half + up * half,
                 p + right * half + up * half, p + right * half - up * half, c, c);
        }
    }
    if (navigationOverlay_) buildNavigationOverlay(eye);
    effectsMesh_.update(effects_);
}

void SceneRenderer::buildNavigationOverlay(Vector3 eye) {
    const auto add = [this](std::initializer_list<Vector3> corners, Color color) {
        const auto base = static_cast<unsigned>(effects_.positions.size());
        for (Vector3 p : corners) {
            effects_.positions.push_back(p);
            effects_.colors.push_back(color);
        }
        for (unsigned i = 1; i + 1 < corners.size(); ++i)
            for (unsigned index : {0u, i, i + 1})
                effects_.indices.push_back(base + index);
    };
    const Vector3 lift{0, kOverlayLift, 0};
    const auto segment = [&](Vector3 p0, Vector3 p1, float width, Color color) {
        const Vector3 along = p1 - p0;
        if (along.sqrMagnitude() < 1e-8f) return;
        const Vector3 side =
            Vector3::cross(along, (eye - (p0 + p1) * 0.5f)).normalized() * (width * 0.5f);
        add({p0 - side, p0 + side, p1 + side, p1 - side}, color);
    };
    const std::vector<Vector3> triangles = navdebug::meshTriangles();
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Vector3 a = triangles[i] + lift, b = triangles[i + 1] + lift,
                      c = triangles[i + 2] + lift;
        add({a, b, c}, kNavMeshColor);
        segment(a, b, kPathWidth * 0.25f, kNavEdgeColor);
        segment(b, c, kPathWidth * 0.25f, kNavEdgeColor);
        segment(c, a, kPathWidth * 0.25f, kNavEdgeColor);
    }
    for (const navdebug::AgentPath& path : navdebug::agentPaths()) {
        Vector3 from = path.position + lift * 2;
        for (Vector3 corner : path.corners) {
            segment(from, corner + lift * 2, kPathWidth, kPathColor);
            from = corner + lift * 2;
        }
    }
}

void SceneRenderer::drawStaticShadows(const Matrix4x4& lightViewProjection) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowMap_.staticFramebuffer);
    glViewport(0, 0, shadowMap_.size, shadowMap_.size);
    applyPipeline(Pipeline::Shadow);
    glClear(GL_DEPTH_BUFFER_BIT);
    shadow_.use();
    Shader::set(shadow_.uniform("uLightViewProjection"), lightViewProjection);
    Shader::set(shadow_.uniform("uModel"), Matrix4x4::identity);
    staticCasters_.draw();
    ++drawCalls_;
    shadowMap_.staticLightViewProjection = lightViewProjection;
    shadowMap_.staticValid = true;
}

void SceneRenderer::drawShadows(const Matrix4x4& lightViewProjection, const Frustum& view) {
    // The static casters are drawn again only when the light box moves (the view crossed into
    // another cell, the sun turned) or the static batch changed; each frame copies them.
    if (!shadowMap_.staticValid ||
        !sameMatrix(shadowMap_.staticLightViewProjection, lightViewProjection))
        drawStaticShadows(lightViewProjection);
    // A plain copy where the driver has one (a software rasteriser copies memory); else a blit,
    // which it may run as a full-screen pass.
    if (copyImage_) {
        glCopyImageSubData(shadowMap_.staticTexture, GL_TEXTURE_2D, 0, 0, 0, 0, shadowMap_.texture,
                           GL_TEXTURE_2D, 0, 0, 0, 0, shadowMap_.size, shadowMap_.size, 1);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, shadowMap_.staticFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowMap_.framebuffer);
        glBlitFramebuffer(0, 0, shadowMap_.size, shadowMap_.size, 0, 0, shadowMap_.size,
                          shadowMap_.size, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowMap_.framebuffer);
    glViewport(0, 0, shadowMap_.size, shadowMap_.size);
    applyPipeline(Pipeline::Shadow);
    shadow_.use();
    Shader::set(shadow_.uniform("uLightViewProjection"), lightViewProjection);
    const GLint model = shadow_.uniform("uModel");
    const Frustum lightBox = frustumOf(lightViewProjection);
    // A caster whose shadow falls outside the view changes no pixel seen (a character in another
    // room): a filtered lookup reads one texel round its point, so the shadow is widened by two.
    const Vector3 shadowLength = -light_.towardsSun * kShadowDepth;
    const float margin = 4 * kShadowHalfExtent / static_cast<float>(shadowMap_.size);
    for (const DrawItem& item : items_) {
        if (item.key >> 63) continue; // see-through things cast no shadow
        if (outside(lightBox, item.model, item.mesh->bounds()) ||
            shadowOutside(view, item.model, item.mesh->bounds(), shadowLength, margin))
            continue;
        setMirrored(mirrors(item.model));
        Shader::set(model, item.model);
        item.mesh->draw();
        ++drawCalls_;
    }
}

void SceneRenderer::drawVideo(const DrawItem& item, const Matrix4x4& viewProjection) {
    surface_.use();
    Shader::set(surface_.uniform("uViewProjection"), viewProjection);
    Shader::set(surface_.uniform("uModel"), item.model);
    const auto n = normalMatrix(item.model);
    glUniformMatrix3fv(surface_.uniform("uNormalMatrix"), 1, GL_FALSE, n.data());
    Shader::set(surface_.uniform("uLightDirection"), light_.towardsSun);
    Shader::set(surface_.uniform("uLightColor"), light_.sunColor);
    Shader::set(surface_.uniform("uSkyAmbient"), light_.skyAmbient);
    Shader::set(surface_.uniform("uGroundAmbient"), light_.groundAmbient);
    const std::string& clip = item.video->clip.name;
    Shader::set(surface_.uniform("uSeed"), seedOf(clip));
    Shader::set(surface_.uniform("uHasClip"), clip.empty() ? 0.f : 1.f);
    Shader::set(surface_.uniform("uTime"), static_cast<float>(std::fmod(clock_, 3600.0)));
    setMirrored(mirrors(item.model));
    item.mesh->draw();
    ++drawCalls_;
    lit_.use();
}

void SceneRenderer::drawItems(const Matrix4x4& viewProjection, const Matrix4x4& lightViewProjection,
                              Vector3 eye) {
    lit_.use();
    Shader::set(lit_.uniform("uViewProjection"), viewProjection);
    Shader::set(lit_.uniform("uLightViewProjection"), lightViewProjection);
    Shader::set(lit_.uniform("uLightDirection"), light_.towardsSun);
    Shader::set(lit_.uniform("uLightColor"), light_.sunColor);
    Shader::set(lit_.uniform("uSkyAmbient"), light_.skyAmbient);
    Shader::set(lit_.uniform("uGroundAmbient"), light_.groundAmbient);
    Shader::set(lit_.uniform("uCameraPosition"), eye);
    Shader::set(lit_.uniform("uFogColor"), light_.horizon);
    Shader::set(lit_.uniform("uFogStart"), light_.fogStart);
    Shader::set(lit_.uniform("uFogEnd"), light_.fogEnd);
    Shader::set(lit_.uniform("uShadows"), shadows_ ? 1.f : 0.f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowMap_.texture);
    Shader::set(lit_.uniform("uShadowMap"), 0);
    const GLint model = lit_.uniform("uModel");
    const GLint normals = lit_.uniform("uNormalMatrix");
    const GLint tint = lit_.uniform("uTint");
    const auto setModel = [&](const Matrix4x4& m) {
        Shader::set(model, m);
        const auto n = normalMatrix(m);
        glUniformMatrix3fv(normals, 1, GL_FALSE, n.data());
        setMirrored(mirrors(m));
    };

    // The plain look (no texture, no emission) is what every pass but these leaves set.
    Shader::set(lit_.uniform("uTexture"), 1);
    const GLint textured = lit_.uniform("uTextured");
    const GLint emission = lit_.uniform("uEmission");
    const GLint textureScale = lit_.uniform("uTextureScale");
    const GLint projectUv = lit_.uniform("uProjectUv");
    const GLint objectScale = lit_.uniform("uObjectScale");
    // Untextured draws unbind the texture: a software rasteriser builds its shader per bound
    // texture state, and with none bound it leaves the (skipped) lookup out for every pixel.
    const auto setLook = [&](GLuint texture, Vector3 glow) {
        Shader::set(textured, texture ? 1.f : 0.f);
        Shader::set(emission, glow);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, texture);
        glActiveTexture(GL_TEXTURE0);
    };
    const auto setItemLook = [&](const DrawItem& item) {
        const Material* m = item.material;
        const bool hasTexture = m && !m->mainTexture.name.empty();
        setLook(hasTexture ? textures_.texture(m->mainTexture.name) : 0, emissionOf(m));
        if (!hasTexture) return;
        // Meshes with their own coordinates use them; the rest are projected on the object.
        glUniform2f(textureScale, m->mainTextureScale.x, m->mainTextureScale.y);
        Shader::set(projectUv, item.mesh->hasUvs() ? 0.f : 1.f);
        Shader::set(objectScale, Vector3{item.model.multiplyVector(Vector3::right).magnitude(),
                                         item.model.multiplyVector(Vector3::up).magnitude(),
                                         item.model.multiplyVector(Vector3::forward).magnitude()});
    };

    applyPipeline(Pipeline::Opaque);
    setModel(Matrix4x4::identity);
    Shader::set(tint, Color::white);
    // What lies outside the view would be clipped whole: its vertices need not be shaded.
    const Frustum view = frustumOf(viewProjection);
    staticBatch_.draw(staticOrder_.order(staticRanges_, view, eye));
    ++drawCalls_;
    glUniform2f(textureScale, 1, 1); // the static looks carry their tiling in their coordinates
    Shader::set(projectUv, 0.f);
    for (const StaticLook& look : staticLooks_) {
        setLook(look.texture, {look.emission.r, look.emission.g, look.emission.b});
        look.mesh.draw();
        ++drawCalls_;
    }
    if (!staticLooks_.empty()) setLook(0, Vector3::zero);
    const Material* shownLook = nullptr; // null: the plain look is set
    bool blending = false;
    const auto skyThenBlend = [&] {
        // The sky goes behind the opaque scene, so only the pixels it shows are shaded.
        drawSky(viewProjection);
        lit_.use();
        applyPipeline(Pipeline::Transparent);
        blending = true;
    };
    for (const DrawItem& item : items_) {
        if ((item.key >> 63) && !blending) skyThenBlend();
        if (outside(view, item.model, item.mesh->bounds())) continue;
        if (item.video) {
            drawVideo(item, viewProjection);
            continue;
        }
        setModel(item.model);
        Shader::set(tint, item.color);
        const Material* look = plainLook(item.material) ? nullptr : item.material;
        if (look)
            setItemLook(item); // the tiling follows each item's own scale
        else if (shownLook)
            setLook(0, Vector3::zero);
        shownLook = look;
        item.mesh->draw();
        ++drawCalls_;
    }
    if (shownLook) setLook(0, Vector3::zero);
    if (!blending) skyThenBlend();
    if (!effectsMesh_.empty()) {
        Shader::set(lit_.uniform("uUnlit"), 1.f);
        setModel(Matrix4x4::identity);
        Shader::set(tint, Color::white);
        effectsMesh_.draw();
        ++drawCalls_;
        Shader::set(lit_.uniform("uUnlit"), 0.f);
    }
}

void SceneRenderer::drawSky(const Matrix4x4& viewProjection) {
    const Matrix4x4 inverse = viewProjection.inverse();
    const auto flatRows = static_cast<int>(flatSkyShare(inverse) * static_cast<float>(viewHeight_));
    if (flatRows >= viewHeight_) return;
    applyPipeline(Pipeline::Sky);
    // Only the rows where the sky is more than the clear colour: a software rasteriser tests the
    // depth of every pixel the full-screen triangle covers.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, flatRows, viewWidth_, viewHeight_ - flatRows);
    sky_.use();
    Shader::set(sky_.uniform("uInverseViewProjection"), inverse);
    Shader::set(sky_.uniform("uZenithColor"), light_.zenith);
    Shader::set(sky_.uniform("uHorizonColor"), light_.horizon);
    Shader::set(sky_.uniform("uGroundColor"), light_.belowHorizon);
    Shader::set(sky_.uniform("uLightDirection"), light_.towardsSun);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
}

Matrix4x4 SceneRenderer::shadowViewProjection(Vector3 eye, Vector3 forward) const {
    // The light looks down at the area ahead of the eye, its box moved in whole cells of about
    // 2 m (whole texels, so edges do not crawl): between moves the static casters' depth is kept.
    const Vector3 focus = eye + Vector3{forward.x, 0, forward.z}.normalized() * kFocusDistance;
    const Quaternion lightRotation = Quaternion::lookRotation(-light_.towardsSun);
    const float texel = 2 * kShadowHalfExtent / static_cast<float>(shadowMap_.size);
    const float cell = texel * std::round(kShadowCell / texel);
    Vector3 focusInLight = lightRotation.inverse() * focus;
    focusInLight.x = (std::floor(focusInLight.x / cell) + 0.5f) * cell;
    focusInLight.y = (std::floor(focusInLight.y / cell) + 0.5f) * cell;
    focusInLight.z = (std::floor(focusInLight.z / cell) + 0.5f) * cell;
    const Vector3 lightEye = lightRotation * (focusInLight - Vector3{0, 0, kShadowDepth / 2});
    return orthographic(kShadowHalfExtent, 0, kShadowDepth) * viewMatrix(lightEye, lightRotation);
}

bool SceneRenderer::render(int width, int height, float dt, const DisplayOptions& options) {
    drawCalls_ = 0;
    dt_ = dt;
    clock_ += dt;
    Camera* camera = Camera::main();
    if (!camera || width <= 0 || height <= 0) {
        humanoids_.endFrame();
        return false;
    }
    std::string error;
    if (!useShadowQuality(options.shadows, error)) shadows_ = false;
    const Lighting* lighting = hasEngine() ? engine().findService<Lighting>() : nullptr;
    light_ = lightingFrom(lighting ? lighting->skybox.get() : nullptr);
    collect();

    // A brain that places the camera on the physics step has it drawn between its last two step
    // poses by the bodies' blend, so the view moves as smoothly as the player it follows.
    const Transform& ct = camera->gameObject().transform();
    CameraBrain::Pose drawn{ct.position(), ct.rotation()};
    if (const auto* brain = camera->getComponent<CameraBrain>(); brain && brain->enabled())
        drawn = brain->drawnPose(Physics::renderBlend());
    const Vector3 eye = drawn.position;
    const Quaternion look = drawn.rotation;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const float nearPlane = std::max(camera->nearClipPlane, 0.01f);
    const float farPlane = std::max(camera->farClipPlane, nearPlane + 1);
    const Matrix4x4 view = viewMatrix(eye, look);
    const Matrix4x4 projection =
        perspective(std::clamp(camera->fieldOfView, 1.f, 179.f), aspect, nearPlane, farPlane);
    const Matrix4x4 viewProjection = projection * view;

    // Sort: opaque by material then near to far; see-through ones far to near after them.
    const Vector3 forward = look * Vector3::forward;
    for (DrawItem& item : items_) {
        const float depth =
            std::clamp(Vector3::dot(item.model.getPosition() - eye, forward), 0.f, 65535.f);
        const auto bits = static_cast<std::uint64_t>(depth * 64) & 0xffffffu;
        item.key = (item.key & ~0xffffffffull) | ((item.key >> 63) ? 0xffffffu - bits : bits);
    }
    std::sort(items_.begin(), items_.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.key < b.key; });

    const Matrix4x4 lightViewProjection = shadowViewProjection(eye, forward);
    if (shadows_) drawShadows(lightViewProjection, frustumOf(viewProjection));
    buildEffects(eye, look);

    // Below full scale the 3D view goes into a smaller target, scaled up to the window after.
    const int scale = std::clamp(options.renderScalePercent, 50, 100);
    const int sceneWidth = std::max(1, width * scale / 100);
    const int sceneHeight = std::max(1, height * scale / 100);
    const bool scaled = scale < 100 && useTarget(sceneWidth, sceneHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, scaled ? target_.framebuffer : 0);
    viewWidth_ = scaled ? sceneWidth : width;
    viewHeight_ = scaled ? sceneHeight : height;
    glViewport(0, 0, viewWidth_, viewHeight_);
    applyPipeline(Pipeline::Opaque);
    // In the sky's colour below the horizon, where the sky pass leaves the rows out; colour too
    // where the sky covers it: a tiled rasteriser then starts each tile fresh.
    glClearColor(light_.belowHorizon.x, light_.belowHorizon.y, light_.belowHorizon.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawItems(viewProjection, lightViewProjection, eye);
    glBindVertexArray(0);
    if (scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, width, height);
    return true;
}

} // namespace platform::desktop
