#pragma once

// A virtual X display for the window tests: Xvfb on a free display number, and the environment a
// play run needs on it (Mesa's software renderer, no sound device). A test skips, saying why, when
// no X server can be started.

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace qmtest {

// An Xvfb server on a free display number, stopped when the object goes.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            dup2(null, STDOUT_FILENO);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes its display number once it accepts clients.
        pollfd p{fds[0], POLLIN, 0};
        std::string number;
        while (pid_ > 0 && poll(&p, 1, 15000) > 0) {
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    ~VirtualDisplay() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// The environment of a play run on the virtual display.
inline void useDisplay(const VirtualDisplay& display) {
    setenv("DISPLAY", display.name().c_str(), 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Mesa and X keep some allocations until exit; they are not the game's to free.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
}

#define QM_NEED_DISPLAY(display)                                                                   \
    if ((display).name().empty())                                                                  \
        GTEST_SKIP()                                                                               \
            << "No X server could be started (is Xvfb installed? scripts/deps.sh installs "        \
               "xvfb and the Mesa drivers); the window test needs one";                            \
    qmtest::useDisplay(display)

} // namespace qmtest
