#pragma once

#include <vector>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Serialize/SerializeTypes.h"
#include "Runtime/Utilities/IntrusiveList.h"

namespace PhysicsKit
{
class HeightField;
struct HeightFieldDesc;
struct HeightFieldSample;
}
class TerrainCollider;

// The height grid of a terrain asset, its physics side: the kit heightfield it owns, its height
// lookups, and the terrain colliders whose shape uses it. The terrain asset owns the heightmap
// and fills the serialized members.
class Heightmap
{
public:
    Heightmap();
    ~Heightmap();
    Heightmap(const Heightmap&) = delete;
    Heightmap& operator=(const Heightmap&) = delete;

    float GetHeight(int x, int z) const;
    // u and v in [0, 1] over the grid; each cell is two triangles split along its (0, 0)-(1, 1)
    // diagonal. Doubles in, so that far points of large grids keep their precision.
    float GetInterpolatedHeight(double u, double v) const;
    Vector3f GetSize() const;
    // The samples match the grid's size: the heights are m_Width x m_Height of them.
    bool IsValid() const;

    void CreateOrUpdateNx();
    void UpdateNx();
    void RecreateShapes();
    void UpdatePhysics();

    PhysicsKit::HeightField* GetNxHeightField() const { return m_HeightField; }
    IntrusiveList<TerrainCollider>& GetTerrainColliders() { return m_TerrainColliders; }
    int GetMaterialIndex() const;

    // The serialized form inside the terrain asset; the error and patch-height arrays and the
    // level count are stored and loaded only.
    template<class TransferFunction> void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "Heightmap"; }
    static constexpr bool MightContainPPtr() { return true; }

    std::vector<SInt16> m_Heights;   // sample (x, z) at x * m_Height + z
    std::vector<float> m_PrecomputedError;
    std::vector<float> m_MinMaxPatchHeights;
    int m_Width;
    int m_Height;
    int m_Levels;
    Vector3f m_Scale;
    PPtr<PhysicMaterial> m_DefaultPhysicMaterial;

private:
    bool BuildHeightFieldDesc(PhysicsKit::HeightFieldDesc& desc, std::vector<PhysicsKit::HeightFieldSample>& samples) const;

    IntrusiveList<TerrainCollider> m_TerrainColliders;
    PhysicsKit::HeightField* m_HeightField;
};

// A sample value of 32766 stands for m_Scale.y.
const float kHeightmapSampleMax = 32766.0f;
