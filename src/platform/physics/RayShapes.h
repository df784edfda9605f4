#pragma once

// Exact ray tests against primitive shapes in their own frame, centred on the origin. Each
// returns whether the ray (origin o, unit direction d) enters the shape at a distance t in
// [0, maxT], with the outward normal n there. A ray that starts inside does not enter. Internal
// to the physics kit.

#include <LinearMath/btVector3.h>

namespace platform::physics {

bool rayBox(const btVector3& o, const btVector3& d, const btVector3& halfExtents, btScalar maxT,
            btScalar& t, btVector3& n);
bool raySphere(const btVector3& o, const btVector3& d, btScalar radius, btScalar maxT, btScalar& t,
               btVector3& n);
// A capsule whose cap centres lie at +-halfSegment on the given axis (0 x, 1 y, 2 z).
bool rayCapsule(const btVector3& o, const btVector3& d, btScalar radius, btScalar halfSegment,
                int axis, btScalar maxT, btScalar& t, btVector3& n);
// A sphere of radius r swept along the ray against a box: the ray against the box rounded by r
// (three slabs grown on one axis each and a capsule on every edge), so edges and corners are met
// exactly. A sphere that overlaps or touches the box at the start does not enter.
bool sphereBox(const btVector3& o, const btVector3& d, const btVector3& halfExtents, btScalar r,
               btScalar maxT, btScalar& t, btVector3& n);

} // namespace platform::physics
