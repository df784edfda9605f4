#include "platform/physics/RayShapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform::physics {

bool rayBox(const btVector3& o, const btVector3& d, const btVector3& h, btScalar maxT, btScalar& t,
            btVector3& n) {
    btScalar tNear = -BT_LARGE_FLOAT;
    btScalar tFar = BT_LARGE_FLOAT;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < btScalar(1e-12)) {
            if (std::abs(o[i]) >= h[i]) return false; // parallel to and outside this slab
            continue;
        }
        btScalar t1 = (-h[i] - o[i]) / d[i];
        btScalar t2 = (h[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tNear) {
            tNear = t1;
            axis = i;
        }
        if (t2 < tFar) tFar = t2;
        if (tNear > tFar || tFar < 0) return false;
    }
    if (axis < 0 || tNear < 0 || tNear > maxT) return false; // inside, or too far
    t = tNear;
    n = btVector3(0, 0, 0);
    n[axis] = d[axis] > 0 ? btScalar(-1) : btScalar(1);
    return true;
}

bool raySphere(const btVector3& o, const btVector3& d, btScalar r, btScalar maxT, btScalar& t,
               btVector3& n) {
    const btScalar c = o.length2() - r * r;
    if (c < 0) return false; // inside
    const btScalar b = o.dot(d);
    if (b > 0) return false; // outside and heading away
    const btScalar disc = b * b - c;
    if (disc < 0) return false;
    const btScalar hit = -b - std::sqrt(disc);
    if (hit < 0 || hit > maxT) return false;
    t = hit;
    n = r > 0 ? (o + d * hit) / r : -d;
    return true;
}

bool rayCapsule(const btVector3& o, const btVector3& d, btScalar r, btScalar hs, int axis,
                btScalar maxT, btScalar& t, btVector3& n) {
    btVector3 a(0, 0, 0);
    a[axis] = 1;
    // Inside when the origin is closer than the radius to the segment between the cap centres.
    const btScalar along = std::clamp(o[axis], -hs, hs);
    if ((o - a * along).length2() < r * r) return false;

    bool found = false;
    btScalar best = maxT;
    // The side: the infinite cylinder, kept where the hit lies between the cap centres.
    const btVector3 op = o - a * o[axis];
    const btVector3 dp = d - a * d[axis];
    const btScalar qa = dp.length2();
    if (qa > btScalar(1e-12)) {
        const btScalar qb = op.dot(dp);
        const btScalar qc = op.length2() - r * r;
        const btScalar disc = qb * qb - qa * qc;
        if (disc >= 0) {
            const btScalar hit = (-qb - std::sqrt(disc)) / qa;
            const btScalar y = o[axis] + d[axis] * hit;
            if (hit >= 0 && hit <= best && std::abs(y) <= hs) {
                best = hit;
                n = (op + dp * hit) / r;
                found = true;
            }
        }
    }
    // The caps: the capsule is the union of the cylinder and two spheres, so the entry is the
    // nearest entry into any of them.
    for (btScalar side : {hs, -hs}) {
        btScalar hit;
        btVector3 normal;
        if (raySphere(o - a * side, d, r, best, hit, normal) && (!found || hit < best)) {
            best = hit;
            n = normal;
            found = true;
        }
    }
    if (found) t = best;
    return found;
}

bool sphereBox(const btVector3& o, const btVector3& d, const btVector3& h, btScalar r,
               btScalar maxT, btScalar& t, btVector3& n) {
    btVector3 outside(0, 0, 0);
    for (int i = 0; i < 3; ++i)
        outside[i] = std::max(std::abs(o[i]) - h[i], btScalar(0));
    if (outside.length2() <= r * r) return false; // overlapping at the start
    bool found = false;
    btScalar best = maxT;
    auto keep = [&](bool hit, btScalar at, const btVector3& normal) {
        if (!hit || (found && at >= best)) return;
        best = at;
        n = normal;
        found = true;
    };
    for (int axis = 0; axis < 3; ++axis) {
        btVector3 slab = h;
        slab[axis] += r;
        btScalar at;
        btVector3 normal;
        const bool hit = rayBox(o, d, slab, best, at, normal);
        keep(hit, at, normal);
    }
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        for (const btScalar su : {btScalar(-1), btScalar(1)})
            for (const btScalar sv : {btScalar(-1), btScalar(1)}) {
                btVector3 edge(0, 0, 0);
                edge[u] = su * h[u];
                edge[v] = sv * h[v];
                btScalar at;
                btVector3 normal;
                const bool hit = rayCapsule(o - edge, d, r, h[axis], axis, best, at, normal);
                keep(hit, at, normal);
            }
    }
    if (found) t = best;
    return found;
}

} // namespace platform::physics
