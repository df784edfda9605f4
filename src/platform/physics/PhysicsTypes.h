#pragma once

namespace platform {

// Registers Rigidbody, Collider, BoxCollider, SphereCollider, CapsuleCollider and MeshCollider.
void registerPhysicsTypes();

} // namespace platform
