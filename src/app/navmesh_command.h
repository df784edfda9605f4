#pragma once

// The `navmesh` subcommand of the quillmoor executable; included by the command line only.

#include <filesystem>
#include <ostream>
#include <string>

namespace CLI {
class App;
}

namespace app {

struct NavmeshOptions {
    std::string scene; // a scene file, or a scene of the build list
    std::string out;   // a Wavefront OBJ to write; empty: none
    bool bake = false; // write the mesh to the assets' baked file of the scene
};

// Declares `quillmoor navmesh FILE.scene.json [--out FILE.obj] [--bake]` on the command line.
CLI::App* addNavmeshCommand(CLI::App& cli, NavmeshOptions& options);

// Loads the scene, switches on its NavMeshSurface's object and parents (as the level does when it
// shows its environment), builds the mesh in a scratch data folder (never from a cache) and
// prints its polygon count, bounds and build time; with --out writes the mesh as OBJ. Returns 0,
// or 1 when the scene does not load, holds no surface, the mesh cannot be built (the log says
// why) or the OBJ or the baked file cannot be written. --bake writes the mesh, with the content
// hash of its geometry and settings, where the scene's level loads look for it (bakedNavMeshFile).
int runNavmeshCommand(const NavmeshOptions& options, const std::filesystem::path& assetsDir,
                      std::uint64_t seed, std::ostream& out, std::ostream& err);

} // namespace app
