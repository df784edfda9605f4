#pragma once

#include "platform/core/Scene.h"
#include "platform/core/TypeInfo.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AssetDatabase;

// Objects built from asset data into a staging scene, not yet woken. Either every object of the
// file is built and every reference resolved, or the errors say why and nothing is kept.
struct StagedObjects {
    std::unique_ptr<Scene> scene;   // owns the objects while they are staged
    std::vector<GameObject*> order; // file order, the order in which they are woken
    std::vector<GameObject*> roots; // top-level objects of the file
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

// Reads a scene file ({ "scene": name, "objects": [...] }). When validating, references into
// scenes that are not loaded are checked against those scenes' files without a warning.
StagedObjects stageScene(AssetDatabase& assets, const std::filesystem::path& file,
                         std::string sceneName, int buildIndex, bool validating = false);
// Reads a prefab file ({ "objects": [...] } with exactly one root object).
StagedObjects stagePrefab(AssetDatabase& assets, std::string_view prefabName,
                          bool validating = false);

// Wakes staged objects that are active, in order (Awake and OnEnable).
void wakeStaged(const std::vector<GameObject*>& order);

} // namespace platform
