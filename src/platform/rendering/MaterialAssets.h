#pragma once

// Material asset files (assets/materials/<name>.material.json) and the engine's one shared
// material per file; any code may include it.

#include "platform/rendering/Material.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class AssetDatabase;
class Engine;

inline constexpr std::string_view materialSuffix = ".material.json";

// Every field holding { "asset": "materials/Line.material.json" } gets the same Material for the
// life of the engine, so setFloat on it shows on every user, across scenes.
class MaterialAssets {
public:
    explicit MaterialAssets(Engine& engine);

    // The shared material of an asset path (relative to assets/); null with `error` set
    // ("file:/pointer: message") when the file does not read. A failed file is read again on
    // the next call, so a fixed file is picked up.
    std::shared_ptr<Material> load(std::string_view path, std::string& error);

private:
    AssetDatabase& assets_;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> loaded_;
};

// Reads a material asset without sharing it (validation, tools).
std::shared_ptr<Material> readMaterialAsset(AssetDatabase& assets, std::string_view path,
                                            std::string& error);

} // namespace platform
