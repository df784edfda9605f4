#include "character/Grounder.h"

#include "character/ASMethods.h"
#include "platform/core/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"

#include <cmath>
#include <map>

namespace AS {

using platform::Quaternion;
using platform::Vector3;

bool Grounder::Grounded(platform::Transform& m_Transform, float m_GroundCheckDistance,
                        float m_GroundCheckDistanceOffset, platform::LayerMask GroundMask) const {
    const Vector3 p = m_Transform.position();
    const float length = m_GroundCheckDistance + m_GroundCheckDistanceOffset;
    const Vector3 base{p.x, p.y + m_GroundCheckDistance, p.z};
    const Quaternion rotation = m_Transform.rotation();

    // The current height is one sample of the average, so the height eases in over calls.
    float heightSum = p.y;
    Vector3 normalSum;
    bool hit = false;
    for (const Vector3& offset : GroundCheckOffset) {
        const Vector3 origin = base + rotation * offset;
        if (auto h = platform::Physics::raycast(origin, Vector3::down, length, GroundMask,
                                                platform::QueryTriggerInteraction::Ignore)) {
            heightSum += h->point.y;
            normalSum += h->normal;
            hit = true;
        } else {
            heightSum += p.y;
        }
    }
    if (!hit) return false;

    const float dt = platform::Time::deltaTime();
    const auto rays = static_cast<float>(GroundCheckOffset.size());
    const float target = heightSum / (rays + 1);
    const Vector3 now = m_Transform.position();
    m_Transform.setPosition({now.x, ASMethods::Damp(now.y, target, PositionSpeed, dt), now.z});

    const Vector3 normal = normalSum / rays;
    if (HandleRotation) {
        const Quaternion current = m_Transform.rotation();
        const Quaternion tilted = Quaternion::fromToRotation(m_Transform.up(), normal) * current;
        m_Transform.setRotation(Quaternion::slerp(current, tilted, dt * RotationSpeed));
    }
    return true;
}

void reflect(platform::StructFields<Grounder>& fields) {
    fields.field("HandleRotation", &Grounder::HandleRotation)
        .field("PositionSpeed", &Grounder::PositionSpeed)
        .field("RotationSpeed", &Grounder::RotationSpeed)
        .field("GroundCheckOffset", &Grounder::GroundCheckOffset)
        .field("Debuging", &Grounder::Debuging);
}

namespace {

// Reading context of a grounder file: located errors, no object references.
class GrounderReadContext final : public platform::ReadContext {
public:
    GrounderReadContext(platform::AssetDatabase& assets, std::string display)
        : assets_(assets), display_(std::move(display)) {}

private:
    void deferRef(PendingRef ref) override {
        errorAt(ref.pointer, "a grounder asset cannot refer to scene objects");
    }
    bool assetExists(std::string_view path, std::string_view) override {
        return assets_.exists(path);
    }
    std::string fileName() const override { return display_; }

    platform::AssetDatabase& assets_;
    std::string display_;
};

bool insideAssets(std::string_view path) {
    return !path.empty() && path.front() != '/' && path.find("..") == std::string_view::npos;
}

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

void checkSpeed(platform::ReadContext& ctx, const char* key, float value) {
    if (std::isfinite(value) && value >= 0) return;
    platform::ReadContext::Scope s(ctx, key);
    ctx.error("must be a rate per second of 0 or more");
}

void checkOffsets(platform::ReadContext& ctx, const std::vector<Vector3>& offsets) {
    platform::ReadContext::Scope s(ctx, "GroundCheckOffset");
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const Vector3 o = offsets[i];
        if (std::isfinite(o.x) && std::isfinite(o.y) && std::isfinite(o.z)) continue;
        platform::ReadContext::Scope at(ctx, i);
        ctx.error("offset must be three finite numbers");
    }
}

// Grounders of the running engine by path, shared while some motor holds one.
class GrounderCache {
public:
    explicit GrounderCache(platform::Engine&) {}
    std::map<std::string, std::weak_ptr<const Grounder>, std::less<>> loaded;
};

} // namespace

struct GrounderLoader {
    static GrounderLoad load(platform::AssetDatabase& assets, std::string_view path) {
        if (!insideAssets(path) || !endsWith(path, grounderSuffix))
            return {nullptr,
                    {std::string(path) + ": a grounder is a file <name>" +
                     std::string(grounderSuffix) + " inside the assets folder"}};
        const auto file = assets.pathOf(path);
        const auto doc = assets.json(file);
        if (!doc.json) return {nullptr, {doc.error}};

        auto grounder = std::make_shared<Grounder>();
        grounder->path_ = std::string(path);
        GrounderReadContext ctx(assets, platform::AssetDatabase::display(file));
        if (!doc.json->is_object()) {
            ctx.error("expected an object with HandleRotation, PositionSpeed, RotationSpeed, "
                      "GroundCheckOffset and Debuging");
        } else {
            platform::FieldCodec<Grounder>::read(*grounder, *doc.json, ctx);
            checkSpeed(ctx, "PositionSpeed", grounder->PositionSpeed);
            checkSpeed(ctx, "RotationSpeed", grounder->RotationSpeed);
            checkOffsets(ctx, grounder->GroundCheckOffset);
        }
        if (ctx.errorCount() > 0) return {nullptr, ctx.errors()};
        return {std::move(grounder), {}};
    }
};

GrounderLoad loadGrounder(platform::AssetDatabase& assets, std::string_view path) {
    return GrounderLoader::load(assets, path);
}

GrounderLoad loadGrounder(std::string_view path) {
    auto& cache = platform::engine().service<GrounderCache>().loaded;
    if (auto it = cache.find(path); it != cache.end())
        if (auto shared = it->second.lock()) return {std::move(shared), {}};
    auto result = GrounderLoader::load(platform::engine().assets(), path);
    if (result.grounder) cache[std::string(path)] = result.grounder;
    return result;
}

void registerGrounderAssetValidator() {
    platform::registerAssetValidator(
        std::string(grounderSuffix),
        [](platform::AssetDatabase& db, const std::filesystem::path& file) {
            return loadGrounder(db, file.lexically_relative(db.root()).generic_string()).errors;
        });
}

} // namespace AS

void platform::FieldCodec<std::shared_ptr<const AS::Grounder>>::read(
    std::shared_ptr<const AS::Grounder>& out, const Json& j, ReadContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    const std::string path = ctx.readAsset(j, "grounder");
    if (path.empty()) return;
    auto load = AS::loadGrounder(path);
    for (auto& e : load.errors)
        ctx.error(std::move(e));
    out = std::move(load.grounder);
}
