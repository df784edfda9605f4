// Every scenario action refuses a malformed line when the file is read, naming the file, the line
// and the shape the action takes.
#include "app/ScenarioPlayer.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

// One malformed scenario line and the start of the message it must produce.
struct BadLine {
    const char* line;
    const char* message; // after "<file>:2: "
};

} // namespace

TEST(ScenarioActions, AMalformedLineIsRefusedWithTheShapeItsActionTakes) {
    // The first row of an action spells out the whole shape; later rows for that action give only
    // the opening words, since the check compares a prefix. The last rows cover faults of the line
    // itself: an unknown action, two actions at once, a negative frame and broken JSON.
    const BadLine rows[] = {
        {R"({"frame": 1, "axis": "Vertical"})",
         R"(a "axis" line is {"frame": N, "axis": name, "value": number} (held until changed))"},
        {R"({"frame": 1, "axis": "Vertical", "value": "up"})", R"(a "axis" line is)"},
        {R"({"frame": 1, "button": 3})",
         R"(a "button" line is {"frame": N, "button": name} (pressed in that frame))"},
        {R"({"frame": 1, "button": "Jump", "value": 1})", R"(a "button" line is)"},
        {R"({"frame": 1, "click": ["Canvas", "Button"]})",
         R"(a "click" line is {"frame": N, "click": "Root/Child/Button"})"},
        {R"({"frame": 1, "call": {"type": "AS.UIManager"}})",
         R"(a "call" line is {"frame": N, "call": {"target": T, "type": Type, "method": M, "arg": A}})"},
        {R"({"frame": 1, "call": "Focus"})", R"(a "call" line is)"},
        {R"({"frame": 1, "call": {"target": 4, "type": "T", "method": "M"}})",
         R"(a "call" line is)"},
        {R"({"frame": 1, "probe": "scene"})",
         R"(a "probe" line is {"frame": N, "probe": {"target": T, "type": Type, "field": f}}, )"
         R"({"frame": N, "probe": {"setting": key}} or {"frame": N, "probe": "scenes"})"},
        {R"({"frame": 1, "probe": {"setting": ""}})", R"(a "probe" line is)"},
        {R"({"frame": 1, "probe": {"type": "Transform"}})", R"(a "probe" line is)"},
        {R"({"frame": 1, "load": ""})", R"(a "load" line is {"frame": N, "load": "SceneName"})"},
        {R"({"frame": 1, "quit": false})", R"(a "quit" line is {"frame": N, "quit": true})"},
        {R"({"frame": 1, "jump": true})",
         R"(each line needs "frame" and exactly one of axis, button, click, call, probe, load, quit)"},
        {R"({"frame": 1, "button": "Jump", "click": "Canvas/Button"})",
         R"(each line needs "frame" and exactly one of)"},
        {R"({"frame": -1, "quit": true})", R"(each line needs "frame": a frame number from 0)"},
        {R"({"frame": 1, "quit": true)", "invalid JSON at column"},
    };
    qmtest::TempDir dir;
    const auto file = dir.path() / "bad.jsonl";
    for (const BadLine& row : rows) {
        SCOPED_TRACE(row.line);
        std::ofstream(file) << R"({"frame": 0, "probe": "scenes"})"
                            << "\n"
                            << row.line << "\n";
        std::string error;
        EXPECT_FALSE(app::readScenario(file, error));
        // Searching backwards from position 0 can match only at the start, so this is a "begins
        // with" test: file, line number, then the message.
        EXPECT_EQ(error.rfind(file.string() + ":2: " + row.message, 0), 0u) << error;
    }

    // A valid file whose frames run 0, 2, 1, to show what the reader does with steps out of order.
    std::ofstream(file) << R"({"frame": 0, "axis": "Vertical", "value": 1})"
                        << "\n"
                        << R"({"frame": 2, "probe": {"setting": "coin"}})"
                        << "\n"
                        << R"({"frame": 1, "quit": true})"
                        << "\n";
    std::string error;
    const auto scenario = app::readScenario(file, error);
    ASSERT_TRUE(scenario) << error;
    ASSERT_EQ(scenario->steps.size(), 3u);
    EXPECT_EQ(scenario->steps[1].line, 3) << "sorted by frame";
    EXPECT_TRUE(scenario->quits);
    // The highest frame in the file counts, here the probe's 2, even though the quit comes at
    // frame 1.
    EXPECT_EQ(scenario->lastFrame, 2);
}
