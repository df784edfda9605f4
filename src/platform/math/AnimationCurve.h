#pragma once

#include <vector>

namespace platform {

// A key of a curve. Tangents are slopes (value per unit of time); an infinite tangent makes a
// step: the value holds until the next key.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

// A curve through keys sorted by time, cubic Hermite between neighbouring keys. The value is
// held flat before the first key and after the last; an empty curve is 0 everywhere.
struct AnimationCurve {
    std::vector<Keyframe> keys;

    float evaluate(float t) const;
    // Inserts the key after any keys at or before its time, keeping keys sorted; returns its
    // index. Two keys at one time make a jump: from that time on, the later key's value holds.
    int addKey(Keyframe key);

    static AnimationCurve linear(float t0, float v0, float t1, float v1);
    // Zero slopes at both ends: starts and stops smoothly.
    static AnimationCurve easeInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve constant(float t0, float t1, float v);
};

} // namespace platform
