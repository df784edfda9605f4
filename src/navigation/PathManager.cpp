#include "navigation/PathManager.h"

#include "platform/core/Find.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/TypeBuilder.h"
#include "platform/navigation/NavMeshQueries.h"
#include "platform/rendering/RenderingCodecs.h"
#include "platform/ui/Click.h"

using namespace platform;

namespace {

constexpr float kFadeStep = 0.05f;       // alpha per fade step, and seconds between steps
constexpr double kFadeFloor = -0.05;     // the fade runs while alpha stays above this
constexpr float kCornerReached = 1;      // the trail marker moves on within this distance
constexpr const char* kAlpha = "_Alpha"; // the material's fade property
const Vector3 kFlat(90, 0, 0);           // Euler degrees: the strip lies flat, facing up

} // namespace

PathManager* PathManager::Instance() {
    if (PathManager* live = _instance.get()) return live;
    _instance = findObjectOfType<PathManager>();
    return _instance.get();
}

void PathManager::Start() {
    InitPath();
}

void PathManager::InitPath() {
    Scene* scene = gameObject().scene();
    GameObject& lineObject =
        scene ? createGameObjectIn(*scene, "PathLine") : createGameObject("PathLine");
    LineRenderer* line = &lineObject.addComponent<LineRenderer>();
    pathLine = line;
    line->setMaterial(pathMaterial);
    line->textureMode = textreMode;
    line->alignment = LineAlignment::TransformZ;
    lineObject.transform().setEulerAngles(kFlat);
    line->shadowCastingMode = ShadowCastingMode::Off;
    line->receiveShadows = false;
    if (GameObject* marker = followObject.get()) {
        const auto effects = marker->getComponentsInChildren<ParticleSystem>(true);
        pathTrail = effects.empty() ? nullptr : effects.front();
    }
}

void PathManager::DeletePath() {
    if (LineRenderer* line = pathLine.get()) DestroyImmediate(&line->gameObject());
    pathLine.reset();
}

void PathManager::buildLine(Transform* a, Transform* b) {
    DeletePath();
    InitPath();
    path = NavMeshPath{};
    if (a && b && calculatePath(a->position(), b->position(), path)) {
        corners = path.corners;
        for (Vector3& c : corners)
            c.y += pathOffset;
    }
    LineRenderer* line = pathLine.get();
    line->startWidth = pathWidth;
    line->endWidth = pathWidth;
    line->setPositionCount(static_cast<int>(corners.size()));
    line->setPositions(corners);
}

bool PathManager::checkEnds(Transform* source, Transform* destination) const {
    if (source && destination) return true;
    logWarning("PathManager on " + ui::pathOf(gameObject()) + ": the line's " +
               (source ? "destination" : "source") + " is not set; no line is shown");
    return false;
}

void PathManager::AssignPath(Transform* source, Transform* destination) {
    if (!checkEnds(source, destination)) return;
    buildLine(source, destination);
    StartCoroutine(fade());
}

void PathManager::AssignPath() {
    if (!checkEnds(m_PlayerNode.get(), m_TargetNode.get())) return;
    buildLine(m_PlayerNode.get(), m_TargetNode.get());
    StartCoroutine(fade());
    canFindPath = false;
    if (ParticleSystem* trailEffect = pathTrail.get()) trailEffect->play();
}

void PathManager::FindPath() {
    if (!canFindPath) return;
    GameObject* player = findGameObjectWithTag("Player");
    if (!player) {
        logError("No Player TAG Found (PathManager on " + ui::pathOf(gameObject()) + ")");
        return;
    }
    pathtargets.clear();
    for (PathTarget* t : findObjectsOfType<PathTarget>())
        pathtargets.emplace_back(t);
    if (pathtargets.empty()) {
        logError("No Path Found (PathManager on " + ui::pathOf(gameObject()) + ")");
        return;
    }
    m_PlayerNode = &player->transform();
    AssignPath(&player->transform(), &pathtargets.front()->transform());
    if (hasFollowTrail && followObject) StartCoroutine(trail());
    canFindPath = false;
    if (ParticleSystem* trailEffect = pathTrail.get()) trailEffect->play();
}

Task PathManager::fade() {
    // The shared material itself, so every line drawn with it fades together.
    const auto write = [this](float alpha) {
        if (pathMaterial) pathMaterial->setFloat(kAlpha, alpha);
    };
    write(pathAlpha);
    float a = pathAlpha;
    co_await WaitForSeconds{pathTime};
    // Subtracting in single precision and comparing in double decides the step count (eleven
    // from 0.5, eight from 0.3 with a last write of about -0.05).
    while (static_cast<double>(a) > kFadeFloor) {
        co_await WaitForSeconds{kFadeStep};
        write(a);
        a = a - kFadeStep;
    }
    canFindPath = true;
}

Task PathManager::trail() {
    GameObject* marker = followObject.get();
    std::size_t i = 1;
    if (!corners.empty()) {
        marker->transform().setPosition(corners.front());
        marker->SetActive(true);
    }
    while (i != 0 && i < corners.size()) {
        Transform& t = marker->transform();
        t.setPosition(
            Vector3::moveTowards(t.position(), corners[i], followSpeed * Time::deltaTime()));
        if (Vector3::distance(t.position(), corners[i]) < kCornerReached)
            i = (i + 1) % corners.size();
        PathTarget* goal = pathtargets.empty() ? nullptr : pathtargets.front().get();
        buildLine(m_PlayerNode.get(), goal ? &goal->transform() : nullptr);
        pathLine->colorGradient = GradientColor;
        co_await NextFrame{};
        if (!followObject) break; // the marker is gone
    }
    if (ParticleSystem* trailEffect = pathTrail.get()) trailEffect->stop();
}

void registerPathManagerTypes() {
    registerType<PathTarget, Component>("PathTarget");
    registerType<PathFollow, Component>("PathFollow");
    registerType<PathManager, Component>("PathManager")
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
