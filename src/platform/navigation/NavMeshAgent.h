#pragma once

// An agent that plans and steers over the current navigation mesh (DetourCrowd); any code may
// include it.

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"
#include "platform/navigation/NavMeshPath.h"

#include <vector>

namespace platform {

class NavigationWorld;

// The crowd steps once per physics step, after the physics (FramePhase::AfterPhysics), with the
// fixed step. Before a step the agent follows its transform when something else moved it (along
// the mesh surface; an agent off the mesh is placed again); after a step, with updatePosition,
// the transform takes the agent's position, and with updateRotation it turns towards its
// velocity at angularSpeed. An agent joins the crowd when enabled and leaves it when disabled;
// without a navigation mesh it is off the mesh and every request fails.
class NavMeshAgent final : public Component {
public:
    float speed = 3.5f;         // top speed, units per second
    float acceleration = 8;     // units per second squared, also for braking
    float angularSpeed = 120;   // degrees per second, with updateRotation
    float stoppingDistance = 0; // brakes to a stop this far (along the path) before the end
    float radius = 0.5f;
    float height = 2;
    bool updatePosition = true;
    bool updateRotation = true;
    bool isStopped = false; // paused: brakes and holds, keeping its path

    // Plans a path to the nearest point of the mesh to `target` (within NavMesh::kQueryReach).
    // The plan is made at the next crowd step (pathPending until then); asking again for the same
    // point (within a millimetre) keeps the current plan. False when the agent is off the mesh
    // (logged once per stay off it) or the target has no mesh near it (the path is then invalid).
    bool setDestination(Vector3 target);
    Vector3 destination() const { return destination_; }
    void resetPath();

    bool pathPending() const;
    bool hasPath() const;
    // Along the path from the agent to its end (for a partial path, to where it ends); 0 without
    // a path; infinity when the end lies beyond the corners the corridor holds. Cost: a corner
    // search over the corridor (a few polygons).
    float remainingDistance() const;
    NavMeshPathStatus pathStatus() const;
    Vector3 desiredVelocity() const;
    Vector3 velocity() const;
    // The agent's position on the mesh, and the corners ahead of it to the path's end.
    Vector3 nextPosition() const;
    std::vector<Vector3> pathCorners() const;

    // Moves the agent to `position` at once (its transform too, with updatePosition), keeping its
    // destination. False when no mesh is near `position`: the agent is then off the mesh there.
    bool warp(Vector3 position);
    bool isOnNavMesh() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationWorld;

    NavigationWorld* world_ = nullptr;
    int crowdIndex_ = -1;
    Vector3 destination_;
    bool hasDestination_ = false;
    bool pending_ = false; // asked since the last crowd step
    NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
    Vector3 lastWritten_; // where the agent last put its transform
    bool offMeshReported_ = false;
};

} // namespace platform
