#pragma once

#include <vector>
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

class Mesh;

// One input of mesh combining: all the vertices of the mesh, the triangles of one submesh.
struct CombineInstance
{
    Mesh* mesh = nullptr;
    int subMeshIndex = 0;
    Matrix4x4f transform = IdentityMatrix();
    Vector4f lightmapTilingOffset = Vector4f(1, 1, 0, 0);
    int vertexOffset = 0;

    static Matrix4x4f IdentityMatrix()
    {
        Matrix4x4f m;
        m.SetIdentity();
        return m;
    }
};

typedef std::vector<CombineInstance> CombineInstances;

// Rebuilds target from the instances: one submesh (merge) or one per instance. Errors leave the
// target untouched; a null instance or a bad submesh index is skipped with a warning.
void CombineMeshes(const CombineInstances& instances, Mesh& target, bool mergeSubMeshes, bool useMatrices);

// The largest vertex count the combined mesh's 16-bit indices can address.
enum { kMaxCombinedVertices = 65535 };
