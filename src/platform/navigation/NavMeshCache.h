#pragma once

// Built navigation meshes cached in the data folder by the content hash of what they were built
// from, and the build-or-load step every surface and tool uses; any code may include it.

#include "platform/navigation/NavMeshBuild.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace platform {

// <dataDir>/navmesh/<16 hex digits>.navmesh
std::filesystem::path navMeshCacheFile(const std::filesystem::path& dataDir, std::uint64_t hash);

struct NavMeshCacheRead {
    std::shared_ptr<NavMesh> mesh; // null when missing or damaged
    std::string damage;            // why an existing file was refused; empty otherwise
};
// Reads a cache file. A file that is short, of another format, of another hash, fails its
// checksum or is refused by Detour is damaged, never used.
NavMeshCacheRead readNavMeshCache(const std::filesystem::path& file, std::uint64_t hash);
// Writes whole (temporary file and rename); returns an error text on failure.
std::optional<std::string> writeNavMeshCache(const std::filesystem::path& file, std::uint64_t hash,
                                             const NavMesh& mesh);

struct NavMeshObtained {
    std::shared_ptr<NavMesh> mesh; // null when the geometry cannot be built
    std::string error;             // why not
    bool fromCache = false;
    std::string cacheDamage; // a damaged cache file was found, rebuilt and replaced: why
    std::string cacheError;  // the new cache file could not be written: why (the mesh is fine)
    std::filesystem::path cacheFile;
    double milliseconds = 0; // wall time of the load or build
};
// The mesh of the geometry from its cache file when that is good; otherwise built and, when
// `dataDir` is not empty, written to the cache.
NavMeshObtained obtainNavMesh(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings,
                              const std::filesystem::path& dataDir);

} // namespace platform
