#include "character/SmallBehavioursTypes.h"

#include "character/Align.h"
#include "character/Curve.h"
#include "character/RagDoll.h"
#include "character/SkinMeshToMesh.h"
#include "platform/core/TypeBuilder.h"

void registerSmallBehaviourTypes() {
    using platform::Component;
    using platform::registerType;

    registerType<Align, Component>("Align").method("AlignTransform", &Align::AlignTransform);

    registerType<RagDoll, Component>("RagDoll")
        .field("time", &RagDoll::time)
        .field("counter", &RagDoll::counter);

    registerType<Curve, Component>("Curve").field("points", &Curve::points);

    registerType<SkinMeshToMesh, Component>("SkinMeshToMesh")
        .field("skinmesh", &SkinMeshToMesh::skinmesh)
        .field("mesh", &SkinMeshToMesh::mesh)
        .field("meshfilter", &SkinMeshToMesh::meshfilter)
        .method("Convert", &SkinMeshToMesh::Convert);
}
