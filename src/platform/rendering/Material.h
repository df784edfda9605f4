#pragma once

#include "platform/core/Object.h"
#include "platform/math/Color.h"

#include <memory>

namespace platform {

// Surface settings of a renderer. Renderers share materials through std::shared_ptr; copy()
// gives an independent material with the same name and settings.
class Material final : public Object {
public:
    Color color{1, 1, 1, 1};

    std::shared_ptr<Material> copy() const;
};

} // namespace platform
