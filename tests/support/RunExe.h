#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace qmtest {

struct ExeResult {
    int exitCode = -1;
    std::string output; // stdout and stderr together
};

// Runs the quillmoor executable with the given arguments (a shell-quoted string) from the source
// folder, so that relative asset paths resolve as they do for a player.
inline ExeResult runQuillmoor(const std::string& args) {
    const std::string cmd = std::string("cd '") + QM_SOURCE_DIR + "' && '" + QM_QUILLMOOR_EXE + "' " + args + " 2>&1";
    ExeResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace qmtest
