#include "Runtime/Camera/LightProbes.h"

#include <cmath>
#include <cstring>
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    const char* const kCoefficientNames[27] = {"sh[0]",  "sh[1]",  "sh[2]",  "sh[3]",  "sh[4]",  "sh[5]",  "sh[6]",
                                               "sh[7]",  "sh[8]",  "sh[9]",  "sh[10]", "sh[11]", "sh[12]", "sh[13]",
                                               "sh[14]", "sh[15]", "sh[16]", "sh[17]", "sh[18]", "sh[19]", "sh[20]",
                                               "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]"};
    const char* const kIndexNames[4] = {"index0", "index1", "index2", "index3"};
    const char* const kNeighborNames[4] = {"neighbor0", "neighbor1", "neighbor2", "neighbor3"};
    const char* const kMatrixNames[12] = {"m0", "m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "m9", "m10", "m11"};

    // A NaN weight counts as negative.
    bool AllNonNegative(const Vector4f& w) { return w.x >= 0.0f && w.y >= 0.0f && w.z >= 0.0f && w.w >= 0.0f; }

    // The face opposite the smallest weight; strict comparisons send ties to the higher index.
    int SmallestWeight(const Vector4f& w)
    {
        if (w.x < w.y && w.x < w.z && w.x < w.w)
            return 0;
        if (w.y < w.z && w.y < w.w)
            return 1;
        if (w.z < w.w)
            return 2;
        return 3;
    }

    float SignedArea(float ax, float ay, float bx, float by, float cx, float cy)
    {
        return (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
    }
}

template<class TransferFunction>
void LightProbeCoefficients::Transfer(TransferFunction& transfer)
{
    for (int i = 0; i < 27; ++i)
        transfer.Transfer(sh[i], kCoefficientNames[i]);
}

template<class TransferFunction>
void LightProbeCell::Transfer(TransferFunction& transfer)
{
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(indices[i], kIndexNames[i]);
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(neighbors[i], kNeighborNames[i]);
    for (int i = 0; i < 12; ++i)
        transfer.Transfer(matrix[i], kMatrixNames[i]);
}

IMPLEMENT_CLASS(LightProbes)
IMPLEMENT_OBJECT_SERIALIZE(LightProbes)

LightProbes::LightProbes(MemLabelId label)
    : NamedObject(label), m_Positions(kMemRenderer), m_Coefficients(kMemRenderer), m_Cells(kMemRenderer),
      m_HullNormals(kMemRenderer)
{
}

LightProbes::~LightProbes() {}

template<class TransferFunction>
void LightProbes::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Positions, "m_Positions");
    transfer.Transfer(m_Coefficients, "m_Coefficients");
    transfer.Transfer(m_Cells, "m_Cells");
    transfer.Transfer(m_HullNormals, "m_HullNormals");
}

void LightProbes::Clear()
{
    m_Positions.clear();
    m_Coefficients.clear();
    m_Cells.clear();
    m_HullNormals.clear();
}

std::string LightProbes::CheckData(const dynamic_array<Vector3f>& positions,
                                   const dynamic_array<LightProbeCoefficients>& coefficients,
                                   const dynamic_array<LightProbeCell>& cells, const dynamic_array<Vector3f>& hullNormals)
{
    const size_t probes = positions.size();
    if (coefficients.size() != probes)
        return FormatString("%d coefficient sets for %d probes", int(coefficients.size()), int(probes));
    if (hullNormals.size() != probes)
        return FormatString("%d hull normals for %d probes", int(hullNormals.size()), int(probes));
    const SInt32 cellCount = SInt32(cells.size());
    for (SInt32 c = 0; c < cellCount; ++c)
    {
        const LightProbeCell& cell = cells[size_t(c)];
        const int used = cell.IsOuter() ? 3 : 4;
        for (int i = 0; i < used; ++i)
            if (cell.indices[i] < 0 || size_t(cell.indices[i]) >= probes)
                return FormatString("cell %d names probe %d of %d", int(c), int(cell.indices[i]), int(probes));
        for (int i = 0; i < 4; ++i)
            if (cell.neighbors[i] < 0 || cell.neighbors[i] >= cellCount)
                return FormatString("cell %d names neighbour %d of %d cells", int(c), int(cell.neighbors[i]), int(cellCount));
    }
    return std::string();
}

bool LightProbes::SetData(const dynamic_array<Vector3f>& positions, const dynamic_array<LightProbeCoefficients>& coefficients,
                          const dynamic_array<LightProbeCell>& cells, const dynamic_array<Vector3f>& hullNormals)
{
    const std::string failure = CheckData(positions, coefficients, cells, hullNormals);
    if (!failure.empty())
    {
        ErrorStringWithInstanceID("The light probes are damaged and are not used: " + failure, GetInstanceID());
        Clear();
        return false;
    }
    m_Positions = positions;
    m_Coefficients = coefficients;
    m_Cells = cells;
    m_HullNormals = hullNormals;
    return true;
}

void LightProbes::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    const std::string failure = CheckData(m_Positions, m_Coefficients, m_Cells, m_HullNormals);
    if (failure.empty())
        return;
    ErrorStringWithInstanceID("The light probes are damaged and are not used: " + failure, GetInstanceID());
    Clear();
}

// The walk runs once per probe-lit renderer per frame: its steps work on the raw arrays in
// inline helpers, and the member functions below are thin doors onto them.
namespace
{
    struct ProbeArrays
    {
        const Vector3f* positions;
        const Vector3f* hullNormals;
        const LightProbeCell* cells;
        const LightProbeCoefficients* coefficients;
    };

    inline ProbeArrays Arrays(const LightProbes& probes)
    {
        return {probes.GetPositions().data(), probes.GetHullNormals().data(), probes.GetCells().data(),
                probes.GetCoefficients().data()};
    }

    inline void InnerWeights(const ProbeArrays& a, const LightProbeCell& cell, const Vector3f& position, Vector4f& weights)
    {
        const float* m = cell.matrix;
        const Vector3f d = position - a.positions[size_t(cell.indices[3])];
        weights.x = m[0] * d.x + m[3] * d.y + m[6] * d.z;
        weights.y = m[1] * d.x + m[4] * d.y + m[7] * d.z;
        weights.z = m[2] * d.x + m[5] * d.y + m[8] * d.z;
        weights.w = 1.0f - weights.x - weights.y - weights.z;
    }

    inline float Cubic(float c0, float c1, float c2)
    {
        const double a = c0, b = c1, c = c2;
        const double p = a / 3.0;
        const double q = b / 3.0 - p * p;
        const double h = p * p * p - p * b / 2.0 + c / 2.0;
        const double d = q * q * q + h * h;
        if (d < 0.0)
        {
            // Three real roots: the largest.
            const double r = std::sqrt(-q * q * q);
            const double cosine = std::max(-1.0, std::min(1.0, -h / r));
            const double theta = std::acos(cosine);
            const double k = std::pow(r, 1.0 / 3.0);
            return float((k - q / k) * std::cos(theta / 3.0) - p);
        }
        double s = std::sqrt(d) - h;
        // q = 0 and h >= 0: the one real root of u³ + 2h, which the division below would miss.
        if (s == 0.0)
            return float(-std::cbrt(2.0 * h) - p);
        s = s > 0.0 ? std::pow(s, 1.0 / 3.0) : -std::pow(-s, 1.0 / 3.0);
        return float(s - q / s - p);
    }

    inline float Quadratic(float c0, float c1, float c2)
    {
        float t = c1;
        if (std::fabs(c0) >= 1e-5f)
        {
            const float discriminant = c1 * c1 - 4.0f * c0 * c2;
            if (discriminant >= 0.0f)
                t = (std::sqrt(discriminant) - c1) * (0.5f / c0);
        }
        else if (std::fabs(c1) > 1e-5f)
            t = -c2 / c1;
        return t;
    }

    inline void OuterWeights(const ProbeArrays& arrays, const LightProbeCell& cell, const Vector3f& position, Vector4f& weights)
    {
        const Vector3f& a = arrays.positions[size_t(cell.indices[0])];
        const Vector3f& b = arrays.positions[size_t(cell.indices[1])];
        const Vector3f& c = arrays.positions[size_t(cell.indices[2])];
        if (Dot(position - a, Cross(c - a, b - a)) < 0.0f)
        {
            // Inside the hull: through neighbour 3 into the tetrahedra.
            weights = Vector4f(0.0f, 0.0f, 0.0f, -1.0f);
            return;
        }
        const float* m = cell.matrix;
        const Vector3f& p = position;
        const float c0 = m[0] * p.x + m[3] * p.y + m[6] * p.z + m[9];
        const float c1 = m[1] * p.x + m[4] * p.y + m[7] * p.z + m[10];
        const float c2 = m[2] * p.x + m[5] * p.y + m[8] * p.z + m[11];
        const float t = cell.indices[3] == -1 ? Cubic(c0, c1, c2) : Quadratic(c0, c1, c2);

        const Vector3f q0 = a + arrays.hullNormals[size_t(cell.indices[0])] * t;
        const Vector3f q1 = b + arrays.hullNormals[size_t(cell.indices[1])] * t;
        const Vector3f q2 = c + arrays.hullNormals[size_t(cell.indices[2])] * t;
        const Vector3f n = Cross(q1 - q0, q2 - q0);
        const float nx = std::fabs(n.x), ny = std::fabs(n.y), nz = std::fabs(n.z);
        // The triangle measured in the plane of the two axes its normal leans on least: u is x
        // unless x is dropped, v is z unless z is dropped.
        const bool dropX = nx >= ny && nx >= nz;
        const bool dropZ = !dropX && !(ny >= nx && ny >= nz);
        const float pu = dropX ? p.y : p.x, pv = dropZ ? p.y : p.z;
        const float u0 = dropX ? q0.y : q0.x, v0 = dropZ ? q0.y : q0.z;
        const float u1 = dropX ? q1.y : q1.x, v1 = dropZ ? q1.y : q1.z;
        const float u2 = dropX ? q2.y : q2.x, v2 = dropZ ? q2.y : q2.z;
        const float area = SignedArea(u0, v0, u1, v1, u2, v2);
        weights.x = SignedArea(pu, pv, u1, v1, u2, v2) / area;
        weights.y = SignedArea(u0, v0, pu, pv, u2, v2) / area;
        weights.z = 1.0f - weights.x - weights.y;
        weights.w = 0.0f;
    }

    inline void CellWeights(const ProbeArrays& arrays, const LightProbeCell& cell, const Vector3f& position, Vector4f& weights)
    {
        if (cell.IsOuter())
            OuterWeights(arrays, cell, position, weights);
        else
            InnerWeights(arrays, cell, position, weights);
    }

    inline int Walk(const ProbeArrays& arrays, int count, const Vector3f& position, int start, Vector4f& weights)
    {
        int cell = start < 0 || start >= count ? 0 : start;
        for (int step = 0; step < count; ++step)
        {
            const LightProbeCell& c = arrays.cells[size_t(cell)];
            CellWeights(arrays, c, position, weights);
            if (AllNonNegative(weights))
                return cell;
            cell = c.neighbors[SmallestWeight(weights)];
        }
        // Out of steps: the weights returned belong to the cell the walk ends in, so the sum never
        // mixes one cell's weights with another's probes.
        CellWeights(arrays, arrays.cells[size_t(cell)], position, weights);
        return cell;
    }

    // Each coefficient summed from zero over the probes in their order, held in registers and
    // stored once.
    template<int Probes>
    inline void SumProbes(const ProbeArrays& arrays, const LightProbeCell& cell, const Vector4f& weights,
                          float* __restrict coefficients)
    {
        const float w[4] = {weights.x, weights.y, weights.z, weights.w};
        const float* sh[Probes];
        for (int i = 0; i < Probes; ++i)
            sh[i] = arrays.coefficients[size_t(cell.indices[i])].sh;
        for (int k = 0; k < 27; ++k)
        {
            float sum = 0.0f;
            for (int i = 0; i < Probes; ++i)
                sum += w[i] * sh[i][k];
            coefficients[k] = sum;
        }
    }

    inline void StoreCellSum(const ProbeArrays& arrays, const LightProbeCell& cell, const Vector4f& weights,
                             float* __restrict coefficients)
    {
        if (cell.IsOuter())
            SumProbes<3>(arrays, cell, weights, coefficients);
        else
            SumProbes<4>(arrays, cell, weights, coefficients);
    }
}

void LightProbes::GetBarycentricCoordinates(const LightProbeCell& cell, const Vector3f& position, Vector4f& weights) const
{
    InnerWeights(Arrays(*this), cell, position, weights);
}

float LightProbes::SolveCubic(float c0, float c1, float c2) { return Cubic(c0, c1, c2); }

float LightProbes::SolveQuadratic(float c0, float c1, float c2) { return Quadratic(c0, c1, c2); }

void LightProbes::GetOuterCellCoordinates(const LightProbeCell& cell, const Vector3f& position, Vector4f& weights) const
{
    OuterWeights(Arrays(*this), cell, position, weights);
}

void LightProbes::GetWeights(int cell, const Vector3f& position, Vector4f& weights) const
{
    CellWeights(Arrays(*this), m_Cells[size_t(cell)], position, weights);
}

int LightProbes::FindCell(const Vector3f& position, int start, Vector4f& weights) const
{
    return Walk(Arrays(*this), GetCellCount(), position, start, weights);
}

void LightProbes::AccumulateCellProbes(const LightProbeCell& cell, const Vector4f& weights, float coefficients[27]) const
{
    const float w[4] = {weights.x, weights.y, weights.z, weights.w};
    const int used = cell.IsOuter() ? 3 : 4;
    for (int i = 0; i < used; ++i)
    {
        const float* sh = m_Coefficients[size_t(cell.indices[i])].sh;
        for (int k = 0; k < 27; ++k)
            coefficients[k] += w[i] * sh[k];
    }
}

void LightProbes::InterpolateProbes(const LightProbes& probes, const Vector3f& position, Renderer* renderer,
                                    float coefficients[27], int& hint, Vector4f& weights)
{
    const int count = probes.GetCellCount();
    if (count == 0)
    {
        std::memset(coefficients, 0, sizeof(float) * 27);
        hint = -1;
        weights = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    if ((hint < 0 || hint >= count) && renderer != nullptr)
        hint = renderer->GetLastLightProbeTetIndex();
    const ProbeArrays arrays = Arrays(probes);
    // A local copy of the weights: the walk's stores then cannot alias the arrays it reads.
    Vector4f found;
    const int cell = Walk(arrays, count, position, hint, found);
    hint = cell;
    weights = found;
    if (cell < 0 || cell >= count)
    {
        std::memset(coefficients, 0, sizeof(float) * 27);
        return;
    }
    if (renderer != nullptr)
        renderer->SetLastLightProbeTetIndex(cell);
    // The output is the caller's own array, never one of the asset's.
    StoreCellSum(arrays, arrays.cells[size_t(cell)], found, coefficients);
}

LightProbes* GetLightProbes()
{
    LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr)
        return nullptr;
    Object* object = settings->GetLightProbes();
    if (object == nullptr || !object->IsDerivedFrom(ClassID_LightProbes))
        return nullptr;
    LightProbes* probes = static_cast<LightProbes*>(object);
    return probes->GetCellCount() > 0 ? probes : nullptr;
}

void RegisterLightProbesClass()
{
    // The callback table outlives every registration pass: the entry goes in once per process.
    static bool registered = false;
    if (!registered)
        registered =
            RegisterClassCallbacks(ClassID_LightProbes, &LightProbes::RegisterClass, nullptr, nullptr, nullptr) != nullptr;
}
