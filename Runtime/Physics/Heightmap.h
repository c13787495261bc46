#pragma once

#include <algorithm>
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
    // Inline: height queries come by the thousand from terrain and navigation each frame.
    inline float GetInterpolatedHeight(double u, double v) const;
    // What a height query derives from the grid's size and scale alone, for callers that ask
    // many and keep it while both stay the same.
    struct QueryFactors
    {
        double spanX, spanZ;            // m_Width - 1 and m_Height - 1
        float floatSpanX, floatSpanZ;   // the same
        size_t sampleCount;             // the samples a whole grid has; none can match a grid without sides
        float sampleScale;              // the height of sample value 1
        // Both spans powers of two (the usual 2^n + 1 samples a side): a float u or v times
        // them, and its fraction, are then exact in float as well.
        bool powerOfTwoSpans;
    };
    QueryFactors GetQueryFactors() const;
    // GetInterpolatedHeight for float u and v that the caller has found in [0, 1], with the
    // factors of the present size and scale. The cell's near corner is then on the grid; only
    // its far corner is clamped.
    inline float GetInterpolatedHeightInside(float u, float v, const QueryFactors& factors) const;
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
    // The height in the cell of corners (x0, z0) and (x1, z1), both on the grid, at fractions
    // dx and dz of it.
    inline float GetCellHeight(int x0, int x1, int z0, int z1, float dx, float dz, float sampleScale) const;
    bool BuildHeightFieldDesc(PhysicsKit::HeightFieldDesc& desc, std::vector<PhysicsKit::HeightFieldSample>& samples) const;

    IntrusiveList<TerrainCollider> m_TerrainColliders;
    PhysicsKit::HeightField* m_HeightField;
};

// A sample value of 32766 stands for m_Scale.y.
const float kHeightmapSampleMax = 32766.0f;

inline Heightmap::QueryFactors Heightmap::GetQueryFactors() const
{
    QueryFactors factors;
    factors.spanX = double(m_Width - 1);
    factors.spanZ = double(m_Height - 1);
    factors.floatSpanX = float(m_Width - 1);
    factors.floatSpanZ = float(m_Height - 1);
    const auto powerOfTwo = [](int span) { return span > 0 && (span & (span - 1)) == 0; };
    factors.powerOfTwoSpans = powerOfTwo(m_Width - 1) && powerOfTwo(m_Height - 1);
    factors.sampleCount = m_Width > 0 && m_Height > 0 ? size_t(m_Width) * size_t(m_Height) : ~size_t(0);
    factors.sampleScale = m_Scale.y / kHeightmapSampleMax;
    return factors;
}

inline float Heightmap::GetInterpolatedHeight(double u, double v) const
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
    const int x0 = std::max(0, std::min(ix, m_Width - 1)), x1 = std::max(0, std::min(ix + 1, m_Width - 1));
    const int z0 = std::max(0, std::min(iz, m_Height - 1)), z1 = std::max(0, std::min(iz + 1, m_Height - 1));
    return GetCellHeight(x0, x1, z0, z1, dx, dz, m_Scale.y / kHeightmapSampleMax);
}

inline float Heightmap::GetInterpolatedHeightInside(float u, float v, const QueryFactors& factors) const
{
    if (m_Heights.size() != factors.sampleCount)
        return 0.0f;
    // Rounding keeps the products within [0, last sample], so ix and iz are on the grid and
    // the far corner is clamped only on the last row or column: what the clamps above give.
    int ix, iz;
    float dx, dz;
    if (factors.powerOfTwoSpans)
    {
        // Scaling by a power of two is exact, and a float's fraction is a float: the values
        // of the double products below, without the conversions.
        const float fx = u * factors.floatSpanX;
        const float fz = v * factors.floatSpanZ;
        ix = int(fx);
        iz = int(fz);
        dx = fx - float(ix);
        dz = fz - float(iz);
    }
    else
    {
        const double fx = double(u) * factors.spanX;
        const double fz = double(v) * factors.spanZ;
        ix = int(fx);
        iz = int(fz);
        dx = float(fx - double(ix));
        dz = float(fz - double(iz));
    }
    return GetCellHeight(ix, ix + int(ix < m_Width - 1), iz, iz + int(iz < m_Height - 1), dx, dz, factors.sampleScale);
}

inline float Heightmap::GetCellHeight(int x0, int x1, int z0, int z1, float dx, float dz, float sampleScale) const
{
    const SInt16* column0 = m_Heights.data() + size_t(x0) * size_t(m_Height);
    const SInt16* column1 = m_Heights.data() + size_t(x1) * size_t(m_Height);
    const float h00 = sampleScale * float(column0[z0]);
    const float h11 = sampleScale * float(column1[z1]);
    if (dx > dz)
    {
        const float h10 = sampleScale * float(column1[z0]);
        return h00 + dx * (h10 - h00) + dz * (h11 - h10);
    }
    const float h01 = sampleScale * float(column0[z1]);
    return h00 + dz * (h01 - h00) + dx * (h11 - h01);
}
