#include "platform/net/UrlEscape.h"

#include <array>

namespace platform {

namespace {

constexpr std::string_view kEscapedPunctuation = "@&;:<>=?'/\\!#%+$,{}|^[]\"`";

constexpr std::array<bool, 256> escapedBytes() {
    std::array<bool, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[static_cast<std::size_t>(b)] = b < 32 || b > 126;
    for (char c : kEscapedPunctuation)
        table[static_cast<unsigned char>(c)] = true;
    return table;
}

constexpr std::array<bool, 256> kEscaped = escapedBytes();

} // namespace

std::string escapeUrl(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == ' ') {
            out += '+';
        } else if (kEscaped[b]) {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace platform
