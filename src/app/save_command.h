#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace app {

// `quillmoor save dump FILE | new FILE | write JSON FILE`: `args` are the words after "save".
// Returns the exit code: 0 done, 1 bad usage or unreadable input (the message says where). What
// `dump` tolerates in a file that reads (bytes after the stream's end) is a warning on `err`.
int runSaveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace app
