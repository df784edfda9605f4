#include "platform/rendering/LineRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

#include <string>

namespace platform {

void LineRenderer::setPositionCount(int count) {
    positions.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
}

void LineRenderer::setPosition(int index, Vector3 position) {
    if (index < 0 || index >= positionCount()) {
        logError("LineRenderer on " + gameObject().name() + ": point " + std::to_string(index) +
                 " is outside its " + std::to_string(positionCount()) +
                 " points; set the point count first");
        return;
    }
    positions[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::getPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3::zero;
    return positions[static_cast<std::size_t>(index)];
}

std::shared_ptr<Material> LineRenderer::material() const {
    return materials.empty() ? nullptr : materials.front();
}

void LineRenderer::setMaterial(std::shared_ptr<Material> material) {
    if (materials.empty())
        materials.push_back(std::move(material));
    else
        materials.front() = std::move(material);
}

Vector3 LineRenderer::worldPosition(int index) const {
    const Vector3 p = getPosition(index);
    return useWorldSpace ? p : transform().transformPoint(p);
}

float LineRenderer::widthAt(float fraction) const {
    return Mathf::lerp(startWidth, endWidth, fraction);
}

} // namespace platform
