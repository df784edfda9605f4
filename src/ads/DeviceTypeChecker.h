#pragma once

// Phone or tablet, from the screen's integer aspect ratio and its diagonal in inches; sizes the
// banners of the ad integrations and the in-house banner. Any game file may include it.

#include "platform/core/FieldCodec.h"

#include <array>

enum class ENUM_Device_Type { Tablet = 0, Phone = 1, other = 2 };

class DeviceTypeChecker {
public:
    // Phone when the longer side is at least twice the shorter (integer division) or the
    // diagonal is at most 6.5 inches; otherwise Tablet. `other` is never returned.
    static ENUM_Device_Type GetDeviceType();
    // sqrt((width / dpi)^2 + (height / dpi)^2) in 32-bit floats, the screen in pixels and its
    // reported dots per inch.
    static float DeviceDiagonalSizeInInches();

    // The same rules for a given screen, for tests and tools.
    static ENUM_Device_Type typeOf(int width, int height, float dpi);
    static float diagonalOf(int width, int height, float dpi);
};

constexpr auto describe(ENUM_Device_Type) {
    using N = platform::EnumName<ENUM_Device_Type>;
    return std::array{N{"Tablet", ENUM_Device_Type::Tablet}, N{"Phone", ENUM_Device_Type::Phone},
                      N{"other", ENUM_Device_Type::other}};
}
