/*
 * Answers questions about the mesh and agents that the engine's NavigationWorld holds at the
 * moment of the call. With no engine or no such service the functions return null, false or empty,
 * and the mesh functions do the same when no mesh is installed. They hold the mesh by shared
 * pointer, so it outlives a replacement during the call.
 */
#include "platform/navigation/NavMeshQueries.h"

#include "platform/core/Engine.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationWorld.h"

namespace platform {

std::shared_ptr<const NavMesh> currentNavMesh() {
    if (!hasEngine()) return nullptr;
    const NavigationWorld* world = engine().findService<NavigationWorld>();
    return world ? world->mesh() : nullptr;
}

bool calculatePath(Vector3 from, Vector3 to, NavMeshPath& path) {
    const std::shared_ptr<const NavMesh> mesh = currentNavMesh();
    if (!mesh) {
        path.clearCorners();
        return false;
    }
    return mesh->calculatePath(from, to, path);
}

namespace navdebug {

std::vector<Vector3> meshTriangles() {
    const std::shared_ptr<const NavMesh> mesh = currentNavMesh();
    return mesh ? mesh->triangles() : std::vector<Vector3>{};
}

std::vector<AgentPath> agentPaths() {
    std::vector<AgentPath> out;
    const NavigationWorld* world = hasEngine() ? engine().findService<NavigationWorld>() : nullptr;
    if (!world) return out;
    // Agents off the mesh are listed too; onNavMesh tells them apart.
    for (const NavMeshAgent* a : world->agents()) {
        AgentPath p;
        p.agent = a;
        p.position = a->nextPosition();
        p.destination = a->destination();
        p.corners = a->pathCorners();
        p.status = a->pathStatus();
        p.onNavMesh = a->isOnNavMesh();
        out.push_back(std::move(p));
    }
    return out;
}

} // namespace navdebug

} // namespace platform
