#include "platform/physics/MeshData.h"

#include "platform/core/AssetDatabase.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace platform {

std::string checkMesh(const MeshData& mesh) {
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vector3 v = mesh.vertices[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return "/vertices/" + std::to_string(i) + ": vertex is not finite";
    }
    if (mesh.triangles.empty()) return "/triangles: the mesh has no triangles";
    if (mesh.triangles.size() % 3 != 0)
        return "/triangles: " + std::to_string(mesh.triangles.size()) +
               " indices are not a whole number of triangles (three per triangle)";
    for (std::size_t i = 0; i < mesh.triangles.size(); ++i) {
        const int index = mesh.triangles[i];
        if (index < 0 || static_cast<std::size_t>(index) >= mesh.vertices.size())
            return "/triangles/" + std::to_string(i) + ": index " + std::to_string(index) +
                   " is out of range (" + std::to_string(mesh.vertices.size()) + " vertices)";
    }
    return {};
}

MeshLoad loadMeshAsset(AssetDatabase& assets, std::string_view path) {
    // Scene data names the file: it may not reach outside the assets folder.
    const std::filesystem::path relative(path);
    const bool escapes = relative.is_absolute() || relative.has_root_name() ||
                         std::any_of(relative.begin(), relative.end(),
                                     [](const auto& part) { return part == ".."; });
    if (relative.empty() || escapes)
        return {nullptr,
                "\"" + std::string(path) + "\": a mesh asset is a path inside the assets folder"};
    const auto file = assets.pathOf(path);
    const std::string name = AssetDatabase::display(file);
    if (!assets.exists(path)) return {nullptr, name + ": mesh asset not found"};
    const auto doc = assets.json(file);
    if (!doc.json) return {nullptr, doc.error};
    const Json& root = *doc.json;
    auto fail = [&name](const std::string& pointerAndMessage) {
        return MeshLoad{nullptr, name + ":" + pointerAndMessage};
    };
    if (!root.is_object()) return fail(": expected an object with \"vertices\" and \"triangles\"");
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "vertices" && it.key() != "triangles")
            return fail("/" + it.key() +
                        ": unknown field (expected \"vertices\" or \"triangles\")");

    auto mesh = std::make_shared<MeshData>();
    const auto vertices = root.find("vertices");
    if (vertices == root.end() || !vertices->is_array())
        return fail("/vertices: expected an array of [x, y, z] points");
    mesh->vertices.reserve(vertices->size());
    for (std::size_t i = 0; i < vertices->size(); ++i) {
        const Json& v = (*vertices)[i];
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
            !v[2].is_number())
            return fail("/vertices/" + std::to_string(i) + ": expected an array of 3 numbers");
        mesh->vertices.push_back({v[0].get<float>(), v[1].get<float>(), v[2].get<float>()});
    }
    const auto triangles = root.find("triangles");
    if (triangles == root.end() || !triangles->is_array())
        return fail("/triangles: expected an array of vertex indices, three per triangle");
    mesh->triangles.reserve(triangles->size());
    for (std::size_t i = 0; i < triangles->size(); ++i) {
        const Json& t = (*triangles)[i];
        if (!t.is_number_integer() || t.get<long long>() < 0 || t.get<long long>() > 0x7fffffffLL)
            return fail("/triangles/" + std::to_string(i) + ": expected a vertex index");
        mesh->triangles.push_back(static_cast<int>(t.get<long long>()));
    }
    if (auto error = checkMesh(*mesh); !error.empty()) return fail(error);
    return {std::move(mesh), {}};
}

} // namespace platform
