#pragma once

#include <algorithm>
#include <vector>
#include <xmmintrin.h>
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
    // Inline: height queries come by the thousand from terrain and navigation each frame.
    inline float GetInterpolatedHeight(double u, double v) const;
    // The same with the height of sample value 1 (GetSampleScale) given, for callers that
    // keep it across queries.
    inline float GetInterpolatedHeight(double u, double v, float sampleScale) const;
    float GetSampleScale() const;
    Vector3f GetSize() const { return Vector3f(m_Scale.x * float(m_Width - 1), m_Scale.y, m_Scale.z * float(m_Height - 1)); }
    // The samples match the grid's size: the heights are m_Width x m_Height of them.
    bool IsValid() const { return m_Width > 0 && m_Height > 0 && m_Heights.size() == size_t(m_Width) * size_t(m_Height); }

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

inline float Heightmap::GetSampleScale() const
{
    return m_Scale.y / kHeightmapSampleMax;
}

inline float Heightmap::GetInterpolatedHeight(double u, double v) const
{
    return GetInterpolatedHeight(u, v, GetSampleScale());
}

inline float Heightmap::GetInterpolatedHeight(double u, double v, float sampleScale) const
{
    if (!IsValid())
        return 0.0f;
    const double fx = u * double(m_Width - 1);
    const double fz = v * double(m_Height - 1);
    const int ix = int(fx);
    const int iz = int(fz);
    const float dx = float(fx - double(ix));
    const float dz = float(fz - double(iz));
    // The samples read once the grid is known to be whole, each clamped to the border.
    const float scale = sampleScale;
    const int x0 = std::max(0, std::min(ix, m_Width - 1)), x1 = std::max(0, std::min(ix + 1, m_Width - 1));
    const int z0 = std::max(0, std::min(iz, m_Height - 1)), z1 = std::max(0, std::min(iz + 1, m_Height - 1));
    const SInt16* column0 = m_Heights.data() + size_t(x0) * size_t(m_Height);
    const SInt16* column1 = m_Heights.data() + size_t(x1) * size_t(m_Height);
    // Below the diagonal (dx > dz) the path runs h00, h10, h11, else h00, h01, h11:
    // h00 + a (corner - h00) + b (h11 - corner) with a = dx > dz ? dx : dz and b the other.
    // Chosen by a mask and maxss / minss rather than a branch, which the cell of a point
    // cannot predict.
    const size_t below = size_t(0) - size_t(dx > dz);
    const size_t upperCorner = size_t(z1), lowerCorner = size_t(column1 - column0) + size_t(z0);
    const SInt16* corner = column0 + (upperCorner ^ ((upperCorner ^ lowerCorner) & below));
    const float a = _mm_cvtss_f32(_mm_max_ss(_mm_set_ss(dx), _mm_set_ss(dz)));
    const float b = _mm_cvtss_f32(_mm_min_ss(_mm_set_ss(dz), _mm_set_ss(dx)));
    const float h00 = scale * float(column0[z0]);
    const float h11 = scale * float(column1[z1]);
    const float hc = scale * float(*corner);
    return h00 + a * (hc - h00) + b * (h11 - hc);
}
