#pragma once

#include "platform/core/Scene.h"
#include "platform/core/Task.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LoadSceneMode { Single, Additive };

// A scene load or unload in flight. Progress climbs to 0.9 while the scene is read and staged and
// stays there until the scene is activated at the end of a frame; then isDone and 1.
class SceneOperation : public AsyncOperation {
public:
    bool isDone() const override { return done_; }
    float progress() const override { return progress_; }
    bool failed() const { return failed_; }
    const std::string& sceneName() const { return sceneName_; }

private:
    friend class SceneManager;
    std::string sceneName_;
    std::filesystem::path file;
    LoadSceneMode mode = LoadSceneMode::Single;
    bool unload = false;
    bool async = false;
    bool staged = false;
    bool done_ = false;
    bool failed_ = false;
    float progress_ = 0;
    int buildIndex = -1;
};

struct LoadResult {
    Scene* scene = nullptr;
    std::vector<std::string> errors; // "file:/json/pointer: message"
    bool ok() const { return scene != nullptr; }
};

class SceneManager {
public:
    explicit SceneManager(class Engine& engine);
    ~SceneManager();

    // The build list (assets/build.json).
    int sceneCountInBuildSettings() const;
    std::string sceneNameAt(int buildIndex) const;
    int buildIndexOf(std::string_view name) const;

    // Loads complete at the end of the frame in which they are asked for (async ones a frame
    // later); a name is a scene of the build list, anything with a ".json" suffix a file. A name
    // not in the build list, or a file with errors, is logged (file:/pointer: message for each
    // error) and the operation ends done and failed with nothing loaded.
    std::shared_ptr<SceneOperation> loadScene(std::string_view nameOrFile,
                                              LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<SceneOperation> loadScene(int buildIndex,
                                              LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<SceneOperation> loadSceneAsync(std::string_view nameOrFile,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<SceneOperation> loadSceneAsync(int buildIndex,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<SceneOperation> unloadSceneAsync(std::string_view name);

    // Loads at once (tools, tests, the first scene of a run); errors leave nothing loaded.
    LoadResult loadNow(std::string_view nameOrFile, LoadSceneMode mode = LoadSceneMode::Single);

    Scene* activeScene() const;
    void setActiveScene(Scene& scene);
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    Scene* getSceneAt(int index) const;
    Scene* getSceneByName(std::string_view name) const;
    const std::vector<std::unique_ptr<Scene>>& loaded() const { return scenes_; }

    // Called after every scene activation.
    std::vector<std::function<void(Scene&, LoadSceneMode)>> sceneLoaded;

    // End-of-frame work: completes due loads and unloads.
    void processPending();
    // Unloads every scene at once (engine shutdown); pending loads are dropped.
    void unloadAll();

private:
    std::shared_ptr<SceneOperation> request(std::string_view nameOrFile, int buildIndex,
                                            LoadSceneMode mode, bool async);
    bool resolve(SceneOperation& op, std::string_view nameOrFile, int buildIndex) const;
    LoadResult activate(const std::filesystem::path& file, std::string name, int buildIndex,
                        LoadSceneMode mode);
    void unload(Scene& scene);

    Engine& engine_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    std::vector<std::shared_ptr<SceneOperation>> pending_;
};

} // namespace platform
