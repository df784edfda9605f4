/*
 * Turns the marked colliders of a scene into world-space triangles for the navigation mesh build.
 * visit walks the hierarchy from each root and hands a marked object to addColliders, which picks
 * the colliders that count. addCollider reduces each to a box or to its mesh's own triangles, and
 * both kinds pass through the local addTriangle, which applies the transform and corrects the
 * winding.
 */
#include "platform/core/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshSource.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Click.h"

#include <algorithm>
#include <array>

namespace platform {
namespace {

// Whether the matrix mirrors space: then every triangle's winding flips with it.
bool mirrors(const Matrix4x4& m) {
    // The triple product of the transformed axes has the sign of the determinant. A scale of (-1,
    // 1, 1) gives the cross product (0, 0, -1) and the dot product -1, so it mirrors; two negative
    // axes cancel out. A flat scale gives 0 and counts as not mirrored.
    const Vector3 x = m.multiplyVector(Vector3::right);
    const Vector3 y = m.multiplyVector(Vector3::up);
    const Vector3 z = m.multiplyVector(Vector3::forward);
    return Vector3::dot(Vector3::cross(x, y), z) < 0;
}

void addTriangle(NavMeshGeometry& out, const Matrix4x4& m, bool flip, Vector3 a, Vector3 b,
                 Vector3 c, NavMeshArea area) {
    a = m.multiplyPoint3x4(a);
    b = m.multiplyPoint3x4(b);
    c = m.multiplyPoint3x4(c);
    // Swapping two corners reverses the winding, which undoes the mirror's flip and keeps the face
    // pointing outward.
    if (flip) std::swap(b, c);
    out.addTriangle(a, b, c, area);
}

// A box's faces as corner indices (bit 0 x, bit 1 y, bit 2 z set: the max side), each quad
// clockwise seen from outside.
constexpr std::array<std::array<int, 4>, 6> kBoxFaces{{
    {2, 6, 7, 3}, // top (+y)
    {0, 1, 5, 4}, // bottom (-y)
    {1, 3, 7, 5}, // +x
    {0, 4, 6, 2}, // -x
    {4, 5, 7, 6}, // +z
    {0, 2, 3, 1}, // -z
}};

// Corner i takes the max side of an axis where its bit is set: for size (2, 4, 6) around the
// origin, corner 5 (bits 0 and 2) is (1, -2, 3). Each face is split along its first diagonal, so
// the top gives the triangles 2, 6, 7 and 2, 7, 3. The corners are local; addTriangle moves them
// to world space.
void addBox(NavMeshGeometry& out, const Matrix4x4& m, Vector3 center, Vector3 size,
            NavMeshArea area) {
    const bool flip = mirrors(m);
    std::array<Vector3, 8> corner;
    for (int i = 0; i < 8; ++i)
        corner[static_cast<std::size_t>(i)] =
            center + Vector3((i & 1 ? 0.5f : -0.5f) * size.x, (i & 2 ? 0.5f : -0.5f) * size.y,
                             (i & 4 ? 0.5f : -0.5f) * size.z);
    for (const auto& f : kBoxFaces) {
        const auto at = [&](int k) {
            return corner[static_cast<std::size_t>(f[static_cast<std::size_t>(k)])];
        };
        addTriangle(out, m, flip, at(0), at(1), at(2), area);
        addTriangle(out, m, flip, at(0), at(2), at(3), area);
    }
}

void addCollider(NavMeshSourceGeometry& out, const Collider& collider, NavMeshArea area) {
    const ColliderGeometry g = collider.geometry();
    const Matrix4x4 m = collider.transform().localToWorldMatrix();
    switch (g.kind) {
    case ColliderGeometry::Kind::Box:
        addBox(out.geometry, m, g.center, g.size, area);
        break;
    case ColliderGeometry::Kind::Sphere:
        addBox(out.geometry, m, g.center, Vector3::one * (2 * g.radius), area);
        break;
    case ColliderGeometry::Kind::Capsule: {
        Vector3 size = Vector3::one * (2 * g.radius);
        // The box is never shorter than the capsule's diameter: radius 0.5 with height 2 along y
        // gives (1, 2, 1), and with height 0.6 a cube of side 1.
        const float length = std::max(g.height, 2 * g.radius);
        if (g.direction == 0)
            size.x = length;
        else if (g.direction == 2)
            size.z = length;
        else
            size.y = length;
        addBox(out.geometry, m, g.center, size, area);
        break;
    }
    case ColliderGeometry::Kind::Mesh: {
        // Mesh data held by the collider wins; the asset is loaded when there is none.
        std::shared_ptr<const MeshData> mesh = g.meshData;
        if (!mesh && !g.meshAsset.empty()) {
            MeshLoad load = loadMeshAsset(engine().assets(), g.meshAsset.path);
            if (!load.mesh) {
                out.errors.push_back(pathOf(collider.gameObject()) +
                                     ": its mesh collider's mesh is left out: " + load.error);
                return;
            }
            mesh = load.mesh;
        }
        if (!mesh) return; // a mesh collider without a mesh has no shape
        if (std::string bad = checkMesh(*mesh); !bad.empty()) {
            out.errors.push_back(pathOf(collider.gameObject()) +
                                 ": its mesh collider's mesh is left out: " + bad);
            return;
        }
        const bool flip = mirrors(m);
        for (std::size_t t = 0; t + 2 < mesh->triangles.size(); t += 3)
            addTriangle(out.geometry, m, flip,
                        mesh->vertices[static_cast<std::size_t>(mesh->triangles[t])],
                        mesh->vertices[static_cast<std::size_t>(mesh->triangles[t + 1])],
                        mesh->vertices[static_cast<std::size_t>(mesh->triangles[t + 2])], area);
        break;
    }
    }
    // The early returns above skip this, so colliders that were left out are not counted.
    ++out.colliderCount;
}

void addColliders(NavMeshSourceGeometry& out, const GameObject& go, NavMeshArea area,
                  bool children) {
    if (!go.activeInHierarchy()) return;
    for (Collider* c : go.getComponents<Collider>())
        if (c->enabled() && !c->isTrigger()) addCollider(out, *c, area);
    if (!children) return;
    const Transform& t = go.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        const GameObject& child = t.getChild(i)->gameObject();
        // A child with its own marking is read by that marking.
        if (!child.getComponent<NavMeshSource>()) addColliders(out, child, area, true);
    }
}

// Goes on into the children even when addColliders has already read them. No collider is added
// twice: an unmarked child adds nothing here, and addColliders stops at a child with a marking of
// its own, together with what lies below it.
void visit(NavMeshSourceGeometry& out, const Transform& t) {
    const GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) return;
    if (const NavMeshSource* source = go.getComponent<NavMeshSource>();
        source && source->enabled()) {
        ++out.sourceCount;
        addColliders(out, go, source->area, source->includeChildren);
    }
    for (int i = 0; i < t.childCount(); ++i)
        visit(out, *t.getChild(i));
}

} // namespace

NavMeshSourceGeometry collectNavMeshGeometry(const Scene& scene) {
    NavMeshSourceGeometry out;
    for (const GameObject* root : scene.rootObjects())
        visit(out, root->transform());
    return out;
}

} // namespace platform
