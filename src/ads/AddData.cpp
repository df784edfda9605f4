/*
 * Reads the ad settings asset below the engine's asset root and hands out a pointer into a
 * function-local cache. The file is read again only when the asset root has changed since the last
 * call, and pointers obtained before that must no longer be used.
 */
#include "ads/AddData.h"

#include "platform/core/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>
#include <optional>

const AddData* AddData::Instance() {
    static std::filesystem::path loadedFrom;
    static std::optional<AddData> data;
    const auto file = platform::engine().assets().root() / "config" / "AddsDataSetting.json";
    if (loadedFrom == file) return data ? &*data : nullptr;
    // Recorded before parsing, so a failed load is remembered too and later calls return null
    // without logging again.
    loadedFrom = file;
    data.reset();
    const auto text = platform::readFile(file);
    try {
        const auto j = nlohmann::json::parse(text.value_or(""));
        const std::string prefab = j.at("prefab").get<std::string>();
        // A name without a prefab file counts as a malformed asset: the throw reaches the handler
        // below and data stays empty.
        if (!std::filesystem::exists(platform::engine().assets().prefabFile(prefab)))
            throw std::runtime_error("no prefab \"" + prefab + "\"");
        data = AddData{prefab};
    } catch (const std::exception& e) {
        platform::logError(file.string() +
                           ": the ad settings asset needs {\"prefab\": NAME} of a "
                           "prefab (" +
                           e.what() + ")");
    }
    return data ? &*data : nullptr;
}
