#include "platform/core/SceneManager.h"

#include "platform/core/AssetDatabase.h"
#include "platform/core/EngineInternal.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"

#include <algorithm>

namespace platform {
namespace {

bool isFile(std::string_view s) {
    return s.size() > 5 && s.substr(s.size() - 5) == ".json";
}

std::string sceneNameFromFile(AssetDatabase& assets, const std::filesystem::path& file) {
    auto doc = assets.json(file);
    if (doc.json && doc.json->is_object() && doc.json->contains("scene") &&
        (*doc.json)["scene"].is_string())
        return (*doc.json)["scene"].get<std::string>();
    std::string stem = file.filename().string();
    if (auto dot = stem.find('.'); dot != std::string::npos) stem.resize(dot);
    return stem;
}

} // namespace

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}

SceneManager::~SceneManager() {
    unloadAll();
}

void SceneManager::unloadAll() {
    pending_.clear();
    while (!scenes_.empty())
        unload(*scenes_.back());
}

int SceneManager::sceneCountInBuildSettings() const {
    return static_cast<int>(engine_.assets().buildList().size());
}

std::string SceneManager::sceneNameAt(int buildIndex) const {
    const auto& list = engine_.assets().buildList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) return {};
    return list[static_cast<std::size_t>(buildIndex)];
}

int SceneManager::buildIndexOf(std::string_view name) const {
    const auto& list = engine_.assets().buildList();
    auto it = std::find(list.begin(), list.end(), name);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

bool SceneManager::resolve(SceneOperation& op, std::string_view nameOrFile, int buildIndex) const {
    if (buildIndex >= 0 || !isFile(nameOrFile)) {
        const std::string name =
            buildIndex >= 0 ? sceneNameAt(buildIndex) : std::string(nameOrFile);
        const int index = buildIndex >= 0 ? buildIndex : buildIndexOf(name);
        if (name.empty() || index < 0) {
            logError(buildIndex >= 0 ? "Scene with build index " + std::to_string(buildIndex) +
                                           " couldn't be loaded because it is not in the build "
                                           "list (assets/build.json)"
                                     : "Scene '" + name +
                                           "' couldn't be loaded because it has not been added to "
                                           "the build list (assets/build.json)");
            return false;
        }
        op.sceneName_ = name;
        op.buildIndex = index;
        op.file = engine_.assets().sceneFile(name);
        return true;
    }
    op.file = std::filesystem::path(nameOrFile);
    op.sceneName_ = sceneNameFromFile(engine_.assets(), op.file);
    op.buildIndex = buildIndexOf(op.sceneName_);
    return true;
}

std::shared_ptr<SceneOperation> SceneManager::request(std::string_view nameOrFile, int buildIndex,
                                                      LoadSceneMode mode, bool async) {
    auto op = std::make_shared<SceneOperation>();
    op->mode = mode;
    op->async = async;
    if (!resolve(*op, nameOrFile, buildIndex)) {
        op->failed_ = true;
        op->done_ = true;
        return op;
    }
    // A load that replaces every scene makes the loads still waiting pointless: whatever they
    // brought would be unloaded by it, and what their scenes ask for on waking would land next
    // to the wrong scene. They end unloaded and reported as failed.
    if (mode == LoadSceneMode::Single)
        for (auto& waiting : pending_)
            if (!waiting->unload) {
                waiting->failed_ = true;
                waiting->done_ = true;
            }
    std::erase_if(pending_, [](const auto& p) { return p->done_; });
    pending_.push_back(op);
    return op;
}

std::shared_ptr<SceneOperation> SceneManager::loadScene(std::string_view n, LoadSceneMode m) {
    return request(n, -1, m, false);
}
std::shared_ptr<SceneOperation> SceneManager::loadScene(int i, LoadSceneMode m) {
    return request({}, i, m, false);
}
std::shared_ptr<SceneOperation> SceneManager::loadSceneAsync(std::string_view n, LoadSceneMode m) {
    return request(n, -1, m, true);
}
std::shared_ptr<SceneOperation> SceneManager::loadSceneAsync(int i, LoadSceneMode m) {
    return request({}, i, m, true);
}

std::shared_ptr<SceneOperation> SceneManager::unloadSceneAsync(std::string_view name) {
    auto op = std::make_shared<SceneOperation>();
    op->unload = true;
    op->sceneName_ = std::string(name);
    if (!getSceneByName(name)) {
        logError("Unloading the scene '" + std::string(name) + "' failed: it is not loaded");
        op->failed_ = op->done_ = true;
        return op;
    }
    pending_.push_back(op);
    return op;
}

LoadResult SceneManager::loadNow(std::string_view nameOrFile, LoadSceneMode mode) {
    SceneOperation op;
    if (!resolve(op, nameOrFile, -1)) return {nullptr, {"no scene " + std::string(nameOrFile)}};
    return activate(op.file, op.sceneName_, op.buildIndex, mode);
}

LoadResult SceneManager::activate(const std::filesystem::path& file, std::string name,
                                  int buildIndex, LoadSceneMode mode) {
    StagedObjects staged = stageScene(engine_.assets(), file, std::move(name), buildIndex);
    LoadResult result;
    if (!staged.ok()) {
        result.errors = std::move(staged.errors);
        return result;
    }
    if (mode == LoadSceneMode::Single)
        while (!scenes_.empty())
            unload(*scenes_.back());
    Scene& scene = *staged.scene;
    scenes_.push_back(std::move(staged.scene));
    if (!active_) active_ = &scene;
    wakeStaged(staged.order);
    result.scene = &scene;
    for (auto& cb : std::vector(sceneLoaded))
        cb(scene, mode);
    return result;
}

void SceneManager::unload(Scene& scene) {
    auto& in = engine_.internal();
    scene.setLoaded(false);
    for (GameObject* root : std::vector<GameObject*>(scene.rootObjects()))
        in.destroyNow(*root);
    auto it = std::find_if(scenes_.begin(), scenes_.end(),
                           [&](const auto& p) { return p.get() == &scene; });
    if (active_ == &scene) active_ = nullptr;
    if (it != scenes_.end()) scenes_.erase(it);
    if (!active_ && !scenes_.empty()) active_ = scenes_.front().get();
}

void SceneManager::processPending() {
    // A load asked for during this pass (by a woken component) waits for the next frame.
    auto batch = std::move(pending_);
    pending_.clear();
    for (auto& op : batch) {
        if (op->unload) {
            if (Scene* s = getSceneByName(op->sceneName_)) unload(*s);
            op->progress_ = 1;
            op->done_ = true;
            continue;
        }
        if (op->async && !op->staged) {
            // Reading and staging happen in a frame of their own; activation follows.
            op->staged = true;
            op->progress_ = 0.9f;
            pending_.push_back(op);
            continue;
        }
        LoadResult r = activate(op->file, op->sceneName_, op->buildIndex, op->mode);
        for (const auto& e : r.errors)
            logError(e);
        op->failed_ = !r.ok();
        op->progress_ = 1;
        op->done_ = true;
    }
}

Scene* SceneManager::activeScene() const {
    return active_;
}
void SceneManager::setActiveScene(Scene& scene) {
    active_ = &scene;
}

Scene* SceneManager::getSceneAt(int index) const {
    if (index < 0 || index >= sceneCount()) return nullptr;
    return scenes_[static_cast<std::size_t>(index)].get();
}

Scene* SceneManager::getSceneByName(std::string_view name) const {
    for (const auto& s : scenes_)
        if (s->name() == name) return s.get();
    return nullptr;
}

} // namespace platform
