/*
 * Turns colliders and rigidbodies into Bullet collision objects and rebuilds those objects when
 * ownership, trigger state or geometry changes. rebuildStructure drives it: each collider finds
 * its owning body, gets a role, and is then either placed as an object of its own or queued as a
 * child shape. Bodies are rebuilt only after that pass, so one compound takes in all child changes
 * at once. Every object carries a WorldObject record as its user pointer, which the step code
 * reads back to find parts, layers and trigger state. An object has to leave the world before its
 * shape or record is replaced, and enters again once both are complete.
 */
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/World.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <algorithm>
#include <cmath>

namespace platform::physics {
namespace {

// Floor for the dimensions handed to Bullet, so that a zero size or zero scale still yields a
// shape with some thickness.
constexpr btScalar minExtent = 1e-4f;
// Below these speeds for the sleep delay (World.cpp), a body falls asleep: the engine's usual
// threshold, a kinetic energy of 0.005 per kilogram.
constexpr btScalar kSleepLinearSpeed = 0.1f;  // m/s
constexpr btScalar kSleepAngularSpeed = 0.1f; // rad/s

// Mirrored (negative) scales count by magnitude, since a shape's extents cannot be negative.
btVector3 absScale(const Transform& t) {
    const Vector3 s = t.lossyScale();
    return {std::abs(s.x), std::abs(s.y), std::abs(s.z)};
}

std::string label(const Collider& c) {
    return std::string(c.type() ? c.type()->name : "Collider") + " on \"" + c.gameObject().name() +
           "\"";
}

// Where a body's mass sits: the volume-weighted centroid of its solid parts (offsets in the
// transform's frame) and the radius of the largest sphere that fits in its smallest part.
struct MassShape {
    btVector3 centroid{0, 0, 0};
    btScalar innerRadius = 0;
};

// Expects each part's shape to be built and its offset to be still relative to the transform, not
// yet to the centre of mass; rebuildBody calls it between those two stages. Parts are weighted by
// volume as if equally dense: volumes 1 and 3 centred at x = 0 and x = 4 give a centroid at x = 3.
MassShape massShapeOf(const std::vector<ColliderSlot*>& parts) {
    MassShape out;
    btScalar total = 0;
    btVector3 sum(0, 0, 0);
    btScalar inner = BT_LARGE_FLOAT;
    for (const ColliderSlot* part : parts) {
        btVector3 lo, hi;
        // The bounds are taken with the part's offset applied, so their middle is the part's
        // centre in the transform's frame.
        part->shape->getAabb(part->offset, lo, hi);
        const btVector3 half = (hi - lo) * btScalar(0.5);
        btScalar volume = 0;
        btScalar radius = 0;
        switch (part->geometry.kind) {
        case ColliderGeometry::Kind::Box:
            volume = 8 * part->halfExtents.x() * part->halfExtents.y() * part->halfExtents.z();
            radius = part->halfExtents[part->halfExtents.minAxis()];
            break;
        case ColliderGeometry::Kind::Sphere:
            volume = btScalar(4.18879) * part->radius * part->radius * part->radius; // 4/3 pi r^3
            radius = part->radius;
            break;
        case ColliderGeometry::Kind::Capsule:
            // A cylinder of length 2 * halfSegment plus the two half-sphere caps. With radius 0.5
            // and halfSegment 0.5 this is pi * 0.25 * (1 + 0.667), about 1.31.
            volume = SIMD_PI * part->radius * part->radius *
                     (2 * part->halfSegment + btScalar(4) / 3 * part->radius);
            radius = part->radius;
            break;
        case ColliderGeometry::Kind::Mesh: // a convex hull: its bounding box
            volume = 8 * half.x() * half.y() * half.z();
            radius = half[half.minAxis()];
            break;
        }
        // A flat part has zero volume; the floor keeps the total above zero, so a body made only
        // of flat parts still gets the average of their centres instead of a division by zero.
        volume = std::max(volume, btScalar(1e-12));
        sum += (lo + hi) * btScalar(0.5) * volume;
        total += volume;
        inner = std::min(inner, radius);
    }
    if (total > 0) out.centroid = sum / total;
    // Zero marks a body with no solid parts, and sweepFastBodies skips such a body. Otherwise the
    // radius stays positive even for flat parts.
    out.innerRadius = parts.empty() ? btScalar(0) : std::max(inner, minExtent);
    return out;
}

} // namespace

// The walk starts at the collider's own transform and goes up, so the nearest Rigidbody wins. One
// that has no slot in the world is passed over and the search continues above it. Null means the
// collider is static.
BodySlot* World::ownerOf(const Collider& collider) const {
    for (const Transform* t = &collider.transform(); t; t = t->parent())
        if (const auto* body = t->gameObject().getComponent<Rigidbody>(); body && body->slot_)
            return body->slot_;
    return nullptr;
}

// Mesh data set directly on the collider takes precedence over the asset path. Returns null when
// there is no usable mesh, which roleOf turns into Role::None.
std::shared_ptr<MeshShape> World::meshFor(ColliderSlot& slot) {
    std::shared_ptr<const MeshData> data = slot.geometry.meshData;
    std::string error;
    if (!data) {
        const std::string& path = slot.geometry.meshAsset.path;
        if (path.empty()) {
            error = "has no mesh";
        } else {
            // A failed load is stored along with its error, so later colliders naming the same
            // path get that result without loading again.
            auto it = meshAssets_.find(path);
            if (it == meshAssets_.end())
                it = meshAssets_.emplace(path, loadMeshAsset(engine_.assets(), path)).first;
            data = it->second.mesh;
            error = it->second.error;
        }
    } else if (auto fault = checkMesh(*data); !fault.empty()) {
        error = "mesh data " + fault;
        data = nullptr;
    }
    if (!data) {
        // The flag limits logging to one message per slot; roleOf shares it for its concave mesh
        // warning.
        if (!slot.reported)
            logError(label(*slot.collider) + ": " + error + "; it collides with nothing");
        slot.reported = true;
        return nullptr;
    }
    // Colliders using the same data share one tree. The map holds weak references, so a tree dies
    // with its last user and is built afresh on the next request. Keying by address works because
    // a living MeshShape also holds its data, so that address cannot be reused meanwhile.
    if (auto shared = meshShapes_[data.get()].lock()) return shared;

    auto mesh = std::make_shared<MeshShape>();
    mesh->data = data;
    mesh->vertices.reserve(data->vertices.size() * 3);
    for (const Vector3 v : data->vertices)
        mesh->vertices.insert(mesh->vertices.end(), {v.x, v.y, v.z});
    mesh->indices = data->triangles;
    // Bullet keeps pointers into these two vectors rather than copying them, so neither may be
    // resized once the array exists. That is also why the MeshShape owns vertices, indices, array
    // and tree together.
    mesh->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(mesh->indices.size() / 3), mesh->indices.data(),
        static_cast<int>(3 * sizeof(int)), static_cast<int>(data->vertices.size()),
        mesh->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    // Built at unit scale so that it can be shared; buildShape wraps it when a collider is scaled.
    mesh->tree = std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true);
    meshShapes_[data.get()] = mesh;
    return mesh;
}

// The order of the tests matters. A missing mesh rules out everything else, and a collider without
// a body is static even if it is a trigger or concave. Only solid, non-concave colliders under a
// body become children of its compound.
ColliderSlot::Role World::roleOf(ColliderSlot& slot, const BodySlot* owner) {
    using Role = ColliderSlot::Role;
    const bool concave =
        slot.geometry.kind == ColliderGeometry::Kind::Mesh && !slot.geometry.convex;
    if (slot.geometry.kind == ColliderGeometry::Kind::Mesh && !slot.mesh) return Role::None;
    if (!owner) return Role::Static;
    // The no-contact-response flag belongs to a whole collision object, so a trigger inside the
    // compound could not differ from its solid neighbours. It gets an object of its own that
    // follows the body.
    if (slot.trigger) return Role::Attached;
    if (concave) {
        if (!owner->rigidbody->isKinematic() && !slot.reported) {
            logWarning(
                label(*slot.collider) +
                ": a concave mesh cannot be part of a non-kinematic Rigidbody; it moves with the "
                "body but does not push it (set convex, or make the body kinematic)");
            slot.reported = true;
        }
        return Role::Attached;
    }
    return Role::Child;
}

// Builds the shape at the collider's current world scale and records the scaled dimensions that
// massShapeOf reads. On failure slot.shape stays null, and the callers drop the collider to
// Role::None.
bool World::buildShape(ColliderSlot& slot) {
    const ColliderGeometry& g = slot.geometry;
    const btVector3 s = absScale(slot.collider->transform());
    slot.scale = s;
    slot.ownedShape.reset();
    slot.shape = nullptr;
    switch (g.kind) {
    case ColliderGeometry::Kind::Box: {
        // The true half extents are kept and only the Bullet shape is thickened. A 2 x 1 x 0 box
        // at unit scale stores (1, 0.5, 0) but collides as (1, 0.5, 0.0001).
        slot.halfExtents =
            btVector3(g.size.x * s.x(), g.size.y * s.y(), g.size.z * s.z()) * btScalar(0.5);
        btVector3 solid = slot.halfExtents;
        solid.setMax(btVector3(minExtent, minExtent, minExtent));
        slot.ownedShape = std::make_unique<btBoxShape>(solid); // it keeps its margin inside
        break;
    }
    case ColliderGeometry::Kind::Sphere:
        // A sphere cannot become an ellipsoid, so the largest axis scale applies to the whole
        // radius.
        slot.radius = g.radius * std::max({s.x(), s.y(), s.z()});
        slot.ownedShape = std::make_unique<btSphereShape>(std::max(slot.radius, minExtent));
        break;
    case ColliderGeometry::Kind::Capsule: {
        const int a = g.direction;
        // The radius follows the larger scale of the two axes across the capsule, the height the
        // scale along it. With direction 1, height 2, radius 0.5 and scale (1, 2, 3), the radius
        // is 1.5 and halfSegment is 2 * 2 * 0.5 - 1.5 = 0.5.
        slot.radius = g.radius * std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
        slot.halfSegment = std::max(btScalar(0), g.height * s[a] * btScalar(0.5) - slot.radius);
        const btScalar r = std::max(slot.radius, minExtent);
        const btScalar h = slot.halfSegment * 2;
        // When the height is no more than twice the radius, the caps meet and nothing is left of
        // the cylinder, so a sphere is used.
        if (slot.halfSegment <= 0)
            slot.ownedShape = std::make_unique<btSphereShape>(r);
        else if (a == 0)
            slot.ownedShape = std::make_unique<btCapsuleShapeX>(r, h);
        else if (a == 2)
            slot.ownedShape = std::make_unique<btCapsuleShapeZ>(r, h);
        else
            slot.ownedShape = std::make_unique<btCapsuleShape>(r, h);
        break;
    }
    case ColliderGeometry::Kind::Mesh: {
        if (!slot.mesh) return false;
        btVector3 scale = s;
        scale.setMax(btVector3(minExtent, minExtent, minExtent));
        if (g.convex) {
            // The scale is baked into the points, so each convex collider owns its hull, unlike
            // the shared concave tree.
            std::vector<btScalar> points;
            points.reserve(slot.mesh->data->vertices.size() * 3);
            for (const Vector3 v : slot.mesh->data->vertices)
                points.insert(points.end(), {v.x * scale.x(), v.y * scale.y(), v.z * scale.z()});
            auto hull = std::make_unique<btConvexHullShape>(points.data(),
                                                            static_cast<int>(points.size() / 3),
                                                            static_cast<int>(3 * sizeof(btScalar)));
            // Bullet grows hulls by their margin; keep it small so the hull stays where it is
            // drawn.
            hull->setMargin(btScalar(0.005));
            hull->initializePolyhedralFeatures();
            if (!hull->getConvexPolyhedron()) return false;
            slot.ownedShape = std::move(hull);
        } else if ((scale - btVector3(1, 1, 1)).fuzzyZero()) {
            // At unit scale the shared tree is used directly and ownedShape stays empty; slot.mesh
            // is what keeps the tree alive.
            slot.shape = slot.mesh->tree.get();
        } else {
            slot.ownedShape =
                std::make_unique<btScaledBvhTriangleMeshShape>(slot.mesh->tree.get(), scale);
        }
        break;
    }
    }
    if (slot.ownedShape) slot.shape = slot.ownedShape.get();
    return slot.shape != nullptr;
}

// Both masks are unions over the parts: parts on layers 0 and 3 give layers = 1 | 8 = 9. For a
// compound this is only a coarse test, which is why touchingPairs checks the layers of the two
// actual parts again. It has to be rerun whenever record.parts changes.
void World::updateRecordLayers(WorldObject& record) {
    record.layers = 0;
    record.collidesWith = 0;
    for (const ColliderSlot* part : record.parts) {
        // The range check also keeps the shift below defined, since shifting a 32-bit value by a
        // negative amount or by 32 and more is not.
        if (part->layer < 0 || part->layer >= 32) continue; // on no layer: meets nothing
        record.layers |= 1u << part->layer;
        record.collidesWith |= matrix_[static_cast<std::size_t>(part->layer)];
    }
}

void World::addObject(WorldObject& record) {
    // Adding twice does nothing, as inWorld mirrors Bullet's own membership.
    if (record.inWorld || !record.object) return;
    if (record.kind == WorldObject::Kind::Body) {
        auto* body = static_cast<btRigidBody*>(record.object);
        world_.addRigidBody(body);
        // A body that was asleep before a rebuild starts awake with its sleep timer at zero, so it
        // reacts to its new shape before it can doze off again.
        body->setSleepingThresholds(kSleepLinearSpeed, kSleepAngularSpeed);
        body->forceActivationState(ACTIVE_TAG);
        body->setDeactivationTime(0);
    } else {
        world_.addCollisionObject(record.object, btBroadphaseProxy::DefaultFilter,
                                  btBroadphaseProxy::AllFilter);
        // Static objects never wake: Bullet then updates them only when they are moved. Attached
        // ones sleep and wake with their body (World::step).
        record.object->forceActivationState(
            record.kind == WorldObject::Kind::Static ? ISLAND_SLEEPING : ACTIVE_TAG);
    }
    record.inWorld = true;
}

// Must run while record.object still exists, because Bullet unlinks it through that pointer.
// Calling it for an object not in the world is harmless.
void World::removeObject(WorldObject& record) {
    if (!record.inWorld) return;
    if (record.kind == WorldObject::Kind::Body)
        world_.removeRigidBody(static_cast<btRigidBody*>(record.object));
    else
        world_.removeCollisionObject(record.object);
    record.inWorld = false;
}

// Expects slot.role, owner, trigger, layer and mesh to be set already. Static and attached
// colliders enter the world at once; children only register with their body.
void World::place(ColliderSlot& slot) {
    using Role = ColliderSlot::Role;
    if (slot.role == Role::None) return;
    if (slot.role == Role::Child) {
        // The shape is not built here: rebuildBody does that for all children together, because
        // the centre of mass depends on every one of them.
        slot.owner->children.push_back(&slot);
        slot.owner->rebuild = true;
        return;
    }
    if (!buildShape(slot)) {
        slot.role = Role::None;
        return;
    }
    const bool attached = slot.role == Role::Attached;
    slot.object = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *slot.object;
    object.setCollisionShape(slot.shape);
    int flags =
        (attached ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT) |
        btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (slot.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object.setCollisionFlags(flags);
    object.setWorldTransform(frameOf(slot));
    // The user pointer set below refers to the record inside the slot, so the slot must stay at
    // the same address while its object is in the world.
    slot.record = WorldObject{};
    slot.record.kind = attached ? WorldObject::Kind::Attached : WorldObject::Kind::Static;
    slot.record.object = &object;
    slot.record.body = attached ? slot.owner : nullptr;
    slot.record.parts = {&slot};
    slot.record.trigger = slot.trigger;
    object.setUserPointer(&slot.record);
    updateRecordLayers(slot.record);
    addObject(slot.record);
    if (attached) slot.owner->attached.push_back(&slot);
}

// Undoes place using the role and owner the slot had then, so it must be called before either is
// changed. It leaves the slot with no role, and a second call does nothing.
void World::unplace(ColliderSlot& slot) {
    using Role = ColliderSlot::Role;
    switch (slot.role) {
    case Role::Static:
    case Role::Attached:
        removeObject(slot.record);
        // Destroyed only after removal, as the world would otherwise hold a dangling pointer.
        slot.object.reset();
        slot.record = WorldObject{};
        if (slot.role == Role::Attached && slot.owner) std::erase(slot.owner->attached, &slot);
        break;
    case Role::Child:
        if (slot.owner) {
            std::erase(slot.owner->children, &slot);
            // The compound still contains this child's shape until rebuildBody replaces it.
            slot.owner->rebuild = true;
        }
        break;
    case Role::None:
        break;
    }
    slot.role = Role::None;
    slot.childIndex = -1;
}

// Needs the body, its children and its compound to be in place, since the inertia is computed from
// them. In rebuildBody it runs before the body joins the world.
void World::applyBodySettings(BodySlot& slot) {
    Rigidbody& rb = *slot.rigidbody;
    btRigidBody& body = *slot.body;
    // The flags are worked out before setMassProps and written after it, because Bullet marks a
    // body of mass 0 as static by itself; the later write leaves a kinematic body kinematic only.
    int flags = (body.getCollisionFlags() &
                 ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT)) |
                btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (rb.isKinematic_) {
        body.setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        // For a solid sphere the inertia is 2/5 * m * r^2, which at r = 0.5 is 0.1 * m: a mass of
        // 2 gives 0.2 about each axis.
        btVector3 inertia(0, 0, 0);
        // A body without solid colliders gets the inertia of a sphere of radius 0.5.
        if (slot.children.empty())
            inertia.setValue(0.1f * rb.mass_, 0.1f * rb.mass_, 0.1f * rb.mass_);
        else
            slot.compound->calculateLocalInertia(rb.mass_, inertia);
        body.setMassProps(rb.mass_, inertia);
    }
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();
    // Without the disable flag, addRigidBody would give a dynamic body the world's gravity even
    // when useGravity_ is off.
    if (rb.useGravity_ && !rb.isKinematic_) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(toBt(gravity_));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    using C = RigidbodyConstraints;
    const C c = rb.constraints_;
    // A frozen axis gets factor 0, a free one 1. World::step multiplies velocities by these
    // factors, and writeBack tests them for zero to restore the old position.
    auto free = [c](C flag) { return hasAll(c, flag) ? btScalar(0) : btScalar(1); };
    body.setLinearFactor(
        btVector3(free(C::FreezePositionX), free(C::FreezePositionY), free(C::FreezePositionZ)));
    body.setAngularFactor(
        btVector3(free(C::FreezeRotationX), free(C::FreezeRotationY), free(C::FreezeRotationZ)));
    body.activate(true);
}

// Rebuilds the compound from the current children and puts the body back at its transform's pose.
// An existing btRigidBody is reused and keeps its motion; only its shape, record and settings are
// replaced.
void World::rebuildBody(BodySlot& slot) {
    slot.rebuild = false;
    Rigidbody& rb = *slot.rigidbody;
    btVector3 velocity = toBt(rb.velocity_);
    btVector3 spin = toBt(rb.angularVelocity_);
    if (slot.body) {
        // Once a Bullet body exists its live velocity is the current one; the values stored on the
        // Rigidbody only seed a body being created, including one created again after removeBody.
        velocity = slot.body->getLinearVelocity();
        spin = slot.body->getAngularVelocity();
    }
    removeObject(slot.record);

    // Colliders are appended in the order they were placed, which varies with re-placement.
    // Sorting by serial gives the same set of children the same compound order each time.
    std::sort(slot.children.begin(), slot.children.end(),
              [](const ColliderSlot* a, const ColliderSlot* b) { return a->serial < b->serial; });
    const btTransform pose(toBt(rb.transform().rotation()), toBt(rb.transform().position()));
    const btTransform toPose = pose.inverse();
    std::vector<ColliderSlot*> parts;
    for (ColliderSlot* child : slot.children) {
        if (!buildShape(*child)) {
            // A child without a shape is dropped here, so that slot.children, record.parts and the
            // compound hold the same parts in the same order. partOf depends on this when it uses
            // Bullet's child index to look up a part.
            child->role = ColliderSlot::Role::None;
            continue;
        }
        child->offset = toPose * frameOf(*child); // in the transform's frame for now
        parts.push_back(child);
    }
    slot.children = parts;
    const MassShape mass = massShapeOf(parts);
    // A centre of mass set explicitly wins over the computed centroid.
    slot.centre = rb.centerOfMass_.point ? toBt(*rb.centerOfMass_.point) : mass.centroid;
    slot.innerRadius = mass.innerRadius;
    slot.compound =
        std::make_unique<btCompoundShape>(false, static_cast<int>(slot.children.size()));
    for (ColliderSlot* child : parts) {
        // Bullet takes a body's origin as its centre of mass, so the children shift the opposite
        // way: a part at x = 1 with the centre at x = 0.25 ends at x = 0.75. bodyFrame moves the
        // body's origin by the same centre, which leaves the part where it was in the world.
        child->offset.getOrigin() -= slot.centre;
        child->childIndex = slot.compound->getNumChildShapes();
        slot.compound->addChildShape(child->offset, child->shape);
    }
    const btTransform frame = bodyFrame(slot, pose);
    btCollisionShape* shape =
        parts.empty() ? static_cast<btCollisionShape*>(&slot.empty) : slot.compound.get();
    if (!slot.body) {
        // The mass of 1 is only a starting value that applyBodySettings overwrites. There is no
        // motion state, as writeBack copies poses to the transform itself.
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape);
        slot.body = std::make_unique<btRigidBody>(info);
    } else {
        slot.body->setCollisionShape(shape);
    }
    slot.record = WorldObject{};
    slot.record.kind = WorldObject::Kind::Body;
    slot.record.object = slot.body.get();
    slot.record.body = &slot;
    slot.record.parts = parts;
    slot.record.dynamic = !rb.isKinematic_;
    slot.body->setUserPointer(&slot.record);
    slot.body->setWorldTransform(frame);
    // The interpolation pose is set too, so that Bullet does not see the jump to this pose as
    // movement.
    slot.body->setInterpolationWorldTransform(frame);
    slot.drawValid = false;
    applyBodySettings(slot);
    if (rb.isKinematic_) {
        // A kinematic body's velocity comes from its change of pose, so speed left over from a
        // dynamic phase is discarded.
        velocity.setZero();
        spin.setZero();
    }
    slot.body->setLinearVelocity(velocity);
    slot.body->setAngularVelocity(spin);
    slot.body->setInterpolationLinearVelocity(velocity);
    slot.body->setInterpolationAngularVelocity(spin);
    updateRecordLayers(slot.record);
    addObject(slot.record);
}

// Takes the body out of the world and detaches everything that points at its slot, so the slot can
// be discarded afterwards.
void World::removeBody(BodySlot& slot) {
    Rigidbody& rb = *slot.rigidbody;
    if (slot.body) {
        // Saved on the Rigidbody so that a body built for it later resumes with the same motion.
        rb.velocity_ = fromBt(slot.body->getLinearVelocity());
        rb.angularVelocity_ = fromBt(slot.body->getAngularVelocity());
        removeObject(slot.record);
    }
    // Its colliders find their new place (static, or an outer body) before the next step.
    for (ColliderSlot* part : std::vector<ColliderSlot*>(slot.attached))
        unplace(*part);
    // The children are reset by hand instead of through unplace, which would erase from the list
    // being walked and request a rebuild of a body that is going away.
    for (ColliderSlot* part : slot.children) {
        part->role = ColliderSlot::Role::None;
        part->childIndex = -1;
    }
    // This covers colliders of any role, including those with none, so no slot keeps a pointer to
    // this body.
    for (auto& c : colliders_)
        if (c->owner == &slot) {
            c->owner = nullptr;
            c->needsPlacement = true;
        }
    slot.children.clear();
    // The body goes before the compound, because it refers to the compound as its shape.
    slot.body.reset();
    slot.compound.reset();
}

// Works in three passes: colliders are re-placed, then bodies that lost or gained children are
// rebuilt, then the watches and the write order are made anew from the result.
void World::rebuildStructure() {
    structureDirty_ = false;
    for (auto& c : colliders_) {
        ColliderSlot& slot = *c;
        BodySlot* owner = ownerOf(*slot.collider);
        const bool trigger = slot.collider->isTrigger();
        // A collider is left alone unless it was flagged or its owner or trigger state changed, so
        // untouched objects keep their contacts.
        if (!slot.needsPlacement && owner == slot.owner && trigger == slot.trigger) continue;
        unplace(slot);
        slot.owner = owner;
        slot.trigger = trigger;
        slot.layer = slot.collider->gameObject().layer();
        // Geometry and mesh are read again only when flagged; a mere change of owner or trigger
        // state reuses them.
        if (slot.needsPlacement) {
            slot.geometry = slot.collider->geometry();
            slot.mesh =
                slot.geometry.kind == ColliderGeometry::Kind::Mesh ? meshFor(slot) : nullptr;
            slot.needsPlacement = false;
        }
        slot.role = roleOf(slot, owner);
        place(slot);
    }
    // Covers bodies whose children changed in the loop above as well as new ones that have no
    // Bullet body yet.
    for (auto& body : bodies_)
        if (body->rebuild || !body->body) rebuildBody(*body);

    watch_.clear();
    bodyWatches_.clear();
    colliderWatches_.clear();
    writeOrder_.clear();
    for (auto& body : bodies_) {
        body->watch = watch_.watch(body->rigidbody->transform());
        bodyWatches_.emplace_back(body->watch, body.get());
        // Depth is the number of ancestors: 0 for a root object, 2 for a grandchild. A parent is
        // therefore always shallower than what it contains.
        body->depth = 0;
        for (const Transform* t = body->rigidbody->transform().parent(); t; t = t->parent())
            ++body->depth;
        writeOrder_.push_back(body.get());
    }
    // Outer bodies are written back first, so that a body inside another ends at its own
    // simulated pose, whichever joined the world first (written the other way round, the outer
    // body's move would carry it a second time).
    std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                     [](const BodySlot* a, const BodySlot* b) { return a->depth < b->depth; });
    // Every collider gets a watch, but only those with a role are listed for following, as the
    // others have nothing in the world to move.
    for (auto& c : colliders_) {
        c->watch = watch_.watch(c->collider->transform());
        if (c->role != ColliderSlot::Role::None) colliderWatches_.emplace_back(c->watch, c.get());
    }
    syncPoses(true);
    seenWrites_ = Transform::latestChangeStamp();
}

} // namespace platform::physics
