#pragma once

#include "platform/core/Find.h"
#include "platform/ui/UiTypes.h"
#include "support/EngineFixture.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace qmtest {

class UiFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        platform::registerUiTypes();
    }

public:
    // Loads a scene from JSON text next to the active one; the errors, if any, in `errors`.
    platform::Scene* load(const std::string& json, const std::string& name = "UI") {
        const auto file = data.path() / (name + ".scene.json");
        std::ofstream(file) << json;
        auto r = engine->scenes().loadNow(file.string(), platform::LoadSceneMode::Additive);
        errors.clear();
        for (const auto& e : r.errors)
            errors += e + "\n";
        return r.scene;
    }

    platform::GameObject& object(std::string_view path) {
        for (const auto& s : engine->scenes().loaded())
            if (platform::GameObject* go = s->find(path)) return *go;
        throw std::runtime_error("no object " + std::string(path));
    }

    std::string errors;
};

} // namespace qmtest
