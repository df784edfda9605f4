#pragma once

// How a collider's surface meets others: friction and bounce, with the rule that combines the
// values of the two sides of a contact. Public: game code and scene data use it through
// `Collider::material`.

#include "platform/core/FieldCodec.h"

#include <array>

namespace platform {

// How the two sides' values of a contact make one. When the sides ask for different modes, the
// one later in this list wins (Average < Minimum < Multiply < Maximum).
enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

constexpr auto describe(PhysicMaterialCombine) {
    using C = PhysicMaterialCombine;
    return std::array{EnumName<C>{"Average", C::Average}, EnumName<C>{"Minimum", C::Minimum},
                      EnumName<C>{"Multiply", C::Multiply}, EnumName<C>{"Maximum", C::Maximum}};
}

// In scene files, on any collider:
//   "material": { "dynamicFriction": 0, "staticFriction": 0, "frictionCombine": "Minimum" }
// Fields not written keep the defaults below. Negative values count as 0; bounciness above 1
// counts as 1.
struct PhysicMaterial {
    float dynamicFriction = 0.6f; // while the sides slide over each other
    float staticFriction = 0.6f;  // while they rest against each other
    float bounciness = 0;         // 0 no bounce, 1 no loss
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;
};

inline void reflect(StructFields<PhysicMaterial>& f) {
    f.field("dynamicFriction", &PhysicMaterial::dynamicFriction)
        .field("staticFriction", &PhysicMaterial::staticFriction)
        .field("bounciness", &PhysicMaterial::bounciness)
        .field("frictionCombine", &PhysicMaterial::frictionCombine)
        .field("bounceCombine", &PhysicMaterial::bounceCombine);
}

// The value a contact uses for a and b of two sides asking for modes ma and mb.
float combine(float a, PhysicMaterialCombine ma, float b, PhysicMaterialCombine mb);

} // namespace platform
