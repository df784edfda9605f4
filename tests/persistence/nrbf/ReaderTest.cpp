#include "persistence/nrbf/Reader.h"

#include "StreamBuilder.h"
#include "persistence/nrbf/Writer.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace nrbftest;
using nrbf::BinaryType;
using nrbf::Object;
using nrbf::PrimitiveType;
using nrbf::RecordType;

std::vector<Member> nodeMembers() {
    return {int32Member("value"), stringMember("label"), classMember("next", "Node", 7),
            classMember("items", "Node[]", 7)};
}

// What the caller knows of Node, for records written without member types.
const std::vector<std::shared_ptr<const nrbf::ClassInfo>>& knownNode() {
    static const std::vector<std::shared_ptr<const nrbf::ClassInfo>> known = [] {
        nrbf::ClassInfo node;
        node.name = "Node";
        node.library = "Known";
        for (const Member& m : nodeMembers()) {
            node.memberNames.push_back(m.name);
            node.memberTypes.push_back({m.kind, m.primitive, m.className, "Known"});
        }
        return std::vector{std::make_shared<const nrbf::ClassInfo>(std::move(node))};
    }();
    return known;
}

// Ids out of order, a root that is not id 1, forward references, a string referred to again,
// the class repeated by id, all three null forms and a cycle through an array.
Stream variedStream() {
    Stream s;
    s.header(5).library(7);
    s.classWithTypes(5, "Node", nodeMembers(), 7).i32(1).string(20, "a").ref(9).ref(30);
    s.classWithId(9, 5).i32(2).ref(20).null().null();
    s.classArray(30, 600, "Node", 7).ref(9).nulls256(200).nulls(397).null().ref(5);
    s.end();
    return s;
}

TEST(NrbfReader, AcceptsIdsInAnyOrderForwardReferencesAndEveryNullForm) {
    const Stream s = variedStream();
    const nrbf::ReadResult r = nrbf::read(s.bytes);
    ASSERT_FALSE(r.error) << r.error->describe();
    const nrbf::Graph& g = r.graph;
    const Object& root = g.objects[g.root];
    EXPECT_EQ(root.id, 5);
    ASSERT_EQ(root.values.size(), 4u);
    EXPECT_EQ(root.values[0].asInt32(), 1);
    EXPECT_EQ(g.objects[root.values[1].ref].text, "a");

    const Object& second = g.objects[root.values[2].ref];
    EXPECT_EQ(second.id, 9);
    EXPECT_EQ(g.classOf(second).name, "Node");
    EXPECT_EQ(second.values[0].asInt32(), 2);
    EXPECT_EQ(second.values[1].ref, root.values[1].ref) << "the string is one object";
    EXPECT_TRUE(second.values[2].isNull());

    const Object& items = g.objects[root.values[3].ref];
    ASSERT_EQ(items.values.size(), 600u);
    EXPECT_EQ(items.values[0].ref, root.values[2].ref);
    for (std::size_t i = 1; i < 599; ++i)
        ASSERT_TRUE(items.values[i].isNull()) << i;
    EXPECT_EQ(items.values[599].ref, g.root) << "a cycle back to the root";
}

TEST(NrbfReader, AcceptsInlineObjectsAndALibraryJustBeforeItsFirstUse) {
    Stream s;
    s.header().library(2);
    s.classWithTypes(1, "Box", {objectMember("inner"), stringMember("name")}, 2);
    s.library(3, "Other").classWithTypes(4, "Inner", {int32Member("x")}, 3).i32(42);
    s.string(6, "box");
    s.end();
    const nrbf::ReadResult r = nrbf::read(s.bytes);
    ASSERT_FALSE(r.error) << r.error->describe();
    const Object& root = r.graph.objects[r.graph.root];
    const Object& inner = r.graph.objects[root.values[0].ref];
    EXPECT_EQ(r.graph.classOf(inner).name, "Inner");
    EXPECT_EQ(r.graph.classOf(inner).library, "Other");
    EXPECT_EQ(inner.values[0].asInt32(), 42);
    EXPECT_EQ(r.graph.objects[root.values[1].ref].text, "box");
}

// The four class record forms: with or without member types, with a library or as a system class.
TEST(NrbfReader, ClassRecordsWithoutMemberTypesTakeThemFromTheKnownClasses) {
    Stream s;
    s.header().library(7);
    // Members in another order than the known class's; the primitives are bare, as typed ones.
    s.classWithNames(1, "Node", {"label", "value", "next", "items"}, 7).string(2, "a").i32(-5);
    s.ref(3).null();
    s.classWithId(3, 1).ref(2).i32(6).ref(4).null();
    s.classWithNames(4, "Node", {"value", "label", "next", "items"}, 0).i32(7).null().null().ref(5);
    s.classArray(5, 1, "Node", 7).ref(6);
    s.classWithTypes(6, "Node", nodeMembers(), 0).i32(8).null().null().null();
    s.end();
    const nrbf::ReadResult r = nrbf::read(s.bytes, {}, knownNode());
    ASSERT_FALSE(r.error) << r.error->describe();
    const nrbf::Graph& g = r.graph;
    const Object& root = g.objects[g.root];
    EXPECT_EQ(g.classOf(root).memberNames[1], "value");
    EXPECT_EQ(g.classOf(root).memberTypes[1].primitive, PrimitiveType::Int32);
    EXPECT_EQ(g.classOf(root).library, "Lib");
    EXPECT_EQ(g.classOf(root).memberTypes[2].library, "Lib") << "the record's own library";
    EXPECT_EQ(root.values[1].asInt32(), -5);
    const Object& byId = g.objects[root.values[2].ref];
    EXPECT_EQ(byId.values[1].asInt32(), 6);
    const Object& system = g.objects[byId.values[2].ref];
    EXPECT_EQ(g.classOf(system).library, "") << "a system class has none";
    EXPECT_EQ(system.values[0].asInt32(), 7);
    const Object& typedSystem = g.objects[g.objects[system.values[3].ref].values[0].ref];
    EXPECT_EQ(typedSystem.values[0].asInt32(), 8);

    // Written back with every member type, it reads without knowing the class.
    const nrbf::ReadResult again = nrbf::read(nrbf::write(g));
    ASSERT_FALSE(again.error) << again.error->describe();
    EXPECT_EQ(again.graph.objects.size(), g.objects.size());
}

TEST(NrbfReader, BytesAfterTheEndAreAWarningNotAnError) {
    Stream s;
    s.header().string(1, "a").end();
    const std::size_t end = s.size() - 1;
    s.u8(0).u8(0xFF);
    const nrbf::ReadResult r = nrbf::read(s.bytes);
    ASSERT_FALSE(r.error) << r.error->describe();
    EXPECT_EQ(r.graph.objects[r.graph.root].text, "a");
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0].offset, end + 1);
    EXPECT_EQ(r.warnings[0].message, "2 byte(s) after the MessageEnd record at byte " +
                                         std::to_string(end) + " are ignored");
    EXPECT_TRUE(nrbf::read(Stream().header().string(1, "a").end().bytes).warnings.empty());
}

TEST(NrbfReader, NestingIsReadWithoutRecursion) {
    constexpr int depth = 100000;
    Stream s;
    s.header().library(2).classWithTypes(1, "Box", {objectMember("inner")}, 2);
    for (int i = 2; i <= depth; ++i)
        s.classWithId(i + 1, 1);
    s.null().end();
    const nrbf::ReadResult r = nrbf::read(s.bytes);
    ASSERT_FALSE(r.error) << r.error->describe();
    EXPECT_EQ(r.graph.objects.size(), static_cast<std::size_t>(depth));
}

struct BadStream {
    const char* name;
    std::string bytes;
    std::size_t offset;
    const char* message;
};

// Streams that name an object of the wrong kind at the reference at `at`.
BadStream wrongReference(const char* name, const char* message, bool toString) {
    Stream s;
    s.header().library(7).classWithTypes(1, "Node", nodeMembers(), 7).i32(0).null();
    const std::size_t at = s.size();
    s.ref(3).null();
    if (toString) {
        s.string(3, "not a node");
    } else {
        s.classWithTypes(3, "Other", {}, 7);
    }
    return {name, s.end().bytes, at, message};
}

std::vector<BadStream> badStreams() {
    std::vector<BadStream> cases;
    const auto add = [&](const char* name, const Stream& s, std::size_t at, const char* message) {
        cases.push_back({name, s.bytes, at, message});
    };
    add("empty", Stream(), 0, "the stream is empty");
    add("not a stream", Stream().library(1), 0, "not a serialization stream");
    {
        Stream s;
        s.record(RecordType::SerializedStreamHeader).i32(1).i32(-1).i32(2).i32(0).end();
        add("version", s, 9, "unsupported format version 2.0");
    }
    {
        Stream s;
        s.header().library(2);
        add("no end", s, s.size(), "a record type runs past the end of the stream");
    }
    add("unknown record", Stream().header().u8(0x30), 17, "unknown record type 48");
    add("remoting", Stream().header().record(RecordType::MethodCall), 17,
        "MethodCall records are not supported");
    add("untyped unknown class", Stream().header().library(2).classWithNames(1, "Other", {"x"}, 2),
        26, "class \"Other\" is written without member types and is not a known class");
    add("untyped unknown member",
        Stream().header().classWithNames(1, "Node", {"value", "extra"}, 0).i32(1), 17,
        "member extra of class Node is written without a type and the known class has no such "
        "member");
    add("top-level reference", Stream().header().ref(1), 17,
        "a MemberReference record cannot stand between objects");
    {
        Stream s;
        s.header().string(1, "a");
        const std::size_t at = s.size() + 1;
        add("id twice", s.string(1, "b").end(), at, "object id 1 is defined twice");
    }
    add("id zero", Stream().header().string(0, "a").end(), 18, "object id 0 is not allowed");
    add("root missing", Stream().header(9).string(1, "a").end(), 1,
        "the root object id 9 is not in the stream");
    {
        Stream s;
        s.header().library(7).classWithTypes(1, "Node", nodeMembers(), 7).i32(0).null();
        const std::size_t at = s.size();
        add("missing object", s.ref(99).null().end(), at,
            "member next of Node (object id 1) refers to object id 99, which the stream does not "
            "hold");
    }
    cases.push_back(wrongReference("string for a class",
                                   "has type Node but refers to object id 3, a string", true));
    cases.push_back(
        wrongReference("other class", "has type Node but refers to object id 3, a Other", false));
    {
        Stream s;
        s.header().string(3, "x");
        const std::size_t at = s.size() + 5;
        add("metadata of a string", s.classWithId(1, 3).end(), at,
            "metadata id 3 names no class object defined before it");
    }
    {
        Stream s;
        s.header();
        const std::size_t at = s.size() + 1 + 4 + 2 + 4;
        add("library not defined", s.classWithTypes(1, "X", {}, 9).end(), at,
            "a class's library id 9 names no library defined before it");
    }
    add("library id zero", Stream().header().library(0), 18, "library id 0 is not positive");
    {
        Stream s;
        s.header().library(2);
        const std::size_t at = s.size() + 1 + 4 + 1 + 4;
        s.record(RecordType::BinaryArray).i32(1).u8(0).i32(1).i32(-1);
        add("negative length", s, at, "an array's length is negative");
    }
    {
        Stream s;
        s.header().record(RecordType::ClassWithMembersAndTypes).i32(1).text("X");
        const std::size_t at = s.size();
        add("member count", s.i32(1000000000).end(), at,
            "member count 1000000000 of class \"X\" exceeds what the stream holds");
    }
    {
        Stream s;
        s.header().library(2).classArray(1, 3, "Node", 2).null();
        const std::size_t at = s.size();
        add("null run overrun", s.nulls256(4).end(), at,
            "a run of 4 empty entries overruns the 2 left in entry 1 of array id 1");
    }
    {
        Stream s;
        s.header().record(RecordType::BinaryArray).i32(1).u8(0).i32(2);
        add("rank", s, 23, "a single-dimension array has rank 2");
    }
    {
        Stream s;
        s.header().record(RecordType::BinaryArray).i32(1).u8(2);
        add("jagged", s, 22, "array kind 2 is not supported");
    }
    add("bad UTF-8", Stream().header().string(1, "\xC3\x28").end(), 23,
        "a string is not valid UTF-8");
    add("overlong UTF-8", Stream().header().string(1, "\xC0\xAF").end(), 23,
        "a string is not valid UTF-8");
    {
        Stream s;
        s.header().record(RecordType::BinaryObjectString).i32(1);
        const std::size_t at = s.size();
        s.u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF).u8(0x7F);
        add("length prefix", s, at, "the length of a string is malformed");
    }
    {
        Stream s;
        s.header().record(RecordType::BinaryObjectString).i32(1).u8(100);
        const std::size_t at = s.size();
        add("string past end", s.u8('a'), at, "a string runs past the end");
    }
    {
        Stream s;
        s.header().library(7).classWithTypes(1, "Node", nodeMembers(), 7).i32(0).null();
        const std::size_t at = s.size();
        s.record(RecordType::MemberPrimitiveTyped).u8(8).i32(5).null().end();
        add("boxed value in a class member", s, at,
            "a boxed primitive cannot stand in member next of Node");
    }
    {
        Stream s;
        s.header().library(2).record(RecordType::ClassWithMembersAndTypes).i32(1).text("X").i32(1);
        s.text("d").u8(0);
        const std::size_t at = s.size();
        add("decimal", s.u8(5).i32(2).end(), at, "primitive type Decimal is not supported");
    }
    {
        Stream s;
        s.header().objectArray(1, 2);
        const std::size_t at = s.size();
        add("null count negative", s.nulls(-1).end(), at + 1, "a run of empty entries is negative");
    }
    {
        Stream s;
        s.header().library(2).classWithTypes(1, "Box", {int32Member("x")}, 2);
        const std::size_t at = s.size();
        add("value past end", s.u8(1).u8(2), at, "Int32 runs past the end");
    }
    return cases;
}

TEST(NrbfReader, RefusesBadStreamsWithWhatAndWhere) {
    for (const BadStream& c : badStreams()) {
        const nrbf::ReadResult r = nrbf::read(c.bytes, {}, knownNode());
        ASSERT_TRUE(r.error) << c.name;
        EXPECT_NE(r.error->message.find(c.message), std::string::npos)
            << c.name << ": " << r.error->message;
        EXPECT_EQ(r.error->offset, c.offset) << c.name << ": " << r.error->message;
        EXPECT_TRUE(r.graph.objects.empty()) << c.name;
    }
}

TEST(NrbfReader, EveryTruncationIsRefused) {
    const std::string whole = variedStream().bytes;
    for (std::size_t n = 0; n < whole.size(); ++n) {
        const nrbf::ReadResult r = nrbf::read(std::string_view(whole).substr(0, n));
        ASSERT_TRUE(r.error) << n;
        EXPECT_LE(r.error->offset, n);
    }
}

TEST(NrbfReader, EntryCountsAreBoundedBeforeAllocation) {
    Stream huge;
    huge.header().objectArray(1, 0x7FFFFFFF).nulls(0x7FFFFFFF).end();
    const nrbf::ReadResult r = nrbf::read(huge.bytes);
    ASSERT_TRUE(r.error);
    EXPECT_NE(r.error->message.find("more than 2097152 objects, members and array entries"),
              std::string::npos)
        << r.error->message;
    EXPECT_EQ(r.error->offset, 17u);

    Stream some;
    some.header().objectArray(1, 5000).nulls(5000).end();
    EXPECT_FALSE(nrbf::read(some.bytes).error);
    EXPECT_TRUE(nrbf::read(some.bytes, nrbf::ReadLimits{4000}).error);
}

TEST(NrbfReader, PrimitiveArraysAreBoundedByTheStream) {
    Stream s;
    s.header().record(RecordType::ArraySinglePrimitive).i32(1).i32(1000).u8(8).i32(1).end();
    const nrbf::ReadResult r = nrbf::read(s.bytes);
    ASSERT_TRUE(r.error);
    EXPECT_NE(r.error->message.find("array length 1000 exceeds what the stream holds"),
              std::string::npos)
        << r.error->message;
}

} // namespace
