#pragma once

#include "platform/core/SceneEvent.h"
#include "platform/ui/Selectable.h"

#include <string>

namespace platform {

// A one-line text entry; onEndEdit runs when the user finishes typing (see ui::enterText).
class InputField : public Selectable {
public:
    std::string text;
    SceneEvent onEndEdit;

    void setText(std::string value) { text = std::move(value); }
};

} // namespace platform
