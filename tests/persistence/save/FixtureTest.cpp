#include "Fixtures.h"
#include "persistence/save/JsonFormat.h"
#include "persistence/save/SaveCodec.h"

#include <gtest/gtest.h>

namespace {

using savetest::expectedDump;
using savetest::fixture;
using savetest::withOurLibrary;

const char* const kRecords[] = {"default", "progress", "sparse"};

TEST(SaveFixtures, EachReadsToItsExpectedDump) {
    for (const char* name : kRecords) {
        const save::Decoded d = save::decode(fixture(std::string(name) + ".dat"));
        ASSERT_FALSE(d.error) << name << ": " << d.error->describe();
        EXPECT_EQ(save::toJson(*d.data).dump(), expectedDump(name)) << name;
    }
}

// The reference formatter's files written with member types only where needed: class records
// without member types, whose types come from the record classes.
TEST(SaveFixtures, StreamsWithoutMemberTypesReadToTheSameRecords) {
    for (const char* name : {"default", "progress"}) {
        const std::string untyped = fixture(std::string(name) + "-notypes.dat");
        const save::Decoded d = save::decode(untyped);
        ASSERT_FALSE(d.error) << name << ": " << d.error->describe();
        EXPECT_EQ(save::toJson(*d.data).dump(), expectedDump(name)) << name;
        EXPECT_EQ(expectedDump(std::string(name) + "-notypes"), expectedDump(name)) << name;
        // Written back the usual way, with every member type.
        EXPECT_EQ(save::encode(*d.data), withOurLibrary(fixture(std::string(name) + ".dat")))
            << name;
        // The test's own rewrite gives the reference bytes, so it stands in for the reference
        // formatter where there is no such file.
        EXPECT_EQ(savetest::withoutMemberTypes(fixture(std::string(name) + ".dat")), untyped)
            << name;
    }
    const save::Decoded sparse = save::decode(savetest::withoutMemberTypes(fixture("sparse.dat")));
    ASSERT_FALSE(sparse.error) << sparse.error->describe();
    EXPECT_EQ(save::toJson(*sparse.data).dump(), expectedDump("sparse"));
}

TEST(SaveFixtures, AnUntypedMemberOrClassTheRecordDoesNotHaveIsRefused) {
    const std::string original = fixture("progress-notypes.dat");
    const struct {
        const char* from;
        const char* to;
        const char* error;
    } cases[] = {
        {"PlayerCoins", "PlayerCoinz",
         "member PlayerCoinz of class PlayerData is written without a type and the known class "
         "has no such member (at byte 216)"},
        {"CharacterData\x01", "CharacterDatx\x01",
         "class \"CharacterDatx\" is written without member types and is not a known class (at "
         "byte 256)"},
    };
    for (const auto& c : cases) {
        std::string bytes = original;
        const std::size_t at = bytes.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        bytes.replace(at, std::string(c.from).size(), c.to);
        const save::Decoded d = save::decode(bytes);
        EXPECT_FALSE(d.data) << c.from;
        ASSERT_TRUE(d.error) << c.from;
        EXPECT_EQ(d.error->describe(), c.error);
    }
}

TEST(SaveFixtures, BytesAfterTheStreamAreAWarningAndTheRecordReads) {
    const std::string bytes = fixture("progress.dat") + std::string("\0junk", 5);
    const save::Decoded d = save::decode(bytes);
    ASSERT_FALSE(d.error) << d.error->describe();
    EXPECT_EQ(d.data->m_PlayerData->PlayerCoins, 2500);
    ASSERT_EQ(d.warnings.size(), 1u);
    EXPECT_EQ(d.warnings[0].describe(),
              "5 byte(s) after the MessageEnd record at byte 1454 are ignored (at byte 1455)");
}

TEST(SaveFixtures, AStreamWhoseRootIsNotAGameDataIsRefused) {
    const save::Decoded d = save::decode(fixture("notgamedata.dat"));
    EXPECT_FALSE(d.data);
    ASSERT_TRUE(d.error);
    EXPECT_EQ(d.error->describe(), "the root object is a PlayerData, not a GameData (at byte 82)");
}

TEST(SaveFixtures, WritingGivesTheReferenceBytesBarTheLibraryName) {
    const std::string reference = withOurLibrary(fixture("default.dat"));
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(save::encode(GameData()), reference);
    // The sparse file too: shared objects stay shared, runs of empty entries are compressed.
    for (const char* name : kRecords) {
        const save::Decoded d = save::decode(fixture(std::string(name) + ".dat"));
        ASSERT_TRUE(d.data) << name;
        EXPECT_EQ(save::encode(*d.data), withOurLibrary(fixture(std::string(name) + ".dat")))
            << name;
    }
}

TEST(SaveFixtures, DumpWriteDumpRoundTrips) {
    for (const char* name : kRecords) {
        const std::string dump = expectedDump(name);
        const save::JsonRecord parsed = save::fromJson(dump);
        ASSERT_TRUE(parsed.data) << name << ": " << parsed.error;
        const save::Decoded reread = save::decode(save::encode(*parsed.data));
        ASSERT_TRUE(reread.data) << name;
        EXPECT_EQ(save::toJson(*reread.data).dump(), dump) << name;
    }
}

TEST(SaveFixtures, SparseKeepsTheSharedLevelAndTheEmptyMembers) {
    const save::Decoded d = save::decode(fixture("sparse.dat"));
    ASSERT_TRUE(d.data);
    const GameData& g = *d.data;
    EXPECT_EQ(g.m_CharacterData, nullptr);
    const auto& episodes = *g.m_EpisodeData;
    ASSERT_EQ(episodes.size(), 3u);
    EXPECT_EQ((*episodes[0]->m_LevelData)[0], (*episodes[0]->m_LevelData)[1]);
    EXPECT_EQ(episodes[1], nullptr);
    EXPECT_TRUE(episodes[2]->m_LevelData && episodes[2]->m_LevelData->empty());
    EXPECT_EQ(g.CurrentEpisode, -1);
    EXPECT_EQ(g.CurrentLevel, 2147483647);
}

TEST(SaveFixtures, DefaultRecordHasTheFirstStartContents) {
    const save::Decoded d = save::decode(save::encode(GameData()));
    ASSERT_TRUE(d.data);
    const GameData& g = *d.data;
    EXPECT_EQ(g.m_PlayerData->PlayerCoins, 0);
    EXPECT_EQ(g.m_CharacterData->CurrentCharacter, 0);
    EXPECT_EQ(g.CurrentEpisode, 0);
    EXPECT_EQ(g.CurrentLevel, 0);
    ASSERT_EQ(g.m_EpisodeData->size(), 1u);
    const EpisodeData& e = *(*g.m_EpisodeData)[0];
    EXPECT_TRUE(e.Unlock);
    EXPECT_EQ(e.EpisodeTotalLevel, 10);
    ASSERT_EQ(e.m_LevelData->size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ((*e.m_LevelData)[i]->LevelSceneName, "Level" + std::to_string(i + 1));
        EXPECT_EQ((*e.m_LevelData)[i]->Unlock, i == 0);
    }
    const WeaponData& w = *g.m_WeaponData;
    EXPECT_EQ(w.CurrentLightWeapon + w.CurrentHeavyWeapon + w.CurrentRangedWeapon, 0);
    ASSERT_EQ(w.m_Weapons->size(), 2u);
    for (const auto& category : *w.m_Weapons) {
        ASSERT_EQ(category->Weapon->size(), 5u);
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ((*category->Weapon)[i]->Name, "Weapon");
            EXPECT_EQ((*category->Weapon)[i]->unlock, i == 0);
        }
    }
}

// Every single-byte change of a real file either reads to a record or is refused with an
// offset inside the file; none may crash (the sanitizer build checks memory too).
TEST(SaveFixtures, EveryByteChangeIsReadOrRefusedCleanly) {
    for (const char* name : {"sparse", "progress", "progress-notypes"}) {
        const std::string original = fixture(std::string(name) + ".dat");
        for (std::size_t i = 0; i < original.size(); ++i) {
            for (const unsigned char change : {0x01, 0x7F, 0x80, 0xFF}) {
                std::string bytes = original;
                bytes[i] = static_cast<char>(static_cast<unsigned char>(bytes[i]) ^ change);
                const save::Decoded d = save::decode(bytes);
                ASSERT_EQ(d.data == nullptr, d.error.has_value()) << name << " byte " << i;
                if (d.error) {
                    ASSERT_LE(d.error->offset, bytes.size()) << name << " byte " << i;
                }
            }
        }
    }
}

} // namespace
