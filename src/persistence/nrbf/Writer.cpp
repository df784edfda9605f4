#include "persistence/nrbf/Writer.h"

#include "persistence/nrbf/Utf8.h"

#include <cstdint>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nrbf {
namespace {

class Writer {
public:
    explicit Writer(const Graph& graph)
        : graph_(graph), ids_(graph.objects.size(), 0), metadataIds_(graph.classes.size(), 0),
          classLibraries_(graph.classes.size(), 0) {
        std::size_t strings = 0;
        for (const Object& object : graph.objects)
            strings += object.kind == Object::Kind::String;
        stringIds_.reserve(strings);
        out_.reserve(graph.objects.size() * 16 + 64);
    }

    std::string run() {
        ids_[graph_.root] = nextId_++;
        record(RecordType::SerializedStreamHeader);
        i32(ids_[graph_.root]);
        i32(-1);
        i32(1);
        i32(0);
        queue_.push_back(graph_.root);
        while (!queue_.empty()) {
            const std::uint32_t index = queue_.front();
            queue_.pop_front();
            object(index);
        }
        record(RecordType::MessageEnd);
        return std::move(out_);
    }

private:
    void u8(std::uint8_t value) { out_.push_back(static_cast<char>(value)); }
    void record(RecordType type) { u8(static_cast<std::uint8_t>(type)); }
    void fixed(std::uint64_t value, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            u8(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    void i32(std::int32_t value) {
        const auto v = static_cast<std::uint32_t>(value);
        const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8),
                               static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
        out_.append(bytes, 4);
    }
    void text(std::string_view value) {
        auto length = static_cast<std::uint32_t>(value.size());
        while (length >= 0x80) {
            u8(static_cast<std::uint8_t>(length | 0x80));
            length >>= 7;
        }
        u8(static_cast<std::uint8_t>(length));
        out_.append(value);
    }

    std::int32_t library(const std::string& name) {
        const auto it = libraryIds_.find(name);
        if (it != libraryIds_.end()) return it->second;
        const std::int32_t id = nextId_++;
        libraryIds_.emplace(name, id);
        record(RecordType::BinaryLibrary);
        i32(id);
        text(name);
        return id;
    }

    void typeInfo(const TypeRef& type) {
        switch (type.kind) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            u8(static_cast<std::uint8_t>(type.primitive));
            break;
        case BinaryType::SystemClass:
            text(type.className);
            break;
        case BinaryType::Class:
            text(type.className);
            i32(libraryIds_.at(type.library));
            break;
        default:
            break;
        }
    }

    void primitive(const Value& value, PrimitiveType type) {
        if (type == PrimitiveType::Char) {
            std::string encoded;
            utf8::append(encoded, static_cast<std::uint32_t>(value.bits));
            out_.append(encoded);
        } else {
            fixed(value.bits, primitiveSize(type));
        }
    }

    // A member or entry that is written as a record: empty, boxed primitive, string or reference.
    void reference(const Value& value) {
        if (value.kind == Value::Kind::Null) {
            record(RecordType::ObjectNull);
            return;
        }
        if (value.kind == Value::Kind::Primitive) {
            record(RecordType::MemberPrimitiveTyped);
            u8(static_cast<std::uint8_t>(value.primitive));
            primitive(value, value.primitive);
            return;
        }
        const Object& target = graph_.objects[value.ref];
        if (target.kind == Object::Kind::String && ids_[value.ref] == 0) {
            const auto [it, added] = stringIds_.try_emplace(target.text, 0);
            if (added) {
                it->second = nextId_++;
                ids_[value.ref] = it->second;
                record(RecordType::BinaryObjectString);
                i32(it->second);
                text(target.text);
                return;
            }
            ids_[value.ref] = it->second;
        }
        if (ids_[value.ref] == 0) {
            ids_[value.ref] = nextId_++;
            queue_.push_back(value.ref);
        }
        record(RecordType::MemberReference);
        i32(ids_[value.ref]);
    }

    void nullRun(std::uint32_t run) {
        if (run == 1) {
            record(RecordType::ObjectNull);
        } else if (run < 256) {
            record(RecordType::ObjectNullMultiple256);
            u8(static_cast<std::uint8_t>(run));
        } else {
            record(RecordType::ObjectNullMultiple);
            i32(static_cast<std::int32_t>(run));
        }
    }

    void object(std::uint32_t index) {
        const Object& object = graph_.objects[index];
        switch (object.kind) {
        case Object::Kind::String:
            stringIds_.try_emplace(object.text, ids_[index]);
            record(RecordType::BinaryObjectString);
            i32(ids_[index]);
            text(object.text);
            break;
        case Object::Kind::Class:
            classObject(index, object);
            break;
        case Object::Kind::Array:
            arrayObject(index, object);
            break;
        }
    }

    // The libraries a class record names, written before it the first time; its own library's
    // id after (0 for a system class, which has none).
    std::int32_t classLibrary(std::uint32_t info) {
        std::int32_t& id = classLibraries_[info];
        if (id != 0) return id;
        const ClassInfo& c = *graph_.classes[info];
        if (!c.library.empty()) id = library(c.library);
        for (const TypeRef& type : c.memberTypes) {
            if (type.kind == BinaryType::Class) library(type.library);
        }
        return id;
    }

    void classObject(std::uint32_t index, const Object& object) {
        const ClassInfo& info = graph_.classOf(object);
        const std::int32_t libraryId = classLibrary(object.info);
        std::int32_t& metadataId = metadataIds_[object.info];
        if (metadataId == 0) {
            metadataId = ids_[index];
            record(libraryId != 0 ? RecordType::ClassWithMembersAndTypes
                                  : RecordType::SystemClassWithMembersAndTypes);
            i32(ids_[index]);
            text(info.name);
            i32(static_cast<std::int32_t>(info.memberNames.size()));
            for (const std::string& name : info.memberNames)
                text(name);
            for (const TypeRef& type : info.memberTypes)
                u8(static_cast<std::uint8_t>(type.kind));
            for (const TypeRef& type : info.memberTypes)
                typeInfo(type);
            if (libraryId != 0) i32(libraryId);
        } else {
            record(RecordType::ClassWithId);
            i32(ids_[index]);
            i32(metadataId);
        }
        for (std::size_t i = 0; i < object.values.size(); ++i) {
            const TypeRef& type = info.memberTypes[i];
            if (type.kind == BinaryType::Primitive) {
                primitive(object.values[i], type.primitive);
            } else {
                reference(object.values[i]);
            }
        }
    }

    void arrayObject(std::uint32_t index, const Object& object) {
        const TypeRef& element = graph_.elementTypeOf(object);
        const auto length = static_cast<std::int32_t>(object.values.size());
        switch (element.kind) {
        case BinaryType::Primitive:
            record(RecordType::ArraySinglePrimitive);
            i32(ids_[index]);
            i32(length);
            u8(static_cast<std::uint8_t>(element.primitive));
            for (const Value& value : object.values)
                primitive(value, element.primitive);
            return;
        case BinaryType::Object:
        case BinaryType::String:
            record(element.kind == BinaryType::Object ? RecordType::ArraySingleObject
                                                      : RecordType::ArraySingleString);
            i32(ids_[index]);
            i32(length);
            break;
        default:
            if (element.kind == BinaryType::Class) library(element.library);
            record(RecordType::BinaryArray);
            i32(ids_[index]);
            u8(0);
            i32(1);
            i32(length);
            u8(static_cast<std::uint8_t>(element.kind));
            typeInfo(element);
            break;
        }
        std::uint32_t run = 0;
        for (const Value& value : object.values) {
            if (value.kind == Value::Kind::Null) {
                ++run;
                continue;
            }
            if (run > 0) nullRun(run);
            run = 0;
            reference(value);
        }
        if (run > 0) nullRun(run);
    }

    const Graph& graph_;
    std::string out_;
    std::vector<std::int32_t> ids_;
    std::vector<std::int32_t> metadataIds_;
    std::vector<std::int32_t> classLibraries_;
    std::int32_t nextId_ = 1;
    std::deque<std::uint32_t> queue_;
    std::unordered_map<std::string_view, std::int32_t> stringIds_;
    std::unordered_map<std::string, std::int32_t> libraryIds_;
};

} // namespace

std::string write(const Graph& graph) {
    return Writer(graph).run();
}

} // namespace nrbf
