#include "persistence/save/RecordGraph.h"

#include "persistence/save/Schema.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace save {
namespace {

using nrbf::Graph;
using nrbf::Object;
using nrbf::Value;

class Builder {
public:
    Builder() {
        graph_.objects.reserve(64);
        for (std::size_t i = 0; i < kRecordClassCount; ++i) {
            graph_.addClass(classInfo(static_cast<RecordClass>(i)));
        }
    }

    Graph build(const GameData& data) {
        graph_.root = add(data);
        return std::move(graph_);
    }

private:
    std::uint32_t object(RecordClass type, std::vector<Value> values) {
        Object object;
        object.kind = Object::Kind::Class;
        object.info = static_cast<std::uint32_t>(type);
        object.values = std::move(values);
        return graph_.addObject(std::move(object));
    }

    // Equal strings become one string record when written.
    Value text(const std::optional<std::string>& value) {
        return value ? Value::reference(graph_.addString(*value)) : Value::null();
    }

    template <class T> Value shared(const std::shared_ptr<T>& item) {
        if (!item) return Value::null();
        // An object held once cannot appear twice in the record.
        if (item.use_count() == 1) return Value::reference(add(*item));
        const auto found = objects_.find(item.get());
        if (found != objects_.end()) return Value::reference(found->second);
        const std::uint32_t index = add(*item);
        objects_.emplace(item.get(), index);
        return Value::reference(index);
    }

    template <class T>
    Value array(RecordClass type, const std::optional<std::vector<std::shared_ptr<T>>>& items) {
        if (!items) return Value::null();
        Object array;
        array.kind = Object::Kind::Array;
        array.info = graph_.addElementType(arrayElement(type));
        array.values.reserve(items->size());
        for (const auto& item : *items)
            array.values.push_back(shared(item));
        return Value::reference(graph_.addObject(std::move(array)));
    }

    std::uint32_t add(const GameData& d) {
        return object(RecordClass::GameData,
                      {shared(d.m_PlayerData), shared(d.m_CharacterData), shared(d.m_WeaponData),
                       Value::int32(d.CurrentEpisode), Value::int32(d.CurrentLevel),
                       array(RecordClass::EpisodeData, d.m_EpisodeData)});
    }
    std::uint32_t add(const PlayerData& d) {
        return object(RecordClass::PlayerData, {Value::int32(d.PlayerCoins)});
    }
    std::uint32_t add(const CharacterData& d) {
        return object(RecordClass::CharacterData, {Value::int32(d.CurrentCharacter)});
    }
    std::uint32_t add(const WeaponData& d) {
        return object(RecordClass::WeaponData,
                      {Value::int32(d.CurrentLightWeapon), Value::int32(d.CurrentHeavyWeapon),
                       Value::int32(d.CurrentRangedWeapon),
                       array(RecordClass::WeaponCategoriesData, d.m_Weapons)});
    }
    std::uint32_t add(const WeaponCategoriesData& d) {
        return object(RecordClass::WeaponCategoriesData,
                      {array(RecordClass::WeaponSelectionData, d.Weapon)});
    }
    std::uint32_t add(const WeaponSelectionData& d) {
        return object(RecordClass::WeaponSelectionData, {text(d.Name), Value::boolean(d.unlock)});
    }
    std::uint32_t add(const EpisodeData& d) {
        return object(RecordClass::EpisodeData,
                      {Value::int32(d.EpisodeTotalLevel), Value::boolean(d.Unlock),
                       array(RecordClass::LevelData, d.m_LevelData)});
    }
    std::uint32_t add(const LevelData& d) {
        return object(RecordClass::LevelData, {text(d.LevelSceneName), Value::boolean(d.Unlock)});
    }

    Graph graph_;
    std::unordered_map<const void*, std::uint32_t> objects_;
};

struct GraphFailure {
    nrbf::Error error;
};

// Reads the graph's objects into records. The reader has already checked that every reference
// fits its declared type, so once a class's member list matches the record's, each member holds
// what the record expects; nesting follows the record's types, so recursion is bounded.
class Mapper {
public:
    Mapper(const Graph& graph, std::size_t maxEntries)
        : graph_(graph), memo_(graph.objects.size()), layouts_(graph.classes.size()),
          budget_(maxEntries) {}

    std::shared_ptr<GameData> root() {
        const Object& root = graph_.objects[graph_.root];
        if (root.kind != Object::Kind::Class ||
            graph_.classOf(root).name != classInfo(RecordClass::GameData)->name) {
            std::string what = root.kind == Object::Kind::String ? "a string"
                               : root.kind == Object::Kind::Array
                                   ? "an array"
                                   : "a " + graph_.classOf(root).name;
            fail(root.offset, "the root object is " + what + ", not a GameData");
        }
        return get<GameData>(graph_.root);
    }

private:
    [[noreturn]] static void fail(std::size_t at, std::string message) {
        throw GraphFailure{nrbf::Error{at, std::move(message)}};
    }

    // Where each of the record's members sits in the stream's member list.
    const std::vector<std::uint32_t>& layout(const Object& object, RecordClass type) {
        std::vector<std::uint32_t>& slots = layouts_[object.info];
        if (!slots.empty()) return slots;
        const nrbf::ClassInfo& expected = *classInfo(type);
        const nrbf::ClassInfo& actual = graph_.classOf(object);
        if (actual.memberNames.size() != expected.memberNames.size()) {
            fail(object.offset,
                 "class " + actual.name + " has " + std::to_string(actual.memberNames.size()) +
                     " members, expected " + std::to_string(expected.memberNames.size()));
        }
        std::vector<std::uint32_t> found;
        for (std::size_t m = 0; m < expected.memberNames.size(); ++m) {
            std::size_t slot = 0;
            while (slot < actual.memberNames.size() &&
                   actual.memberNames[slot] != expected.memberNames[m]) {
                ++slot;
            }
            if (slot == actual.memberNames.size()) {
                fail(object.offset,
                     "class " + actual.name + " has no member " + expected.memberNames[m]);
            }
            const nrbf::TypeRef& want = expected.memberTypes[m];
            const nrbf::TypeRef& have = actual.memberTypes[slot];
            if (have.kind != want.kind || have.primitive != want.primitive ||
                have.className != want.className) {
                fail(object.offset, "member " + expected.memberNames[m] + " of class " +
                                        actual.name + " has type " + nrbf::typeName(have) +
                                        ", expected " + nrbf::typeName(want));
            }
            found.push_back(static_cast<std::uint32_t>(slot));
        }
        slots = std::move(found);
        return slots;
    }

    template <class T> std::shared_ptr<T> get(std::uint32_t index) {
        if (memo_[index]) return std::static_pointer_cast<T>(memo_[index]);
        auto item = make(static_cast<T*>(nullptr), graph_.objects[index]);
        memo_[index] = item;
        return item;
    }

    template <class T> std::shared_ptr<T> member(const Value& value) {
        return value.isRef() ? get<T>(value.ref) : nullptr;
    }

    std::optional<std::string> text(const Value& value) const {
        if (!value.isRef()) return std::nullopt;
        return graph_.objects[value.ref].text;
    }

    template <class T> std::optional<std::vector<std::shared_ptr<T>>> array(const Value& value) {
        if (!value.isRef()) return std::nullopt;
        const Object& array = graph_.objects[value.ref];
        if (array.values.size() > budget_) {
            fail(array.offset, "the record holds more than the reader's limit of array entries");
        }
        budget_ -= array.values.size();
        std::vector<std::shared_ptr<T>> items;
        items.reserve(array.values.size());
        for (const Value& entry : array.values)
            items.push_back(member<T>(entry));
        return items;
    }

    std::shared_ptr<GameData> make(GameData*, const Object& o) {
        const auto& at = layout(o, RecordClass::GameData);
        auto d = std::make_shared<GameData>(BlankRecord{});
        d->m_PlayerData = member<PlayerData>(o.values[at[0]]);
        d->m_CharacterData = member<CharacterData>(o.values[at[1]]);
        d->m_WeaponData = member<WeaponData>(o.values[at[2]]);
        d->CurrentEpisode = o.values[at[3]].asInt32();
        d->CurrentLevel = o.values[at[4]].asInt32();
        d->m_EpisodeData = array<EpisodeData>(o.values[at[5]]);
        return d;
    }
    std::shared_ptr<PlayerData> make(PlayerData*, const Object& o) {
        const auto& at = layout(o, RecordClass::PlayerData);
        return std::make_shared<PlayerData>(o.values[at[0]].asInt32());
    }
    std::shared_ptr<CharacterData> make(CharacterData*, const Object& o) {
        const auto& at = layout(o, RecordClass::CharacterData);
        return std::make_shared<CharacterData>(o.values[at[0]].asInt32());
    }
    std::shared_ptr<WeaponData> make(WeaponData*, const Object& o) {
        const auto& at = layout(o, RecordClass::WeaponData);
        auto d = std::make_shared<WeaponData>(BlankRecord{});
        d->CurrentLightWeapon = o.values[at[0]].asInt32();
        d->CurrentHeavyWeapon = o.values[at[1]].asInt32();
        d->CurrentRangedWeapon = o.values[at[2]].asInt32();
        d->m_Weapons = array<WeaponCategoriesData>(o.values[at[3]]);
        return d;
    }
    std::shared_ptr<WeaponCategoriesData> make(WeaponCategoriesData*, const Object& o) {
        const auto& at = layout(o, RecordClass::WeaponCategoriesData);
        auto d = std::make_shared<WeaponCategoriesData>(0);
        d->Weapon = array<WeaponSelectionData>(o.values[at[0]]);
        return d;
    }
    std::shared_ptr<WeaponSelectionData> make(WeaponSelectionData*, const Object& o) {
        const auto& at = layout(o, RecordClass::WeaponSelectionData);
        auto d = std::make_shared<WeaponSelectionData>(o.values[at[1]].asBool());
        d->Name = text(o.values[at[0]]);
        return d;
    }
    std::shared_ptr<EpisodeData> make(EpisodeData*, const Object& o) {
        const auto& at = layout(o, RecordClass::EpisodeData);
        // The stored level count is not trusted as a size: the levels come from the array.
        auto d = std::make_shared<EpisodeData>(0, o.values[at[1]].asBool());
        d->EpisodeTotalLevel = o.values[at[0]].asInt32();
        d->m_LevelData = array<LevelData>(o.values[at[2]]);
        return d;
    }
    std::shared_ptr<LevelData> make(LevelData*, const Object& o) {
        const auto& at = layout(o, RecordClass::LevelData);
        auto d = std::make_shared<LevelData>(std::string(), o.values[at[1]].asBool());
        d->LevelSceneName = text(o.values[at[0]]);
        return d;
    }

    const Graph& graph_;
    std::vector<std::shared_ptr<void>> memo_;
    std::vector<std::vector<std::uint32_t>> layouts_;
    std::size_t budget_;
};

} // namespace

Graph toGraph(const GameData& data) {
    return Builder().build(data);
}

GraphRecord fromGraph(const Graph& graph, std::size_t maxEntries) {
    GraphRecord result;
    try {
        result.data = Mapper(graph, maxEntries).root();
    } catch (const GraphFailure& failure) {
        result.error = failure.error;
    }
    return result;
}

} // namespace save
