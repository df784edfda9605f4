#pragma once

#include "persistence/nrbf/Reader.h"
#include "persistence/save/Schema.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace savetest {

inline std::string fixturePath(const std::string& name) {
    return std::string(QM_SOURCE_DIR) + "/tests/persistence/fixtures/" + name;
}

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline std::string fixture(const std::string& name) {
    return readBytes(fixturePath(name));
}

inline std::string expectedDump(const std::string& name) {
    std::string text = fixture(name + ".json");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// The reference file with its library name (and that name's length prefix) replaced by ours.
inline std::string withOurLibrary(std::string bytes) {
    const std::string theirs = "peer, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    const std::size_t at = bytes.find(theirs);
    if (at == std::string::npos || at == 0) return {};
    const std::string ours(save::kLibraryName);
    bytes.replace(at - 1, theirs.size() + 1, static_cast<char>(ours.size()) + ours);
    return bytes;
}

// The stream with every ClassWithMembersAndTypes record written as ClassWithMembers (names, no
// types), as the reference formatter writes when told to give member types only where needed.
// Empty when the stream does not read.
inline std::string withoutMemberTypes(const std::string& bytes) {
    const nrbf::ReadResult read = nrbf::read(bytes);
    if (read.error) return {};
    std::vector<std::size_t> records;
    for (const nrbf::Object& o : read.graph.objects)
        if (o.kind == nrbf::Object::Kind::Class && bytes[o.offset] == 5)
            records.push_back(o.offset);
    std::sort(records.begin(), records.end());
    const auto skipText = [&](std::size_t at) {
        std::size_t length = 0;
        for (int shift = 0;; shift += 7) {
            const auto b = static_cast<std::uint8_t>(bytes[at++]);
            length |= std::size_t{b & 0x7Fu} << shift;
            if ((b & 0x80) == 0) return at + length;
        }
    };
    std::string out;
    std::size_t copied = 0;
    for (const std::size_t start : records) {
        out.append(bytes, copied, start - copied);
        std::size_t at = skipText(start + 5);
        std::int32_t count = 0;
        for (int i = 0; i < 4; ++i)
            count |= static_cast<std::int32_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
        at += 4;
        for (std::int32_t m = 0; m < count; ++m)
            at = skipText(at);
        const std::size_t namesEnd = at;
        std::size_t info = at + static_cast<std::size_t>(count);
        for (std::int32_t m = 0; m < count; ++m) {
            const auto kind = static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(m)]);
            if (kind == 0 || kind == 7) info += 1;    // primitive type
            if (kind == 3) info = skipText(info);     // system class name
            if (kind == 4) info = skipText(info) + 4; // class name and library
        }
        out += '\x03';
        out.append(bytes, start + 1, namesEnd - start - 1);
        out.append(bytes, info, 4); // the library id
        copied = info + 4;
    }
    out.append(bytes, copied);
    return out;
}

} // namespace savetest
