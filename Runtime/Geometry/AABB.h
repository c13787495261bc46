#pragma once

#include "Runtime/Math/Vector3.h"

class Matrix4x4f;
struct Quaternionf;
class MinMaxAABB;

// Axis-aligned box as centre ± extent (the half size); extents are expected non-negative.
class AABB
{
public:
    Vector3f m_Center;
    Vector3f m_Extent;

    constexpr AABB() : m_Center(), m_Extent() {}
    constexpr AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}
    explicit AABB(const MinMaxAABB& minMax);

    void SetCenterAndExtent(const Vector3f& center, const Vector3f& extent) { m_Center = center; m_Extent = extent; }
    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetExtent() const { return m_Extent; }
    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }

    bool operator==(const AABB& b) const { return m_Center == b.m_Center && m_Extent == b.m_Extent; }
    bool operator!=(const AABB& b) const { return !(*this == b); }

    // Corner k takes +extent on x for bit 0 of k, on y for bit 1, on z for bit 2.
    void GetVertices(Vector3f out[8]) const;
    void Encapsulate(const Vector3f& point);

    static const AABB zero;

    static const char* GetTypeString() { return "AABB"; }
    static constexpr bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Extent, "m_Extent");
    }
};

// Axis-aligned box by its corners. The empty box has min +inf and max -inf.
class MinMaxAABB
{
public:
    Vector3f m_Min;
    Vector3f m_Max;

    MinMaxAABB() { Init(); }
    constexpr MinMaxAABB(const Vector3f& min, const Vector3f& max) : m_Min(min), m_Max(max) {}
    explicit MinMaxAABB(const AABB& aabb) : m_Min(aabb.GetMin()), m_Max(aabb.GetMax()) {}

    void Init()
    {
        m_Min = Vector3f::infinityVec;
        m_Max = -Vector3f::infinityVec;
    }
    // Empty when min is +inf or max is -inf in every component.
    bool IsEmpty() const { return m_Min == Vector3f::infinityVec || m_Max == -Vector3f::infinityVec; }

    const Vector3f& GetMin() const { return m_Min; }
    const Vector3f& GetMax() const { return m_Max; }
    Vector3f GetCenter() const { return (m_Min + m_Max) * 0.5f; }
    Vector3f GetExtent() const { return (m_Max - m_Min) * 0.5f; }

    void Encapsulate(const Vector3f& p)
    {
        m_Min = min(m_Min, p);
        m_Max = max(m_Max, p);
    }

    // The bottom face's corners in turn, then the top face's (not the AABB order).
    void GetVertices(Vector3f out[8]) const;
};

inline AABB::AABB(const MinMaxAABB& minMax) : m_Center(minMax.GetCenter()), m_Extent(minMax.GetExtent()) {}

MinMaxAABB CombineMinMaxAABBs(const MinMaxAABB& a, const MinMaxAABB& b);

// Squared distance from the point to the box, 0 inside.
float CalculateSqrDistance(const Vector3f& point, const AABB& aabb);

// Bound of the box transformed by an affine matrix.
AABB TransformAABB(const AABB& aabb, const Matrix4x4f& matrix);
// The same box into out, written as whole vectors: a copy of out right after it takes the
// stored values without waiting for the cache. out may not be aabb.
void TransformAABB(const AABB& aabb, const Matrix4x4f& matrix, AABB& out);
AABB TransformAABBByPose(const AABB& aabb, const Vector3f& position, const Quaternionf& rotation);
AABB InverseTransformAABBByPose(const AABB& aabb, const Vector3f& position, const Quaternionf& rotation);
// Transforms the eight corners (no division by w) and encloses them.
AABB TransformAABBSlow(const AABB& aabb, const Matrix4x4f& matrix);

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c);
