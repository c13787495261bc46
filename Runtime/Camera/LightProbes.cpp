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

    // The two coordinates left when the axis is dropped.
    void Project(const Vector3f& v, int dropped, float& u, float& w)
    {
        if (dropped == 0)
            u = v.y, w = v.z;
        else if (dropped == 1)
            u = v.x, w = v.z;
        else
            u = v.x, w = v.y;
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

void LightProbes::GetBarycentricCoordinates(const LightProbeCell& cell, const Vector3f& position, Vector4f& weights) const
{
    const float* m = cell.matrix;
    const Vector3f d = position - m_Positions[size_t(cell.indices[3])];
    weights.x = m[0] * d.x + m[3] * d.y + m[6] * d.z;
    weights.y = m[1] * d.x + m[4] * d.y + m[7] * d.z;
    weights.z = m[2] * d.x + m[5] * d.y + m[8] * d.z;
    weights.w = 1.0f - weights.x - weights.y - weights.z;
}

float LightProbes::SolveCubic(float c0, float c1, float c2)
{
    const double a = c0, b = c1, c = c2;
    const double p = a / 3.0;
    const double q = b / 3.0 - p * p;
    const double h = p * p * p - p * b / 2.0 + c / 2.0;
    const double d = q * q * q + h * h;
    double t;
    if (d < 0.0)
    {
        // Three real roots: the largest.
        const double r = std::sqrt(-q * q * q);
        const double cosine = std::max(-1.0, std::min(1.0, -h / r));
        const double theta = std::acos(cosine);
        const double k = std::pow(r, 1.0 / 3.0);
        t = (k - q / k) * std::cos(theta / 3.0) - p;
    }
    else
    {
        double s = std::sqrt(d) - h;
        if (s == 0.0)
        {
            // q = 0 and h >= 0: the one real root of u³ + 2h, which the division below would miss.
            t = -std::cbrt(2.0 * h) - p;
        }
        else
        {
            s = s > 0.0 ? std::pow(s, 1.0 / 3.0) : -std::pow(-s, 1.0 / 3.0);
            t = s - q / s - p;
        }
    }
    return float(t);
}

float LightProbes::SolveQuadratic(float c0, float c1, float c2)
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

void LightProbes::GetOuterCellCoordinates(const LightProbeCell& cell, const Vector3f& position, Vector4f& weights) const
{
    const Vector3f& a = m_Positions[size_t(cell.indices[0])];
    const Vector3f& b = m_Positions[size_t(cell.indices[1])];
    const Vector3f& c = m_Positions[size_t(cell.indices[2])];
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
    const float t = cell.indices[3] == -1 ? SolveCubic(c0, c1, c2) : SolveQuadratic(c0, c1, c2);

    const Vector3f q0 = a + m_HullNormals[size_t(cell.indices[0])] * t;
    const Vector3f q1 = b + m_HullNormals[size_t(cell.indices[1])] * t;
    const Vector3f q2 = c + m_HullNormals[size_t(cell.indices[2])] * t;
    const Vector3f n = Cross(q1 - q0, q2 - q0);
    const float nx = std::fabs(n.x), ny = std::fabs(n.y), nz = std::fabs(n.z);
    const int dropped = nx >= ny && nx >= nz ? 0 : (ny >= nx && ny >= nz ? 1 : 2);
    float pu, pv, u0, v0, u1, v1, u2, v2;
    Project(p, dropped, pu, pv);
    Project(q0, dropped, u0, v0);
    Project(q1, dropped, u1, v1);
    Project(q2, dropped, u2, v2);
    const float area = SignedArea(u0, v0, u1, v1, u2, v2);
    weights.x = SignedArea(pu, pv, u1, v1, u2, v2) / area;
    weights.y = SignedArea(u0, v0, pu, pv, u2, v2) / area;
    weights.z = 1.0f - weights.x - weights.y;
    weights.w = 0.0f;
}

void LightProbes::GetWeights(int cell, const Vector3f& position, Vector4f& weights) const
{
    const LightProbeCell& c = m_Cells[size_t(cell)];
    if (c.IsOuter())
        GetOuterCellCoordinates(c, position, weights);
    else
        GetBarycentricCoordinates(c, position, weights);
}

int LightProbes::FindCell(const Vector3f& position, int start, Vector4f& weights) const
{
    const int count = GetCellCount();
    int cell = start < 0 || start >= count ? 0 : start;
    for (int step = 0; step < count; ++step)
    {
        GetWeights(cell, position, weights);
        if (AllNonNegative(weights))
            return cell;
        cell = m_Cells[size_t(cell)].neighbors[SmallestWeight(weights)];
    }
    // Out of steps: the weights returned belong to the cell the walk ends in, so the sum never
    // mixes one cell's weights with another's probes.
    GetWeights(cell, position, weights);
    return cell;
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
    hint = probes.FindCell(position, hint, weights);
    // Summed in a local array, which nothing else can alias, so that the sums vectorise.
    float sum[27] = {};
    if (hint >= 0 && hint < count)
    {
        if (renderer != nullptr)
            renderer->SetLastLightProbeTetIndex(hint);
        probes.AccumulateCellProbes(probes.m_Cells[size_t(hint)], weights, sum);
    }
    std::memcpy(coefficients, sum, sizeof(sum));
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
