#pragma once

namespace app {

// The quillmoor command line: play, run, autoplay, validate, save. Returns the exit code.
int runCli(int argc, char** argv);

} // namespace app
