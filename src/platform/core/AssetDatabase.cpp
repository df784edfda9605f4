#include "platform/core/AssetDatabase.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <set>

namespace platform {

AssetDatabase::AssetDatabase(std::filesystem::path root) : root_(std::move(root)) {}

bool AssetDatabase::exists(std::string_view relative) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(root_ / relative, ec);
}

const std::vector<std::string>& AssetDatabase::buildList() const {
    if (buildList_) return *buildList_;
    buildList_.emplace();
    const auto file = root_ / "build.json";
    const auto text = readFile(file);
    if (!text) return *buildList_;
    try {
        const auto j = Json::parse(*text);
        for (const auto& s : j.at("scenes"))
            buildList_->push_back(s.get<std::string>());
    } catch (const Json::exception& e) {
        logError(display(file) + ": " + e.what());
    }
    return *buildList_;
}

std::filesystem::path AssetDatabase::sceneFile(std::string_view name) const {
    return root_ / "scenes" / (std::string(name) + ".scene.json");
}

std::filesystem::path AssetDatabase::prefabFile(std::string_view name) const {
    return root_ / "prefabs" / (std::string(name) + ".prefab.json");
}

AssetDatabase::Document AssetDatabase::json(const std::filesystem::path& file) {
    const std::string key = file.lexically_normal().string();
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    Document doc;
    const auto text = readFile(file);
    if (!text) {
        doc.error = display(file) + ": cannot read the file";
        return doc;
    }
    try {
        doc.json = std::make_shared<const Json>(Json::parse(*text));
    } catch (const Json::parse_error& e) {
        doc.error =
            display(file) + ": invalid JSON at byte " + std::to_string(e.byte) + ": " + e.what();
        return doc;
    }
    cache_[key] = doc;
    return doc;
}

void AssetDatabase::releaseUnused() {
    std::set<std::string, std::less<>> scenes;
    for (const std::string& name : buildList())
        scenes.insert(sceneFile(name).lexically_normal().string());
    std::erase_if(cache_, [&](const auto& kv) {
        return kv.second.json.use_count() == 1 && !scenes.contains(kv.first);
    });
}

std::string AssetDatabase::display(const std::filesystem::path& file) {
    std::error_code ec;
    const auto cwd = std::filesystem::current_path(ec);
    if (!ec) {
        const auto rel = file.lexically_normal().lexically_relative(cwd);
        if (!rel.empty() && rel.native().rfind("..", 0) != 0) return rel.string();
    }
    return file.lexically_normal().string();
}

namespace {
std::map<std::string, AssetValidator>& validatorTable() {
    static std::map<std::string, AssetValidator> t;
    return t;
}
} // namespace

void registerAssetValidator(std::string suffix, AssetValidator validator) {
    validatorTable()[std::move(suffix)] = std::move(validator);
}

const std::map<std::string, AssetValidator>& assetValidators() {
    return validatorTable();
}

} // namespace platform
