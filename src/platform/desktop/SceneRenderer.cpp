#include "platform/desktop/SceneRenderer.h"

#include "platform/animation/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/core/Find.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/desktop/LitShader.h"
#include "platform/desktop/Pipeline.h"
#include "platform/desktop/ShadowShader.h"
#include "platform/desktop/SkyShader.h"
#include "platform/desktop/ViewMath.h"
#include "platform/physics/Rigidbody.h"
#include "platform/rendering/LineRenderer.h"
#include "platform/rendering/MeshFilter.h"
#include "platform/rendering/MeshRenderer.h"
#include "platform/rendering/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::desktop {
namespace {

constexpr int kShadowMapSize = 1024;      // texels across the shadowed area: 1.8 cm each
constexpr float kShadowHalfExtent = 9;    // metres round the view's focus that get shadows
constexpr float kShadowDepth = 60;        // metres of light depth covered
constexpr float kFocusDistance = 6;       // metres ahead of the eye the shadowed area centres on
constexpr int kMaxParticles = 256;        // per effect: a trail marker's sparkle, not a storm
constexpr float kFlatOnTheGround = 0.05f; // metres: static shapes this low cast no shadow
constexpr std::uint32_t kBodyMaterialBase = 1u << 20; // sort ids of the characters' palette

// The daylight of the house: a warm sun from high up, a pale blue sky.
const Vector3 kTowardsLight = Vector3{-0.45f, 0.8f, -0.4f}.normalized();
constexpr Vector3 kLightColor{0.78f, 0.74f, 0.66f};
constexpr Vector3 kSkyAmbient{0.46f, 0.5f, 0.58f};
constexpr Vector3 kGroundAmbient{0.27f, 0.25f, 0.23f};
constexpr Vector3 kZenith{0.32f, 0.55f, 0.86f};
constexpr Vector3 kHorizon{0.78f, 0.86f, 0.94f};
constexpr Vector3 kGround{0.5f, 0.55f, 0.45f};
constexpr float kFogStart = 25;
constexpr float kFogEnd = 120;
const Color kDefaultMaterial{0.75f, 0.75f, 0.75f, 1};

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
    return {g.positions, g.normals, {}, g.indices};
}

MeshData toMeshData(const Mesh& m) {
    MeshData d{m.vertices, m.normals, {}, {}};
    d.indices.assign(m.triangles.begin(), m.triangles.end());
    return d;
}

} // namespace

bool SceneRenderer::init(std::string& error) {
    lit_ = Shader("lit", shaders::kLit, error);
    if (lit_.valid()) shadow_ = Shader("shadow", shaders::kShadow, error);
    if (shadow_.valid()) sky_ = Shader("sky", shaders::kSky, error);
    if (!sky_.valid()) return false;
    for (int i = 0; i < static_cast<int>(Primitive::Count); ++i)
        primitives_[i] = GpuMesh(toMeshData(buildPrimitive(static_cast<Primitive>(i))));

    glGenTextures(1, &shadowMap_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    // 16 bits cover the 60 m of light depth in 1 mm steps, well inside the comparison bias.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        error = "the shadow map framebuffer is not supported by this OpenGL driver";
        return false;
    }
    glGenVertexArrays(1, &emptyVao_);
    return true;
}

SceneRenderer::~SceneRenderer() {
    if (shadowFramebuffer_) glDeleteFramebuffers(1, &shadowFramebuffer_);
    if (shadowMap_) glDeleteTextures(1, &shadowMap_);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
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
    std::vector<StaticSource> statics;
    std::uint64_t signature = 14695981039346656037ull;
    bodyParts_.clear();

    struct Walker {
        SceneRenderer& r;
        std::vector<StaticSource>& statics;
        std::uint64_t& signature;
        void visit(Transform& t, bool moving, std::uint64_t stamp) {
            GameObject& go = t.gameObject();
            if (!go.activeSelf()) return;
            stamp = std::max(stamp, t.changeStamp());
            const auto* animator = go.getComponent<Animator>();
            if (animator && animator->enabled() && animator->runtimeAnimatorController)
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
                    const Matrix4x4 model = t.localToWorldMatrix();
                    if (!moving && color.a >= 0.999f) {
                        statics.push_back({mesh, primitive, primitive < 0 ? filter->mesh : nullptr,
                                           model, color});
                        signature = mix(
                            mix(mix(mix(signature, reinterpret_cast<std::uintptr_t>(&go)), stamp),
                                reinterpret_cast<std::uintptr_t>(mesh)),
                            bitsOf(color.r) | bitsOf(color.g) << 32);
                        signature = mix(signature, bitsOf(color.b));
                    } else {
                        const std::uint32_t id = r.materialId(material);
                        const bool transparent = color.a < 0.999f;
                        r.items_.push_back(
                            {(transparent ? 1ull << 63 : 0) | std::uint64_t{id} << 32, mesh, model,
                             color});
                    }
                }
            }
            for (Transform* child : t.children())
                visit(*child, moving, stamp);
        }
    } walker{*this, statics, signature};
    for (Scene* s : detail::scenesInFindOrder())
        for (GameObject* root : s->rootObjects())
            walker.visit(root->transform(), false, 0);
    humanoids_.endFrame();

    for (const BodyPart& p : bodyParts_)
        items_.push_back(
            {std::uint64_t{kBodyMaterialBase + static_cast<std::uint32_t>(p.palette)} << 32,
             &primitives_[static_cast<int>(p.shape)], p.model, p.color});
    if (signature != staticSignature_) {
        statics_ = std::move(statics);
        staticSignature_ = signature;
        rebuildStaticBatch();
    }
}

void SceneRenderer::rebuildStaticBatch() {
    MeshData batch, casters;
    std::array<PrimitiveGeometry, static_cast<int>(Primitive::Count)> shapes;
    for (int i = 0; i < static_cast<int>(Primitive::Count); ++i)
        shapes[i] = buildPrimitive(static_cast<Primitive>(i));
    for (const StaticSource& s : statics_) {
        const MeshData local =
            s.primitive >= 0 ? toMeshData(shapes[s.primitive]) : toMeshData(*s.sceneMesh);
        const Matrix4x4 inverse = s.model.inverse();
        const auto base = static_cast<unsigned>(batch.positions.size());
        float top = -1e30f;
        for (std::size_t i = 0; i < local.positions.size(); ++i) {
            const Vector3 p = s.model.multiplyPoint3x4(local.positions[i]);
            top = std::max(top, p.y);
            batch.positions.push_back(p);
            batch.normals.push_back(transformNormal(
                inverse, i < local.normals.size() ? local.normals[i] : Vector3::up));
            batch.colors.push_back(s.color);
        }
        for (unsigned index : local.indices)
            batch.indices.push_back(base + index);
        // Floors, rugs and lawns lie under everything: they only receive shadows.
        if (top <= kFlatOnTheGround) continue;
        const auto casterBase = static_cast<unsigned>(casters.positions.size());
        casters.positions.insert(casters.positions.end(), batch.positions.begin() + base,
                                 batch.positions.end());
        for (unsigned index : local.indices)
            casters.indices.push_back(casterBase + index);
    }
    staticBatch_ = GpuMesh(batch);
    staticCasters_ = GpuMesh(casters);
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
    effectsMesh_.update(effects_);
}

void SceneRenderer::drawShadows(const Matrix4x4& lightViewProjection) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    applyPipeline(Pipeline::Shadow);
    glClear(GL_DEPTH_BUFFER_BIT);
    shadow_.use();
    Shader::set(shadow_.uniform("uLightViewProjection"), lightViewProjection);
    const GLint model = shadow_.uniform("uModel");
    Shader::set(model, Matrix4x4::identity);
    staticCasters_.draw();
    ++drawCalls_;
    for (const DrawItem& item : items_) {
        if (item.key >> 63) continue; // see-through things cast no shadow
        Shader::set(model, item.model);
        item.mesh->draw();
        ++drawCalls_;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneRenderer::drawItems(const Matrix4x4& viewProjection, const Matrix4x4& lightViewProjection,
                              Vector3 eye) {
    lit_.use();
    Shader::set(lit_.uniform("uViewProjection"), viewProjection);
    Shader::set(lit_.uniform("uLightViewProjection"), lightViewProjection);
    Shader::set(lit_.uniform("uLightDirection"), kTowardsLight);
    Shader::set(lit_.uniform("uLightColor"), kLightColor);
    Shader::set(lit_.uniform("uSkyAmbient"), kSkyAmbient);
    Shader::set(lit_.uniform("uGroundAmbient"), kGroundAmbient);
    Shader::set(lit_.uniform("uCameraPosition"), eye);
    Shader::set(lit_.uniform("uFogColor"), kHorizon);
    Shader::set(lit_.uniform("uFogStart"), kFogStart);
    Shader::set(lit_.uniform("uFogEnd"), kFogEnd);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    Shader::set(lit_.uniform("uShadowMap"), 0);
    const GLint model = lit_.uniform("uModel");
    const GLint normals = lit_.uniform("uNormalMatrix");
    const GLint tint = lit_.uniform("uTint");
    const auto setModel = [&](const Matrix4x4& m) {
        Shader::set(model, m);
        const auto n = normalMatrix(m);
        glUniformMatrix3fv(normals, 1, GL_FALSE, n.data());
    };

    applyPipeline(Pipeline::Opaque);
    setModel(Matrix4x4::identity);
    Shader::set(tint, Color::white);
    staticBatch_.draw();
    ++drawCalls_;
    bool blending = false;
    for (const DrawItem& item : items_) {
        if ((item.key >> 63) && !blending) {
            // The sky goes behind the opaque scene, so only the pixels it shows are shaded.
            drawSky(viewProjection);
            lit_.use();
            applyPipeline(Pipeline::Transparent);
            blending = true;
        }
        setModel(item.model);
        Shader::set(tint, item.color);
        item.mesh->draw();
        ++drawCalls_;
    }
    if (!blending) {
        drawSky(viewProjection);
        lit_.use();
        applyPipeline(Pipeline::Transparent);
    }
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
    applyPipeline(Pipeline::Sky);
    sky_.use();
    Shader::set(sky_.uniform("uInverseViewProjection"), viewProjection.inverse());
    Shader::set(sky_.uniform("uZenithColor"), kZenith);
    Shader::set(sky_.uniform("uHorizonColor"), kHorizon);
    Shader::set(sky_.uniform("uGroundColor"), kGround);
    Shader::set(sky_.uniform("uLightDirection"), kTowardsLight);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
}

bool SceneRenderer::render(int width, int height, float dt) {
    drawCalls_ = 0;
    dt_ = dt;
    Camera* camera = Camera::main();
    if (!camera || width <= 0 || height <= 0) {
        humanoids_.endFrame();
        return false;
    }
    collect();

    const Transform& ct = camera->gameObject().transform();
    const Vector3 eye = ct.position();
    const Quaternion look = ct.rotation();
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

    // The light looks down at the area ahead of the eye, snapped to whole shadow texels so the
    // edges do not crawl as the camera moves.
    const Vector3 focus = eye + Vector3{forward.x, 0, forward.z}.normalized() * kFocusDistance;
    const Quaternion lightRotation = Quaternion::lookRotation(-kTowardsLight);
    const float texel = 2 * kShadowHalfExtent / kShadowMapSize;
    Vector3 focusInLight = lightRotation.inverse() * focus;
    focusInLight.x = std::floor(focusInLight.x / texel) * texel;
    focusInLight.y = std::floor(focusInLight.y / texel) * texel;
    const Vector3 lightEye = lightRotation * (focusInLight - Vector3{0, 0, kShadowDepth / 2});
    const Matrix4x4 lightViewProjection =
        orthographic(kShadowHalfExtent, 0, kShadowDepth) * viewMatrix(lightEye, lightRotation);
    drawShadows(lightViewProjection);
    buildEffects(eye, look);

    glViewport(0, 0, width, height);
    applyPipeline(Pipeline::Opaque);
    // Colour too, though the sky covers it: a tiled rasteriser then starts each tile fresh
    // instead of loading last frame's pixels.
    glClearColor(kHorizon.x, kHorizon.y, kHorizon.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawItems(viewProjection, lightViewProjection, eye);
    glBindVertexArray(0);
    return true;
}

} // namespace platform::desktop
