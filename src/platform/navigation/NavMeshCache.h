#pragma once

// Built navigation meshes cached in the data folder by the content hash of what they were built
// from, meshes baked with the assets, and the build-or-load step every surface and tool uses; any
// code may include it.

#include "platform/navigation/NavMeshBuild.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// <dataDir>/navmesh/<16 hex digits>.navmesh
std::filesystem::path navMeshCacheFile(const std::filesystem::path& dataDir, std::uint64_t hash);

// <assetsDir>/navmesh/<scene>.navmesh: the mesh of a scene baked with the assets (`quillmoor
// navmesh SCENE --bake`), in the cache file format. Read only; a bake of other geometry or
// settings than the scene's (the scene was edited since) is stale and not used.
std::filesystem::path bakedNavMeshFile(const std::filesystem::path& assetsDir,
                                       std::string_view scene);

struct NavMeshCacheRead {
    std::shared_ptr<NavMesh> mesh; // null when missing or damaged
    std::string damage;            // why an existing file was refused; empty otherwise
    bool stale = false;            // refused only because it was built from other geometry
};
// Reads a cache file. A file that is short, of another format, of another hash, fails its
// checksum, holds a tile whose layout does not add up or is refused by Detour is damaged, never
// used. The bytes form takes any input (the fuzz target's).
NavMeshCacheRead readNavMeshCache(const std::filesystem::path& file, std::uint64_t hash);
NavMeshCacheRead readNavMeshCacheBytes(std::string_view bytes, std::uint64_t hash);
// The file's bytes: the header and the tile (a NavMesh's tileData()).
std::string navMeshCacheBytes(std::uint64_t hash, std::string_view tile);
// Writes whole (temporary file and rename, without syncing: a torn file fails its checksum and is
// built again); returns an error text on failure.
std::optional<std::string> writeNavMeshCache(const std::filesystem::path& file, std::uint64_t hash,
                                             const NavMesh& mesh);

struct NavMeshObtained {
    std::shared_ptr<NavMesh> mesh; // null when the geometry cannot be built
    std::string error;             // why not
    bool fromCache = false;
    std::string cacheDamage; // a damaged cache file was found, rebuilt and replaced: why
    std::string cacheError;  // the new cache file could not be written: why (the mesh is fine)
    std::string bakeDamage;  // the baked file was refused for another reason than being stale
    bool fromBake = false;   // fromCache, and the file was the baked one
    std::filesystem::path cacheFile;
    double milliseconds = 0; // wall time of the load or build
};
// The mesh of the geometry from its cache file when that is good, else from `bakedFile` when that
// was baked from the same geometry and settings (a damaged cache file is then replaced by it);
// otherwise built and, when `dataDir` is not empty, written to the cache. Empty paths skip a
// step.
NavMeshObtained obtainNavMesh(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings,
                              const std::filesystem::path& dataDir,
                              const std::filesystem::path& bakedFile = {});

} // namespace platform
