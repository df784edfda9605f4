#pragma once

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

#include <string>

namespace platform {

// Up to 6 significant digits, as printf's "%g" in the C locale whatever the process locale;
// negative zero prints as "0" and NaN without a sign.
std::string formatFloat(float value);

// "(x, y)", "(x, y, z)", "(x, y, z, w)", "(r, g, b, a)".
std::string toString(Vector2 v);
std::string toString(Vector3 v);
std::string toString(Quaternion q);
std::string toString(Color c);

} // namespace platform
