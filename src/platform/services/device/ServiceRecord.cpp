/*
 * Builds the whole line before a single write and flushes it, so a reader of piped output gets it
 * at once.
 */
#include "platform/services/device/ServiceRecord.h"

#include <cstdio>
#include <string>

namespace platform {

void printServiceRecord(std::string_view channel, std::string_view text) {
    std::string line;
    // The 4 covers both brackets, the space and the newline.
    line.reserve(channel.size() + text.size() + 4);
    line += '[';
    line += channel;
    line += "] ";
    line += text;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

} // namespace platform
