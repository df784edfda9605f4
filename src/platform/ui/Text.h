#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"

#include <string>

namespace platform {

// A text label.
class Text : public Component {
public:
    std::string text;
    Color color{50.f / 255.f, 50.f / 255.f, 50.f / 255.f, 1};
    int fontSize = 14;
    // Whether touches on the label hit it (and the control it belongs to).
    bool raycastTarget = true;

    void setText(std::string value) { text = std::move(value); }
};

} // namespace platform
