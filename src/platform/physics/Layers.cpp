#include "platform/physics/Layers.h"

#include "platform/core/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace platform {
namespace {

constexpr std::string_view layersFile = "layers.json";

struct Reporter {
    std::string file;
    void operator()(const std::string& pointer, const std::string& message) const {
        logError(file + ":" + pointer + ": " + message);
    }
};

std::string escapePointer(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

} // namespace

Layers::Layers(Engine& engine) {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
    const std::array<bool, count> builtIn = [this] {
        std::array<bool, count> b{};
        for (int i = 0; i < count; ++i)
            b[static_cast<std::size_t>(i)] = !names_[static_cast<std::size_t>(i)].empty();
        return b;
    }();

    AssetDatabase& assets = engine.assets();
    if (!assets.exists(layersFile)) return;
    const auto path = assets.pathOf(layersFile);
    const Reporter report{AssetDatabase::display(path)};
    const auto doc = assets.json(path);
    if (!doc.json) {
        logError(doc.error);
        return;
    }
    const Json& root = *doc.json;
    if (!root.is_object()) {
        report("", "expected an object with \"layers\" and \"ignoreCollisions\"");
        return;
    }

    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "layers" && it.key() != "ignoreCollisions")
            report("/" + escapePointer(it.key()),
                   "unknown field (expected \"layers\" or \"ignoreCollisions\")");

    if (auto layers = root.find("layers"); layers != root.end()) {
        if (!layers->is_object()) {
            report("/layers", "expected an object of layer names to layer numbers");
        } else {
            for (auto it = layers->begin(); it != layers->end(); ++it) {
                const std::string where = "/layers/" + escapePointer(it.key());
                if (!it.value().is_number_integer()) {
                    report(where, "expected a layer number from 0 to 31");
                    continue;
                }
                const auto index = it.value().get<long long>();
                if (index < 0 || index >= count) {
                    report(where, "layer " + std::to_string(index) + " is out of range (0 to 31)");
                    continue;
                }
                auto& slot = names_[static_cast<std::size_t>(index)];
                if (it.key().empty()) {
                    report(where, "a layer name must not be empty");
                } else if (builtIn[static_cast<std::size_t>(index)]) {
                    report(where, "layer " + std::to_string(index) + " is the built-in layer \"" +
                                      slot + "\"");
                } else if (!slot.empty()) {
                    report(where,
                           "layer " + std::to_string(index) + " is already named \"" + slot + "\"");
                } else if (nameToLayer(it.key()) >= 0) {
                    report(where, "the name is already used by layer " +
                                      std::to_string(nameToLayer(it.key())));
                } else {
                    slot = it.key();
                }
            }
        }
    }

    if (auto pairs = root.find("ignoreCollisions"); pairs != root.end()) {
        if (!pairs->is_array()) {
            report("/ignoreCollisions", "expected an array of [layer, layer] pairs");
            return;
        }
        for (std::size_t i = 0; i < pairs->size(); ++i) {
            const Json& pair = (*pairs)[i];
            const std::string where = "/ignoreCollisions/" + std::to_string(i);
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() ||
                !pair[1].is_string()) {
                report(where, "expected a pair of layer names");
                continue;
            }
            const int a = nameToLayer(pair[0].get<std::string>());
            const int b = nameToLayer(pair[1].get<std::string>());
            if (a < 0 || b < 0) {
                const std::size_t bad = a < 0 ? 0 : 1;
                report(where + "/" + std::to_string(bad),
                       "unknown layer \"" + pair[bad].get<std::string>() + "\"");
                continue;
            }
            ignored_.emplace_back(a, b);
        }
    }
}

int Layers::nameToLayer(std::string_view name) const {
    if (name.empty()) return -1;
    const auto it = std::find(names_.begin(), names_.end(), name);
    return it == names_.end() ? -1 : static_cast<int>(it - names_.begin());
}

const std::string& Layers::layerToName(int layer) const {
    static const std::string none;
    return layer >= 0 && layer < count ? names_[static_cast<std::size_t>(layer)] : none;
}

} // namespace platform
