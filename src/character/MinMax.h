#pragma once

namespace platform {
template <class S> class StructFields;
}

// A float range set in scene data as { "min": 2, "max": 5 }.
struct MinMax {
    float min = 0;
    float max = 0;

    constexpr MinMax() = default;
    constexpr MinMax(float min, float max) : min(min), max(max) {}

    constexpr float Min() const { return min; }
    constexpr void Min(float value) { min = value; }
    constexpr float Max() const { return max; }
    constexpr void Max(float value) { max = value; }

    // Uniform between min and max, both included, from the engine's seeded random source.
    float RandomValue() const;
    float Clamp(float value) const;
};

void reflect(platform::StructFields<MinMax>& fields);

// The bounds of the two-handle slider an editing tool shows for a MinMax field.
struct MinMaxSliderAttribute {
    float Min = 0;
    float Max = 0;

    constexpr MinMaxSliderAttribute(float min, float max) : Min(min), Max(max) {}
};
