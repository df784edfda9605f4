#pragma once

#include "platform/core/FieldCodec.h"
#include "platform/rendering/Material.h"
#include "platform/rendering/Mesh.h"

#include <memory>

namespace platform {

// Meshes and materials are written inline in scene data:
//   "mesh": { "name": "Quad", "vertices": [[0,0,0], ...], "normals": [...], "uv": [[0,0], ...],
//             "triangles": [0, 1, 2, ...] }
//   "materials": [ { "name": "Skin", "color": [1, 0.8, 0.7], "floats": { "_Alpha": 0.5 } }, null ]
//   (also "mainTexture": { "name": "Tiles" }, "mainTextureScale": [2, 2], "emission": [1, 0.9,
//   0.6])
// Each written mesh or material becomes its own object; copies of a component share them. A
// material may instead be an asset, { "asset": "materials/Line.material.json" }: every field
// naming the same file shares one material (see MaterialAssets.h).
template <> struct FieldCodec<std::shared_ptr<Mesh>> {
    static void read(std::shared_ptr<Mesh>& out, const Json& j, ReadContext& ctx);
    static std::string print(const std::shared_ptr<Mesh>& m) { return printObjectRef(m.get()); }
    static Object* deref(const std::shared_ptr<Mesh>& m) { return m.get(); }
};

// Reads the inline form of a material (the fields above); errors go to ctx.
std::shared_ptr<Material> readMaterialObject(const Json& j, ReadContext& ctx);

template <> struct FieldCodec<std::shared_ptr<Material>> {
    static void read(std::shared_ptr<Material>& out, const Json& j, ReadContext& ctx);
    static std::string print(const std::shared_ptr<Material>& m) { return printObjectRef(m.get()); }
    static Object* deref(const std::shared_ptr<Material>& m) { return m.get(); }
};

} // namespace platform
