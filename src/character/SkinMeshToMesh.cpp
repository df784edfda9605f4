#include "character/SkinMeshToMesh.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <memory>

void SkinMeshToMesh::Convert() {
    platform::SkinnedMeshRenderer* source = skinmesh.get();
    if (!source) {
        platform::logError("SkinMeshToMesh on \"" + gameObject().name() +
                           "\": no skinned mesh renderer to convert; set skinmesh first.");
        return;
    }
    auto baked = std::make_shared<platform::Mesh>();
    source->BakeMesh(*baked);

    platform::GameObject& target = platform::createGameObject("SkinMeshToMesh");
    target.transform().setPositionAndRotation(transform().position(), transform().rotation());
    mesh = &target.addComponent<platform::MeshRenderer>();
    meshfilter = &target.addComponent<platform::MeshFilter>();
    meshfilter->mesh = std::move(baked);

    for (const auto& material : source->materials)
        mesh->materials.push_back(material ? material->copy() : nullptr);

    platform::DestroyImmediate(this);
}
