#include "app/Validate.h"

#include "platform/core/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"

#include <algorithm>
#include <string>
#include <vector>

namespace app {

namespace {

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::vector<std::string> check(platform::AssetDatabase& assets, const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    if (endsWith(name, ".scene.json"))
        return platform::stageScene(assets, file, name, -1, true).errors;
    if (endsWith(name, ".prefab.json")) {
        const std::string prefab = name.substr(0, name.size() - std::string(".prefab.json").size());
        return platform::stagePrefab(assets, prefab, true).errors;
    }
    for (const auto& [suffix, validator] : platform::assetValidators())
        if (endsWith(name, suffix)) return validator(assets, file);
    if (endsWith(name, ".json")) {
        auto doc = assets.json(file);
        if (!doc.json) return {doc.error};
    }
    return {};
}

} // namespace

int validateAssets(const std::filesystem::path& assetsDir, std::FILE* out) {
    platform::AssetDatabase& assets = platform::engine().assets();
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(assetsDir, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file()) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    int failed = 0;
    for (const auto& f : files) {
        const auto errors = check(assets, f);
        for (const auto& e : errors)
            std::fprintf(out, "%s\n", e.c_str());
        if (!errors.empty()) ++failed;
    }
    // The build list must name scenes that exist.
    for (const auto& name : assets.buildList())
        if (!std::filesystem::is_regular_file(assets.sceneFile(name))) {
            std::fprintf(out, "%s: /scenes: scene \"%s\" has no file %s\n",
                         platform::AssetDatabase::display(assetsDir / "build.json").c_str(),
                         name.c_str(),
                         platform::AssetDatabase::display(assets.sceneFile(name)).c_str());
            ++failed;
        }
    std::fprintf(out, "%s: %zu files checked, %d with errors\n",
                 failed ? "validate failed" : "validate ok", files.size(), failed);
    return failed;
}

} // namespace app
