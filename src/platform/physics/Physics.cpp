#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/World.h"

namespace platform {
namespace {

physics::World& world() {
    return engine().service<physics::World>();
}

bool validLayer(int layer) {
    return layer >= 0 && layer < 32;
}

bool checkLayers(int a, int b, const char* what) {
    if (validLayer(a) && validLayer(b)) return true;
    logError(std::string(what) + ": layer numbers must be from 0 to 31 (got " + std::to_string(a) +
             " and " + std::to_string(b) + ")");
    return false;
}

} // namespace

Rigidbody* RaycastHit::rigidbody() const {
    const Collider* c = collider.get();
    return c ? c->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
    Collider* c = collider.get();
    return c ? &c->transform() : nullptr;
}

namespace Physics {

std::optional<RaycastHit> raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                  LayerMask layerMask, QueryTriggerInteraction triggers) {
    return world().raycast(origin, direction, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> raycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                   LayerMask layerMask, QueryTriggerInteraction triggers) {
    return world().raycastAll(origin, direction, maxDistance, layerMask, triggers);
}

std::optional<RaycastHit> sphereCast(Vector3 origin, float radius, Vector3 direction,
                                     float maxDistance, LayerMask layerMask,
                                     QueryTriggerInteraction triggers) {
    return world().sphereCast(origin, radius, direction, maxDistance, layerMask, triggers);
}

Vector3 gravity() {
    return world().gravity();
}
void setGravity(Vector3 gravity) {
    world().setGravity(gravity);
}
bool queriesHitTriggers() {
    return world().queriesHitTriggers();
}
void setQueriesHitTriggers(bool value) {
    world().setQueriesHitTriggers(value);
}

void ignoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (checkLayers(layer1, layer2, "Physics::ignoreLayerCollision"))
        world().ignoreLayerCollision(layer1, layer2, ignore);
}

bool getIgnoreLayerCollision(int layer1, int layer2) {
    if (!checkLayers(layer1, layer2, "Physics::getIgnoreLayerCollision")) return false;
    return !world().layersCollide(layer1, layer2);
}

RenderPose renderPose(const Transform& t) {
    if (hasEngine())
        if (const auto* w = engine().findService<physics::World>()) return w->renderPose(t);
    return {t.position(), t.rotation()};
}

float renderBlend() {
    if (hasEngine())
        if (const auto* w = engine().findService<physics::World>())
            return static_cast<float>(w->renderBlend());
    return 1;
}

Matrix4x4 renderMatrix(const Transform& t) {
    const RenderPose drawn = renderPose(t);
    const Matrix4x4 world = t.localToWorldMatrix();
    if (drawn.position == t.position() && drawn.rotation == t.rotation()) return world;
    const Matrix4x4 move = Matrix4x4::trs(drawn.position, drawn.rotation, Vector3::one) *
                           Matrix4x4::trs(t.position(), t.rotation(), Vector3::one).inverse();
    return move * world;
}

void syncTransforms() {
    world().prepare();
}
void simulate(float step) {
    world().step(step);
}

} // namespace Physics
} // namespace platform
