/*
 * Sorts a screen into phone or tablet. The two queries without arguments read the current size and
 * dpi through one helper and pass them to functions that depend only on their arguments. Nothing
 * is cached, so each call sees the current screen.
 */
#include "ads/DeviceTypeChecker.h"

#include "platform/services/ads/AdNetworks.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kTabletMinDiagonal = 6.5f; // inches; at or below it a device is a phone
}

float DeviceTypeChecker::diagonalOf(int width, int height, float dpi) {
    const float w = static_cast<float>(width) / dpi, h = static_cast<float>(height) / dpi;
    return std::sqrt(w * w + h * h);
}

ENUM_Device_Type DeviceTypeChecker::typeOf(int width, int height, float dpi) {
    // The lower bound of 1 prevents a division by zero. 2160x1080 gives aspect 2, a phone at any
    // diagonal; 2048x1536 at 264 dpi gives aspect 1 and about 9.7 inches, a tablet.
    const int longer = std::max(width, height), shorter = std::max(1, std::min(width, height));
    const int aspect = longer / shorter;
    return aspect > 1 || diagonalOf(width, height, dpi) <= kTabletMinDiagonal
               ? ENUM_Device_Type::Phone
               : ENUM_Device_Type::Tablet;
}

namespace {
void screen(int& width, int& height, float& dpi) {
    const auto size = platform::ui::screenSize();
    width = static_cast<int>(size.x);
    height = static_cast<int>(size.y);
    dpi = platform::ads::adNetworks().config().dpi;
}
} // namespace

float DeviceTypeChecker::DeviceDiagonalSizeInInches() {
    int w, h;
    float dpi;
    screen(w, h, dpi);
    return diagonalOf(w, h, dpi);
}

ENUM_Device_Type DeviceTypeChecker::GetDeviceType() {
    int w, h;
    float dpi;
    screen(w, h, dpi);
    return typeOf(w, h, dpi);
}
