/*
 * Checks the log that tells readers which marked transforms were written since they last looked. A
 * reader keeps its own position: it begins with startWriteLogRead(), passes the position to
 * readWriteLog() and stores the returned end for the next read. A reader too far behind gets
 * complete == false and can't rely on the list.
 */
#include "platform/core/Engine.h"
#include "support/EngineFixture.h"

#include <gmock/gmock.h>
#include <vector>

using namespace platform;
using ::testing::UnorderedElementsAre;

// Adds nothing to the fixture; the class name becomes the name of the test suite.
class WriteLog : public qmtest::EngineFixture {};

namespace {

std::vector<const Transform*> listed(const Transform::WriteLogRead& read) {
    return {read.written.begin(), read.written.end()};
}

} // namespace

TEST_F(WriteLog, ListsMarkedTransformsOnceBetweenReadsAndEachReaderSeesEveryWrite) {
    Transform& a = engine->createGameObject("a").transform();
    Transform& b = engine->createGameObject("b").transform();
    Transform& plain = engine->createGameObject("plain").transform();
    a.markWriteLogged();
    b.markWriteLogged();
    std::uint64_t first = Transform::startWriteLogRead();
    std::uint64_t second = first;

    a.setPosition({1, 0, 0});
    a.setPosition({2, 0, 0});
    // Changing the parent counts as a write too. plain was not marked, so its write below is not
    // listed.
    b.setParent(&a);
    plain.setPosition({3, 0, 0});
    Transform::WriteLogRead read = Transform::readWriteLog(first);
    ASSERT_TRUE(read.complete);
    EXPECT_THAT(listed(read), UnorderedElementsAre(&a, &b));
    first = read.end;

    // Written again after the first reader's look: listed for it, and still for the second
    // reader, which has not looked since the first write.
    a.setPosition({4, 0, 0});
    read = Transform::readWriteLog(first);
    EXPECT_THAT(listed(read), UnorderedElementsAre(&a));
    first = read.end;
    read = Transform::readWriteLog(second);
    ASSERT_TRUE(read.complete);
    // A superset is enough here, because a may be listed again for its later write.
    EXPECT_THAT(listed(read), ::testing::IsSupersetOf({&a, &b}));
    second = read.end;

    read = Transform::readWriteLog(first);
    EXPECT_TRUE(read.complete);
    EXPECT_TRUE(read.written.empty());

    // A reader that starts after a's latest entry was listed still sees a's next write.
    a.setPosition({5, 0, 0});
    const std::uint64_t late = Transform::startWriteLogRead();
    a.setPosition({6, 0, 0});
    EXPECT_THAT(listed(Transform::readWriteLog(late)), UnorderedElementsAre(&a));
}

TEST_F(WriteLog, AReaderFarBehindIsToldTheLogIsIncomplete) {
    Transform& a = engine->createGameObject("a").transform();
    a.markWriteLogged();
    const std::uint64_t behind = Transform::startWriteLogRead();
    std::uint64_t current = behind;
    // Reading on each pass matters: a transform is listed once between reads, so 40000 writes
    // without a read could add very few entries. current keeps up while behind falls out of reach.
    for (int i = 0; i < 40000; ++i) {
        a.setPosition({static_cast<float>(i), 0, 0});
        current = Transform::readWriteLog(current).end;
    }
    EXPECT_FALSE(Transform::readWriteLog(behind).complete);
    // The reader that kept up still gets a complete list, however many entries went by before.
    a.setPosition({-1, 0, 0});
    const Transform::WriteLogRead read = Transform::readWriteLog(current);
    ASSERT_TRUE(read.complete);
    EXPECT_THAT(listed(read), UnorderedElementsAre(&a));
}
