#pragma once

// What game code and tools ask of the engine's current navigation mesh, and the read-only view
// debug overlays draw from; any code may include it.

#include "platform/math/Vector3.h"
#include "platform/navigation/NavMeshPath.h"

#include <memory>
#include <vector>

namespace platform {

class NavMesh;
class NavMeshAgent;

// The mesh the last NavMeshSurface installed, or null (none built, or its surface is gone).
std::shared_ptr<const NavMesh> currentNavMesh();

// A path over every area of the current mesh (see NavMesh::calculatePath). Without a mesh,
// false with an invalid path.
bool calculatePath(Vector3 from, Vector3 to, NavMeshPath& path);

// For debug overlays (F3 on the desktop). Each call walks the mesh or the agents afresh: a few
// hundred triangles and a corner search per agent, fine once a frame.
namespace navdebug {

// The current mesh's surface, world space, three vertices per triangle; empty without a mesh.
std::vector<Vector3> meshTriangles();

struct AgentPath {
    const NavMeshAgent* agent = nullptr;
    Vector3 position; // on the mesh
    Vector3 destination;
    std::vector<Vector3> corners; // from the agent to the end of its path; empty without one
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    bool onNavMesh = false;
};
// Every enabled agent, in the order they were enabled.
std::vector<AgentPath> agentPaths();

} // namespace navdebug

} // namespace platform
