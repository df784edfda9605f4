#pragma once

#include "platform/core/SceneEvent.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiTypes.h"

namespace platform {

// A value between minValue and maxValue, shown as a bar.
class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    SceneEvent onValueChanged;

    // Always within [minValue, maxValue], also after the range changes.
    float value() const;
    // Clamps into the range and invokes onValueChanged when the value changes; a non-finite value
    // is ignored.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    // Where the value lies in the range, 0 to 1.
    float normalizedValue() const;

private:
    friend void registerUiTypes();
    float value_ = 0;
};

} // namespace platform
