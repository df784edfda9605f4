#pragma once

// `quillmoor autoplay`: the headless play-through by the bot (AutoplayBot.h). App code.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace app {

struct AutoplayOptions {
    std::filesystem::path assetsDir = "assets";
    std::filesystem::path dataDir; // empty: a fresh scratch folder, removed afterwards
    std::uint64_t seed = 0;
    std::string levels = "1-5";       // "a-b" or "a", 1-based
    std::filesystem::path transcript; // empty: none
    float dt = 1.f / 60.f;
    bool window = false; // play in the desktop window at the wall clock's pace, to watch it
};

// Reads "a-b" or "a" (levels 1 to 5, a <= b); false with `error` saying what is wrong.
bool parseLevelRange(const std::string& text, int& first, int& last, std::string& error);

struct AutoplayResult {
    int exitCode = 1; // 0 only when every requested level was completed
    int completed = 0;
    int requested = 0;
    int frames = 0;
    double simulated = 0; // seconds
    double wall = 0;      // seconds of the play-through itself, without start-up
};

// Plays the requested levels from the first scene (headless, or in a window with
// `options.window`; without a desktop front end in the build that is an error); prints progress and
// the summary line
// "[autoplay] 5/5 levels, coin 2500, 54000 frames, 900.0 s simulated in 0.61 s wall (1475x real
// time)" to `out`. Exit code 0 only when every requested level was completed.
AutoplayResult playThrough(const AutoplayOptions& options, std::FILE* out = stdout);
int runAutoplay(const AutoplayOptions& options, std::FILE* out = stdout);

} // namespace app
