#include "persistence/nrbf/Reader.h"

#include "persistence/nrbf/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace nrbf {
namespace {

struct Failure {
    Error error;
};

[[noreturn]] void fail(std::size_t at, std::string message) {
    throw Failure{Error{at, std::move(message)}};
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

class Cursor {
public:
    explicit Cursor(std::string_view bytes) : bytes_(bytes) {}

    std::size_t pos() const { return pos_; }
    std::size_t remaining() const { return bytes_.size() - pos_; }

    void need(std::size_t count, std::string_view what) const {
        if (count > remaining()) {
            fail(pos_, std::string(what) + " runs past the end of the stream (" +
                           std::to_string(bytes_.size()) + " bytes)");
        }
    }

    std::uint8_t u8(std::string_view what) {
        need(1, what);
        return static_cast<std::uint8_t>(bytes_[pos_++]);
    }

    std::uint64_t fixed(std::size_t count, std::string_view what) {
        need(count, what);
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            value |= std::uint64_t{static_cast<std::uint8_t>(bytes_[pos_ + i])} << (8 * i);
        }
        pos_ += count;
        return value;
    }

    std::int32_t i32(std::string_view what) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(fixed(4, what)));
    }

    // A count or length: an INT32 that must not be negative.
    std::uint32_t count(std::string_view what) {
        const std::size_t at = pos_;
        const std::int32_t value = i32(what);
        if (value < 0) fail(at, std::string(what) + " is negative (" + std::to_string(value) + ")");
        return static_cast<std::uint32_t>(value);
    }

    // A length-prefixed UTF-8 string: 7 bits of length per byte, at most 5 bytes, below 2^31.
    std::string text(std::string_view what) {
        const std::size_t at = pos_;
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            const std::uint8_t b = u8(what);
            if (i == 4 && b > 0x07)
                fail(at, "the length of " + std::string(what) + " is malformed");
            length |= std::uint32_t{b & 0x7Fu} << (7 * i);
            if ((b & 0x80) == 0) break;
        }
        need(length, what);
        std::string value(bytes_.substr(pos_, length));
        if (!utf8::valid(value)) fail(pos_, std::string(what) + " is not valid UTF-8");
        pos_ += length;
        return value;
    }

    std::string_view rest() const { return bytes_.substr(pos_); }
    void skip(std::size_t count) { pos_ += count; }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

bool isArrayName(std::string_view name) {
    return name.size() > 2 && name.ends_with("[]");
}

class Reader {
public:
    Reader(std::string_view bytes, const ReadLimits& limits, KnownClasses known)
        : in_(bytes), limits_(limits), known_(known),
          // Writers number objects from 1 up; an object record takes at least 6 bytes.
          denseIds_(std::min(bytes.size() / 6, limits.maxEntries) + 1, kNoObject) {
        const std::size_t expected = std::min<std::size_t>(bytes.size() / 16, 1 << 16);
        graph_.objects.reserve(expected);
        pending_.reserve(expected);
        stack_.reserve(16);
    }

    Graph run() {
        std::int32_t rootId = header();
        for (;;) {
            if (!stack_.empty()) {
                fillNext();
                continue;
            }
            const std::size_t at = in_.pos();
            const std::uint8_t type = in_.u8("a record type");
            switch (static_cast<RecordType>(type)) {
            case RecordType::BinaryLibrary:
                library(at);
                break;
            case RecordType::MessageEnd:
                finish(at, rootId);
                return std::move(graph_);
            default:
                if (!isObjectRecord(type)) notAllowed(type, at, "between objects");
                objectRecord(type, at);
                break;
            }
        }
    }

    std::vector<Error> takeWarnings() { return std::move(warnings_); }

private:
    struct Frame {
        std::uint32_t object;
        std::uint32_t next;
    };
    struct Pending {
        std::uint32_t object;
        std::uint32_t slot;
        std::int32_t id;
        std::size_t offset;
    };

    static constexpr std::uint32_t kNoObject = 0xFFFFFFFF;

    std::uint32_t findObject(std::int32_t id) const {
        if (id > 0 && static_cast<std::size_t>(id) < denseIds_.size()) return denseIds_[id];
        const auto it = objectIds_.find(id);
        return it == objectIds_.end() ? kNoObject : it->second;
    }

    bool registerObject(std::int32_t id, std::uint32_t index) {
        if (id > 0 && static_cast<std::size_t>(id) < denseIds_.size()) {
            if (denseIds_[id] != kNoObject) return false;
            denseIds_[id] = index;
            return true;
        }
        return objectIds_.emplace(id, index).second;
    }

    static bool isObjectRecord(std::uint8_t type) {
        switch (static_cast<RecordType>(type)) {
        case RecordType::ClassWithId:
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes:
        case RecordType::BinaryObjectString:
        case RecordType::BinaryArray:
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString:
            return true;
        default:
            return false;
        }
    }

    [[noreturn]] static void notAllowed(std::uint8_t type, std::size_t at, std::string_view where) {
        const std::string_view name = recordTypeName(type);
        if (name == "unknown") fail(at, "unknown record type " + std::to_string(type));
        switch (static_cast<RecordType>(type)) {
        case RecordType::MethodCall:
        case RecordType::MethodReturn:
            fail(at, std::string(name) + " records are not supported");
        default:
            fail(at, "a " + std::string(name) + " record cannot stand " + std::string(where));
        }
    }

    std::int32_t header() {
        if (in_.remaining() == 0) fail(0, "the stream is empty");
        const std::uint8_t type = in_.u8("the header");
        if (type != 0) {
            fail(0, "not a serialization stream: it starts with record type " +
                        std::to_string(type) + ", not a SerializedStreamHeader");
        }
        const std::int32_t rootId = in_.i32("the header's RootId");
        in_.i32("the header's HeaderId");
        const std::size_t versionAt = in_.pos();
        const std::int32_t major = in_.i32("the header's MajorVersion");
        const std::int32_t minor = in_.i32("the header's MinorVersion");
        if (major != 1 || minor != 0) {
            fail(versionAt, "unsupported format version " + std::to_string(major) + "." +
                                std::to_string(minor) + " (expected 1.0)");
        }
        return rootId;
    }

    void library(std::size_t at) {
        const std::int32_t id = in_.i32("a library id");
        if (id <= 0) fail(at + 1, "library id " + std::to_string(id) + " is not positive");
        std::string name = in_.text("a library name");
        if (!libraries_.emplace(id, std::move(name)).second) {
            fail(at + 1, "library id " + std::to_string(id) + " is defined twice");
        }
    }

    const std::string& libraryName(std::string_view what) {
        const std::size_t at = in_.pos();
        const std::int32_t id = in_.i32(what);
        const auto it = libraries_.find(id);
        if (it == libraries_.end()) {
            fail(at, std::string(what) + " " + std::to_string(id) +
                         " names no library defined before it");
        }
        return it->second;
    }

    PrimitiveType primitive(std::string_view what) {
        const std::size_t at = in_.pos();
        const auto type = static_cast<PrimitiveType>(in_.u8(what));
        if (!isSupportedPrimitive(type)) {
            const std::string_view name = primitiveTypeName(type);
            fail(at, name == "unknown"
                         ? "unknown primitive type " + std::to_string(static_cast<int>(type))
                         : "primitive type " + std::string(name) + " is not supported");
        }
        return type;
    }

    BinaryType binaryType(std::string_view what) {
        const std::size_t at = in_.pos();
        const std::uint8_t type = in_.u8(what);
        if (type > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
            fail(at, "unknown member type kind " + std::to_string(type));
        }
        return static_cast<BinaryType>(type);
    }

    // The additional type information that follows a BinaryTypeEnum.
    void typeInfo(TypeRef& type) {
        switch (type.kind) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            type.primitive = primitive("a primitive type");
            break;
        case BinaryType::SystemClass:
            type.className = in_.text("a system class name");
            break;
        case BinaryType::Class:
            type.className = in_.text("a class name");
            type.library = libraryName("a class's library id");
            break;
        default:
            break;
        }
    }

    void reserveEntries(std::size_t count, std::size_t at) {
        if (count > limits_.maxEntries - entries_) {
            fail(at, "the stream holds more than " + std::to_string(limits_.maxEntries) +
                         " objects, members and array entries");
        }
        entries_ += count;
    }

    std::uint32_t addObject(Object::Kind kind, std::int32_t id, std::size_t at) {
        if (id == 0) fail(at + 1, "object id 0 is not allowed");
        reserveEntries(1, at);
        const auto index = static_cast<std::uint32_t>(graph_.objects.size());
        if (!registerObject(id, index)) {
            fail(at + 1, "object id " + std::to_string(id) + " is defined twice");
        }
        Object object;
        object.kind = kind;
        object.id = id;
        object.offset = at;
        graph_.objects.push_back(std::move(object));
        return index;
    }

    void giveValues(std::uint32_t index, std::size_t count, std::size_t at) {
        reserveEntries(count, at);
        giveReservedValues(index, count);
    }

    void giveReservedValues(std::uint32_t index, std::size_t count) {
        graph_.objects[index].values.resize(count);
        if (count > 0) stack_.push_back({index, 0});
    }

    std::uint32_t elementType(TypeRef type) {
        const auto [it, added] = elementTypeIndex_.try_emplace(
            type, static_cast<std::uint32_t>(graph_.elementTypes.size()));
        if (added) graph_.elementTypes.push_back(std::move(type));
        return it->second;
    }

    std::uint32_t objectRecord(std::uint8_t type, std::size_t at) {
        switch (static_cast<RecordType>(type)) {
        case RecordType::ClassWithMembersAndTypes:
            return classRecord(at, true, true);
        case RecordType::SystemClassWithMembersAndTypes:
            return classRecord(at, true, false);
        case RecordType::ClassWithMembers:
            return classRecord(at, false, true);
        case RecordType::SystemClassWithMembers:
            return classRecord(at, false, false);
        case RecordType::ClassWithId:
            return classWithId(at);
        case RecordType::BinaryObjectString: {
            const std::int32_t id = in_.i32("a string's object id");
            const std::uint32_t index = addObject(Object::Kind::String, id, at);
            graph_.objects[index].text = in_.text("a string");
            return index;
        }
        case RecordType::BinaryArray:
            return binaryArray(at);
        case RecordType::ArraySinglePrimitive: {
            const std::int32_t id = in_.i32("an array's object id");
            const std::uint32_t length = in_.count("an array's length");
            TypeRef element{BinaryType::Primitive, primitive("an array's element type"), {}, {}};
            return array(id, length, std::move(element), at);
        }
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString: {
            const std::int32_t id = in_.i32("an array's object id");
            const std::uint32_t length = in_.count("an array's length");
            const BinaryType kind = static_cast<RecordType>(type) == RecordType::ArraySingleObject
                                        ? BinaryType::Object
                                        : BinaryType::String;
            return array(id, length, TypeRef{kind, PrimitiveType::None, {}, {}}, at);
        }
        default:
            notAllowed(type, at, "here");
        }
    }

    // A class record: ClassWithMembersAndTypes, or one of the forms that leave out the member
    // types (taken from the known classes), the library (a system class) or both.
    std::uint32_t classRecord(std::size_t at, bool withTypes, bool withLibrary) {
        const std::int32_t id = in_.i32("a class's object id");
        ClassInfo info;
        info.name = in_.text("a class name");
        const std::size_t countAt = in_.pos();
        const std::uint32_t count = in_.count("a member count");
        // Each member takes at least a one-byte name, and a one-byte type where types are given.
        if (count > in_.remaining() / (withTypes ? 2 : 1)) {
            fail(countAt, "member count " + std::to_string(count) + " of class " +
                              quoted(info.name) + " exceeds what the stream holds");
        }
        // Counted before the names are read, so the names' memory is bounded by the limit too.
        reserveEntries(count, at);
        info.memberNames.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i)
            info.memberNames.push_back(in_.text("a member name"));
        if (withTypes) {
            info.memberTypes.resize(count);
            for (auto& type : info.memberTypes)
                type.kind = binaryType("a member type");
            for (auto& type : info.memberTypes)
                typeInfo(type);
        }
        if (withLibrary) info.library = libraryName("a class's library id");
        if (!withTypes) takeKnownTypes(info, at);
        const std::uint32_t index = addObject(Object::Kind::Class, id, at);
        graph_.objects[index].info = graph_.addClass(std::move(info));
        giveReservedValues(index, count);
        return index;
    }

    void takeKnownTypes(ClassInfo& info, std::size_t at) const {
        const auto known = std::find_if(known_.begin(), known_.end(),
                                        [&](const auto& c) { return c->name == info.name; });
        if (known == known_.end()) {
            fail(at, "class " + quoted(info.name) +
                         " is written without member types and is not a known class");
        }
        const ClassInfo& from = **known;
        info.memberTypes.reserve(info.memberNames.size());
        for (const std::string& member : info.memberNames) {
            const auto it = std::find(from.memberNames.begin(), from.memberNames.end(), member);
            if (it == from.memberNames.end()) {
                fail(at, "member " + member + " of class " + info.name +
                             " is written without a type and the known class has no such member");
            }
            TypeRef type =
                from.memberTypes[static_cast<std::size_t>(it - from.memberNames.begin())];
            // A class named by a member lives in the library of the class that names it.
            if (type.kind == BinaryType::Class && !info.library.empty())
                type.library = info.library;
            info.memberTypes.push_back(std::move(type));
        }
    }

    std::uint32_t classWithId(std::size_t at) {
        const std::int32_t id = in_.i32("an object id");
        const std::size_t metadataAt = in_.pos();
        const std::int32_t metadataId = in_.i32("a metadata id");
        const std::uint32_t metadata = findObject(metadataId);
        if (metadata == kNoObject || graph_.objects[metadata].kind != Object::Kind::Class) {
            fail(metadataAt, "metadata id " + std::to_string(metadataId) +
                                 " names no class object defined before it");
        }
        const std::uint32_t info = graph_.objects[metadata].info;
        const std::uint32_t index = addObject(Object::Kind::Class, id, at);
        graph_.objects[index].info = info;
        giveValues(index, graph_.classes[info]->memberNames.size(), at);
        return index;
    }

    std::uint32_t binaryArray(std::size_t at) {
        const std::int32_t id = in_.i32("an array's object id");
        const std::size_t shapeAt = in_.pos();
        const std::uint8_t shape = in_.u8("an array's kind");
        if (shape != 0) {
            fail(shapeAt, "array kind " + std::to_string(shape) +
                              " is not supported (only single-dimension arrays are)");
        }
        const std::size_t rankAt = in_.pos();
        const std::int32_t rank = in_.i32("an array's rank");
        if (rank != 1) fail(rankAt, "a single-dimension array has rank " + std::to_string(rank));
        const std::uint32_t length = in_.count("an array's length");
        TypeRef element;
        element.kind = binaryType("an array's element type");
        typeInfo(element);
        return array(id, length, std::move(element), at);
    }

    std::uint32_t array(std::int32_t id, std::uint32_t length, TypeRef element, std::size_t at) {
        if (element.kind == BinaryType::Primitive) {
            // Primitive entries are stored inline, at least one byte each.
            const std::size_t size = std::max<std::size_t>(primitiveSize(element.primitive), 1);
            if (length > in_.remaining() / size) {
                fail(at,
                     "array length " + std::to_string(length) + " exceeds what the stream holds");
            }
        }
        const std::uint32_t index = addObject(Object::Kind::Array, id, at);
        graph_.objects[index].info = elementType(std::move(element));
        giveValues(index, length, at);
        return index;
    }

    const TypeRef& slotType(const Object& object, std::uint32_t slot) const {
        if (object.kind == Object::Kind::Class)
            return graph_.classes[object.info]->memberTypes[slot];
        return graph_.elementTypes[object.info];
    }

    Value readPrimitive(PrimitiveType type) {
        Value value;
        value.kind = Value::Kind::Primitive;
        value.primitive = type;
        if (type == PrimitiveType::Char) {
            const std::size_t at = in_.pos();
            std::uint32_t cp = 0;
            const std::size_t length = utf8::decode(in_.rest(), cp);
            if (length == 0) fail(at, "a Char is not a valid UTF-8 character");
            in_.skip(length);
            value.bits = cp;
        } else if (type == PrimitiveType::Boolean) {
            value.bits = in_.u8("a Boolean") != 0 ? 1 : 0;
        } else {
            value.bits = in_.fixed(primitiveSize(type), primitiveTypeName(type));
        }
        return value;
    }

    void fillNext() {
        const Frame frame = stack_.back();
        const std::size_t count = graph_.objects[frame.object].values.size();
        if (frame.next >= count) {
            stack_.pop_back();
            return;
        }
        const TypeRef& declared = slotType(graph_.objects[frame.object], frame.next);
        if (declared.kind == BinaryType::Primitive) {
            const Value value = readPrimitive(declared.primitive);
            graph_.objects[frame.object].values[frame.next] = value;
            ++stack_.back().next;
            return;
        }
        std::size_t at = in_.pos();
        std::uint8_t type = in_.u8("a value record");
        while (static_cast<RecordType>(type) == RecordType::BinaryLibrary) {
            library(at);
            at = in_.pos();
            type = in_.u8("a value record");
        }
        switch (static_cast<RecordType>(type)) {
        case RecordType::ObjectNull:
            ++stack_.back().next;
            return;
        case RecordType::ObjectNullMultiple256:
        case RecordType::ObjectNullMultiple: {
            const std::uint32_t run =
                static_cast<RecordType>(type) == RecordType::ObjectNullMultiple
                    ? in_.count("a run of empty entries")
                    : in_.u8("a run of empty entries");
            if (run > count - frame.next) {
                fail(at, "a run of " + std::to_string(run) + " empty entries overruns the " +
                             std::to_string(count - frame.next) + " left in " +
                             describeSlot(frame.object, frame.next));
            }
            stack_.back().next += run;
            return;
        }
        case RecordType::MemberReference: {
            const std::int32_t id = in_.i32("a reference");
            ++stack_.back().next;
            graph_.objects[frame.object].values[frame.next] = Value::reference(0);
            const std::uint32_t target = findObject(id);
            if (target == kNoObject) {
                pending_.push_back({frame.object, frame.next, id, at});
            } else {
                bind(frame.object, frame.next, target, at);
            }
            return;
        }
        case RecordType::MemberPrimitiveTyped: {
            if (declared.kind != BinaryType::Object) {
                fail(at,
                     "a boxed primitive cannot stand in " + describeSlot(frame.object, frame.next));
            }
            const Value value = readPrimitive(primitive("a primitive type"));
            graph_.objects[frame.object].values[frame.next] = value;
            ++stack_.back().next;
            return;
        }
        default:
            if (!isObjectRecord(type)) notAllowed(type, at, "as a value");
            ++stack_.back().next;
            // The inline object may push its own frame; the parent's slot is set by index.
            bind(frame.object, frame.next, objectRecord(type, at), at);
            return;
        }
    }

    std::string describeSlot(std::uint32_t owner, std::uint32_t slot) const {
        const Object& object = graph_.objects[owner];
        if (object.kind == Object::Kind::Class) {
            const ClassInfo& info = *graph_.classes[object.info];
            return "member " + info.memberNames[slot] + " of " + info.name + " (object id " +
                   std::to_string(object.id) + ")";
        }
        return "entry " + std::to_string(slot) + " of array id " + std::to_string(object.id);
    }

    std::string describeObject(const Object& object) const {
        const std::string id = "object id " + std::to_string(object.id);
        switch (object.kind) {
        case Object::Kind::String:
            return id + ", a string";
        case Object::Kind::Class:
            return id + ", a " + graph_.classes[object.info]->name;
        case Object::Kind::Array:
            return id + ", an array of " + typeName(graph_.elementTypes[object.info]);
        }
        return id;
    }

    bool accepts(const TypeRef& type, const Object& target) const {
        switch (type.kind) {
        case BinaryType::Primitive:
            return false;
        case BinaryType::Object:
            return true;
        case BinaryType::String:
            return target.kind == Object::Kind::String;
        case BinaryType::SystemClass:
        case BinaryType::Class: {
            if (target.kind == Object::Kind::Class) {
                return graph_.classes[target.info]->name == type.className;
            }
            if (target.kind != Object::Kind::Array || !isArrayName(type.className)) return false;
            const TypeRef& element = graph_.elementTypes[target.info];
            return (element.kind == BinaryType::Class || element.kind == BinaryType::SystemClass) &&
                   element.className.size() + 2 == type.className.size() &&
                   type.className.starts_with(element.className);
        }
        case BinaryType::ObjectArray:
        case BinaryType::StringArray:
        case BinaryType::PrimitiveArray: {
            if (target.kind != Object::Kind::Array) return false;
            const TypeRef& element = graph_.elementTypes[target.info];
            if (type.kind == BinaryType::ObjectArray) return element.kind == BinaryType::Object;
            if (type.kind == BinaryType::StringArray) return element.kind == BinaryType::String;
            return element.kind == BinaryType::Primitive && element.primitive == type.primitive;
        }
        }
        return false;
    }

    void bind(std::uint32_t owner, std::uint32_t slot, std::uint32_t target, std::size_t at) {
        const TypeRef& declared = slotType(graph_.objects[owner], slot);
        if (!accepts(declared, graph_.objects[target])) {
            fail(at, describeSlot(owner, slot) + " has type " + typeName(declared) +
                         " but refers to " + describeObject(graph_.objects[target]));
        }
        graph_.objects[owner].values[slot] = Value::reference(target);
    }

    void finish(std::size_t at, std::int32_t rootId) {
        if (in_.remaining() != 0) {
            warnings_.push_back({in_.pos(), std::to_string(in_.remaining()) +
                                                " byte(s) after the MessageEnd record at byte " +
                                                std::to_string(at) + " are ignored"});
        }
        for (const Pending& ref : pending_) {
            const std::uint32_t target = findObject(ref.id);
            if (target == kNoObject) {
                fail(ref.offset, describeSlot(ref.object, ref.slot) + " refers to object id " +
                                     std::to_string(ref.id) + ", which the stream does not hold");
            }
            bind(ref.object, ref.slot, target, ref.offset);
        }
        const std::uint32_t root = findObject(rootId);
        if (root == kNoObject) {
            fail(1, "the root object id " + std::to_string(rootId) + " is not in the stream");
        }
        graph_.root = root;
    }

    Cursor in_;
    ReadLimits limits_;
    KnownClasses known_;
    Graph graph_;
    std::vector<std::uint32_t> denseIds_;
    std::unordered_map<std::int32_t, std::uint32_t> objectIds_;
    std::unordered_map<std::int32_t, std::string> libraries_;
    std::map<TypeRef, std::uint32_t> elementTypeIndex_;
    std::vector<Frame> stack_;
    std::vector<Pending> pending_;
    std::size_t entries_ = 0;
    std::vector<Error> warnings_;
};

} // namespace

ReadResult read(std::string_view bytes, const ReadLimits& limits, KnownClasses known) {
    ReadResult result;
    try {
        Reader reader(bytes, limits, known);
        result.graph = reader.run();
        result.warnings = reader.takeWarnings();
    } catch (const Failure& failure) {
        result.error = failure.error;
    }
    return result;
}

} // namespace nrbf
