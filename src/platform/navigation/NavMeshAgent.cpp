/*
 * Lets a game object ask for a route and read back how the walk is going, while Detour's crowd
 * does the planning and steering. Enabling registers the agent with NavigationWorld, which as a
 * friend can fill world_ and crowdIndex_; the code here only reads those two. setDestination
 * records a goal and passes it to the world, and the queries then read the crowd's own agent at
 * crowdIndex_. Those reads sit behind isOnNavMesh or hasPath, because an agent that is not placed
 * has no crowd state to read.
 */
#include "platform/navigation/NavMeshAgent.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/navigation/DetourConvert.h"
#include "platform/navigation/NavigationWorld.h"

#include <DetourCrowd.h>
#include <limits>

namespace platform {
namespace {

using navdetail::vec;

constexpr float kSameDestination = 1e-3f; // a millimetre: asking again keeps the plan
constexpr int kMaxCorridorCorners = 64;   // corners searched for the remaining distance

// The states a Detour request passes through before it has an answer; after them the target is
// either valid or failed.
bool pendingState(unsigned char s) {
    return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// The corridor's corners from the agent to the end; `reachesEnd` says whether the last one is
// the path's end.
std::vector<Vector3> corridorCorners(const NavigationWorld& world, int index, bool& reachesEnd) {
    std::vector<Vector3> out;
    reachesEnd = false;
    dtCrowdAgent* ag = world.crowd()->getEditableAgent(index);
    float verts[kMaxCorridorCorners * 3];
    unsigned char flags[kMaxCorridorCorners];
    dtPolyRef polys[kMaxCorridorCorners];
    // At most kMaxCorridorCorners come back. With more turns than that ahead, the last corner
    // lacks the END flag and reachesEnd stays false.
    const int n =
        ag->corridor.findCorners(verts, flags, polys, kMaxCorridorCorners,
                                 world.mesh()->detourQuery(), world.crowd()->getFilter(0));
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        out.push_back(vec(&verts[3 * i]));
    // No corner left: the agent stands at the end.
    reachesEnd = n == 0 || (flags[n - 1] & DT_STRAIGHTPATH_END) != 0;
    return out;
}

} // namespace

void NavMeshAgent::OnEnable() {
    engine().service<NavigationWorld>().add(*this);
}

void NavMeshAgent::OnDisable() {
    if (world_) world_->remove(*this);
}

bool NavMeshAgent::isOnNavMesh() const {
    // The order matters: crowdIndex_ starts at -1 and must be tested before it indexes the crowd's
    // agents.
    return world_ && crowdIndex_ >= 0 && world_->crowd() &&
           world_->crowd()->getAgent(crowdIndex_)->state != DT_CROWDAGENT_STATE_INVALID;
}

bool NavMeshAgent::setDestination(Vector3 target) {
    if (!isOnNavMesh()) {
        if (!offMeshReported_)
            logWarning("NavMeshAgent on " + gameObject().name() +
                       ": a destination needs an agent placed on a navigation mesh; it stays put");
        offMeshReported_ = true;
        return false;
    }
    // The comparison is with the goal last requested, so small moves add up: two steps of 0.6 mm
    // end 1.2 mm away and plan again. A request that failed has no path, so repeating it does try
    // again.
    if (hasDestination_ && Vector3::distance(target, destination_) <= kSameDestination &&
        (pathPending() || hasPath()))
        return true;
    destination_ = target;
    hasDestination_ = true;
    return world_->request(*this);
}

void NavMeshAgent::resetPath() {
    hasDestination_ = false;
    pending_ = false;
    // With the crowd's target cleared below, pathStatus falls back to this field, so it must not
    // keep the old result.
    status_ = NavMeshPathStatus::PathInvalid;
    if (isOnNavMesh()) world_->crowd()->resetMoveTarget(crowdIndex_);
}

bool NavMeshAgent::pathPending() const {
    if (pending_) return true;
    return isOnNavMesh() && pendingState(world_->crowd()->getAgent(crowdIndex_)->targetState);
}

bool NavMeshAgent::hasPath() const {
    if (!isOnNavMesh()) return false;
    const dtCrowdAgent* ag = world_->crowd()->getAgent(crowdIndex_);
    // The path count alone is not enough: a placed agent's corridor holds the polygon it stands on
    // even without a target.
    return ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0;
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    // While a new plan is pending the stored status is reported, not the crowd's unfinished one.
    if (!isOnNavMesh() || pathPending()) return status_;
    const dtCrowdAgent* ag = world_->crowd()->getAgent(crowdIndex_);
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID)
        return ag->partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) return NavMeshPathStatus::PathInvalid;
    return status_;
}

float NavMeshAgent::remainingDistance() const {
    if (!hasPath()) return 0;
    bool reachesEnd = false;
    const std::vector<Vector3> corners = corridorCorners(*world_, crowdIndex_, reachesEnd);
    if (!reachesEnd) return std::numeric_limits<float>::infinity();
    float sum = 0;
    Vector3 from = nextPosition();
    // Adds up the legs from corner to corner: from (0,0,0) by (3,0,0) to (3,0,4) gives 3 + 4 = 7.
    // Without corners the sum stays 0.
    for (const Vector3& c : corners) {
        sum += Vector3::distance(from, c);
        from = c;
    }
    return sum;
}

Vector3 NavMeshAgent::desiredVelocity() const {
    return isOnNavMesh() ? vec(world_->crowd()->getAgent(crowdIndex_)->dvel) : Vector3::zero;
}

Vector3 NavMeshAgent::velocity() const {
    return isOnNavMesh() ? vec(world_->crowd()->getAgent(crowdIndex_)->vel) : Vector3::zero;
}

Vector3 NavMeshAgent::nextPosition() const {
    return isOnNavMesh() ? vec(world_->crowd()->getAgent(crowdIndex_)->npos)
                         : transform().position();
}

std::vector<Vector3> NavMeshAgent::pathCorners() const {
    std::vector<Vector3> out;
    if (!hasPath()) return out;
    bool reachesEnd = false;
    // The list starts at the agent itself, so it can be drawn as one line; it may stop short of
    // the end, as reachesEnd is not consulted.
    out.push_back(nextPosition());
    for (const Vector3& c : corridorCorners(*world_, crowdIndex_, reachesEnd))
        out.push_back(c);
    return out;
}

bool NavMeshAgent::warp(Vector3 position) {
    if (!world_) return false;
    const bool placed = world_->place(*this, position);
    // A teleport either way: off the mesh, the agent waits where it was sent.
    if (updatePosition) {
        // A placed agent takes the crowd's position, which may differ from the one asked for.
        transform().setPosition(placed ? nextPosition() : position);
        // Read back from the transform, so that a later comparison with it does not mistake this
        // write for a move by something else.
        lastWritten_ = transform().position();
    }
    return placed;
}

} // namespace platform
