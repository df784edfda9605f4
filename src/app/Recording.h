#pragma once

// Recorded play: `quillmoor play --record FILE` writes what the player does in the window as a
// scenario (docs/replay.md), with what a headless replay needs to play it frame-exact: the build
// version, the seed, the first scene, the data folder's settings, save record and device at the
// start, each frame's time step, and a state checkpoint once per second. App code only.

#include "app/StateDigest.h"
#include "platform/core/TypeInfo.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

namespace app {

struct Scenario;

// Where a recorded run started: the header line's body.
struct RecordingStart {
    std::string version; // the build that made it
    std::uint64_t seed = 0;
    std::string scene;
    std::map<std::string, int> settings; // the stored settings
    std::optional<std::string> save;     // the save file's bytes; empty: there was none
    std::optional<std::string> device;   // device.json's text
    std::optional<std::string> deviceId; // device_id's text
    std::optional<bool> reachable;       // the network as the run first saw it
};

// The start of a run about to begin in `engine` (before its first scene loads).
RecordingStart startOf(platform::Engine& engine, std::uint64_t seed, const std::string& scene);
platform::Json startJson(const RecordingStart& start);
// Reads a header body; false, with what is wrong, when a field has the wrong shape.
bool startFrom(const platform::Json& body, RecordingStart& start, std::string& error);
// Writes the start's files into an empty data folder (settings.json, the save file, device.json
// with the recorded reachability, device_id); false, with the file and the reason, on failure.
bool writeStartFiles(const RecordingStart& start, const std::filesystem::path& dataDir,
                     std::string& error);

// The lines of a scenario driving a recorded run that its input alone would not bring back: its
// calls and scene loads, copied into the recording as they stand.
std::vector<platform::Json> drivenLines(const Scenario& scenario);

// A frame's time step as the recording stores it: whole microseconds, and the seconds the engine
// is given for them (the same float in the recording run and in every replay).
std::int64_t stepMicroseconds(float dt);
float stepSeconds(std::int64_t microseconds);

// Records a running engine into a file. Construct it before the first scene loads and call
// beforeStep right before each engine.step; its end-of-frame system samples the frame's latched
// input, and a click listener catches each click on a Button. Lines go to a buffer, written and
// flushed to the file once per second of the run (and when it is destroyed), so a crash loses at
// most the last second. Cost on the main thread: a comparison of each input per frame, and once a
// second a checkpoint (captureState) and a write.
class Recorder {
public:
    // Opens (replaces) the file and writes the header and `extraLines` (a driving scenario's calls
    // and loads, which the input alone would not reproduce). Null, with the error, when the file
    // cannot be written.
    static std::unique_ptr<Recorder>
    open(platform::Engine& engine, const std::filesystem::path& file, const RecordingStart& start,
         const std::vector<platform::Json>& extraLines, std::string& error);
    ~Recorder(); // finish()
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // The frame about to be stepped: returns the step to take (dt to the microsecond), notes the
    // tester's marks (F9), focus changes and the screen size.
    float beforeStep(float dt, int marks, const std::vector<bool>& focus);
    // A last checkpoint, then everything to the file; later calls do nothing.
    void finish();

    int frames() const { return frames_; }
    int checkpoints() const { return checkpoints_; }

private:
    Recorder(platform::Engine& engine, std::FILE* file, std::filesystem::path path);
    void endOfFrame();
    void sampleInput(int frame);
    void checkpoint(int frame);
    // One line, "frame" first as hand-written scenarios have it: {"frame": F, key: value, ...}.
    void line(int frame, const char* key, const platform::Json& value, const char* key2 = nullptr,
              const platform::Json& value2 = {});
    void flush();

    platform::Engine& engine_;
    std::FILE* file_;
    std::filesystem::path path_;
    int system_ = 0;
    std::string buffer_;              // lines not yet written
    std::vector<std::int64_t> steps_; // microseconds of the frames from stepsFrom_ on
    int stepsFrom_ = 0;
    int frames_ = 0;
    int checkpoints_ = 0;
    int lastCheckpointFrame_ = -1;
    bool inStep_ = false; // between beforeStep and the frame's end
    double nextCheckpoint_ = 1;
    std::vector<float> axes_;   // the last written raw value of each axis
    std::vector<bool> buttons_; // the last written held state of each button
    float screen_[2] = {0, 0};
    std::optional<StateSnapshot> last_; // the state of the last checkpoint
    bool finished_ = false;
    bool failed_ = false;
};

} // namespace app
