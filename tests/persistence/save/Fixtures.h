#pragma once

#include "persistence/save/Schema.h"

#include <fstream>
#include <sstream>
#include <string>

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

} // namespace savetest
