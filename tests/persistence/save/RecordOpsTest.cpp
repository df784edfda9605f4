#include "persistence/save/RecordOps.h"

#include "persistence/save/JsonFormat.h"
#include "persistence/save/SaveCodec.h"
#include "persistence/save/SaveLoadData.h"
#include "support/TempDir.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

std::shared_ptr<GameData> saveAndLoad(const std::string& folder, const GameData& data) {
    EXPECT_FALSE(SaveLoadData::SaveData(folder, data));
    return SaveLoadData::LoadData(folder).data;
}

TEST(SaveRecordOps, UnlockAllLevelsPersistsAndUnlockNextLevelAloneDoesNot) {
    qmtest::TempDir dir;
    const std::string folder = dir.path().string();
    auto data = saveAndLoad(folder, GameData());
    ASSERT_TRUE(data);

    EXPECT_FALSE(save::unlockNextLevel(data.get()));
    EXPECT_TRUE(save::levelIsUnlock(data.get(), 0, 1).value);
    data = SaveLoadData::LoadData(folder).data; // a restart without a save in between
    EXPECT_FALSE(save::levelIsUnlock(data.get(), 0, 1).value);

    EXPECT_FALSE(save::unlockAllLevels(data.get(), 0));
    data = saveAndLoad(folder, *data);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(save::levelIsUnlock(data.get(), 0, i).value) << i;
}

TEST(SaveRecordOps, CoinsAddUpShowInTheLabelAndPersist) {
    qmtest::TempDir dir;
    auto data = std::make_shared<GameData>();
    const save::Lookup<int> total = save::addCoins(data.get(), 500);
    ASSERT_FALSE(total.error);
    EXPECT_EQ(save::coinLabel(total.value), "X500");
    data = saveAndLoad(dir.path().string(), *data);
    EXPECT_EQ(save::coins(data.get()).value, 500);

    EXPECT_EQ(save::addCoins(data.get(), INT_MAX).value, INT_MAX) << "saturates";
    EXPECT_EQ(save::addCoins(data.get(), INT_MIN).value, -1);
}

// Calls naming no such level report it and leave the record exactly as it was.
TEST(SaveRecordOps, OutOfRangeCallsReportAndChangeNothing) {
    const auto atLevel = [](int episode, int level) {
        auto d = std::make_shared<GameData>();
        d->CurrentEpisode = episode;
        d->CurrentLevel = level;
        return d;
    };
    const struct {
        const char* name;
        std::shared_ptr<GameData> data;
        std::function<std::optional<std::string>(GameData*)> call;
        const char* error;
    } cases[] = {
        {"unlock all, episode 1", atLevel(0, 0),
         [](GameData* d) { return save::unlockAllLevels(d, 1); },
         "episode 1 is out of range: the record has 1 episode(s)"},
        {"unlock all, episode -1", atLevel(0, 0),
         [](GameData* d) { return save::unlockAllLevels(d, -1); },
         "episode -1 is out of range: the record has 1 episode(s)"},
        {"next after the last level", atLevel(0, 9), save::unlockNextLevel,
         "no next level: level 9 is the last of episode 0"},
        {"next after INT_MAX", atLevel(0, INT_MAX), save::unlockNextLevel,
         "no next level: level 2147483648 is out of range: episode 0 has 10 level(s)"},
        {"next in a missing episode", atLevel(3, 0), save::unlockNextLevel,
         "no next level: episode 3 is out of range"},
        {"is unlock, level 10", atLevel(0, 0),
         [](GameData* d) { return save::levelIsUnlock(d, 0, 10).error; },
         "level 10 is out of range: episode 0 has 10 level(s)"},
        {"is unlock, level -1", atLevel(0, 0),
         [](GameData* d) { return save::levelIsUnlock(d, 0, -1).error; },
         "level -1 is out of range"},
        {"current scene, episode -1", atLevel(-1, 0),
         [](GameData* d) { return save::currentLevelScene(d).error; },
         "the current level: episode -1 is out of range"},
    };
    for (const auto& c : cases) {
        const std::string before = save::encode(*c.data);
        const std::optional<std::string> error = c.call(c.data.get());
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->rfind(c.error, 0), 0u) << c.name << ": " << *error;
        EXPECT_EQ(save::encode(*c.data), before) << c.name;
    }
}

TEST(SaveRecordOps, AnEmptyRecordReadsAsNothingAndRefusesChanges) {
    EXPECT_EQ(save::coins(nullptr).value, 0);
    EXPECT_FALSE(save::levelIsUnlock(nullptr, 0, 0).value);
    EXPECT_EQ(save::currentLevelScene(nullptr).value, "");
    for (const auto& error :
         {save::coins(nullptr).error, save::addCoins(nullptr, 5).error,
          save::levelIsUnlock(nullptr, 0, 0).error, save::currentLevelScene(nullptr).error,
          save::unlockNextLevel(nullptr), save::unlockAllLevels(nullptr, 0),
          save::unlockAllWeapons(nullptr)}) {
        EXPECT_EQ(error, "no save record is loaded");
    }
}

TEST(SaveRecordOps, EmptyEntriesAreSkippedAndEmptyMembersReported) {
    GameData data;
    (*data.m_EpisodeData)[0]->m_LevelData->at(4) = nullptr;
    data.m_WeaponData->m_Weapons->at(1)->Weapon->at(2) = nullptr;
    data.m_WeaponData->m_Weapons->push_back(nullptr);
    EXPECT_FALSE(save::unlockAllLevels(&data, 0));
    EXPECT_FALSE(save::unlockAllWeapons(&data));
    EXPECT_EQ(save::levelIsUnlock(&data, 0, 4).error, "level 4 of episode 0 is empty");
    EXPECT_TRUE(save::levelIsUnlock(&data, 0, 5).value);
    for (const auto& category : *data.m_WeaponData->m_Weapons) {
        if (!category) continue;
        for (const auto& weapon : *category->Weapon)
            EXPECT_TRUE(!weapon || weapon->unlock);
    }

    EXPECT_EQ(save::currentLevelScene(&data).value, "Level1");
    (*data.m_EpisodeData)[0]->m_LevelData->at(0)->LevelSceneName.reset();
    EXPECT_EQ(save::currentLevelScene(&data).error,
              "the current level (0 of episode 0) has no scene name");
    data.m_PlayerData = nullptr;
    EXPECT_EQ(save::addCoins(&data, 5).error, "the record has no player data");
    data.m_WeaponData->m_Weapons.reset();
    EXPECT_EQ(save::unlockAllWeapons(&data), "the record has no weapon categories");
}

} // namespace
