#pragma once

#include <array>
#include <cstdint>

namespace platform {

// A seeded generator whose output is the same on every platform and standard library
// (xoshiro256** seeded through splitmix64), so runs with the same seed replay exactly.
class Random {
public:
    explicit Random(std::uint64_t seed);
    void reseed(std::uint64_t seed);

    std::uint64_t nextUInt64();
    // Uniform in [0, 1], both ends included.
    float value();
    // Uniform between min and max, both ends included (min > max is allowed).
    float range(float min, float max);
    // Uniform in [min, maxExclusive); min when maxExclusive <= min.
    int range(int min, int maxExclusive);

private:
    std::array<std::uint64_t, 4> state_{};
};

} // namespace platform
