/*
 * Generates the built-in shapes as indexed triangle lists with one normal per vertex. Flat faces
 * come from addQuad(), round ones from lathe(), which sweeps a profile of rings around the y axis;
 * buildPrimitive() picks the recipe and returns fresh geometry by value. All the builders append
 * to the geometry and offset their indices by the vertices already there, so parts can be combined
 * in one mesh. Triangles wind clockwise seen from outside, which the culling passes rely on.
 */
#include "platform/desktop/Primitives.h"

#include "platform/math/Mathf.h"

#include <array>
#include <cmath>

namespace platform::desktop {
namespace {

constexpr int kSegments = 24; // around a round shape: smooth at HUD-scale sizes, cheap to draw
constexpr int kRings = 12;    // from pole to pole of a sphere

// Corners must run clockwise as seen from the side n points to. The normal is stored as given, not
// derived from the corners, so a mismatch would light the face from one side and cull it from the
// other.
void addQuad(PrimitiveGeometry& g, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
    const auto base = static_cast<unsigned>(g.positions.size());
    for (Vector3 p : {a, b, c, d}) {
        g.positions.push_back(p);
        g.normals.push_back(n);
    }
    for (unsigned i : {0u, 1u, 2u, 0u, 2u, 3u})
        g.indices.push_back(base + i);
}

// Each face has its own four vertices, 24 in all, because a shared corner could carry only one
// normal and the edges would shade as if rounded.
PrimitiveGeometry cube() {
    PrimitiveGeometry g;
    const float h = 0.5f;
    addQuad(g, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
    addQuad(g, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
    addQuad(g, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
    addQuad(g, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
    addQuad(g, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
    addQuad(g, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
    return g;
}

// A surface of revolution about y: rings of (radius, height, normal's radial and y parts).
struct RingPoint {
    float radius, y, nr, ny;
};
// The profile must run from low y to high y; the opposite order would turn the triangles inside
// out.
void lathe(PrimitiveGeometry& g, const std::vector<RingPoint>& profile) {
    const auto base = static_cast<unsigned>(g.positions.size());
    for (const RingPoint& p : profile)
        for (int s = 0; s <= kSegments; ++s) {
            const float a = 2 * Mathf::PI * static_cast<float>(s) / kSegments;
            const float c = std::cos(a), sn = std::sin(a);
            g.positions.push_back({p.radius * c, p.y, p.radius * sn});
            g.normals.push_back(Vector3{p.nr * c, p.ny, p.nr * sn}.normalized());
        }
    // Each ring holds 25 vertices for 24 segments: the last repeats the first one's position, so s
    // + 1 needs no wrap-around.
    const unsigned row = kSegments + 1;
    for (unsigned r = 0; r + 1 < profile.size(); ++r)
        for (unsigned s = 0; s < kSegments; ++s) {
            // b is the vertex straight above a, in the next ring.
            const unsigned a = base + r * row + s, b = a + row;
            for (unsigned i : {a, b + 1, a + 1, a, b, b + 1})
                g.indices.push_back(i);
        }
}

std::vector<RingPoint> hemisphere(float radius, float centreY, bool top) {
    std::vector<RingPoint> out;
    for (int r = 0; r <= kRings / 2; ++r) {
        // From the pole to the equator (top) or from the equator to the pole (bottom).
        const float t = static_cast<float>(r) / (kRings / 2);
        // Both halves thus start at their higher end: the top runs from 90 degrees down to 0, the
        // bottom from 0 down to -90.
        const float phi = top ? (Mathf::PI / 2) * (1 - t) : -(Mathf::PI / 2) * t;
        out.push_back({radius * std::cos(phi), centreY + radius * std::sin(phi), std::cos(phi),
                       std::sin(phi)});
    }
    return out;
}

// The two halves are moved apart by halfCylinder each way. With 0.5 the band between the two
// equator rings becomes the capsule's straight side, and the shape spans y from -1 to 1; with 0
// those rings coincide and the band has no area.
PrimitiveGeometry sphereOrCapsule(float halfCylinder) {
    PrimitiveGeometry g;
    std::vector<RingPoint> profile = hemisphere(0.5f, -halfCylinder, false);
    std::vector<RingPoint> top = hemisphere(0.5f, halfCylinder, true);
    // Bottom pole upwards: reverse the lower half, then the upper half from the equator up.
    std::vector<RingPoint> up(profile.rbegin(), profile.rend());
    for (auto it = top.rbegin(); it != top.rend(); ++it)
        up.push_back(*it);
    lathe(g, up);
    return g;
}

PrimitiveGeometry cylinder() {
    PrimitiveGeometry g;
    // Two rings with purely radial normals make the side, 2 high and 1 across.
    lathe(g, {{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}});
    for (float y : {-1.f, 1.f}) {
        // The caps get their own rim vertices, since their normals point along y while the side's
        // point outwards. As y is -1 or 1, it also serves as the unit normal.
        const auto centre = static_cast<unsigned>(g.positions.size());
        g.positions.push_back({0, y, 0});
        g.normals.push_back({0, y, 0});
        for (int s = 0; s <= kSegments; ++s) {
            const float a = 2 * Mathf::PI * static_cast<float>(s) / kSegments;
            g.positions.push_back({0.5f * std::cos(a), y, 0.5f * std::sin(a)});
            g.normals.push_back({0, y, 0});
        }
        for (unsigned s = 0; s < kSegments; ++s) {
            const unsigned a = centre + 1 + s;
            // The top cap is seen from above and the bottom one from below, so the same rim order
            // needs opposite windings.
            if (y > 0)
                for (unsigned i : {centre, a + 1, a})
                    g.indices.push_back(i);
            else
                for (unsigned i : {centre, a, a + 1})
                    g.indices.push_back(i);
        }
    }
    return g;
}

} // namespace

bool primitiveNamed(std::string_view name, Primitive& out) {
    // The index of a match is cast to the enum, so the names must keep the enum's order. Matching
    // is exact and case-sensitive, and out stays untouched when nothing matches.
    static constexpr std::array<std::string_view, static_cast<int>(Primitive::Count)> names = {
        "Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"};
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) {
            out = static_cast<Primitive>(i);
            return true;
        }
    return false;
}

PrimitiveGeometry buildPrimitive(Primitive shape) {
    switch (shape) {
    case Primitive::Cube:
        return cube();
    case Primitive::Sphere:
        return sphereOrCapsule(0);
    case Primitive::Capsule:
        return sphereOrCapsule(0.5f);
    case Primitive::Cylinder:
        return cylinder();
    case Primitive::Plane: {
        PrimitiveGeometry g;
        addQuad(g, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0});
        // The same square wound the other way with the opposite normal, so the plane survives
        // back-face culling and is lit properly from below too.
        addQuad(g, {-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {0, -1, 0});
        return g;
    }
    // Both leave the switch for the two-sided unit quad below, so Count yields a drawable shape as
    // well.
    case Primitive::Quad:
    case Primitive::Count:
        break;
    }
    PrimitiveGeometry g;
    addQuad(g, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1});
    addQuad(g, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, 1});
    return g;
}

} // namespace platform::desktop
