// The command lives in the app library, which needs the whole engine; its one source file is
// compiled into this test so the inspector is tested against the save library alone.
#include "Fixtures.h"
#include "app/save_command.cpp"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

Outcome run(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = app::runSaveCommand(args, out, err);
    return {code, out.str(), err.str()};
}

TEST(SaveCommand, DumpPrintsTheRecordAsJson) {
    const Outcome r = run({"dump", savetest::fixturePath("sparse.dat")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(nlohmann::ordered_json::parse(r.out).dump(), savetest::expectedDump("sparse"));
    EXPECT_TRUE(r.err.empty());
}

TEST(SaveCommand, DumpWarnsOfBytesAfterTheStreamAndPrintsTheRecord) {
    qmtest::TempDir dir;
    const std::string path = (dir.path() / "trailing.dat").string();
    std::ofstream(path, std::ios::binary) << savetest::fixture("progress.dat") << "??";
    const Outcome r = run({"dump", path});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(nlohmann::ordered_json::parse(r.out).dump(), savetest::expectedDump("progress"));
    EXPECT_EQ(r.err, "quillmoor save dump: warning: " + path +
                         ": 2 byte(s) after the MessageEnd record at byte 1454 are ignored (at "
                         "byte 1455)\n");
}

TEST(SaveCommand, NewAndWriteProduceFilesThatDumpBack) {
    qmtest::TempDir dir;
    const std::string created = (dir.path() / "new.dat").string();
    const Outcome made = run({"new", created});
    ASSERT_EQ(made.code, 0) << made.err;
    EXPECT_EQ(savetest::readBytes(created),
              savetest::withOurLibrary(savetest::fixture("default.dat")));

    const std::string json = (dir.path() / "progress.json").string();
    std::ofstream(json) << savetest::expectedDump("progress");
    const std::string written = (dir.path() / "progress.dat").string();
    const Outcome wrote = run({"write", json, written});
    ASSERT_EQ(wrote.code, 0) << wrote.err;
    EXPECT_EQ(savetest::readBytes(written),
              savetest::withOurLibrary(savetest::fixture("progress.dat")));
    const Outcome dumped = run({"dump", written});
    EXPECT_EQ(nlohmann::ordered_json::parse(dumped.out).dump(), savetest::expectedDump("progress"));
}

TEST(SaveCommand, BadInputExitsWithOneAndSaysWhatAndWhere) {
    qmtest::TempDir dir;
    const std::string truncated = (dir.path() / "cut.dat").string();
    std::ofstream(truncated, std::ios::binary) << savetest::fixture("default.dat").substr(0, 300);
    const std::string badJson = (dir.path() / "bad.json").string();
    std::ofstream(badJson) << "{\"m_PlayerData\": [}";
    const std::string out = (dir.path() / "out.dat").string();
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"dump", truncated},
         "quillmoor save dump: " + truncated +
             ": a class name runs past the end of the stream (300 bytes) (at byte 296)\n"},
        {{"dump", savetest::fixturePath("notgamedata.dat")},
         "the root object is a PlayerData, not a GameData (at byte 82)"},
        {{"dump", (dir.path() / "missing.dat").string()}, "missing.dat: no such file"},
        {{"write", badJson, out}, "bad.json: not valid JSON at byte 18: "},
        {{}, "quillmoor save: missing command\nusage: "},
        {{"dump"}, "quillmoor save: wrong number of arguments for dump"},
        {{"frobnicate", "x"}, "quillmoor save: unknown command \"frobnicate\""},
    };
    for (const auto& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.code, 1) << c.error;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace
