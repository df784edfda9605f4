/*
 * Shows the way to a goal as a line strip along a navigation mesh path. FindPath and both forms of
 * AssignPath go through buildLine, which replaces the line's object and computes the corners, and
 * then start fade, a coroutine that holds and dims the material. When a marker is configured,
 * FindPath also starts trail, which moves it over the corners and rebuilds the line each frame.
 * They share corners, pathLine and canFindPath: FindPath and the AssignPath without arguments
 * clear that flag, and fade sets it again at its end.
 */
#include "navigation/PathManager.h"

#include "platform/core/Find.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/TypeBuilder.h"
#include "platform/navigation/NavMeshQueries.h"
#include "platform/rendering/RenderingCodecs.h"
#include "platform/ui/Click.h"

namespace {

constexpr float kFadeStep = 0.05f;       // alpha per fade step, and seconds between steps
constexpr double kFadeFloor = -0.05;     // the fade runs while alpha stays above this
constexpr float kCornerReached = 1;      // the trail marker moves on within this distance
constexpr const char* kAlpha = "_Alpha"; // the material's fade property
const platform::Vector3 kFlat(90, 0, 0); // Euler degrees: the strip lies flat, facing up

} // namespace

PathManager* PathManager::Instance() {
    // The cached reference is tried first. Once its object is gone the search runs again and its
    // result is kept, which is null when there is no PathManager.
    if (PathManager* live = _instance.get()) return live;
    _instance = platform::findObjectOfType<PathManager>();
    return _instance.get();
}

void PathManager::Start() {
    InitPath();
}

void PathManager::InitPath() {
    platform::Scene* scene = gameObject().scene();
    platform::GameObject& lineObject = scene ? platform::createGameObjectIn(*scene, "PathLine")
                                             : platform::createGameObject("PathLine");
    platform::LineRenderer* line = &lineObject.addComponent<platform::LineRenderer>();
    pathLine = line;
    line->setMaterial(pathMaterial);
    line->textureMode = textreMode;
    line->alignment = platform::LineAlignment::TransformZ;
    lineObject.transform().setEulerAngles(kFlat);
    line->shadowCastingMode = platform::ShadowCastingMode::Off;
    line->receiveShadows = false;
    if (platform::GameObject* marker = followObject.get()) {
        const auto effects = marker->getComponentsInChildren<platform::ParticleSystem>(true);
        // The first particle system under the marker is the effect that FindPath and AssignPath
        // play and trail stops.
        pathTrail = effects.empty() ? nullptr : effects.front();
    }
}

void PathManager::DeletePath() {
    // The object goes at once because buildLine creates its successor, of the same name, right
    // afterwards.
    if (platform::LineRenderer* line = pathLine.get())
        platform::DestroyImmediate(&line->gameObject());
    pathLine.reset();
}

void PathManager::buildLine(platform::Transform* a, platform::Transform* b) {
    // InitPath overwrites pathLine without removing what it pointed to, so the old object has to
    // go first.
    DeletePath();
    InitPath();
    // Starting from an empty path leaves nothing of the last result in pathStatus when an end is
    // missing.
    path = platform::NavMeshPath{};
    if (a && b && platform::calculatePath(a->position(), b->position(), path)) {
        // The corners are raised in a copy, so path keeps the computed heights: a corner at height
        // 0 with a pathOffset of 0.1 is drawn at 0.1.
        corners = path.corners;
        for (platform::Vector3& c : corners)
            c.y += pathOffset;
    }
    platform::LineRenderer* line = pathLine.get();
    line->startWidth = pathWidth;
    line->endWidth = pathWidth;
    line->setPositionCount(static_cast<int>(corners.size()));
    line->setPositions(corners);
}

bool PathManager::checkEnds(platform::Transform* source, platform::Transform* destination) const {
    if (source && destination) return true;
    platform::logWarning("PathManager on " + platform::pathOf(gameObject()) + ": the line's " +
                         (source ? "destination" : "source") + " is not set; no line is shown");
    return false;
}

void PathManager::AssignPath(platform::Transform* source, platform::Transform* destination) {
    if (!checkEnds(source, destination)) return;
    buildLine(source, destination);
    StartCoroutine(fade());
}

void PathManager::AssignPath() {
    if (!checkEnds(m_PlayerNode.get(), m_TargetNode.get())) return;
    buildLine(m_PlayerNode.get(), m_TargetNode.get());
    StartCoroutine(fade());
    canFindPath = false;
    if (platform::ParticleSystem* trailEffect = pathTrail.get()) trailEffect->play();
}

void PathManager::FindPath() {
    // The flag stays true on both failures below, so a later call can try again at once.
    if (!canFindPath) return;
    platform::GameObject* player = platform::findGameObjectWithTag("Player");
    if (!player) {
        platform::logError("No Player TAG Found (PathManager on " + platform::pathOf(gameObject()) +
                           ")");
        return;
    }
    pathtargets.clear();
    for (PathTarget* t : platform::findObjectsOfType<PathTarget>())
        pathtargets.emplace_back(t);
    if (pathtargets.empty()) {
        platform::logError("No Path Found (PathManager on " + platform::pathOf(gameObject()) + ")");
        return;
    }
    // trail reads this node every frame to redraw from where the player stands, so it is stored
    // before that coroutine starts.
    m_PlayerNode = &player->transform();
    AssignPath(&player->transform(), &pathtargets.front()->transform());
    if (hasFollowTrail && followObject) StartCoroutine(trail());
    canFindPath = false;
    if (platform::ParticleSystem* trailEffect = pathTrail.get()) trailEffect->play();
}

// With pathAlpha 0.5 and pathTime 2, the line holds for 2 s, takes eleven steps of 0.05 s and
// frees FindPath after about 2.55 s.
platform::Task PathManager::fade() {
    // The shared material itself, so every line drawn with it fades together.
    const auto write = [this](float alpha) {
        if (pathMaterial) pathMaterial->setFloat(kAlpha, alpha);
    };
    // An earlier fade leaves the shared material near zero alpha, so the full value is written
    // before the hold.
    write(pathAlpha);
    float a = pathAlpha;
    co_await platform::WaitForSeconds{pathTime};
    // Subtracting in single precision and comparing in double decides the step count (eleven
    // from 0.5, eight from 0.3 with a last write of about -0.05).
    while (static_cast<double>(a) > kFadeFloor) {
        co_await platform::WaitForSeconds{kFadeStep};
        // Writing before subtracting makes the first step repeat pathAlpha: from 0.5 the steps
        // write 0.5, 0.45 and so on down to about 0.
        write(a);
        a = a - kFadeStep;
    }
    canFindPath = true;
}

platform::Task PathManager::trail() {
    platform::GameObject* marker = followObject.get();
    // The marker is put on corner 0, so it heads for corner 1. With four corners i runs 1, 2, 3
    // and then (3 + 1) % 4 = 0, which ends the loop; with fewer than two corners the loop is never
    // entered.
    std::size_t i = 1;
    if (!corners.empty()) {
        marker->transform().setPosition(corners.front());
        marker->SetActive(true);
    }
    // The size is read again on each pass, since buildLine may have put a shorter list in place;
    // the run then ends early.
    while (i != 0 && i < corners.size()) {
        platform::Transform& t = marker->transform();
        // At 5 units per second and a frame of 0.02 s the marker moves 0.1 units, and it stops at
        // the corner rather than passing it.
        t.setPosition(platform::Vector3::moveTowards(t.position(), corners[i],
                                                     followSpeed * platform::Time::deltaTime()));
        if (platform::Vector3::distance(t.position(), corners[i]) < kCornerReached)
            i = (i + 1) % corners.size();
        // The goal may be destroyed during the run. buildLine then gets a null end and draws the
        // last corners again.
        PathTarget* goal = pathtargets.empty() ? nullptr : pathtargets.front().get();
        buildLine(m_PlayerNode.get(), goal ? &goal->transform() : nullptr);
        // The line object is new each frame, so its gradient has to be set each time.
        pathLine->colorGradient = GradientColor;
        co_await platform::NextFrame{};
        if (!followObject) break; // the marker is gone
    }
    if (platform::ParticleSystem* trailEffect = pathTrail.get()) trailEffect->stop();
}

// Data and events that use these names depend on their exact spelling, textreMode included. The
// cast picks the AssignPath without arguments from its two overloads, and the properties have only
// getters, which return copies.
void registerPathManagerTypes() {
    platform::registerType<PathTarget, platform::Component>("PathTarget");
    platform::registerType<PathFollow, platform::Component>("PathFollow");
    platform::registerType<PathManager, platform::Component>("PathManager")
        .field("m_PlayerNode", &PathManager::m_PlayerNode)
        .field("m_TargetNode", &PathManager::m_TargetNode)
        .field("pathOffset", &PathManager::pathOffset)
        .field("pathWidth", &PathManager::pathWidth)
        .field("pathTime", &PathManager::pathTime)
        .field("pathAlpha", &PathManager::pathAlpha)
        .field("followSpeed", &PathManager::followSpeed)
        .field("GradientColor", &PathManager::GradientColor)
        .field("pathMaterial", &PathManager::pathMaterial)
        .field("textreMode", &PathManager::textreMode)
        .field("hasFollowTrail", &PathManager::hasFollowTrail)
        .field("followObject", &PathManager::followObject)
        .field("corners", &PathManager::corners)
        .field("canFindPath", &PathManager::canFindPath)
        .staticField("_instance", &PathManager::_instance)
        .method("FindPath", &PathManager::FindPath)
        .method("AssignPath", static_cast<void (PathManager::*)()>(&PathManager::AssignPath))
        .method("DeletePath", &PathManager::DeletePath)
        .method("InitPath", &PathManager::InitPath)
        .property("pathLine", [](const PathManager& p) { return p.pathLine; })
        .property("pathTrail", [](const PathManager& p) { return p.pathTrail; })
        .property("pathStatus", [](const PathManager& p) { return p.path.status; })
        .property("pathtargets", [](const PathManager& p) { return p.pathtargets; });
}
