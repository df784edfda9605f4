#pragma once

// Registers Align, RagDoll, Curve and SkinMeshToMesh with the type registry.
void registerSmallBehaviourTypes();
