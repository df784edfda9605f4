/*
 * Provides a component that records its own lifecycle hooks in a trace shared by the whole test
 * program, with public fields and methods for tests of scene files, references and calls by name.
 * Hooks run by the engine go through note() into calls(), which tests read and clear between
 * steps.
 */
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeBuilder.h"

#include <string>
#include <vector>

namespace qmtest {

// Every lifecycle call of every Recorder, as "<object>.<hook>" (and whatever else a test notes).
inline std::vector<std::string>& calls() {
    // An inline function has one static across the files that include it, so hooks and tests see
    // the same vector.
    static std::vector<std::string> c;
    return c;
}

// A trace as one line, so that a failing comparison shows both whole.
inline std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& s : items)
        out += (out.empty() ? "" : " ") + s;
    return out;
}

class Recorder : public platform::Component {
public:
    int counter = 0;
    float speed = 1;
    std::string label;
    platform::Ref<Recorder> other;
    platform::Ref<platform::Transform> spot;

    // The name is read at the time of the call, so an instance made from a prefab shows as
    // "Crate(Clone).Awake".
    void note(const char* hook) { calls().push_back(gameObject().name() + "." + hook); }
    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    void Update() override { note("Update"); }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }

    void Bump() { ++counter; }
    void SetLabel(const std::string& s) { label = s; }
};

// Scene files and Invoke use the names given here: a key such as "sped" is rejected because no
// field is registered under it. Several fixtures call this from SetUp, so it has to work when
// repeated.
inline void registerRecorder() {
    platform::registerType<Recorder, platform::Component>("TestRecorder")
        .field("counter", &Recorder::counter)
        .field("speed", &Recorder::speed)
        .field("label", &Recorder::label)
        .field("other", &Recorder::other)
        .field("spot", &Recorder::spot)
        .method("Bump", &Recorder::Bump)
        .method("SetLabel", &Recorder::SetLabel);
}

} // namespace qmtest
