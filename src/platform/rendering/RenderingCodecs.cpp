#include "platform/rendering/RenderingCodecs.h"

#include "platform/core/Engine.h"
#include "platform/rendering/MaterialAssets.h"

#include <string>

namespace platform {
namespace {

// Per-vertex arrays must match the vertices, and every triangle must index an existing vertex,
// so that nothing downstream reads past the vertex array.
void checkMesh(const Mesh& mesh, ReadContext& ctx) {
    const std::size_t count = mesh.vertices.size();
    const auto perVertex = [&](std::size_t size, const char* key) {
        if (size == 0 || size == count) return;
        ReadContext::Scope s(ctx, key);
        ctx.error(std::to_string(size) + " " + key + " entries for " + std::to_string(count) +
                  " vertices; give one per vertex or leave \"" + key + "\" out");
    };
    perVertex(mesh.normals.size(), "normals");
    perVertex(mesh.uv.size(), "uv");

    ReadContext::Scope s(ctx, "triangles");
    if (mesh.triangles.size() % 3 != 0)
        ctx.error(std::to_string(mesh.triangles.size()) +
                  " indices do not make whole triangles; give three indices per triangle");
    for (std::size_t i = 0; i < mesh.triangles.size(); ++i) {
        const int index = mesh.triangles[i];
        if (index >= 0 && static_cast<std::size_t>(index) < count) continue;
        ReadContext::Scope at(ctx, i);
        ctx.error("index " + std::to_string(index) + " is outside the " + std::to_string(count) +
                  " vertices");
        return; // one located error is enough to fix the data; the rest would only repeat it
    }
}

} // namespace

void FieldCodec<std::shared_ptr<Mesh>>::read(std::shared_ptr<Mesh>& out, const Json& j,
                                             ReadContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    if (!j.is_object()) return codec::expect(ctx, j, "a mesh object or null");
    auto mesh = std::make_shared<Mesh>();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        ReadContext::Scope s(ctx, key);
        if (key == "name") {
            std::string name;
            FieldCodec<std::string>::read(name, it.value(), ctx);
            mesh->setName(std::move(name));
        } else if (key == "vertices") {
            FieldCodec<std::vector<Vector3>>::read(mesh->vertices, it.value(), ctx);
        } else if (key == "normals") {
            FieldCodec<std::vector<Vector3>>::read(mesh->normals, it.value(), ctx);
        } else if (key == "uv") {
            FieldCodec<std::vector<Vector2>>::read(mesh->uv, it.value(), ctx);
        } else if (key == "triangles") {
            FieldCodec<std::vector<int>>::read(mesh->triangles, it.value(), ctx);
        } else {
            ctx.error("unknown field " + codec::quote(key) +
                      " (a mesh has name, vertices, normals, uv, triangles)");
        }
    }
    checkMesh(*mesh, ctx);
    out = std::move(mesh);
}

std::shared_ptr<Material> readMaterialObject(const Json& j, ReadContext& ctx) {
    if (!j.is_object()) {
        codec::expect(ctx, j, "a material object");
        return nullptr;
    }
    auto material = std::make_shared<Material>();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        ReadContext::Scope s(ctx, key);
        if (key == "name") {
            std::string name;
            FieldCodec<std::string>::read(name, it.value(), ctx);
            material->setName(std::move(name));
        } else if (key == "color") {
            FieldCodec<Color>::read(material->color, it.value(), ctx);
        } else if (key == "mainTexture") {
            FieldCodec<Texture2D>::read(material->mainTexture, it.value(), ctx);
        } else if (key == "mainTextureScale") {
            FieldCodec<Vector2>::read(material->mainTextureScale, it.value(), ctx);
        } else if (key == "emission") {
            FieldCodec<Color>::read(material->emission, it.value(), ctx);
        } else if (key == "floats") {
            if (!it.value().is_object()) {
                codec::expect(ctx, it.value(), "an object of property names and numbers");
                continue;
            }
            for (auto f = it.value().begin(); f != it.value().end(); ++f) {
                ReadContext::Scope at(ctx, f.key());
                material->setFloat(f.key(), codec::readFloat(f.value(), ctx));
            }
        } else {
            ctx.error(
                "unknown field " + codec::quote(key) +
                " (a material has name, color, mainTexture, mainTextureScale, emission, floats)");
        }
    }
    return material;
}

void FieldCodec<std::shared_ptr<Material>>::read(std::shared_ptr<Material>& out, const Json& j,
                                                 ReadContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    if (j.is_object() && j.contains("asset")) {
        const std::string path = ctx.readAsset(j, "material");
        if (path.empty()) return;
        std::string error;
        if (auto shared = engine().service<MaterialAssets>().load(path, error))
            out = std::move(shared);
        else
            ctx.error(error);
        return;
    }
    if (!j.is_object()) return codec::expect(ctx, j, "a material object or null");
    out = readMaterialObject(j, ctx);
}

} // namespace platform
