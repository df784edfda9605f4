#pragma once

// Builds the navigation mesh of its scene when the scene loads; any code may include it.

#include "platform/core/Component.h"
#include "platform/navigation/NavMeshBuild.h"

#include <string>

namespace platform {

// On Awake (the scene's load) it collects the colliders marked by NavMeshSource in its own scene,
// takes the mesh from the data folder's cache when one was built from the same geometry and
// settings, else from the scene's baked file in the assets (bakedNavMeshFile) when that was, else
// builds it (and caches it), and makes it the engine's current navigation mesh
// until the surface is destroyed. One surface per loaded world: a later one replaces the mesh.
// Problems are logged with the scene file and the surface's object: a mesh that cannot be built
// (an error; agents stay off the mesh), a damaged cache file (a warning; rebuilt and replaced),
// marked colliders left out (a warning each).
class NavMeshSurface final : public Component {
public:
    NavMeshBuildSettings settings;
    bool useCache = true;

    // Builds again from the scene as it stands now (after moving obstacles by code).
    void Build();

    // The last build: polygons (0 when it failed) and what it cost.
    int polygonCount() const { return polygonCount_; }
    bool builtFromCache() const { return fromCache_; }
    double buildMilliseconds() const { return milliseconds_; }

    void Awake() override;
    void OnDestroy() override;

private:
    int polygonCount_ = 0;
    bool fromCache_ = false;
    double milliseconds_ = 0;
};

} // namespace platform
