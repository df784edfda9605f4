#include "persistence/save/RecordGraph.h"

#include "persistence/nrbf/Writer.h"
#include "persistence/save/JsonFormat.h"
#include "persistence/save/SaveCodec.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

using nrbf::BinaryType;
using nrbf::Graph;
using nrbf::PrimitiveType;

std::uint32_t classIndex(const Graph& g, const std::string& name) {
    for (std::size_t i = 0; i < g.classes.size(); ++i) {
        if (g.classes[i]->name == name) return static_cast<std::uint32_t>(i);
    }
    throw std::runtime_error("no class " + name);
}

// The graph's own copy of a class description, to alter.
nrbf::ClassInfo& editClass(Graph& g, const std::string& name) {
    const std::uint32_t index = classIndex(g, name);
    auto copy = std::make_shared<nrbf::ClassInfo>(*g.classes[index]);
    g.classes[index] = copy;
    return *copy;
}

save::Decoded decodeAltered(const std::function<void(Graph&)>& alter) {
    Graph g = save::toGraph(GameData());
    alter(g);
    return save::decode(nrbf::write(g));
}

TEST(SaveRecordGraph, ClassesMustHaveTheRecordsMembers) {
    const struct {
        const char* name;
        std::function<void(Graph&)> alter;
        const char* message;
    } cases[] = {
        {"renamed member", [](Graph& g) { editClass(g, "LevelData").memberNames[1] = "Locked"; },
         "class LevelData has no member Unlock"},
        {"member type",
         [](Graph& g) {
             editClass(g, "PlayerData").memberTypes[0].primitive = PrimitiveType::Int64;
             for (auto& o : g.objects) {
                 if (o.kind == nrbf::Object::Kind::Class && o.info == classIndex(g, "PlayerData")) {
                     o.values[0].primitive = PrimitiveType::Int64;
                 }
             }
         },
         "member PlayerCoins of class PlayerData has type Int64, expected Int32"},
        {"extra member",
         [](Graph& g) {
             auto& info = editClass(g, "CharacterData");
             info.memberNames.push_back("Skin");
             info.memberTypes.push_back({BinaryType::Primitive, PrimitiveType::Int32, {}, {}});
             for (auto& o : g.objects) {
                 if (o.kind == nrbf::Object::Kind::Class &&
                     o.info == classIndex(g, "CharacterData")) {
                     o.values.push_back(nrbf::Value::int32(3));
                 }
             }
         },
         "class CharacterData has 2 members, expected 1"},
        {"array of another class",
         [](Graph& g) {
             auto& info = editClass(g, "GameData");
             info.memberTypes[5].className = "LevelData[]";
             g.objects[g.root].values[5] = nrbf::Value::null();
         },
         "member m_EpisodeData of class GameData has type LevelData[], expected EpisodeData[]"},
    };
    for (const auto& c : cases) {
        const save::Decoded d = decodeAltered(c.alter);
        EXPECT_FALSE(d.data) << c.name;
        ASSERT_TRUE(d.error) << c.name;
        EXPECT_NE(d.error->message.find(c.message), std::string::npos)
            << c.name << ": " << d.error->message;
    }
}

TEST(SaveRecordGraph, MembersMayComeInAnyOrder) {
    const save::Decoded d = decodeAltered([](Graph& g) {
        auto& info = editClass(g, "LevelData");
        std::swap(info.memberNames[0], info.memberNames[1]);
        std::swap(info.memberTypes[0], info.memberTypes[1]);
        for (auto& o : g.objects) {
            if (o.kind == nrbf::Object::Kind::Class && o.info == classIndex(g, "LevelData")) {
                std::swap(o.values[0], o.values[1]);
            }
        }
    });
    ASSERT_TRUE(d.data) << d.error->describe();
    EXPECT_EQ(save::toJson(*d.data), save::toJson(GameData()));
}

// Later levels point to a second copy of the class description, so the writer describes the
// class again in full instead of by id.
TEST(SaveRecordGraph, AClassMayBeDescribedAgainInFull) {
    Graph g = save::toGraph(GameData());
    const std::uint32_t level = classIndex(g, "LevelData");
    const std::uint32_t again = g.addClass(nrbf::ClassInfo(*g.classes[level]));
    int seen = 0;
    for (auto& o : g.objects) {
        if (o.kind == nrbf::Object::Kind::Class && o.info == level && seen++ >= 5) o.info = again;
    }
    const std::string bytes = nrbf::write(g);
    const save::Decoded d = save::decode(bytes);
    ASSERT_TRUE(d.data) << d.error->describe();
    EXPECT_EQ(save::toJson(*d.data), save::toJson(GameData()));
    EXPECT_GT(bytes.size(), save::encode(GameData()).size());
}

TEST(SaveRecordGraph, TheStoredLevelCountIsNotUsedAsASize) {
    GameData data;
    (*data.m_EpisodeData)[0]->EpisodeTotalLevel = 2147483647;
    (*data.m_EpisodeData)[0]->m_LevelData.emplace();
    const save::Decoded d = save::decode(save::encode(data));
    ASSERT_TRUE(d.data);
    EXPECT_EQ((*d.data->m_EpisodeData)[0]->EpisodeTotalLevel, 2147483647);
    EXPECT_TRUE((*d.data->m_EpisodeData)[0]->m_LevelData->empty());
}

// One array shared by many episodes is one array in the stream but a copy per episode in the
// record; the copies count against the reader's limit.
TEST(SaveRecordGraph, CopiesOfASharedArrayAreBounded) {
    Graph g = save::toGraph(GameData());
    const nrbf::Object& episodes = g.objects[g.objects[g.root].values[5].ref];
    const std::uint32_t first = episodes.values[0].ref;
    const std::uint32_t levels = g.objects[first].values[2].ref;
    g.objects[levels].values.assign(100000, nrbf::Value::null());
    const std::uint32_t episodeArray = g.objects[g.root].values[5].ref;
    for (int i = 0; i < 100; ++i) {
        nrbf::Object copy = g.objects[first];
        const std::uint32_t index = g.addObject(copy);
        g.objects[episodeArray].values.push_back(nrbf::Value::reference(index));
    }
    const save::Decoded d = save::decode(nrbf::write(g));
    EXPECT_FALSE(d.data);
    ASSERT_TRUE(d.error);
    EXPECT_NE(d.error->message.find("more than the reader's limit of array entries"),
              std::string::npos)
        << d.error->message;
}

} // namespace
