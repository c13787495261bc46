#pragma once

namespace Vireo { class GameObject; }

enum PrimitiveType
{
    kPrimitiveTypeSphere = 0,
    kPrimitiveTypeCapsule = 1,
    kPrimitiveTypeCylinder = 2,
    kPrimitiveTypeCube = 3,
    kPrimitiveTypePlane = 4,
    kPrimitiveTypeQuad = 5
};

// A new game object showing a built-in primitive mesh with the default material and a
// collider of its shape; null for a type outside 0 to 5.
Vireo::GameObject* CreatePrimitive(int type);

// Lower layers reach what they need of mesh filters and the build settings through hooks,
// filled here where every library involved is in reach: the physics layer's look-up of a mesh
// filter's mesh, and the mesh renderer's dynamic-batching setting.
void InstallMeshHooks();
