#pragma once

#include <string>
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"
#include "Runtime/Utilities/dynamic_array.h"

class Renderer;

// The baked lighting at one probe: nine spherical-harmonics coefficients as RGB triples,
// coefficient k of channel c at 3k + c, the constant term first.
struct LightProbeCoefficients
{
    float sh[27];

    static const char* GetTypeString() { return "LightProbeCoefficients"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr bool IsPlainBlock() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// One cell of the probes' tetrahedralization, twenty words. An inner cell (a tetrahedron)
// names four probes and maps the position relative to its fourth probe through matrix[0..8]
// to its first three weights. An outer cell (a hull triangle, open outwards) names three
// probes and a negative fourth index: -1 extrudes along the hull normals with a cubic, any
// other negative value with a quadratic, whose coefficients matrix[0..11] give from the
// position. Neighbour i is the cell across the face opposite probe i; an outer cell's
// neighbour 3 is the inner cell behind its triangle.
struct LightProbeCell
{
    SInt32 indices[4];
    SInt32 neighbors[4];
    float matrix[12];

    bool IsOuter() const { return indices[3] < 0; }

    static const char* GetTypeString() { return "LightProbeCell"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr bool IsPlainBlock() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The light-probe asset of a level, referenced by its lightmap settings. Saved as four
// arrays: m_Positions (Vector3f per probe), m_Coefficients (LightProbeCoefficients per
// probe), m_Cells (LightProbeCell) and m_HullNormals (Vector3f per probe). A file is outside
// input: at load every probe index is checked against the probe count and every neighbour
// against the cell count, since the walk follows them blindly; a damaged asset is refused
// with a message and then has no cells.
class LightProbes : public NamedObject
{
    REGISTER_DERIVED_CLASS(LightProbes, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit LightProbes(MemLabelId label);
    ~LightProbes() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    // Replaces the arrays; false (and no cells) when they do not hold together, with the
    // reason reported.
    bool SetData(const dynamic_array<Vector3f>& positions, const dynamic_array<LightProbeCoefficients>& coefficients,
                 const dynamic_array<LightProbeCell>& cells, const dynamic_array<Vector3f>& hullNormals);
    // Empty when the arrays hold together, else why not.
    static std::string CheckData(const dynamic_array<Vector3f>& positions,
                                 const dynamic_array<LightProbeCoefficients>& coefficients,
                                 const dynamic_array<LightProbeCell>& cells, const dynamic_array<Vector3f>& hullNormals);

    int GetCellCount() const { return int(m_Cells.size()); }
    int GetProbeCount() const { return int(m_Positions.size()); }
    const dynamic_array<Vector3f>& GetPositions() const { return m_Positions; }
    const dynamic_array<LightProbeCoefficients>& GetCoefficients() const { return m_Coefficients; }
    const dynamic_array<LightProbeCell>& GetCells() const { return m_Cells; }
    const dynamic_array<Vector3f>& GetHullNormals() const { return m_HullNormals; }

    // The 27 coefficients interpolated at the world position. hint is the cell to start from
    // (-1 for none: the renderer's remembered cell, when a renderer is given); it receives the
    // cell the walk ended in, whose four weights go to weights. A cell found is remembered by
    // the renderer. Allocates nothing.
    static void InterpolateProbes(const LightProbes& probes, const Vector3f& position, Renderer* renderer,
                                  float coefficients[27], int& hint, Vector4f& weights);

    // The walk from start (cell 0 when start is out of range) to the cell holding the
    // position, at most one step per cell; the weights are those of the cell returned.
    int FindCell(const Vector3f& position, int start, Vector4f& weights) const;
    void GetWeights(int cell, const Vector3f& position, Vector4f& weights) const;
    void GetBarycentricCoordinates(const LightProbeCell& cell, const Vector3f& position, Vector4f& weights) const;
    void GetOuterCellCoordinates(const LightProbeCell& cell, const Vector3f& position, Vector4f& weights) const;
    void AccumulateCellProbes(const LightProbeCell& cell, const Vector4f& weights, float coefficients[27]) const;

    // The outer cells' extrusion parameter: the largest real root of t³ + c0·t² + c1·t + c2
    // (solved in double precision), and the root (√disc - c1) / (2·c0) of c0·t² + c1·t + c2
    // (in single precision; -c2 / c1 when c0 vanishes, c1 itself when neither applies).
    static float SolveCubic(float c0, float c1, float c2);
    static float SolveQuadratic(float c0, float c1, float c2);

private:
    void Clear();

    dynamic_array<Vector3f> m_Positions;
    dynamic_array<LightProbeCoefficients> m_Coefficients;
    dynamic_array<LightProbeCell> m_Cells;
    dynamic_array<Vector3f> m_HullNormals;
};

// The current level's probes with at least one cell, else null.
LightProbes* GetLightProbes();

// The asset is no row of the engine's class list: the player registers it once.
void RegisterLightProbesClass();
