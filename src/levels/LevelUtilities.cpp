/*
 * Spins wheels each frame and, on request, adds or strips colliders across an object's hierarchy.
 * The two collider passes are alternatives, since each destroys its own component at the end.
 */
#include "levels/LevelUtilities.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/MeshData.h"
#include "platform/rendering/MeshFilter.h"
#include "platform/rendering/MeshRenderer.h"

#include <memory>

void rotate_tyre::Update() {
    for (const auto* wheel : {&t1, &t2, &t3, &t4})
        if (platform::Transform* t = wheel->get()) t->rotate({speed, 0, 0});
}

namespace {

// The collider shape of a rendered mesh: its positions and triangles.
std::shared_ptr<const platform::MeshData> meshDataOf(const platform::GameObject& go) {
    const platform::MeshFilter* filter = go.getComponent<platform::MeshFilter>();
    if (!filter || !filter->mesh) return nullptr;
    auto data = std::make_shared<platform::MeshData>();
    // Only positions and triangles are taken over; the collision shape uses nothing else of the
    // rendered mesh.
    data->vertices = filter->mesh->vertices;
    data->triangles = filter->mesh->triangles;
    return data;
}

} // namespace

void GenerateColliders::GanerateColliders() {
    for (platform::MeshRenderer* renderer :
         gameObject().getComponentsInChildren<platform::MeshRenderer>()) {
        platform::GameObject& go = renderer->gameObject();
        // A collider of whatever kind counts, so a hand-placed box is kept and no second shape is
        // added.
        if (go.getComponent<platform::Collider>()) continue;
        auto& collider = go.addComponent<platform::MeshCollider>();
        // Without a filter or mesh the collider is still added and logged, just with no mesh data.
        if (auto data = meshDataOf(go)) collider.setMeshData(std::move(data));
        platform::logInfo("Add MeshCollider To Object Named " + go.name());
    }
    // Has to stay last: the component is gone after this, so no member may be touched.
    platform::DestroyImmediate(this);
}

void GenerateColliders::RemoveColliders() {
    for (platform::Collider* collider : gameObject().getComponentsInChildren<platform::Collider>())
        platform::DestroyImmediate(collider);
    platform::DestroyImmediate(this);
}
