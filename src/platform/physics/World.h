#pragma once

// The physics world: one per engine, as the service engine().service<physics::World>(). It keeps
// Bullet's world in step with the components and transforms, runs the fixed step and answers
// queries. Internal to the physics kit; game code uses Physics.h and the components.

#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PoseWatch.h"
#include "platform/physics/Triggers.h"
#include "platform/physics/WorldTypes.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Engine;
class Rigidbody;
} // namespace platform

namespace platform::physics {

// Makes Bullet take each contact's friction and bounce from the colliders' materials.
void installContactMaterials();

class World {
public:
    explicit World(Engine& engine);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void add(Collider& collider);
    void remove(Collider& collider);
    void shapeChanged(Collider& collider);
    void add(Rigidbody& body);
    void remove(Rigidbody& body);
    // Mass, gravity, kinematic state or constraints changed.
    void bodyChanged(Rigidbody& body);
    // The centre of mass was set or reset: the body is built again before the next step.
    void massChanged(Rigidbody& body);
    // The simulated body of a Rigidbody, once built.
    btRigidBody* simulated(const Rigidbody& body) const;

    // Brings Bullet up to date with the components and transforms.
    void prepare();
    void step(float dt);

    std::optional<RaycastHit> raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                      LayerMask mask, QueryTriggerInteraction triggers);
    std::vector<RaycastHit> raycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                       LayerMask mask, QueryTriggerInteraction triggers);
    // Where the window draws t this frame (see Physics::renderPose).
    RenderPose renderPose(const Transform& t) const;
    // How far the drawn poses are from the last step's start towards its end, 0 to 1.
    double renderBlend() const;

    std::optional<RaycastHit> sphereCast(Vector3 origin, float radius, Vector3 direction,
                                         float maxDistance, LayerMask mask,
                                         QueryTriggerInteraction triggers);

    Vector3 gravity() const { return gravity_; }
    void setGravity(Vector3 gravity);
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void setQueriesHitTriggers(bool value) { queriesHitTriggers_ = value; }
    void ignoreLayerCollision(int a, int b, bool ignore);
    // False for numbers outside 0 to 31: an object there is on no layer.
    bool layersCollide(int a, int b) const {
        return a >= 0 && a < 32 && b >= 0 && b < 32 &&
               (matrix_[static_cast<std::size_t>(a)] >> b & 1u) != 0;
    }

    // Which of two Bullet objects may meet (the broadphase's filter).
    bool mayMeet(const WorldObject& a, const WorldObject& b) const;

    const Layers& layers() const { return layers_; }

private:
    // Structure: where each collider goes, the bodies' compound shapes, the watch list.
    void rebuildStructure();
    BodySlot* ownerOf(const Collider& collider) const;
    ColliderSlot::Role roleOf(ColliderSlot& slot, const BodySlot* owner);
    bool buildShape(ColliderSlot& slot);
    void place(ColliderSlot& slot);
    void unplace(ColliderSlot& slot);
    void rebuildBody(BodySlot& body);
    void removeBody(BodySlot& body);
    void addObject(WorldObject& record);
    void removeObject(WorldObject& record);
    void updateRecordLayers(WorldObject& record);
    std::shared_ptr<MeshShape> meshFor(ColliderSlot& slot);

    // Poses.
    void syncPoses(bool all);
    void placeBody(BodySlot& body);
    void placeCollider(ColliderSlot& slot);
    // Objects whose layer changed are filtered again (queries read layers as they are).
    void refreshLayers();
    btTransform frameOf(const ColliderSlot& slot) const;
    void applyBodySettings(BodySlot& body);
    void sweepFastBodies();
    void writeBack(BodySlot& body);
    // Body frame from the transform's pose and back (they differ by the centre of mass).
    btTransform bodyFrame(const BodySlot& body, const btTransform& pose) const;
    btTransform transformPose(const BodySlot& body, const btTransform& frame) const;

    void touchingPairs(std::vector<Triggers::Touch>& out);
    ColliderSlot* partOf(const WorldObject& record, int index) const;

    Engine& engine_;
    int system_ = 0;
    int clockSystem_ = 0;
    // Scaled time since the last fixed step, kept as the frame loop keeps its accumulator: what
    // the drawn pose blends by.
    double sinceStep_ = 0;
    Layers layers_;

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    struct Filter : btOverlapFilterCallback {
        const World* world = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    } filter_;

    std::vector<std::unique_ptr<ColliderSlot>> colliders_;
    std::vector<std::unique_ptr<BodySlot>> bodies_;
    std::uint64_t nextSerial_ = 1;
    bool structureDirty_ = true;
    PoseWatch watch_;
    // The watch index of every placed body and collider, for scans that touch only what moved.
    std::vector<std::pair<int, BodySlot*>> bodyWatches_;
    std::vector<std::pair<int, ColliderSlot*>> colliderWatches_;
    std::vector<BodySlot*> writeOrder_; // bodies, outermost transforms first
    // Transform::latestChangeStamp() at the last look: unchanged means nothing moved anywhere.
    std::uint64_t seenWrites_ = 0;
    std::vector<Triggers::Touch> touching_; // kept between steps
    Triggers triggers_;

    Vector3 gravity_{0, -9.81f, 0};
    bool queriesHitTriggers_ = true;
    std::array<std::uint32_t, 32> matrix_{};
    std::map<std::string, MeshLoad> meshAssets_;
    std::map<const MeshData*, std::weak_ptr<MeshShape>> meshShapes_;
    std::vector<std::pair<const btDbvtNode*, btScalar>> rayStack_; // kept between queries
};

// The running engine's physics world if one was made, else null; never creates one (components
// leaving at shutdown must not bring a world back).
World* existingWorld();

} // namespace platform::physics
