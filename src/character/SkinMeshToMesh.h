#pragma once

#include "platform/core/Component.h"
#include "platform/rendering/MeshFilter.h"
#include "platform/rendering/MeshRenderer.h"
#include "platform/rendering/SkinnedMeshRenderer.h"

// An editing command: turns a posed skinned mesh into a static object beside it.
class SkinMeshToMesh : public platform::Component {
public:
    platform::Ref<platform::SkinnedMeshRenderer> skinmesh;
    platform::Ref<platform::MeshRenderer> mesh;
    platform::Ref<platform::MeshFilter> meshfilter;

    // Builds "SkinMeshToMesh" at this object's pose with the baked mesh and copies of the
    // materials, then removes this component at once (the object stays). Without a skinned mesh
    // it reports the missing reference and changes nothing.
    void Convert();
};
