#include "persistence/nrbf/Writer.h"

#include "persistence/nrbf/Reader.h"

#include <deque>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nrbf::BinaryType;
using nrbf::Graph;
using nrbf::Object;
using nrbf::PrimitiveType;
using nrbf::TypeRef;
using nrbf::Value;

TypeRef primitive(PrimitiveType type) {
    return {BinaryType::Primitive, type, {}, {}};
}
TypeRef classType(std::string name) {
    return {BinaryType::Class, PrimitiveType::None, std::move(name), "Lib"};
}

Value prim(PrimitiveType type, std::uint64_t bits) {
    return {Value::Kind::Primitive, type, 0, bits};
}

std::uint32_t addClassObject(Graph& g, std::uint32_t info, std::vector<Value> values) {
    Object o;
    o.kind = Object::Kind::Class;
    o.info = info;
    o.values = std::move(values);
    return g.addObject(std::move(o));
}

std::uint32_t addArray(Graph& g, TypeRef element, std::vector<Value> values) {
    Object o;
    o.kind = Object::Kind::Array;
    o.info = g.addElementType(std::move(element));
    o.values = std::move(values);
    return g.addObject(std::move(o));
}

// A graph using every supported primitive, strings equal by value in two objects, a shared
// object, a cycle, and runs of empty entries of each encoded size.
Graph sampleGraph() {
    Graph g;
    const std::vector<std::pair<std::string, PrimitiveType>> prims = {
        {"b", PrimitiveType::Boolean},   {"u8", PrimitiveType::Byte},
        {"c", PrimitiveType::Char},      {"d", PrimitiveType::Double},
        {"i16", PrimitiveType::Int16},   {"i32", PrimitiveType::Int32},
        {"i64", PrimitiveType::Int64},   {"s8", PrimitiveType::SByte},
        {"f", PrimitiveType::Single},    {"ts", PrimitiveType::TimeSpan},
        {"dt", PrimitiveType::DateTime}, {"u16", PrimitiveType::UInt16},
        {"u32", PrimitiveType::UInt32},  {"u64", PrimitiveType::UInt64}};
    nrbf::ClassInfo all{"All", "Lib", {}, {}};
    for (const auto& [name, type] : prims) {
        all.memberNames.push_back(name);
        all.memberTypes.push_back(primitive(type));
    }
    for (const char* name : {"s1", "s2"}) {
        all.memberNames.push_back(name);
        all.memberTypes.push_back({BinaryType::String, PrimitiveType::None, {}, {}});
    }
    all.memberNames.push_back("any");
    all.memberTypes.push_back({BinaryType::Object, PrimitiveType::None, {}, {}});
    all.memberNames.push_back("items");
    all.memberTypes.push_back(classType("Leaf[]"));
    const std::uint32_t allInfo = g.addClass(all);
    const std::uint32_t leafInfo = g.addClass(
        {"Leaf", "Other", {"n", "back"}, {primitive(PrimitiveType::Int32), classType("All")}});

    std::vector<Value> values;
    for (const auto& [name, type] : prims) {
        std::uint64_t bits =
            0x8070605040302010ull >> (64 - 8 * std::max<std::size_t>(nrbf::primitiveSize(type), 1));
        if (type == PrimitiveType::Boolean) bits = 1;
        if (type == PrimitiveType::Char) bits = 0x4E2D;
        values.push_back(prim(type, bits));
    }
    values.push_back(Value::reference(g.addString("same")));
    values.push_back(Value::reference(g.addString("same")));
    g.root = 0;
    values.push_back(prim(PrimitiveType::Int64, 77));
    const std::uint32_t shared = addClassObject(g, leafInfo, {Value::int32(1), Value::null()});
    std::vector<Value> items{Value::reference(shared)};
    for (int run : {1, 2, 255, 256, 300}) {
        items.insert(items.end(), static_cast<std::size_t>(run), Value::null());
        items.push_back(Value::reference(shared));
    }
    values.push_back(Value::reference(addArray(g, classType("Leaf"), items)));
    g.root = addClassObject(g, allInfo, std::move(values));
    g.objects[shared].values[1] = Value::reference(g.root);
    return g;
}

// A text form of everything reachable from the root, objects named by their order of first
// reference, so that two graphs compare regardless of indices.
std::string describe(const Graph& g) {
    std::vector<int> order(g.objects.size(), -1);
    std::deque<std::uint32_t> queue{g.root};
    order[g.root] = 0;
    int next = 1;
    std::ostringstream out;
    while (!queue.empty()) {
        const std::uint32_t index = queue.front();
        queue.pop_front();
        const Object& o = g.objects[index];
        out << "#" << order[index] << " ";
        if (o.kind == Object::Kind::String) out << "string " << o.text;
        if (o.kind == Object::Kind::Class)
            out << "class " << g.classOf(o).name << "@" << g.classOf(o).library;
        if (o.kind == Object::Kind::Array) out << "array " << nrbf::typeName(g.elementTypeOf(o));
        for (const Value& v : o.values) {
            if (v.isNull()) out << " null";
            if (v.kind == Value::Kind::Primitive) {
                out << " " << nrbf::primitiveTypeName(v.primitive) << ":" << v.bits;
            }
            if (v.isRef()) {
                if (order[v.ref] < 0) {
                    order[v.ref] = next++;
                    queue.push_back(v.ref);
                }
                out << " ->" << order[v.ref];
            }
        }
        out << "\n";
    }
    return out.str();
}

TEST(NrbfWriter, WhatItWritesReadsBackTheSameAndRewritesIdentically) {
    const Graph g = sampleGraph();
    const std::string bytes = nrbf::write(g);
    const nrbf::ReadResult r = nrbf::read(bytes);
    ASSERT_FALSE(r.error) << r.error->describe();
    // Equal strings are written once, so the second string member reads as the first object.
    Graph once = g;
    Object& root = once.objects[once.root];
    root.values[15] = root.values[14];
    EXPECT_EQ(describe(r.graph), describe(once));
    EXPECT_EQ(nrbf::write(r.graph), bytes);
}

TEST(NrbfWriter, RootIsOneAndObjectsFollowInBreadthFirstOrder) {
    Graph g;
    const std::uint32_t node =
        g.addClass({"Node", "Lib", {"a", "b"}, {classType("Node"), classType("Node")}});
    const std::uint32_t c = addClassObject(g, node, {Value::null(), Value::null()});
    const std::uint32_t a = addClassObject(g, node, {Value::reference(c), Value::null()});
    const std::uint32_t b = addClassObject(g, node, {Value::null(), Value::null()});
    g.root = addClassObject(g, node, {Value::reference(a), Value::reference(b)});
    const nrbf::ReadResult r = nrbf::read(nrbf::write(g));
    ASSERT_FALSE(r.error) << r.error->describe();
    std::vector<std::int32_t> ids;
    for (const Object& o : r.graph.objects)
        ids.push_back(o.id);
    // The library takes id 2, written just before the first record that needs it.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 3, 4, 5}));
    EXPECT_EQ(r.graph.objects[r.graph.root].id, 1);
}

TEST(NrbfWriter, RunsOfEmptyEntriesUseTheShortestRecord) {
    const struct {
        std::size_t run;
        std::string encoded;
    } cases[] = {{1, "\x0A"},
                 {2, std::string("\x0D\x02", 2)},
                 {255, "\x0D\xFF"},
                 {256, std::string("\x0E\x00\x01\x00\x00", 5)}};
    for (const auto& c : cases) {
        Graph g;
        std::vector<Value> entries(c.run, Value::null());
        g.root = addArray(g, {BinaryType::Object, PrimitiveType::None, {}, {}}, entries);
        const std::string bytes = nrbf::write(g);
        // Header (17), ArraySingleObject (9), the entries, MessageEnd.
        EXPECT_EQ(bytes.substr(26, bytes.size() - 27), c.encoded) << c.run;
    }
}

} // namespace
