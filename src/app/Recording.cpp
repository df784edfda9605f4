#include "app/Recording.h"

#include "app/ScenarioPlayer.h"
#include "app/Version.h"
#include "persistence/save/SaveLoadData.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Find.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/services/device/Device.h"
#include "platform/ui/Click.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace app {

using platform::Json;

namespace {

constexpr double kCheckpointSeconds = 1; // of the run's clock: also how often the file is written
constexpr double kMicrosecondsPerSecond = 1e6;
const char* const kDeviceFile = "device.json";
const char* const kDeviceIdFile = "device_id";
const char* const kSettingsFile = "settings.json";

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64(const std::string& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 3; ++k)
            v = (v << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k)
            out += k <= n ? kBase64[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

std::optional<std::string> unbase64(const std::string& text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t v = 0;
        int pad = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            const char* at = c ? std::char_traits<char>::find(kBase64, 64, c) : nullptr;
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                ++pad;
                v <<= 6;
            } else if (at && !pad) {
                v = (v << 6) | static_cast<std::uint32_t>(at - kBase64);
            } else {
                return std::nullopt;
            }
        }
        for (int k = 0; k < 3 - pad; ++k)
            out += static_cast<char>((v >> (16 - 8 * k)) & 255);
    }
    return out;
}

std::string optionalText(const Json& body, const char* key, bool& ok) {
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) return {};
    if (!it->is_string()) ok = false;
    return it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

std::vector<Json> drivenLines(const Scenario& scenario) {
    std::vector<Json> out;
    for (const ScenarioStep& step : scenario.steps)
        if (step.action.contains("call") || step.action.contains("load"))
            out.push_back(step.action);
    return out;
}

std::int64_t stepMicroseconds(float dt) {
    return std::llround(static_cast<double>(dt) * kMicrosecondsPerSecond);
}

float stepSeconds(std::int64_t microseconds) {
    return static_cast<float>(static_cast<double>(microseconds) / kMicrosecondsPerSecond);
}

RecordingStart startOf(platform::Engine& engine, std::uint64_t seed, const std::string& scene) {
    RecordingStart s;
    s.version = std::string(kBuildVersion);
    s.seed = seed;
    s.scene = scene;
    for (const auto& [key, value] : engine.settings().values())
        s.settings.emplace(key, value);
    const auto& dir = engine.dataDir();
    s.save = platform::readFile(SaveLoadData::SaveFilePath(dir.string()));
    s.device = platform::readFile(dir / kDeviceFile);
    s.deviceId = platform::readFile(dir / kDeviceIdFile);
    s.reachable = engine.service<platform::Device>().internetReachable();
    return s;
}

Json startJson(const RecordingStart& s) {
    Json j = Json::object();
    j["version"] = s.version;
    j["seed"] = s.seed;
    j["scene"] = s.scene;
    j["settings"] = s.settings;
    j["save"] = s.save ? Json(base64(*s.save)) : Json(nullptr);
    j["device"] = s.device ? Json(*s.device) : Json(nullptr);
    j["device_id"] = s.deviceId ? Json(*s.deviceId) : Json(nullptr);
    if (s.reachable) j["reachable"] = *s.reachable;
    return j;
}

bool startFrom(const Json& body, RecordingStart& s, std::string& error) {
    bool ok = true;
    s.version = optionalText(body, "version", ok);
    s.scene = optionalText(body, "scene", ok);
    if (!ok) {
        error = "\"version\" and \"scene\" must be text";
        return false;
    }
    if (const auto it = body.find("seed"); it != body.end()) {
        if (!it->is_number_unsigned()) {
            error = "\"seed\" must be a whole number from 0";
            return false;
        }
        s.seed = it->get<std::uint64_t>();
    }
    if (const auto it = body.find("settings"); it != body.end()) {
        if (!it->is_object()) {
            error = "\"settings\" must be an object of key: integer";
            return false;
        }
        for (const auto& [key, value] : it->items()) {
            if (!value.is_number_integer()) {
                error = "setting \"" + key + "\" must be an integer";
                return false;
            }
            s.settings[key] = value.get<int>();
        }
    }
    const std::string save = optionalText(body, "save", ok);
    if (body.contains("save") && body["save"].is_string()) {
        s.save = unbase64(save);
        if (!s.save) {
            error = "\"save\" must be the save file's bytes in base64";
            return false;
        }
    }
    if (body.contains("device") && body["device"].is_string())
        s.device = optionalText(body, "device", ok);
    if (body.contains("device_id") && body["device_id"].is_string())
        s.deviceId = optionalText(body, "device_id", ok);
    if (const auto it = body.find("reachable"); it != body.end()) {
        if (!it->is_boolean()) {
            error = "\"reachable\" must be true or false";
            return false;
        }
        s.reachable = it->get<bool>();
    }
    if (!ok) {
        error = "\"save\", \"device\" and \"device_id\" must be text or null";
        return false;
    }
    return true;
}

bool writeStartFiles(const RecordingStart& s, const std::filesystem::path& dir,
                     std::string& error) {
    const auto write = [&](const std::filesystem::path& file, const std::string& text) {
        if (const auto e = platform::writeFileAtomic(file, text)) {
            error = *e;
            return false;
        }
        return true;
    };
    Json settings = Json::object();
    for (const auto& [key, value] : s.settings)
        settings[key] = value;
    if (!write(dir / kSettingsFile, settings.dump(2) + "\n")) return false;
    if (s.save && !write(SaveLoadData::SaveFilePath(dir.string()), *s.save)) return false;
    if (s.deviceId && !write(dir / kDeviceIdFile, *s.deviceId)) return false;
    if (!s.device && !s.reachable) return true;
    // The recorded answer about the network stands in for this machine's own.
    Json device = Json::object();
    if (s.device) {
        try {
            device = Json::parse(*s.device);
        } catch (const Json::parse_error&) {
            return write(dir / kDeviceFile, *s.device); // read (and reported) as the run read it
        }
    }
    if (s.reachable && device.is_object() && !device.contains("reachable"))
        device["reachable"] = *s.reachable;
    return write(dir / kDeviceFile, device.dump(2) + "\n");
}

std::unique_ptr<Recorder> Recorder::open(platform::Engine& engine,
                                         const std::filesystem::path& file,
                                         const RecordingStart& start,
                                         const std::vector<Json>& extraLines, std::string& error) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) {
        error = "--record " + file.string() +
                ": the recording cannot be written there; give a file in a folder you can write";
        return nullptr;
    }
    std::unique_ptr<Recorder> r(new Recorder(engine, f, file));
    r->line(0, "recording", startJson(start));
    for (const Json& j : extraLines)
        r->buffer_ += j.dump() + "\n";
    r->flush();
    if (r->failed_) {
        error = "--record " + file.string() + ": the recording could not be written";
        return nullptr;
    }
    return r;
}

Recorder::Recorder(platform::Engine& engine, std::FILE* file, std::filesystem::path path)
    : engine_(engine), file_(file), path_(std::move(path)) {
    system_ = engine_.addSystem(platform::FramePhase::EndOfFrame, [this] { endOfFrame(); });
    platform::ui::setClickListener([this](const platform::GameObject& button) {
        // A click inside a step comes from the frame's input phase (a driving scenario); one
        // between steps from the window's events, ahead of the next frame's clocks.
        const int next = engine_.time().frameCount;
        if (inStep_)
            line(next - 1, "click", platform::pathOf(button));
        else
            line(next, "click", platform::pathOf(button), "before", true);
    });
}

Recorder::~Recorder() {
    finish();
}

float Recorder::beforeStep(float dt, int marks, const std::vector<bool>& focus) {
    const int frame = engine_.time().frameCount;
    const platform::Vector2 screen = platform::ui::screenSize();
    if (screen.x != screen_[0] || screen.y != screen_[1]) {
        screen_[0] = screen.x;
        screen_[1] = screen.y;
        line(frame, "screen", Json::array({screen.x, screen.y}));
    }
    for (bool f : focus)
        line(frame, "focus", f);
    for (int i = 0; i < marks; ++i) {
        char t[32];
        std::snprintf(t, sizeof t, "%.2f", engine_.time().unscaledTime);
        line(frame, "comment", std::string("F9: marked at t = ") + t + " s");
        std::printf("[record] marked frame %d (t = %s s)\n", frame, t);
        std::fflush(stdout);
    }
    const std::int64_t us = std::max<std::int64_t>(1, stepMicroseconds(dt));
    steps_.push_back(us);
    inStep_ = true;
    return stepSeconds(us);
}

void Recorder::endOfFrame() {
    if (finished_ || !inStep_) return; // a step nobody announced is not part of the recording
    inStep_ = false;
    const int frame = engine_.time().frameCount - 1;
    frames_ = frame + 1;
    sampleInput(frame);
    if (engine_.time().unscaledTime >= nextCheckpoint_) {
        while (nextCheckpoint_ <= engine_.time().unscaledTime)
            nextCheckpoint_ += kCheckpointSeconds;
        checkpoint(frame);
        flush();
    }
}

void Recorder::sampleInput(int frame) {
    auto* input = engine_.findService<platform::InputSystem>();
    if (!input) return;
    axes_.resize(input->axisCount(), 0.f);
    for (std::size_t i = 0; i < input->axisCount(); ++i) {
        const float v = input->axisRawAt(i);
        if (v == axes_[i]) continue;
        axes_[i] = v;
        line(frame, "axis", input->axisName(i), "value", v);
    }
    buttons_.resize(input->buttonCount(), false);
    for (std::size_t i = 0; i < input->buttonCount(); ++i) {
        const bool held = input->buttonAt(i), down = input->buttonDownAt(i);
        // A press while held already (let go and pressed again between two frames).
        if (down && buttons_[i]) line(frame, "button", input->buttonName(i));
        if (held == buttons_[i]) continue;
        buttons_[i] = held;
        line(frame, "button", input->buttonName(i), "held", held);
    }
}

void Recorder::checkpoint(int frame) {
    StateSnapshot now = captureState(engine_);
    line(frame, "checkpoint",
         checkpointBody(last_ ? &*last_ : nullptr, now, engine_.time().unscaledTime));
    last_ = std::move(now);
    lastCheckpointFrame_ = frame;
    ++checkpoints_;
}

void Recorder::line(int frame, const char* key, const Json& value, const char* key2,
                    const Json& value2) {
    buffer_ += "{\"frame\":" + std::to_string(frame) + ",\"" + key + "\":" + value.dump();
    if (key2) buffer_ += ",\"" + std::string(key2) + "\":" + value2.dump();
    buffer_ += "}\n";
}

void Recorder::flush() {
    if (!steps_.empty()) {
        line(stepsFrom_, "steps", steps_);
        stepsFrom_ += static_cast<int>(steps_.size());
        steps_.clear();
    }
    if (buffer_.empty() || failed_) return;
    const bool ok = std::fwrite(buffer_.data(), 1, buffer_.size(), file_) == buffer_.size() &&
                    std::fflush(file_) == 0;
    buffer_.clear();
    if (!ok) {
        failed_ = true;
        platform::logError("The recording " + path_.string() +
                           " could not be written (disk full?); it ends at its last whole line");
    }
}

void Recorder::finish() {
    if (finished_) return;
    if (inStep_ && !steps_.empty()) steps_.pop_back(); // announced, never stepped
    finished_ = true;
    platform::ui::setClickListener({});
    engine_.removeSystem(system_);
    if (frames_ > 0 && lastCheckpointFrame_ != frames_ - 1) checkpoint(frames_ - 1);
    flush();
    std::fclose(file_);
    file_ = nullptr;
}

} // namespace app
