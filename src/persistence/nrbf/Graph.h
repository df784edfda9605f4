#pragma once

#include "persistence/nrbf/Types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nrbf {

// One member or array entry: empty, a primitive (its little-endian bits; a Char holds its code
// point) or a reference to another object of the graph by index.
struct Value {
    enum class Kind : std::uint8_t { Null, Primitive, Ref };

    Kind kind = Kind::Null;
    PrimitiveType primitive = PrimitiveType::None;
    std::uint32_t ref = 0;
    std::uint64_t bits = 0;

    static Value null() { return {}; }
    static Value reference(std::uint32_t index) {
        return {Kind::Ref, PrimitiveType::None, index, 0};
    }
    static Value int32(std::int32_t v) {
        return {Kind::Primitive, PrimitiveType::Int32, 0, static_cast<std::uint32_t>(v)};
    }
    static Value boolean(bool v) {
        return {Kind::Primitive, PrimitiveType::Boolean, 0, v ? 1u : 0u};
    }

    bool isNull() const { return kind == Kind::Null; }
    bool isRef() const { return kind == Kind::Ref; }
    std::int32_t asInt32() const {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
    }
    bool asBool() const { return bits != 0; }
};

struct ClassInfo {
    std::string name;
    std::string library;
    std::vector<std::string> memberNames;
    std::vector<TypeRef> memberTypes;
};

struct Object {
    enum class Kind : std::uint8_t { Class, String, Array };

    Kind kind = Kind::Class;
    // Index into Graph::classes for a class object, into Graph::elementTypes for an array.
    std::uint32_t info = 0;
    std::string text;
    std::vector<Value> values;
    // The id and the record's byte offset in the stream it was read from, for messages.
    std::int32_t id = 0;
    std::size_t offset = 0;
};

// An object graph as the format holds it, with stream ids replaced by indices. Class
// descriptions are immutable and may be shared between graphs.
struct Graph {
    std::vector<std::shared_ptr<const ClassInfo>> classes;
    std::vector<TypeRef> elementTypes;
    std::vector<Object> objects;
    std::uint32_t root = 0;

    std::uint32_t addClass(ClassInfo info);
    std::uint32_t addClass(std::shared_ptr<const ClassInfo> info);
    std::uint32_t addElementType(TypeRef type);
    std::uint32_t addObject(Object object);
    std::uint32_t addString(std::string text);

    const ClassInfo& classOf(const Object& object) const { return *classes[object.info]; }
    const TypeRef& elementTypeOf(const Object& object) const { return elementTypes[object.info]; }
};

} // namespace nrbf
