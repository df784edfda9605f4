#pragma once

// The engine's URL escaping, as the analytics hits and store links use it. Any code may include
// this header.

#include <string>
#include <string_view>

namespace platform {

// Escapes the text's bytes (taken as UTF-8) for a URL query value: a space becomes "+"; bytes
// below 32 or above 126, the at sign, & ; : < > = ? ' / \ ! # % + $ , { } | ^ [ ], the double
// quote and the grave accent become "%" and two lowercase hexadecimal digits; every other byte
// is kept. Never fails; cost is one pass and one allocation.
std::string escapeUrl(std::string_view text);

} // namespace platform
