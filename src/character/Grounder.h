#pragma once

#include "platform/core/FieldCodec.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector3.h"
#include "platform/physics/LayerMask.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class AssetDatabase;
}

namespace AS {

// Ground probe settings, shared read-only by every motor that names the same asset file
// (assets/grounders/<Name>.grounder.json).
class Grounder {
public:
    bool HandleRotation = false;
    float PositionSpeed = 15;
    float RotationSpeed = 3;
    // Ray start offsets in the character's local frame, one ray per entry.
    std::vector<platform::Vector3> GroundCheckOffset;
    // Ray drawing is an editor aid; headless and desktop builds draw nothing.
    bool Debuging = false;

    // Casts one ray down per offset; on any hit, eases the transform's height toward the mean of
    // the hit heights and its current height, and optionally tilts it toward the mean normal.
    // Returns whether any ray found ground; on none the transform is left untouched.
    bool Grounded(platform::Transform& m_Transform, float m_GroundCheckDistance,
                  float m_GroundCheckDistanceOffset, platform::LayerMask GroundMask) const;

    // The asset path it was loaded from (empty for one built in code).
    const std::string& path() const { return path_; }

private:
    friend struct GrounderLoader;
    std::string path_;
};

void reflect(platform::StructFields<Grounder>& fields);

inline constexpr std::string_view grounderSuffix = ".grounder.json";

struct GrounderLoad {
    std::shared_ptr<const Grounder> grounder; // null when there are errors
    std::vector<std::string> errors;          // "file:/pointer: message"
};

// Reads assets/<path>; loaded grounders are shared per engine while anything holds them.
GrounderLoad loadGrounder(std::string_view path);
GrounderLoad loadGrounder(platform::AssetDatabase& assets, std::string_view path);

// Checks *.grounder.json files for `validate`.
void registerGrounderAssetValidator();

} // namespace AS

// A grounder field in scene data: { "asset": "grounders/Player.grounder.json" } or null.
template <> struct platform::FieldCodec<std::shared_ptr<const AS::Grounder>> {
    static void read(std::shared_ptr<const AS::Grounder>& out, const Json& j, ReadContext& ctx);
    static std::string print(const std::shared_ptr<const AS::Grounder>& g) {
        return g ? (g->path().empty() ? std::string("Grounder") : g->path()) : "None";
    }
};
