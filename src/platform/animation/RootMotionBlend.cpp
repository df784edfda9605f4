#include "platform/animation/RootMotionBlend.h"

#include <algorithm>

namespace platform {

RootVelocity sampleRootMotion(const RootMotion& motion, const std::vector<float>& floats) {
    if (motion.points.empty() || motion.blendParameters.empty())
        return {motion.velocity, motion.angularVelocity};
    Vector2 p;
    p.x = floats[motion.blendParameters[0]];
    if (motion.blendParameters.size() > 1) p.y = floats[motion.blendParameters[1]];

    const auto& pts = motion.points;
    float total = 0;
    RootVelocity out;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        float w = 1;
        for (std::size_t j = 0; j < pts.size(); ++j) {
            if (i == j) continue;
            const Vector2 ij = pts[j].position - pts[i].position;
            const Vector2 ip = p - pts[i].position;
            w = std::min(w, 1 - Vector2::dot(ip, ij) / Vector2::dot(ij, ij));
        }
        if (w <= 0) continue;
        total += w;
        out.velocity += pts[i].velocity * w;
        out.angularVelocity += pts[i].angularVelocity * w;
    }
    if (total <= 0) {
        const auto nearest =
            std::min_element(pts.begin(), pts.end(), [&](const auto& a, const auto& b) {
                return (a.position - p).sqrMagnitude() < (b.position - p).sqrMagnitude();
            });
        return {nearest->velocity, nearest->angularVelocity};
    }
    out.velocity /= total;
    out.angularVelocity /= total;
    return out;
}

} // namespace platform
