#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The record kinds and type codes of the .NET binary object-serialization format.
namespace nrbf {

enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
    None = 0,
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

// The declared type of a member or of an array's elements. `className` names the class for
// Class and SystemClass (an array of a class is the class name followed by "[]"); `library` is
// the library name of a Class.
struct TypeRef {
    BinaryType kind = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None;
    std::string className;
    std::string library;

    auto operator<=>(const TypeRef&) const = default;
};

// Byte width of a primitive held in a fixed number of bytes; 0 for Char (1 to 4 bytes of UTF-8)
// and for the types this codec does not carry (Decimal, Null, String).
std::size_t primitiveSize(PrimitiveType type);
bool isSupportedPrimitive(PrimitiveType type);

std::string_view recordTypeName(std::uint8_t type);
std::string_view primitiveTypeName(PrimitiveType type);
std::string typeName(const TypeRef& type);

} // namespace nrbf
