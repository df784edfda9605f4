#include "platform/math/Format.h"

#include <charconv>
#include <cmath>
#include <initializer_list>

namespace platform {

namespace {

std::string tuple(std::initializer_list<float> values) {
    std::string out = "(";
    for (const float v : values) {
        if (out.size() > 1) out += ", ";
        out += formatFloat(v);
    }
    out += ')';
    return out;
}

} // namespace

std::string formatFloat(float value) {
    if (value == 0.0f) return "0";
    if (std::isnan(value)) return "nan";
    // The longest result, such as "-1.17549e-38", takes 12 characters.
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

std::string toString(Vector2 v) {
    return tuple({v.x, v.y});
}
std::string toString(Vector3 v) {
    return tuple({v.x, v.y, v.z});
}
std::string toString(Quaternion q) {
    return tuple({q.x, q.y, q.z, q.w});
}
std::string toString(Color c) {
    return tuple({c.r, c.g, c.b, c.a});
}

} // namespace platform
