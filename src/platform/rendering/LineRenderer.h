#pragma once

// A line strip through a list of points (guidance lines, debug paths); any code may include it.
// State only: the desktop front end draws it.

#include "platform/math/Vector3.h"
#include "platform/rendering/Gradient.h"
#include "platform/rendering/Renderer.h"

#include <array>
#include <vector>

namespace platform {

// How a material's texture runs along the strip.
enum class LineTextureMode { Stretch, Tile, DistributePerSegment, RepeatPerSegment };
constexpr auto describe(LineTextureMode) {
    using E = EnumName<LineTextureMode>;
    return std::array{E{"Stretch", LineTextureMode::Stretch}, E{"Tile", LineTextureMode::Tile},
                      E{"DistributePerSegment", LineTextureMode::DistributePerSegment},
                      E{"RepeatPerSegment", LineTextureMode::RepeatPerSegment}};
}

// Which way the strip's face turns: towards the camera, or along its own transform's z axis
// ("Local" is read as TransformZ, the older name).
enum class LineAlignment { View, TransformZ };
constexpr auto describe(LineAlignment) {
    using E = EnumName<LineAlignment>;
    return std::array{E{"View", LineAlignment::View}, E{"TransformZ", LineAlignment::TransformZ},
                      E{"Local", LineAlignment::TransformZ}};
}

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };
constexpr auto describe(ShadowCastingMode) {
    using E = EnumName<ShadowCastingMode>;
    return std::array{E{"Off", ShadowCastingMode::Off}, E{"On", ShadowCastingMode::On},
                      E{"TwoSided", ShadowCastingMode::TwoSided},
                      E{"ShadowsOnly", ShadowCastingMode::ShadowsOnly}};
}

// The strip's width runs linearly from startWidth at the first point to endWidth at the last,
// its colour along colorGradient by the same fraction of the point index. Its material is
// materials[0] (shared, see Material.h).
class LineRenderer final : public Renderer {
public:
    std::vector<Vector3> positions;
    bool useWorldSpace = true; // false: positions are in the object's local space
    float startWidth = 1;
    float endWidth = 1;
    Gradient colorGradient;
    LineTextureMode textureMode = LineTextureMode::Stretch;
    LineAlignment alignment = LineAlignment::View;
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;

    int positionCount() const { return static_cast<int>(positions.size()); }
    // Grows with points at the origin or drops points from the end; a negative count is 0.
    void setPositionCount(int count);
    // An index outside the points is logged as an error and ignored.
    void setPosition(int index, Vector3 position);
    Vector3 getPosition(int index) const; // the origin for an index outside the points
    void setPositions(std::vector<Vector3> points) { positions = std::move(points); }

    std::shared_ptr<Material> material() const;
    void setMaterial(std::shared_ptr<Material> material);

    // For drawing: a point in world space (positions taken through the transform when
    // useWorldSpace is false), and width and colour at a fraction 0 to 1 along the strip.
    Vector3 worldPosition(int index) const;
    float widthAt(float fraction) const;
    Color colorAt(float fraction) const { return colorGradient.evaluate(fraction); }
};

} // namespace platform
