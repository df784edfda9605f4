/*
 * Moves the agents over the installed mesh with one Detour crowd. In each step syncIn takes over
 * outside moves and speed limits, the crowd advances, and syncOut writes the results back to the
 * transforms. crowdIndex_ ties an agent to the current crowd and is -1 without a slot. The crowd
 * points into the mesh, so the two are replaced together; registered agents stay in agents_
 * meanwhile and are placed anew when a mesh is installed.
 */
#include "platform/navigation/NavigationWorld.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/navigation/DetourConvert.h"
#include "platform/navigation/NavMeshAgent.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>
#include <algorithm>
#include <cmath>

namespace platform {
namespace {

using navdetail::raw;
using navdetail::vec;

// A transform that moved more than this since the agent last wrote it was moved by someone else.
constexpr float kMovedEpsilon = 1e-4f;
constexpr float kCollisionRangeRadii = 12; // neighbours looked at, in agent radii (Detour's advice)
constexpr float kOptimizationRangeRadii = 30; // path shortcut look-ahead, in agent radii

// Brakes so that the agent comes to rest `stoppingDistance` before the end of its path: the
// highest speed from which `acceleration` still stops it in the distance left.
float speedLimit(const NavMeshAgent& a) {
    if (a.isStopped) return 0;
    if (!a.hasPath() || a.stoppingDistance <= 0) return a.speed;
    const float left = a.remainingDistance() - a.stoppingDistance;
    if (!std::isfinite(left)) return a.speed;
    if (left <= 0) return 0;
    // With acceleration 8 and 0.25 left this is sqrt(2 * 8 * 0.25) = 2; with 2 left it is about
    // 5.7, so a speed of 3.5 applies instead. A negative acceleration counts as 0, which keeps the
    // root real.
    return std::min(a.speed, std::sqrt(2 * std::max(a.acceleration, 0.f) * left));
}

dtCrowdAgentParams paramsOf(const NavMeshAgent& a, float maxSpeed) {
    // Zeroing leaves queryFilterType at 0, the filter that request and syncIn also use. The flags
    // for obstacle avoidance and separation are not set below, so the crowd does not steer agents
    // round each other.
    dtCrowdAgentParams p{};
    p.radius = a.radius;
    p.height = a.height;
    p.maxAcceleration = a.acceleration;
    p.maxSpeed = maxSpeed;
    p.collisionQueryRange = a.radius * kCollisionRangeRadii;
    p.pathOptimizationRange = a.radius * kOptimizationRangeRadii;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    return p;
}

} // namespace

NavigationWorld::NavigationWorld(Engine& engine) : engine_(engine) {
    system_ =
        engine.addSystem(FramePhase::AfterPhysics, [this] { step(engine_.time().fixedDeltaTime); });
}

NavigationWorld::~NavigationWorld() {
    // The system's callback captures this, so it is removed before the crowd it would step.
    engine_.removeSystem(system_);
    dtFreeCrowd(crowd_);
}

void NavigationWorld::install(std::shared_ptr<NavMesh> mesh, const NavMeshBuildSettings& settings,
                              const void* owner) {
    mesh_ = std::move(mesh);
    settings_ = settings;
    owner_ = owner;
    rebuildCrowd();
}

void NavigationWorld::clear(const void* owner) {
    if (owner != owner_ || !mesh_) return;
    owner_ = nullptr;
    mesh_.reset();
    rebuildCrowd();
}

void NavigationWorld::rebuildCrowd() {
    // The old indices mean nothing in a new crowd. They are reset without removeAgent calls
    // because the whole crowd is freed next.
    for (NavMeshAgent* a : agents_)
        a->crowdIndex_ = -1;
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    if (!mesh_) return;
    crowd_ = dtAllocCrowd();
    if (!crowd_->init(kMaxAgents, settings_.agentRadius, mesh_->detourMesh())) {
        logError("Navigation: the crowd could not be set up; agents stay off the mesh");
        dtFreeCrowd(crowd_);
        crowd_ = nullptr;
        return;
    }
    for (NavMeshAgent* a : agents_)
        place(*a, a->transform().position());
}

void NavigationWorld::add(NavMeshAgent& agent) {
    agent.world_ = this;
    agents_.push_back(&agent);
    place(agent, agent.transform().position());
}

void NavigationWorld::remove(NavMeshAgent& agent) {
    unplace(agent);
    agents_.erase(std::remove(agents_.begin(), agents_.end(), &agent), agents_.end());
    agent.world_ = nullptr;
}

void NavigationWorld::unplace(NavMeshAgent& agent) {
    if (crowd_ && agent.crowdIndex_ >= 0) crowd_->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
}

// Returns true when the agent stands on the mesh. With no polygon near, Detour still gives a slot,
// in the invalid state; it is kept, and syncIn tries again once the transform moves. lastWritten_
// takes the transform's position even when another one is passed, so the difference does not look
// like an outside move. A known destination is requested again because a new slot has no target.
bool NavigationWorld::place(NavMeshAgent& agent, Vector3 position) {
    unplace(agent);
    agent.lastWritten_ = agent.transform().position();
    agent.pending_ = false;
    if (!crowd_) return false;
    const dtCrowdAgentParams params = paramsOf(agent, agent.speed);
    const int index = crowd_->addAgent(raw(position), &params);
    if (index < 0) {
        logError("Navigation: " + agent.gameObject().name() +
                 " stays off the mesh: the crowd holds " + std::to_string(kMaxAgents) +
                 " agents at most");
        return false;
    }
    agent.crowdIndex_ = index;
    if (!agent.isOnNavMesh()) return false;
    agent.offMeshReported_ = false;
    if (agent.hasDestination_) request(agent);
    return true;
}

bool NavigationWorld::request(NavMeshAgent& agent) {
    if (!crowd_ || agent.crowdIndex_ < 0) return false;
    const float extents[3] = {NavMesh::kQueryReach, NavMesh::kQueryReach, NavMesh::kQueryReach};
    dtPolyRef ref = 0;
    float nearest[3];
    const dtStatus found = mesh_->detourQuery()->findNearestPoly(
        raw(agent.destination_), extents, crowd_->getFilter(0), &ref, nearest);
    // A search that finds nothing within reach still succeeds with ref 0, so both are tested. The
    // old target is dropped, or the agent would keep walking to it.
    if (dtStatusFailed(found) || ref == 0) {
        crowd_->resetMoveTarget(agent.crowdIndex_);
        agent.status_ = NavMeshPathStatus::PathInvalid;
        agent.pending_ = false;
        return false;
    }
    crowd_->requestMoveTarget(agent.crowdIndex_, ref, nearest);
    agent.pending_ = true;
    return true;
}

void NavigationWorld::syncIn(NavMeshAgent& agent) {
    const Vector3 position = agent.transform().position();
    if (Vector3::distance(position, agent.lastWritten_) > kMovedEpsilon) {
        dtCrowdAgent* ag = crowd_->getEditableAgent(agent.crowdIndex_);
        if (ag->state == DT_CROWDAGENT_STATE_INVALID) {
            place(agent, position);
        } else {
            // Along the surface from where the agent was, as a walk there would go.
            ag->corridor.movePosition(raw(position), mesh_->detourQuery(), crowd_->getFilter(0));
            // The crowd simulates from npos, so it must follow the corridor's clamped position or
            // the two would disagree.
            dtVcopy(ag->npos, ag->corridor.getPos());
            agent.lastWritten_ = position;
        }
    }
    if (agent.crowdIndex_ < 0) return;
    const float limit = speedLimit(agent);
    const dtCrowdAgent* ag = crowd_->getAgent(agent.crowdIndex_);
    if (ag->params.maxSpeed != limit || ag->params.maxAcceleration != agent.acceleration ||
        ag->params.radius != agent.radius) {
        const dtCrowdAgentParams params = paramsOf(agent, limit);
        crowd_->updateAgentParameters(agent.crowdIndex_, &params);
    }
}

void NavigationWorld::syncOut(NavMeshAgent& agent, float dt) {
    agent.pending_ = false;
    if (!agent.isOnNavMesh()) return;
    // Kept for while the next request is pending: the last plan's status stands until then.
    if (!agent.pathPending()) agent.status_ = agent.pathStatus();
    const dtCrowdAgent* ag = crowd_->getAgent(agent.crowdIndex_);
    Transform& t = agent.transform();
    if (agent.updatePosition) {
        t.setPosition(vec(ag->npos));
        // Read back, so that rounding on the way through the transform is not taken by syncIn for
        // an outside move.
        agent.lastWritten_ = t.position();
    }
    if (agent.updateRotation) {
        // Height is dropped to keep the agent upright. At a speed of 0.001 or less (1e-6 squared)
        // the direction is too weak to turn to, so the old rotation stays.
        const Vector3 flat(ag->vel[0], 0, ag->vel[2]);
        if (flat.sqrMagnitude() > 1e-6f)
            t.setRotation(Quaternion::rotateTowards(t.rotation(), Quaternion::lookRotation(flat),
                                                    agent.angularSpeed * dt));
    }
}

void NavigationWorld::step(float dt) {
    if (!crowd_ || agents_.empty() || dt <= 0) return;
    // Done before the update, or the crowd would start from an outdated position and syncOut would
    // overwrite the outside move.
    for (NavMeshAgent* a : std::vector<NavMeshAgent*>(agents_))
        if (a->crowdIndex_ >= 0) syncIn(*a);
    crowd_->update(dt, nullptr);
    for (NavMeshAgent* a : agents_)
        syncOut(*a, dt);
}

} // namespace platform
