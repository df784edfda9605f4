#pragma once

// The options of one engine: what the panel shows and changes, handed to the kits that follow
// them (the mixer's volumes, the desktop's bindings, the camera rig's shake and field of view,
// the on-screen controls, the text sizes and contrast of the HUD's texts, the window through a
// hook). Game and app code reach it as engine().service<options::OptionsStore>().
//
// Headless runs (run, autoplay, tests) never open the file: the options stay the defaults, are
// applied to nothing, and a change made in such a run (a scenario pressing the panel's buttons)
// is applied but written nowhere, so runs stay deterministic and leave no file behind.

#include "options/GameOptions.h"

#include <cstdint>
#include <filesystem>
#include <functional>

namespace platform {
class Engine;
class Scene;
} // namespace platform

namespace options {

class OptionsStore {
public:
    explicit OptionsStore(platform::Engine& engine);
    ~OptionsStore();
    OptionsStore(const OptionsStore&) = delete;
    OptionsStore& operator=(const OptionsStore&) = delete;

    // The play command: reads the file (none: the defaults), or starts from the defaults when
    // `reset` is set. A file that cannot be used (damaged, unknown version) is logged once as a
    // warning, kept beside as <file>.bad so nothing is lost, and replaced by the defaults; values
    // out of range are clamped, each with a warning. Then the options are applied and every later
    // change is written to the file.
    void open(const std::filesystem::path& file, bool reset);
    bool persistent() const { return !file_.empty(); }
    const std::filesystem::path& file() const { return file_; }

    const GameOptions& current() const { return options_; }
    // Clamps (with warnings), applies and, once opened, writes the file. A write that fails is
    // logged with the file and the cause; the options still apply for this run.
    void set(const GameOptions& options);
    // Counts changes, so a panel redraws only when this moved.
    std::uint64_t version() const { return version_; }

    // How the window follows the picture options: the play command installs it (game code never
    // sees the desktop). Called at once and after every change.
    using DisplayHook = std::function<void(const GameOptions&)>;
    void setDisplayHook(DisplayHook hook);

    // The parts of the options that live in scene objects (on-screen controls, text sizes,
    // contrast), applied again to a scene that loads. Cost: a pass over the loaded objects.
    void applyToScenes();

private:
    void apply();
    void save();

    platform::Engine& engine_;
    std::filesystem::path file_;
    GameOptions options_;
    std::uint64_t version_ = 1;
    bool applied_ = false; // once opened or changed; before, the scenes are left as laid out
    DisplayHook display_;
};

} // namespace options
