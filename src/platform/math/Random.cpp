#include "platform/math/Random.h"

#include <algorithm>

namespace platform {

namespace {

std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

} // namespace

Random::Random(std::uint64_t seed) {
    reseed(seed);
}

void Random::reseed(std::uint64_t seed) {
    // splitmix64 never yields an all-zero state, which xoshiro could not leave.
    for (auto& word : state_)
        word = splitmix64(seed);
}

std::uint64_t Random::nextUInt64() {
    auto& s = state_;
    const std::uint64_t result = rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
}

float Random::value() {
    // 24 bits over 2^24 - 1 steps: every result is exact in a float and both 0 and 1 occur.
    constexpr float steps = 16777215.0f;
    return static_cast<float>(nextUInt64() >> 40) / steps;
}

float Random::range(float min, float max) {
    const double t = value();
    const auto result = static_cast<float>(double(min) + (double(max) - double(min)) * t);
    // Rounding must not step outside the ends.
    return std::clamp(result, std::min(min, max), std::max(min, max));
}

int Random::range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const auto span = static_cast<std::uint64_t>(std::int64_t{maxExclusive} - min);
    // Draws below the threshold would favour the low values; rejecting them keeps it uniform.
    const std::uint64_t threshold = (0 - span) % span;
    std::uint64_t draw = nextUInt64();
    while (draw < threshold)
        draw = nextUInt64();
    return static_cast<int>(std::int64_t{min} + static_cast<std::int64_t>(draw % span));
}

} // namespace platform
