#pragma once

#include "persistence/nrbf/Types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nrbftest {

struct Member {
    std::string name;
    nrbf::BinaryType kind = nrbf::BinaryType::Object;
    nrbf::PrimitiveType primitive = nrbf::PrimitiveType::None;
    std::string className;
    std::int32_t library = 0;
};

inline Member int32Member(std::string name) {
    return {std::move(name), nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Int32, {}, 0};
}
inline Member stringMember(std::string name) {
    return {std::move(name), nrbf::BinaryType::String, nrbf::PrimitiveType::None, {}, 0};
}
inline Member objectMember(std::string name) {
    return {std::move(name), nrbf::BinaryType::Object, nrbf::PrimitiveType::None, {}, 0};
}
inline Member classMember(std::string name, std::string className, std::int32_t library) {
    return {std::move(name), nrbf::BinaryType::Class, nrbf::PrimitiveType::None,
            std::move(className), library};
}

// Hand-made streams, record by record, for the cases a writer would never produce.
class Stream {
public:
    Stream& u8(std::uint8_t v) {
        bytes.push_back(static_cast<char>(v));
        return *this;
    }
    Stream& record(nrbf::RecordType type) { return u8(static_cast<std::uint8_t>(type)); }
    Stream& i32(std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            u8(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Stream& text(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        while (n >= 0x80) {
            u8(static_cast<std::uint8_t>(n | 0x80));
            n >>= 7;
        }
        u8(static_cast<std::uint8_t>(n));
        bytes.append(s);
        return *this;
    }
    Stream& header(std::int32_t root = 1) {
        return record(nrbf::RecordType::SerializedStreamHeader).i32(root).i32(-1).i32(1).i32(0);
    }
    Stream& library(std::int32_t id, std::string_view name = "Lib") {
        return record(nrbf::RecordType::BinaryLibrary).i32(id).text(name);
    }
    // ClassWithMembersAndTypes, or SystemClassWithMembersAndTypes when `library` is 0.
    Stream& classWithTypes(std::int32_t id, std::string_view name,
                           const std::vector<Member>& members, std::int32_t library) {
        record(library != 0 ? nrbf::RecordType::ClassWithMembersAndTypes
                            : nrbf::RecordType::SystemClassWithMembersAndTypes);
        i32(id).text(name);
        i32(static_cast<std::int32_t>(members.size()));
        for (const Member& m : members)
            text(m.name);
        for (const Member& m : members)
            u8(static_cast<std::uint8_t>(m.kind));
        for (const Member& m : members) {
            if (m.kind == nrbf::BinaryType::Primitive) u8(static_cast<std::uint8_t>(m.primitive));
            if (m.kind == nrbf::BinaryType::Class) text(m.className).i32(m.library);
        }
        return library != 0 ? i32(library) : *this;
    }
    // ClassWithMembers, or SystemClassWithMembers when `library` is 0: names only, no types.
    Stream& classWithNames(std::int32_t id, std::string_view name,
                           const std::vector<std::string>& members, std::int32_t library) {
        record(library != 0 ? nrbf::RecordType::ClassWithMembers
                            : nrbf::RecordType::SystemClassWithMembers);
        i32(id).text(name).i32(static_cast<std::int32_t>(members.size()));
        for (const std::string& m : members)
            text(m);
        return library != 0 ? i32(library) : *this;
    }
    Stream& classWithId(std::int32_t id, std::int32_t metadataId) {
        return record(nrbf::RecordType::ClassWithId).i32(id).i32(metadataId);
    }
    Stream& string(std::int32_t id, std::string_view value) {
        return record(nrbf::RecordType::BinaryObjectString).i32(id).text(value);
    }
    Stream& classArray(std::int32_t id, std::int32_t length, std::string_view element,
                       std::int32_t library) {
        record(nrbf::RecordType::BinaryArray).i32(id).u8(0).i32(1).i32(length);
        return u8(static_cast<std::uint8_t>(nrbf::BinaryType::Class)).text(element).i32(library);
    }
    Stream& objectArray(std::int32_t id, std::int32_t length) {
        return record(nrbf::RecordType::ArraySingleObject).i32(id).i32(length);
    }
    Stream& ref(std::int32_t id) { return record(nrbf::RecordType::MemberReference).i32(id); }
    Stream& null() { return record(nrbf::RecordType::ObjectNull); }
    Stream& nulls256(std::uint8_t n) {
        return record(nrbf::RecordType::ObjectNullMultiple256).u8(n);
    }
    Stream& nulls(std::int32_t n) { return record(nrbf::RecordType::ObjectNullMultiple).i32(n); }
    Stream& end() { return record(nrbf::RecordType::MessageEnd); }

    std::size_t size() const { return bytes.size(); }

    std::string bytes;
};

} // namespace nrbftest
