// Reads any bytes as a navigation mesh cache file, two ways: as the whole file, and as the tile
// of a file whose header is made right for it (a fuzzer cannot forge the checksum, and the tile is
// what Detour trusts). A file is refused with a reason or gives a mesh that answers queries.
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavMeshPath.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

constexpr std::uint64_t kHash = 0x0123456789abcdefull; // any: the header is made with it

void check(std::string_view file) {
    const platform::NavMeshCacheRead read = platform::readNavMeshCacheBytes(file, kHash);
    if (!read.mesh) {
        if (read.damage.empty()) __builtin_trap();
        return;
    }
    const platform::NavMesh& mesh = *read.mesh;
    if (mesh.polygonCount() <= 0) __builtin_trap();
    const platform::NavMeshBounds b = mesh.bounds();
    (void)mesh.triangles();
    platform::Vector3 hit;
    (void)mesh.samplePosition(b.min, 1, hit);
    platform::NavMeshPath path;
    (void)mesh.calculatePath(b.min, b.max, path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check(bytes);
    check(platform::navMeshCacheBytes(kHash, bytes));
    return 0;
}
