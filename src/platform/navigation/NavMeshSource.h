#pragma once

// Marks the colliders of an object (and, when asked, of its descendants) as geometry of the
// navigation mesh; any code may include it.

#include "platform/core/Component.h"
#include "platform/navigation/NavMeshBuild.h"

#include <string>
#include <vector>

namespace platform {

class Scene;

// Only enabled, non-trigger colliders of active objects count. Boxes give their twelve
// triangles; spheres and capsules their bounding boxes (a conservative outline for obstacles);
// mesh colliders their triangles (of the hull's source mesh when convex).
class NavMeshSource final : public Component {
public:
    NavMeshArea area = NavMeshArea::Walkable;
    bool includeChildren = false;
};

struct NavMeshSourceGeometry {
    NavMeshGeometry geometry;
    int sourceCount = 0; // NavMeshSource components read
    int colliderCount = 0;
    std::vector<std::string>
        errors; // "Path/To/Object: what is wrong"; those colliders are left out
};

// The marked geometry of one scene, in world space, in the scene's hierarchy order.
NavMeshSourceGeometry collectNavMeshGeometry(const Scene& scene);

} // namespace platform
