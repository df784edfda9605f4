#include "platform/rendering/MaterialAssets.h"

#include "platform/core/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/rendering/RenderingCodecs.h"

namespace platform {
namespace {

// A material file holds plain values only.
class MaterialReader final : public ReadContext {
public:
    explicit MaterialReader(std::string display) : display_(std::move(display)) {}

protected:
    void deferRef(PendingRef ref) override {
        errorAt(ref.pointer, "a material cannot refer to scene objects");
    }
    bool assetExists(std::string_view, std::string_view) override { return false; }
    std::string fileName() const override { return display_; }

private:
    std::string display_;
};

} // namespace

std::shared_ptr<Material> readMaterialAsset(AssetDatabase& assets, std::string_view path,
                                            std::string& error) {
    const auto file = assets.pathOf(path);
    const std::string where = AssetDatabase::display(file);
    if (!path.ends_with(materialSuffix)) {
        error = where + ": a material asset is a " + std::string(materialSuffix) + " file";
        return nullptr;
    }
    const auto doc = assets.json(file);
    if (!doc.json) {
        error = doc.error;
        return nullptr;
    }
    MaterialReader reader(where);
    auto material = readMaterialObject(*doc.json, reader);
    if (reader.errorCount() > 0) {
        error = reader.errors().front();
        return nullptr;
    }
    return material;
}

MaterialAssets::MaterialAssets(Engine& engine) : assets_(engine.assets()) {}

std::shared_ptr<Material> MaterialAssets::load(std::string_view path, std::string& error) {
    if (auto it = loaded_.find(path); it != loaded_.end()) return it->second;
    auto material = readMaterialAsset(assets_, path, error);
    if (material) loaded_.emplace(std::string(path), material);
    return material;
}

} // namespace platform
