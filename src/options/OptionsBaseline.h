#pragma once

// What an object looked like as laid out, before the player's options scaled or recoloured it,
// so an option can be changed back and forth without drift. Added by the options store to the
// objects it changes; it can also be placed in scene data (its fields are then the layout's).
// Game code only.

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/rendering/Gradient.h"

namespace options {

class OptionsBaseline : public platform::Component {
public:
    bool captured = false;
    platform::Vector3 scale = platform::Vector3::one; // the transform's local scale
    platform::Color color = platform::Color::white;   // of its Image
    int fontSize = 0;                                 // of its Text
    platform::Vector2 size;                           // of its RectTransform (sizeDelta)
    platform::Gradient gradient;                      // of its guidance line
    float width = 0;
};

} // namespace options
