#pragma once

// Internal to the navigation kit: the engine's current navigation mesh and its DetourCrowd. Game
// code uses NavMeshQueries.h, NavMeshAgent and NavMeshSurface.

#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshBuild.h"

#include <memory>
#include <vector>

class dtCrowd;

namespace platform {

class Engine;
class NavMeshAgent;

// An engine service. One mesh at a time: installing a mesh rebuilds the crowd and places every
// enabled agent on it again (keeping destinations).
class NavigationWorld {
public:
    explicit NavigationWorld(Engine& engine);
    ~NavigationWorld();
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;

    // `owner` identifies who installed it, so only that owner's clear() removes it.
    void install(std::shared_ptr<NavMesh> mesh, const NavMeshBuildSettings& settings,
                 const void* owner);
    void clear(const void* owner);
    const std::shared_ptr<NavMesh>& mesh() const { return mesh_; }
    const NavMeshBuildSettings& settings() const { return settings_; }

    void add(NavMeshAgent& agent);
    void remove(NavMeshAgent& agent);
    const std::vector<NavMeshAgent*>& agents() const { return agents_; }

    // The crowd step; called by the frame, public for tools and benchmarks.
    void step(float dt);

    // Agent plumbing for NavMeshAgent.
    bool place(NavMeshAgent& agent, Vector3 position);
    bool request(NavMeshAgent& agent);
    dtCrowd* crowd() const { return crowd_; }

    // Agents the crowd holds at most; more are left off the mesh (logged).
    static constexpr int kMaxAgents = 64;

private:
    void rebuildCrowd();
    void unplace(NavMeshAgent& agent);
    void syncIn(NavMeshAgent& agent);
    void syncOut(NavMeshAgent& agent, float dt);

    Engine& engine_;
    int system_ = 0;
    std::shared_ptr<NavMesh> mesh_;
    NavMeshBuildSettings settings_;
    const void* owner_ = nullptr;
    dtCrowd* crowd_ = nullptr;
    std::vector<NavMeshAgent*> agents_;
};

} // namespace platform
