#include "platform/physics/RigidbodyConstraints.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace platform {
namespace {

using C = RigidbodyConstraints;

// Combined names first, so that printing prefers them.
constexpr std::array<std::pair<std::string_view, C>, 10> names{{
    {"None", C::None},
    {"FreezeAll", C::FreezeAll},
    {"FreezePosition", C::FreezePosition},
    {"FreezeRotation", C::FreezeRotation},
    {"FreezePositionX", C::FreezePositionX},
    {"FreezePositionY", C::FreezePositionY},
    {"FreezePositionZ", C::FreezePositionZ},
    {"FreezeRotationX", C::FreezeRotationX},
    {"FreezeRotationY", C::FreezeRotationY},
    {"FreezeRotationZ", C::FreezeRotationZ},
}};

std::optional<C> fromName(std::string_view name) {
    for (const auto& [n, value] : names)
        if (n == name) return value;
    return std::nullopt;
}

std::string allNames() {
    std::string s;
    for (const auto& [n, value] : names)
        s += (s.empty() ? "" : ", ") + std::string(n);
    return s;
}

} // namespace

void FieldCodec<RigidbodyConstraints>::read(RigidbodyConstraints& out, const Json& j,
                                            ReadContext& ctx) {
    auto one = [&ctx](const Json& item) -> std::optional<C> {
        if (!item.is_string()) {
            codec::expect(ctx, item, "a constraint name");
            return std::nullopt;
        }
        auto value = fromName(item.get<std::string>());
        if (!value)
            ctx.error("unknown constraint " + codec::quote(item.get<std::string>()) +
                      " (one of: " + allNames() + ")");
        return value;
    };
    if (j.is_string()) {
        if (auto value = one(j)) out = *value;
        return;
    }
    if (!j.is_array()) return codec::expect(ctx, j, "a constraint name or an array of them");
    C combined = C::None;
    for (std::size_t i = 0; i < j.size(); ++i) {
        ReadContext::Scope scope(ctx, i);
        if (auto value = one(j[i])) combined |= *value;
    }
    out = combined;
}

std::string FieldCodec<RigidbodyConstraints>::print(RigidbodyConstraints c) {
    for (const auto& [n, value] : names)
        if (value == c) return std::string(n);
    std::string s;
    C rest = c;
    for (const auto& [n, value] : names) {
        if (value == C::None || !hasAll(rest, value)) continue;
        s += (s.empty() ? "" : " | ") + std::string(n);
        rest &= ~value;
    }
    return s;
}

} // namespace platform
