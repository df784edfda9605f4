#pragma once

#include <cstddef>
#include <string>

namespace nrbf {

// What is wrong with a stream and the byte offset where it shows.
struct Error {
    std::size_t offset = 0;
    std::string message;

    std::string describe() const { return message + " (at byte " + std::to_string(offset) + ")"; }
};

} // namespace nrbf
