#pragma once

#include "platform/core/TypeInfo.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The assets folder: the build list, scene and prefab files, and parsed JSON documents cached by
// path. Parsing errors name the file and the byte offset.
class AssetDatabase {
public:
    explicit AssetDatabase(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path pathOf(std::string_view relative) const { return root_ / relative; }
    bool exists(std::string_view relative) const;

    const std::vector<std::string>& buildList() const;
    std::filesystem::path sceneFile(std::string_view name) const;
    std::filesystem::path prefabFile(std::string_view name) const;

    // A parsed JSON document, cached (the first read of a file parses it, later ones are a map
    // lookup); on failure json is null and the error text says file and offset.
    struct Document {
        std::shared_ptr<const Json> json;
        std::string error;
    };
    Document json(const std::filesystem::path& file);
    void clearCache() { cache_.clear(); }
    // Every cached document the game no longer holds is dropped, except the scene files of the
    // build list: each level load would parse them again (a few milliseconds each).
    void releaseUnused();

    // Short display form of a file: relative to the current folder when inside it.
    static std::string display(const std::filesystem::path& file);

private:
    std::filesystem::path root_;
    mutable std::optional<std::vector<std::string>> buildList_;
    std::map<std::string, Document> cache_;
};

// Checks one kind of asset file (by file-name suffix, e.g. ".animator.json") for `validate`;
// returns located errors ("file:/pointer: message"). Kits register theirs with their types.
using AssetValidator =
    std::function<std::vector<std::string>(AssetDatabase&, const std::filesystem::path&)>;
void registerAssetValidator(std::string suffix, AssetValidator validator);
const std::map<std::string, AssetValidator>& assetValidators();

} // namespace platform
