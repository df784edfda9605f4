#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

#include <vector>

// A list of points set in scene data for other components to read.
class Curve : public platform::Component {
public:
    std::vector<platform::Vector3> points;
};
