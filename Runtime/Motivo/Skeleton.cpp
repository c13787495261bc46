/*
 * Creates and frees poses and weight lists, then works on poses node by node: copying, moving
 * between local and global space, blending, and turning rotations into per-axis values and back.
 * Transforms sit in arrays indexed by node, and m_ParentId leads from a node towards the root.
 * Local poses are composed down that hierarchy into global ones; the chain functions redo just the
 * path between a node and a stop node. The layer blends change a pose in place where the mask
 * allows it.
 */
#include "Runtime/Motivo/Skeleton.h"

#include <cmath>
#include <cstring>

namespace motivo
{
SkeletonPose* CreateSkeletonPose(uint32_t count, memory::Allocator& allocator)
{
    SkeletonPose* pose = memory::AllocateRecord<SkeletonPose>(allocator, 16);
    pose->m_Count = count;
    xform* items = memory::AllocateArray<xform>(allocator, count, 16);
    if (items != nullptr)
        for (uint32_t i = 0; i < count; ++i)
            items[i] = IdentityXForm();
    pose->m_X.Set(items);
    return pose;
}

void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator)
{
    if (pose == nullptr)
        return;
    memory::Free(allocator, pose->m_X.Get());
    allocator.Deallocate(pose);
}

SkeletonNodeWeights* CreateSkeletonNodeWeights(uint32_t count, const SkeletonNodeWeight* pairs, memory::Allocator& allocator)
{
    SkeletonNodeWeights* weights = memory::AllocateRecord<SkeletonNodeWeights>(allocator, 4);
    SkeletonNodeWeight* items = memory::AllocateZeroArray<SkeletonNodeWeight>(allocator, count, 4);
    // Without an array the record holds no pairs.
    weights->m_Count = items != nullptr ? count : 0;
    if (items != nullptr)
        std::memcpy(items, pairs, sizeof(SkeletonNodeWeight) * count);
    weights->m_Data.Set(items);
    return weights;
}

void DestroySkeletonNodeWeights(SkeletonNodeWeights* weights, memory::Allocator& allocator)
{
    if (weights == nullptr)
        return;
    memory::Free(allocator, weights->m_Data.Get());
    allocator.Deallocate(weights);
}

// Copies the nodes both poses have: from 5 nodes into 3, the first 3 are copied; from 3 into 5,
// the last 2 destination nodes keep their values. memmove allows the arrays to overlap.
void CopySkeletonPose(const SkeletonPose& source, SkeletonPose& destination)
{
    const uint32_t count = source.m_Count < destination.m_Count ? source.m_Count : destination.m_Count;
    if (count != 0)
        std::memmove(destination.m_X.Get(), source.m_X.Get(), sizeof(xform) * count);
}

void CopySkeletonPoseMasked(const SkeletonPose& source, SkeletonPose& destination, const uint32_t* mask)
{
    const uint32_t count = source.m_Count < destination.m_Count ? source.m_Count : destination.m_Count;
    const xform* from = source.m_X.Get();
    xform* to = destination.m_X.Get();
    for (uint32_t i = 0; i < count; ++i)
        if (mask[i] & kNodeSelectedBit)
            to[i] = from[i];
}

// indices[i] is the destination node of source transform i: {4, 2} puts transform 0 on node 4 and
// transform 1 on node 2. Indices must lie inside the destination, and if one repeats, the later
// transform wins.
void ScatterSkeletonPose(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* indices)
{
    const xform* from = source.m_X.Get();
    xform* to = destination.m_X.Get();
    for (uint32_t i = 0; i < count; ++i)
        to[indices[i]] = from[i];
}

int32_t FindSkeletonNode(const Skeleton& skeleton, uint32_t id)
{
    const uint32_t* ids = skeleton.m_ID.Get();
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
        if (ids[i] == id)
            return int32_t(i);
    return -1;
}

void MarkSkeletonChain(const Skeleton& skeleton, uint32_t* mask, int32_t node, int32_t stopNode, uint32_t bits)
{
    const SkeletonNode* nodes = skeleton.m_Node.Get();
    // Iterative: the marks are ORs, so the order does not matter.
    for (int32_t n = node;;)
    {
        mask[n] |= bits;
        // Testing after the marking includes both ends: with parents {-1, 0, 1, 2}, node 3 and
        // stop node 1 mark 3, 2 and 1. A stop node off the path lets the walk run to the root.
        if (n == stopNode || nodes[n].m_ParentId == -1)
            break;
        n = nodes[n].m_ParentId;
    }
}

void ComputeGlobalPose(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    const SkeletonNode* nodes = skeleton.m_Node.Get();
    const xform* l = local.m_X.Get();
    xform* g = global.m_X.Get();
    g[0] = l[0];
    // One pass is enough only because parents have lower indices than their children, so g[parent]
    // is final when a child reads it. Node 0 must be the root.
    for (uint32_t n = 1; n < skeleton.m_Count; ++n)
        g[n] = Compose(g[nodes[n].m_ParentId], l[n]);
}

// Recurses up to the stop node first, so parents are written before children. The stop node's own
// parent is read from global as it stands and must be up to date: in a chain 0-1-2-3 with node 3
// and stop node 2, g[1] is only read, then g[2] and g[3] are recomputed.
void ComputeGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node, int32_t stopNode)
{
    const int32_t parent = skeleton.m_Node[uint32_t(node)].m_ParentId;
    xform* g = global.m_X.Get();
    if (parent == -1)
    {
        g[node] = local.m_X[uint32_t(node)];
        return;
    }
    if (node != stopNode)
        ComputeGlobalChain(skeleton, local, global, parent, stopNode);
    g[node] = Compose(g[parent], local.m_X[uint32_t(node)]);
}

// Follows ComputeGlobalChain for rotations alone; translation and scale in global stay as they
// were. Normalising at each level keeps rounding errors from growing along the chain.
void ComputeGlobalChainRotation(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node, int32_t stopNode)
{
    const int32_t parent = skeleton.m_Node[uint32_t(node)].m_ParentId;
    xform* g = global.m_X.Get();
    if (parent == -1)
    {
        g[node].q = local.m_X[uint32_t(node)].q;
        return;
    }
    if (node != stopNode)
        ComputeGlobalChainRotation(skeleton, local, global, parent, stopNode);
    g[node].q = Normalize(QuatMul(g[parent].q, local.m_X[uint32_t(node)].q));
}

// Includes the stop node. Steps read global and write local, so with two separate poses the walk
// can go upwards without the recursion that ComputeGlobalChain needs.
void ComputeLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node, int32_t stopNode)
{
    const SkeletonNode* nodes = skeleton.m_Node.Get();
    const xform* g = global.m_X.Get();
    xform* l = local.m_X.Get();
    for (int32_t n = node;;)
    {
        const int32_t parent = nodes[n].m_ParentId;
        if (parent == -1)
        {
            l[n] = g[n];
            return;
        }
        l[n] = Relative(g[parent], g[n]);
        if (n == stopNode)
            return;
        n = parent;
    }
}

void ComputeLocalChainRotation(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node, int32_t stopNode)
{
    const SkeletonNode* nodes = skeleton.m_Node.Get();
    const xform* g = global.m_X.Get();
    xform* l = local.m_X.Get();
    for (int32_t n = node;;)
    {
        const int32_t parent = nodes[n].m_ParentId;
        if (parent == -1)
        {
            l[n].q = g[n].q;
            return;
        }
        // Undoes global = parent * local. The conjugate is the inverse only of a unit quaternion,
        // so the parent's global rotation must be normalised.
        l[n].q = Normalize(QuatMul(Conj(g[parent].q), g[n].q));
        if (n == stopNode)
            return;
        n = parent;
    }
}

void DiffSkeletonPoses(SkeletonPose& result, const SkeletonPose& a, const SkeletonPose& b)
{
    xform* r = result.m_X.Get();
    const xform* x = a.m_X.Get();
    const xform* y = b.m_X.Get();
    for (uint32_t i = 0; i < result.m_Count; ++i)
        r[i] = Relative(y[i], x[i]);
}

// The result is reset before the poses are read, so it must not be one of them. Weight missing
// from a total of 1 pulls translation, rotation and scale towards identity, which is also the
// result for no poses.
void BlendSkeletonPoses(SkeletonPose& result, const SkeletonPose* const* poses, const float* weights, uint32_t count)
{
    xform* r = result.m_X.Get();
    const uint32_t n = result.m_Count;
    for (uint32_t i = 0; i < n; ++i)
    {
        r[i].t = Float4(0, 0, 0, 0);
        r[i].q = Float4(0, 0, 0, 0);
        r[i].s = Float4(1, 1, 1, 1);
    }
    float total = 0.0f;
    for (uint32_t k = 0; k < count; ++k)
    {
        const float w = weights[k];
        const xform* p = poses[k]->m_X.Get();
        total += w;
        for (uint32_t i = 0; i < n; ++i)
        {
            r[i].t = r[i].t + p[i].t * w;
            // q and -q are the same rotation, so a pose facing away from the sum so far is negated
            // to stop the two cancelling. The first pose meets a zero sum, and its weight keeps
            // its sign.
            r[i].q = r[i].q + p[i].q * (Dot4(r[i].q, p[i].q) < 0.0f ? -w : w);
            // Scales blend as powers: 2 and 8 at weight 0.5 each give 1.414 * 2.828 = 4. Abs is
            // needed because a negative base has no real fractional power.
            r[i].s = SignOf(p[i].s) * Abs(r[i].s) * Pow(Abs(p[i].s), w);
        }
    }
    // Weights 0.3 and 0.2 leave 0.5 for w, the identity's only non-zero component.
    const float fill = Clamp(1.0f - total, 0.0f, 1.0f);
    for (uint32_t i = 0; i < n; ++i)
    {
        r[i].q.w += fill;
        r[i].q = Normalize(r[i].q);
    }
}

void BlendSkeletonLayerOverride(SkeletonPose& pose, const SkeletonPose& layer, const float4& weight, const uint32_t* mask)
{
    const float w = weight.x;
    // Written as a negation so that a NaN weight is rejected too.
    if (!(w > 0.0f) || pose.m_Count == 0)
        return;
    xform* a = pose.m_X.Get();
    const xform* b = layer.m_X.Get();
    for (uint32_t i = 0; i < pose.m_Count; ++i)
    {
        if ((mask[i] & kNodeLayerBits) != kNodeLayerBits)
            continue;
        if (w >= 1.0f)
        {
            a[i] = b[i];
            continue;
        }
        a[i].t = a[i].t + (b[i].t - a[i].t) * w;
        const float c = SignOf(Dot4(a[i].q, b[i].q));
        a[i].q = Normalize(a[i].q + (b[i].q * c - a[i].q) * w);
        // Scales 1 and 4 at weight 0.5 give 2. A sign cannot be blended, so it comes from the side
        // with more weight, and from the base at exactly 0.5.
        a[i].s = SignOf(w > 0.5f ? b[i].s : a[i].s) * Pow(Abs(a[i].s), 1.0f - w) * Pow(Abs(b[i].s), w);
    }
}

void BlendSkeletonLayerAdditive(SkeletonPose& pose, const SkeletonPose& layer, const float4& weight, const uint32_t* mask)
{
    const float w = weight.x;
    if (!(w > 0.0f) || pose.m_Count == 0)
        return;
    xform* a = pose.m_X.Get();
    const xform* b = layer.m_X.Get();
    for (uint32_t i = 0; i < pose.m_Count; ++i)
    {
        if ((mask[i] & kNodeLayerBits) != kNodeLayerBits)
            continue;
        xform weighted;
        weighted.t = b[i].t * w;
        // Scaling only x, y and z multiplies the half-angle tangent by w: 90 degrees at 0.5
        // becomes about 53 degrees. Weights above 1 are not capped here and strengthen the layer.
        weighted.q = Normalize(Float4(w * b[i].q.x, w * b[i].q.y, w * b[i].q.z, b[i].q.w));
        weighted.s = SignOf(b[i].s) * Pow(Abs(b[i].s), w);
        a[i] = Compose(a[i], weighted);
    }
}

namespace
{
    constexpr float kHalfPi = 1.57079637f;
    constexpr float kZeroW = 9.999999974752427e-07f;
    // Bounds of the half angle: process-wide constants, ready before any worker runs.
    constexpr float kHalfAngleMin = -1.5707954168319702f;
    constexpr float kHalfAngleMax = 1.570797324180603f;

    // Divides an angle by the limit on its own side of zero: with limits -0.5 and 2, -0.25 gives
    // -0.5 and 1 gives 0.5. A zero limit locks that side to 0, and a limit of the opposite sign
    // passes the angle through. Nothing is clamped, so an angle past its limit gives a value
    // beyond 1 or -1.
    float AngleToValue(float a, float mn, float mx)
    {
        if (a < 0.0f)
            return mn < 0.0f ? -a / mn : (mn > 0.0f ? a : 0.0f);
        return mx > 0.0f ? a / mx : (mx < 0.0f ? a : 0.0f);
    }
    float ValueToAngle(float v, float mn, float mx)
    {
        if (v < 0.0f)
            return mn < 0.0f ? -v * mn : (mn > 0.0f ? v : 0.0f);
        return mx > 0.0f ? v * mx : (mx < 0.0f ? v : 0.0f);
    }
    // Half-angle tangent of an angle: a rational approximation instead of tanf.
    float HalfAngleTangent(float angle)
    {
        const float sign = angle == 0.0f ? 0.0f : SignOf(angle);
        // The add and subtract round h to the float spacing near half pi, about 1.2e-7, so
        // simplifying the expression would change the low bits of the result.
        float h = sign * ((std::fabs(angle) * 0.5f + kHalfPi) - kHalfPi);
        h = Clamp(h, kHalfAngleMin, kHalfAngleMax);
        const float h2 = h * h;
        return (h - 0.09578230232000351f * h2 * h) * Rcp(1.0f - 0.4291161894798279f * h2 + 0.009709936566650867f * h2 * h2);
    }
}

float4 RotationToAxesValues(const BoneAxes& axes, const float4& q)
{
    const float4 r = Normalize(QuatMul(QuatMul(Conj(axes.m_PreQ), q), axes.m_PostQ));
    const float X = r.x, Y = r.y, Z = r.z, W = r.w;
    float4 angles;
    if (axes.m_Type == 3)
    {
        // This is minus half the sine of the y angle. Near 0.5 or -0.5 the x and z axes line up,
        // so z is set to 0 and x carries the whole turn. These branches also keep rounding from
        // pushing the asin argument past 1.
        const float test = X * Z - Y * W;
        if (test >= 0.4999989867210388f)
            angles = Float4(atan2f(X * W - Y * Z, -X * Z - Y * W), -kHalfPi, 0.0f, 0.0f);
        else if (test <= -0.4999989867210388f)
            angles = Float4(atan2f(X * Y - Z * W, W * W + Y * Y - 0.5f), kHalfPi, 0.0f, 0.0f);
        else
            angles = Float4(atan2f(X * W + Y * Z, W * W + Z * Z - 0.5f), -float(std::asin(2.0 * double(test))),
                            atan2f(X * Y + Z * W, W * W + X * X - 0.5f), 0.0f);
    }
    else
    {
        const float w = W == 0.0f ? kZeroW : W;
        const float a = X / w, b = Y / w, c = Z / w;
        float4 t;
        // Solves the product that AxesValuesToRotation builds for the same type. For type 1, a =
        // 1, b = 0.5, c = 0 multiply out to (1, 0.5, -0.5, 1); here (0.5 + 0.5) / 2 returns b and
        // (-0.5 + 0.5) / 2 returns c.
        if (axes.m_Type == 1)
            t = Float4(a, (b - a * c) / (1.0f + a * a), (c + a * b) / (1.0f + a * a), 0.0f);
        else if (axes.m_Type == 2)
            t = Float4(a, (b + a * c) / (1.0f + a * a), (c - a * b) / (1.0f + a * a), 0.0f);
        else
            t = Float4(a, b, c, 0.0f);
        angles = Float4(2.0f * atanf(SignOf(axes.m_Sgn.x) * t.x), 2.0f * atanf(SignOf(axes.m_Sgn.y) * t.y),
                        2.0f * atanf(SignOf(axes.m_Sgn.z) * t.z), 0.0f);
    }
    return Float4(AngleToValue(angles.x, axes.m_LimitMin.x, axes.m_LimitMax.x),
                  AngleToValue(angles.y, axes.m_LimitMin.y, axes.m_LimitMax.y),
                  AngleToValue(angles.z, axes.m_LimitMin.z, axes.m_LimitMax.z), 0.0f);
}

float4 AxesValuesToRotation(const BoneAxes& axes, const float4& v)
{
    float4 q;
    if (axes.m_Type == 3)
    {
        const float sx = sinf(v.x * 0.5f), cx = cosf(v.x * 0.5f);
        const float sy = sinf(v.y * 0.5f), cy = cosf(v.y * 0.5f);
        const float sz = sinf(v.z * 0.5f), cz = cosf(v.z * 0.5f);
        q = Normalize(Float4(sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz, cx * cy * sz - sx * sy * cz,
                             cx * cy * cz + sx * sy * sz));
    }
    else
    {
        const float a = SignOf(axes.m_Sgn.x) * HalfAngleTangent(ValueToAngle(v.x, axes.m_LimitMin.x, axes.m_LimitMax.x));
        const float b = SignOf(axes.m_Sgn.y) * HalfAngleTangent(ValueToAngle(v.y, axes.m_LimitMin.y, axes.m_LimitMax.y));
        const float c = SignOf(axes.m_Sgn.z) * HalfAngleTangent(ValueToAngle(v.z, axes.m_LimitMin.z, axes.m_LimitMax.z));
        // The order matters: type 1 turns about x first and then applies the y and z part, type 2
        // does the reverse.
        if (axes.m_Type == 1)
            q = QuatMul(Normalize(Float4(0, b, c, 1)), Normalize(Float4(a, 0, 0, 1)));
        else if (axes.m_Type == 2)
            q = QuatMul(Normalize(Float4(a, 0, 0, 1)), Normalize(Float4(0, b, c, 1)));
        else
            q = Normalize(Float4(a, b, c, 1));
    }
    return Normalize(QuatMul(QuatMul(axes.m_PreQ, q), Conj(axes.m_PostQ)));
}

void RotationToAxesValues(float4& values, const Skeleton& skeleton, const SkeletonPose& local, int32_t node)
{
    const float4& q = local.m_X[uint32_t(node)].q;
    const int32_t axes = skeleton.m_Node[uint32_t(node)].m_AxesId;
    if (axes == -1)
    {
        // Without axes the values are plain half-angle tangents: (0, 0, 0.7071, 0.7071) gives (0,
        // 0, 1), and normalising (0, 0, 1, 1) restores it. A w of zero, a half turn, is replaced
        // to keep the division finite.
        const float w = q.w == 0.0f ? kZeroW : q.w;
        values = Float4(q.x / w, q.y / w, q.z / w, 0.0f);
        return;
    }
    values = RotationToAxesValues(skeleton.m_AxesArray[uint32_t(axes)], q);
}

void AxesValuesToRotation(const Skeleton& skeleton, SkeletonPose& local, const float4& values, int32_t node)
{
    const int32_t axes = skeleton.m_Node[uint32_t(node)].m_AxesId;
    xform& x = local.m_X[uint32_t(node)];
    if (axes == -1)
    {
        x.q = Normalize(Float4(values.x, values.y, values.z, 1.0f));
        return;
    }
    x.q = AxesValuesToRotation(skeleton.m_AxesArray[uint32_t(axes)], values);
}
}
