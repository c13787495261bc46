#pragma once

#include "Runtime/Serialize/SerializeTypes.h"

// References to classes of layers above physics (meshes, terrain data), serialized as the
// PPtr of that class. Physics holds them by instance ID and resolves them through the hooks
// those layers install.
template<const char* (*TypeName)()>
struct ForeignPPtr
{
    SInt32 instanceID = 0;

    static const char* GetTypeString() { return TypeName(); }
    static constexpr bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { transfer.TransferPPtr(instanceID); }
};

inline const char* MeshPPtrTypeName() { return "PPtr<Mesh>"; }
inline const char* TerrainDataPPtrTypeName() { return "PPtr<TerrainData>"; }
typedef ForeignPPtr<&MeshPPtrTypeName> MeshPPtr;
typedef ForeignPPtr<&TerrainDataPPtrTypeName> TerrainDataPPtr;
