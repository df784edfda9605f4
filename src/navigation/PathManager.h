#pragma once

// The guidance line on the floor from the player to the current goal (one per gameplay scene);
// reached from scene events. Any game code may include it.

#include "navigation/PathTarget.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Task.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshPath.h"
#include "platform/rendering/Gradient.h"
#include "platform/rendering/LineRenderer.h"
#include "platform/rendering/Material.h"
#include "platform/rendering/ParticleSystem.h"

#include <memory>
#include <vector>

// Draws the navigation path as a flat line strip slightly above the floor, holds it at
// pathAlpha for pathTime seconds and fades it out in 0.05 s steps of the material's "_Alpha"
// (the shared material: every line using it fades). FindPath is refused while a line it drew is
// showing. With a trail marker, the marker runs along the corners while the line is redrawn
// from the player's position every frame.
class PathManager : public platform::Component {
public:
    platform::Ref<platform::Transform> m_PlayerNode;
    platform::Ref<platform::Transform> m_TargetNode;
    float pathOffset = 0; // height added to every corner, so the line floats above the floor
    float pathWidth = 0;
    float pathTime = 2; // seconds at pathAlpha before the fade
    float pathAlpha = 0.5f;
    float followSpeed = 5; // trail marker, units per second
    platform::Gradient GradientColor;
    std::shared_ptr<platform::Material> pathMaterial; // needs a float property "_Alpha"
    platform::LineTextureMode textreMode = platform::LineTextureMode::Stretch;
    bool hasFollowTrail = false;
    platform::Ref<platform::GameObject> followObject; // the trail marker

    // Run-time state.
    std::vector<platform::Vector3> corners; // the current path's corners, raised by pathOffset
    platform::NavMeshPath path;
    platform::Ref<platform::LineRenderer> pathLine; // on its own object "PathLine"
    bool canFindPath = true;
    platform::Ref<platform::ParticleSystem> pathTrail;
    std::vector<platform::Ref<PathTarget>> pathtargets;

    // The first PathManager of the loaded scenes when the field is empty or stale.
    static inline platform::Ref<PathManager> _instance;
    static PathManager* Instance();

    // Finds the player (tag "Player") and the first active PathTarget, shows the line and runs
    // the trail marker when configured. Ignored while a line it drew is showing.
    void FindPath();
    // Shows the line between two transforms; does not hold FindPath back (its fade end frees it,
    // though). An empty end is logged and nothing is drawn.
    void AssignPath(platform::Transform* source, platform::Transform* destination);
    // Shows the line from m_PlayerNode to m_TargetNode and plays the trail effect; holds FindPath
    // back until the fade ends. No marker run.
    void AssignPath();
    // Removes the line's object at once.
    void DeletePath();
    // Creates and styles a fresh line object.
    void InitPath();

    void Start() override;

private:
    // A fresh line from a to b. A path that cannot be computed keeps the previous corners as
    // they were drawn (already raised), so a failure never lifts them again.
    void buildLine(platform::Transform* a, platform::Transform* b);
    bool checkEnds(platform::Transform* source, platform::Transform* destination) const;
    platform::Task fade();
    platform::Task trail();
};

void registerPathManagerTypes();
