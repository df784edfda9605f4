/*
 * Runs the whole build for one scene: it collects the marked colliders, obtains a mesh from a file
 * or a build, logs what went wrong and hands the mesh to the NavigationWorld service. Awake does
 * this on load and Build can be called again later; OnDestroy withdraws the mesh. The surface
 * passes its own address as the owner, so the world can tell its mesh from another surface's.
 */
#include "platform/navigation/NavMeshSurface.h"

#include "platform/core/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/math/Format.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavMeshSource.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/ui/Click.h"

namespace platform {
void NavMeshSurface::Awake() {
    Build();
}

void NavMeshSurface::OnDestroy() {
    // clear does nothing when another surface has installed its mesh since, so destroying an old
    // surface leaves the newer mesh in place.
    if (NavigationWorld* world = engine().findService<NavigationWorld>()) world->clear(this);
}

void NavMeshSurface::Build() {
    const Scene* scene = gameObject().scene();
    if (!scene) return;
    const std::string where = (scene->path().empty() ? scene->name() : scene->path()) + ": " +
                              pathOf(gameObject()) + ": navigation mesh";
    NavMeshSourceGeometry sources = collectNavMeshGeometry(*scene);
    for (const std::string& e : sources.errors)
        logWarning(where + ": " + e);

    // Without useCache both paths stay empty, which makes obtainNavMesh skip both files and
    // neither read nor write.
    const std::filesystem::path baked =
        useCache ? bakedNavMeshFile(engine().assets().root(), scene->name()) : "";
    const NavMeshObtained got = obtainNavMesh(
        sources.geometry, settings, useCache ? engine().dataDir() : std::filesystem::path(), baked);
    if (!got.cacheDamage.empty())
        logWarning(where + ": the cache file " + got.cacheFile.string() + " is damaged (" +
                   got.cacheDamage + "); it was " +
                   (got.fromBake ? "replaced by the baked mesh" : "built again and replaced"));
    if (!got.bakeDamage.empty())
        logWarning(where + ": the baked file " + baked.string() + " is damaged (" + got.bakeDamage +
                   "); the mesh was built instead. Bake it again with " + "`quillmoor navmesh " +
                   scene->name() + " --bake`");
    if (!got.cacheError.empty()) logWarning(where + ": not cached: " + got.cacheError);
    fromCache_ = got.fromCache;
    milliseconds_ = got.milliseconds;
    NavigationWorld& world = engine().service<NavigationWorld>();
    if (!got.mesh) {
        polygonCount_ = 0;
        // Withdraws the mesh of an earlier Build, so that agents do not walk on one that no longer
        // matches the scene.
        world.clear(this);
        logError(where + " cannot be built from " + std::to_string(sources.colliderCount) +
                 " marked colliders: " + got.error + "; agents stay off the mesh");
        return;
    }
    polygonCount_ = got.mesh->polygonCount();
    // No timing in the log: runs with one seed print the same lines.
    logInfo(where + ": " + std::to_string(polygonCount_) + " polygons" +
            (got.fromCache ? " (from the cache)" : ""));
    world.install(got.mesh, settings, this);
}

} // namespace platform
