/*
 * Finds a navigation mesh by the content hash of its geometry and settings, and builds one when no
 * stored file serves. obtainNavMesh computes the hash once and tries the cache file, then the
 * baked file, then a build. Both files go through the same reader, which reports a refusal as text
 * and leaves the mesh null. The reader and the writer share one header layout and one checksum, so
 * a change to either calls for a new kVersion.
 */
#include "platform/navigation/NavMeshCache.h"

#include "platform/core/Files.h"
#include "platform/navigation/NavMesh.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

constexpr char kMagic[8] = {'Q', 'M', 'N', 'A', 'V', 'M', 'S', 'H'}; // tells our files from others
constexpr std::uint32_t kVersion = 1; // of this header; the tile's own version is Detour's

// Copied to and from the file as raw memory, so its layout is the file format, in the machine's
// byte order. The fields fall on their natural alignment without padding: 8 + 4 + 4 + 8 + 8 + 8 =
// 40 bytes, with reserved keeping hash at offset 16.
struct Header {
    char magic[8];
    std::uint32_t version;
    std::uint32_t reserved;
    std::uint64_t hash;
    std::uint64_t payloadSize;
    std::uint64_t checksum;
};

std::uint64_t checksum(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ull; // FNV-1a 64-bit offset basis
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull; // FNV-1a 64-bit prime
    }
    return h;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

std::filesystem::path navMeshCacheFile(const std::filesystem::path& dataDir, std::uint64_t hash) {
    char name[32];
    // Sixteen digits, eight characters of extension and the terminator take 25 of the 32 bytes.
    // The hash is padded with zeros, so 0x1f gives 000000000000001f.navmesh.
    std::snprintf(name, sizeof name, "%016llx.navmesh", static_cast<unsigned long long>(hash));
    return dataDir / "navmesh" / name;
}

std::filesystem::path bakedNavMeshFile(const std::filesystem::path& assetsDir,
                                       std::string_view scene) {
    return assetsDir / "navmesh" / (std::string(scene) + ".navmesh");
}

NavMeshCacheRead readNavMeshCache(const std::filesystem::path& file, std::uint64_t hash) {
    std::error_code ec;
    // A missing file gives a null mesh with empty damage, which obtainNavMesh takes as an ordinary
    // miss; a file that exists but cannot be read carries a reason.
    if (!std::filesystem::exists(file, ec)) return {};
    const std::optional<std::string> bytes = readFile(file);
    if (!bytes) return {nullptr, "it cannot be read"};
    return readNavMeshCacheBytes(*bytes, hash);
}

NavMeshCacheRead readNavMeshCacheBytes(std::string_view bytes, std::uint64_t hash) {
    NavMeshCacheRead out;
    Header h;
    if (bytes.size() < sizeof h) {
        out.damage = "it is " + std::to_string(bytes.size()) + " bytes, shorter than its header";
        return out;
    }
    std::memcpy(&h, bytes.data(), sizeof h);
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.version != kVersion) {
        out.damage = "it is not a navigation mesh cache of this version";
        return out;
    }
    // Compared before size and checksum, so a file of another hash is reported as stale even when
    // its payload is also damaged.
    if (h.hash != hash) {
        out.damage = "it was built from other geometry";
        out.stale = true;
        return out;
    }
    const std::string_view payload = bytes.substr(sizeof h);
    if (h.payloadSize != payload.size()) {
        out.damage = "it holds " + std::to_string(payload.size()) +
                     " bytes of mesh where its header says " + std::to_string(h.payloadSize);
        return out;
    }
    if (checksum(payload) != h.checksum) {
        out.damage = "its checksum does not match";
        return out;
    }
    std::string error;
    out.mesh = NavMesh::fromTileData(payload, error);
    if (!out.mesh) out.damage = error;
    return out;
}

std::string navMeshCacheBytes(std::uint64_t hash, std::string_view payload) {
    // Zeroed first so that reserved is written as 0 and not as leftover memory.
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kVersion;
    h.hash = hash;
    h.payloadSize = payload.size();
    h.checksum = checksum(payload);
    std::string bytes(reinterpret_cast<const char*>(&h), sizeof h);
    bytes += payload;
    return bytes;
}

std::optional<std::string> writeNavMeshCache(const std::filesystem::path& file, std::uint64_t hash,
                                             const NavMesh& mesh) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return "cannot create " + file.parent_path().string() + ": " + ec.message();
    return writeFileReplacing(file, navMeshCacheBytes(hash, mesh.tileData()));
}

NavMeshObtained obtainNavMesh(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings,
                              const std::filesystem::path& dataDir,
                              const std::filesystem::path& bakedFile) {
    NavMeshObtained out;
    const auto start = std::chrono::steady_clock::now();
    const std::uint64_t hash = contentHash(geometry, settings);
    if (!dataDir.empty()) {
        out.cacheFile = navMeshCacheFile(dataDir, hash);
        NavMeshCacheRead cached = readNavMeshCache(out.cacheFile, hash);
        if (cached.mesh) {
            out.mesh = std::move(cached.mesh);
            out.fromCache = true;
            out.milliseconds = millisecondsSince(start);
            return out;
        }
        out.cacheDamage = std::move(cached.damage);
    }
    if (!bakedFile.empty()) {
        NavMeshCacheRead baked = readNavMeshCache(bakedFile, hash);
        if (baked.mesh) {
            out.mesh = std::move(baked.mesh);
            out.fromCache = out.fromBake = true;
            // A damaged cache file is replaced by the baked mesh, but after a plain miss nothing
            // is written: the baked file can serve the next run too. cacheDamage stays empty when
            // dataDir is empty, so cacheFile is set here.
            if (!out.cacheDamage.empty())
                if (auto failed = writeNavMeshCache(out.cacheFile, hash, *out.mesh))
                    out.cacheError = *failed;
            out.milliseconds = millisecondsSince(start);
            return out;
        }
        if (!baked.stale) out.bakeDamage = std::move(baked.damage);
    }
    NavMeshBuildResult built = buildNavMesh(geometry, settings);
    // Taken before the write, so the time covers the hashing, the tried files and the build, but
    // not the saving of the new cache file.
    out.milliseconds = millisecondsSince(start);
    if (!built.mesh) {
        out.error = std::move(built.error);
        return out;
    }
    out.mesh = std::move(built.mesh);
    if (!dataDir.empty())
        if (auto failed = writeNavMeshCache(out.cacheFile, hash, *out.mesh))
            out.cacheError = *failed;
    return out;
}

} // namespace platform
