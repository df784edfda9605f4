#include "platform/physics/PhysicMaterial.h"

#include <algorithm>

namespace platform {

float combine(float a, PhysicMaterialCombine ma, float b, PhysicMaterialCombine mb) {
    switch (std::max(ma, mb)) {
    case PhysicMaterialCombine::Average:
        return (a + b) / 2;
    case PhysicMaterialCombine::Minimum:
        return std::min(a, b);
    case PhysicMaterialCombine::Multiply:
        return a * b;
    case PhysicMaterialCombine::Maximum:
        return std::max(a, b);
    }
    return (a + b) / 2;
}

} // namespace platform
