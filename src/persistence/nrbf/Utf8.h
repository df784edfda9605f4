#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Strict UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
namespace nrbf::utf8 {

bool valid(std::string_view text);

// Decodes the character at the start of `text`; returns its length in bytes, or 0 when the bytes
// there are not one whole, well-formed character.
std::size_t decode(std::string_view text, std::uint32_t& codePoint);

// Appends a code point; false (and nothing appended) if it is not a Unicode scalar value.
bool append(std::string& out, std::uint32_t codePoint);

} // namespace nrbf::utf8
