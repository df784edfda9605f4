#include "app/navmesh_command.h"

#include "app/Registration.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Find.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/ScratchDir.h"
#include "platform/core/Transform.h"
#include "platform/math/Format.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavMeshQueries.h"
#include "platform/navigation/NavMeshSource.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/ui/Click.h"

#include <CLI/CLI.hpp>
#include <cstdio>

namespace app {
namespace {

platform::NavMeshSurface* findSurface(const platform::Scene& scene) {
    for (platform::GameObject* root : scene.rootObjects())
        if (auto* s = root->getComponentInChildren<platform::NavMeshSurface>(true)) return s;
    return nullptr;
}

} // namespace

CLI::App* addNavmeshCommand(CLI::App& cli, NavmeshOptions& options) {
    auto* cmd = cli.add_subcommand(
        "navmesh", "build a scene's navigation mesh; print polygons, bounds and build time");
    cmd->add_option("scene", options.scene, "a scene file or a scene of the build list")
        ->required();
    cmd->add_option("--out", options.out, "write the mesh as a Wavefront OBJ file");
    cmd->add_flag("--bake", options.bake,
                  "write the mesh to the assets (navmesh/<scene>.navmesh) for level loads to use");
    return cmd;
}

int runNavmeshCommand(const NavmeshOptions& options, const std::filesystem::path& assetsDir,
                      std::uint64_t seed, std::ostream& out, std::ostream& err) {
    registerAllTypes();
    const platform::ScratchDir scratch; // a real build every time, and no cache left behind
    platform::Engine engine(platform::EngineConfig{assetsDir, scratch.path(), seed});
    const auto loaded = engine.scenes().loadNow(options.scene, platform::LoadSceneMode::Additive);
    if (!loaded.ok()) {
        for (const auto& e : loaded.errors)
            err << e << "\n";
        return 1;
    }
    platform::NavMeshSurface* surface = findSurface(*loaded.scene);
    if (!surface) {
        err << options.scene << ": no NavMeshSurface in the scene; add one (docs/navigation.md)\n";
        return 1;
    }
    surface->useCache = false; // neither the scratch folder's cache nor a bake
    for (platform::Transform* t = &surface->transform(); t; t = t->parent())
        t->gameObject().SetActive(true);
    if (!surface->enabled()) surface->setEnabled(true);
    if (surface->builtFromCache()) surface->Build(); // it woke with the scene, before the above
    const auto mesh = platform::currentNavMesh();
    if (!mesh || surface->polygonCount() == 0) {
        err << options.scene << ": the navigation mesh of "
            << platform::pathOf(surface->gameObject()) << " cannot be built (see the log above)\n";
        return 1;
    }
    const platform::NavMeshBounds b = mesh->bounds();
    char time[32];
    std::snprintf(time, sizeof time, "%.2f ms", surface->buildMilliseconds());
    out << options.scene << ": navigation mesh of " << platform::pathOf(surface->gameObject())
        << "\n  polygons: " << mesh->polygonCount() << "\n  bounds: " << platform::toString(b.min)
        << " to " << platform::toString(b.max) << "\n  build time: " << time << "\n";
    if (!options.out.empty()) {
        if (auto failed = platform::writeFileAtomic(options.out, mesh->toObj())) {
            err << options.out << ": " << *failed << "\n";
            return 1;
        }
        out << "  wrote " << options.out << " (" << mesh->triangles().size() / 3 << " triangles)\n";
    }
    if (options.bake) {
        const platform::Scene& scene = *loaded.scene;
        const auto file = platform::bakedNavMeshFile(assetsDir, scene.name());
        const std::uint64_t hash = platform::contentHash(
            platform::collectNavMeshGeometry(scene).geometry, surface->settings);
        if (auto failed = platform::writeNavMeshCache(file, hash, *mesh)) {
            err << file.string() << ": " << *failed << "\n";
            return 1;
        }
        out << "  baked " << file.string() << "\n";
    }
    return 0;
}

} // namespace app
