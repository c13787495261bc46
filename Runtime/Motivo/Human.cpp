/*
 * Converts between a human pose, held as a flat array of joint values, and a skeleton pose. In one
 * direction the values of each mapped bone become a local rotation, after those of missing
 * optional bones have been folded into a neighbour. In the other, the joint positions of a global
 * pose give the body's mass centre and orientation.
 */
#include "Runtime/Motivo/Human.h"

namespace motivo
{
namespace
{
    // One row per bone: the indices into m_DoFArray of its z, y and x values, in that order, with
    // -1 for an axis it lacks. Each index from 0 to 51 appears once.
    const int32_t kHumanDoF[kHumanBoneCount][3] = {
        { -1, -1, -1 }, { 18, 19, 20 }, { 26, 27, 28 }, { 21, -1, 22 }, { 29, -1, 30 }, { 23, 24, -1 },
        { 31, 32, -1 }, { 0, 1, 2 }, { 3, 4, 5 }, { 6, 7, 8 }, { 9, 10, 11 }, { 34, 35, -1 },
        { 43, 44, -1 }, { 36, 37, 38 }, { 45, 46, 47 }, { 39, -1, 40 }, { 48, -1, 49 }, { 41, 42, -1 },
        { 50, 51, -1 }, { 25, -1, -1 }, { 33, -1, -1 }, { 12, 13, -1 }, { 14, 15, -1 }, { 16, 17, -1 }
    };

    // The bone must be mapped: T turns the index into unsigned without a check, so -1 would read
    // far outside the pose.
    bool Has(const HumanConstant& human, int bone) { return human.m_HumanBoneIndex[bone] != -1; }
    float4 T(const HumanConstant& human, const SkeletonPose& global, int bone)
    {
        return global.m_X[uint32_t(human.m_HumanBoneIndex[bone])].t;
    }
    // The length takes in w, so the input needs w at 0; a zero vector gives NaN.
    float4 Normalize3(const float4& v) { return v * RSqrt(Dot4(v, v)); }
}

const int32_t (*GetHumanDoFTable())[3]
{
    return kHumanDoF;
}

// Run this before the bones are set, since SetBoneFromDoF skips a missing bone and its values
// would be lost. It changes pose in place and zeroes what it moved, so a second call adds nothing.
void FoldMissingBoneDoF(const HumanConstant& human, HumanPose& pose)
{
    float* v = pose.m_DoFArray;
    if (!Has(human, kNeck))
    {
        v[9] += v[6], v[10] += v[7], v[11] += v[8];
        v[6] = v[7] = v[8] = 0.0f;
    }
    if (!Has(human, kChest))
    {
        v[0] += v[3], v[1] += v[4], v[2] += v[5];
        v[3] = v[4] = v[5] = 0.0f;
    }
    if (!Has(human, kLeftShoulder))
    {
        // Only a share of the shoulder's values goes to the upper arm: 0.4 in v[34] adds 0.06 to
        // v[36].
        v[36] += 0.15f * v[34], v[37] += 0.28125f * v[35];
        v[34] = v[35] = 0.0f;
    }
    if (!Has(human, kRightShoulder))
    {
        v[45] += 0.15f * v[43], v[46] += 0.28125f * v[44];
        v[43] = v[44] = 0.0f;
    }
}

void SetBoneFromDoF(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local, int bone)
{
    const int32_t node = human.m_HumanBoneIndex[bone];
    if (node == -1)
        return;
    const int32_t* row = kHumanDoF[bone];
    auto value = [&](int32_t index) { return index == -1 ? 0.0f : pose.m_DoFArray[index]; };
    // The row is read backwards because it stores z first: bone 3, { 21, -1, 22 }, passes x =
    // v[22], y = 0, z = v[21].
    AxesValuesToRotation(*human.m_Skeleton.Get(), local, Float4(value(row[2]), value(row[1]), value(row[0]), 0.0f), node);
}

void SetHandFromDoF(const Hand& hand, const Skeleton& skeleton, const HandPose& pose, SkeletonPose& local)
{
    for (int f = 0; f < 5; ++f)
        for (int k = 0; k < 3; ++k)
        {
            const int32_t node = hand.m_HandBoneIndex[3 * f + k];
            if (node == -1)
                continue;
            // Each finger has four values for three bones: the first bone takes two, the others
            // one each. Finger 2 uses values 8 (z) and 9 (y) for its first bone, then 10 and 11.
            const float y = k == 0 ? pose.m_DoFArray[4 * f + 1] : 0.0f;
            const float z = pose.m_DoFArray[k == 0 ? 4 * f : 4 * f + 1 + k];
            AxesValuesToRotation(skeleton, local, Float4(0.0f, y, z, 0.0f), node);
        }
}

void SetSkeletonFromHumanPose(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local)
{
    // Bone 0 is left out: its row holds no values, as the body transform places it.
    for (int bone = 1; bone < kHumanBoneCount; ++bone)
        SetBoneFromDoF(human, pose, local, bone);
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    if (human.m_HasLeftHand)
        SetHandFromDoF(*human.m_LeftHand.Get(), skeleton, pose.m_LeftHandPose, local);
    if (human.m_HasRightHand)
        SetHandFromDoF(*human.m_RightHand.Get(), skeleton, pose.m_RightHandPose, local);
}

// The point where a part's mass is taken to sit, mostly midway to the next joint. Only the chest,
// neck and shoulders are tested for; the other joints named here must be mapped.
float4 BodyPartPosition(const HumanConstant& human, const SkeletonPose& global, int part)
{
    auto t = [&](int bone) { return T(human, global, bone); };
    switch (part)
    {
        case 0: return (t(1) + t(2) + t(7)) * (1.0f / 3.0f);
        case 1: return (t(1) + t(3)) * 0.5f;
        case 2: return (t(2) + t(4)) * 0.5f;
        case 3: return (t(3) + t(5)) * 0.5f;
        case 4: return (t(4) + t(6)) * 0.5f;
        // The weights add up to 1: with t(7) at height 1 and both upper arms at 1.4, the point is
        // at 1.36.
        case 7: return Has(human, kChest) ? (t(7) + t(8)) * 0.5f : t(7) * 0.1f + (t(13) + t(14)) * 0.45f;
        case 8:
            if (Has(human, kNeck) && Has(human, kLeftShoulder) && Has(human, kRightShoulder))
                return (t(8) + t(9) + t(11) + t(12)) * 0.25f;
            return (t(8) + t(13) + t(14)) * (1.0f / 3.0f);
        case 9: return (t(9) + t(10)) * 0.5f;
        case 11: return (t(11) + t(13)) * 0.5f;
        case 12: return (t(12) + t(14)) * 0.5f;
        case 13: return (t(13) + t(15)) * 0.5f;
        case 14: return (t(14) + t(16)) * 0.5f;
        case 15: return (t(15) + t(17)) * 0.5f;
        case 16: return (t(16) + t(18)) * 0.5f;
        default: return t(part);
    }
}

float4 BodyRotation(const HumanConstant& human, const SkeletonPose& global)
{
    const float4 t1 = T(human, global, 1), t2 = T(human, global, 2), t13 = T(human, global, 13), t14 = T(human, global, 14);
    const float4 hips = (t1 + t2) * 0.5f;
    const float4 shoulders = (t13 + t14) * 0.5f;
    float4 x = Normalize3((t2 - t1) + (t14 - t13));
    const float4 y = Normalize3(shoulders - hips);
    const float4 z = Cross(x, y);
    // Makes x perpendicular to y, so the hips-to-shoulders direction is kept and the sideways one
    // gives way.
    x = Cross(y, z);
    float4 q;
    // Each branch picks the component whose 1 + ... sum is at least 1, so Normalize never gets a
    // near-zero quaternion. For a half turn about x (y.y = z.z = -1) the first form would give w =
    // 0, while the second gives 4 in x.
    if (x.x >= 0.0f && y.y + z.z >= 0.0f)
        q = Float4(y.z - z.y, z.x - x.z, x.y - y.x, 1.0f + x.x + y.y + z.z);
    else if (x.x >= 0.0f)
        q = Float4(1.0f + x.x - y.y - z.z, x.y + y.x, x.z + z.x, y.z - z.y);
    else if (y.y - z.z >= 0.0f)
        q = Float4(x.y + y.x, 1.0f - x.x + y.y - z.z, y.z + z.y, z.x - x.z);
    else
        q = Float4(x.z + z.x, y.z + z.y, 1.0f - x.x - y.y + z.z, x.y - y.x);
    q = Normalize(q);
    // Measured against m_RootX: a body frame equal to m_RootX.q gives the identity.
    return Normalize(QuatMul(q, Conj(human.m_RootX.q)));
}

void ComputeBodyTransform(xform& body, const HumanConstant& human, const SkeletonPose& global)
{
    float mass = 0.0f;
    float4 sum = Float4(0, 0, 0, 0);
    for (int part = 0; part < kHumanBoneCount; ++part)
        if (Has(human, part))
        {
            mass += human.m_HumanBoneMass[part];
            sum = sum + BodyPartPosition(human, global, part) * human.m_HumanBoneMass[part];
        }
    // Dividing by the mass summed over mapped bones keeps this a true average when some are
    // missing; that sum must not be 0.
    body.t = sum * (1.0f / mass);
    body.q = BodyRotation(human, global);
    body.s = Float4(1, 1, 1, 1);
}
}
