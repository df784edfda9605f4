#pragma once

#include "platform/core/SceneEvent.h"
#include "platform/ui/Selectable.h"

namespace platform {

// A pressable control; a click that reaches it (see ui::click) invokes onClick.
class Button : public Selectable {
public:
    SceneEvent onClick;
};

} // namespace platform
