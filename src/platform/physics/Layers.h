#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class Engine;

// The names of the 32 layers, the engine's built-in ones and those of assets/layers.json, and the
// layer pairs that file says never collide; held by the physics world. A file with errors is
// reported (file and JSON pointer) and only its valid entries are used.
class Layers {
public:
    static constexpr int count = 32;

    explicit Layers(Engine& engine);

    int nameToLayer(std::string_view name) const;
    const std::string& layerToName(int layer) const;
    const std::vector<std::pair<int, int>>& ignoredCollisions() const { return ignored_; }

private:
    std::array<std::string, count> names_;
    std::vector<std::pair<int, int>> ignored_;
};

} // namespace platform
