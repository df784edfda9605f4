#pragma once

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace qmtest {

struct ExeResult {
    int exitCode = -1;
    std::string output; // stdout and stderr together
};

// Runs the quillmoor executable with the given arguments (a shell-quoted string) from the source
// folder, so that relative asset paths resolve as they do for a player.
inline ExeResult runQuillmoor(const std::string& args) {
    const std::string cmd =
        std::string("cd '") + QM_SOURCE_DIR + "' && '" + QM_QUILLMOOR_EXE + "' " + args + " 2>&1";
    ExeResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
        r.output.append(buf.data(), n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Each expected line must appear whole, in this order, in the output (others may come between).
inline void expectInOrder(const std::string& output, const std::vector<std::string>& lines) {
    std::size_t at = 0;
    for (const auto& line : lines) {
        const auto found = output.find(line + "\n", at);
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line << "\n"
                                            << output;
        at = found + line.size();
    }
}

} // namespace qmtest
