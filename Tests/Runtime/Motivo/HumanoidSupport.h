#pragma once

#include <vector>
#include "Runtime/Motivo/HumanIK.h"
#include "Tests/Runtime/Motivo/MotivoTestSupport.h"

inline motivo::float4 AboutZ(float radians) { return AxisAngle(0, 0, 1, radians); }
inline motivo::float4 AboutY(float radians) { return AxisAngle(0, 1, 0, radians); }

namespace motivo
{
// A humanoid in T-pose (y up, its left towards -x): the human bones 0 to 7, 10 and 13 to
// 18, each with bone axes along its length (pre = post, so zero values give the T-pose),
// limits of one radian either way, unit masses and twist weights of 0.5.
struct Humanoid
{
    memory::MotivoAllocator heap{kMemAnimation};
    Skeleton* skeleton;
    SkeletonPose* reference;
    HumanConstant* human = memory::AllocateRecord<HumanConstant>(heap, 16);
    SkeletonPose* local;
    SkeletonPose* global;
    SkeletonPose* scratch;

    Humanoid()
    {
        struct Bone { int32_t parent; float x, y, z; float4 frame; int human; };
        const float4 down = AboutZ(-1.5707964f), up = AboutZ(1.5707964f), left = AboutY(3.1415927f), right = Float4(0, 0, 0, 1);
        const Bone bones[] = {
            { -1, 0, 0, 0, right, -1 },
            { 0, 0, 1.0f, 0, up, kHips },
            { 1, -0.1f, -0.05f, 0, down, kLeftUpperLeg }, { 2, 0, -0.45f, 0, down, kLeftLowerLeg }, { 3, 0, -0.45f, 0, down, kLeftFoot },
            { 1, 0.1f, -0.05f, 0, down, kRightUpperLeg }, { 5, 0, -0.45f, 0, down, kRightLowerLeg }, { 6, 0, -0.45f, 0, down, kRightFoot },
            { 1, 0, 0.1f, 0, up, kSpine }, { 8, 0, 0.5f, 0, up, kHead },
            { 8, -0.2f, 0.35f, 0, left, kLeftUpperArm }, { 10, -0.3f, 0, 0, left, kLeftLowerArm }, { 11, -0.25f, 0, 0, left, kLeftHand },
            { 8, 0.2f, 0.35f, 0, right, kRightUpperArm }, { 13, 0.3f, 0, 0, right, kRightLowerArm }, { 14, 0.25f, 0, 0, right, kRightHand },
        };
        const uint32_t n = sizeof(bones) / sizeof(bones[0]);
        std::vector<int32_t> parents, axesIds;
        std::vector<BoneAxes> axes;
        for (uint32_t i = 0; i < n; ++i)
        {
            parents.push_back(bones[i].parent);
            axesIds.push_back(i == 0 ? -1 : int32_t(axes.size()));
            if (i != 0)
            {
                BoneAxes a = MakeAxes(1, 1.0f, bones[i].frame, bones[i].frame);
                a.m_Length = bones[i].human == kLeftFoot || bones[i].human == kRightFoot ? 0.1f : 0.3f;
                axes.push_back(a);
            }
        }
        skeleton = MakeSkeleton(heap, parents, axes, axesIds);
        reference = CreateSkeletonPose(*skeleton, heap);
        human->m_RootX = IdentityXForm();
        for (int b = 0; b < kHumanBoneCount; ++b)
        {
            human->m_HumanBoneIndex[b] = -1;
            human->m_HumanBoneMass[b] = 1.0f;
        }
        for (uint32_t i = 0; i < n; ++i)
        {
            reference->m_X[i].t = Float4(bones[i].x, bones[i].y, bones[i].z, 0);
            if (bones[i].human >= 0)
                human->m_HumanBoneIndex[bones[i].human] = int32_t(i);
        }
        human->m_Skeleton.Set(skeleton);
        human->m_SkeletonPose.Set(reference);
        human->m_Scale = 1.0f;
        human->m_UpperArmTwist = human->m_LowerArmTwist = human->m_UpperLegTwist = human->m_LowerLegTwist = 0.5f;
        human->m_ArmStretch = human->m_LegStretch = 0.0f;
        local = CreateSkeletonPose(*skeleton, heap);
        global = CreateSkeletonPose(*skeleton, heap);
        scratch = CreateSkeletonPose(*skeleton, heap);
    }
    int32_t Node(int bone) const { return human->m_HumanBoneIndex[bone]; }
    // Retargets a pose with bent knees and elbows and some twist, and the globals from it.
    void Pose(HumanPose& c, float knees = 0.3f)
    {
        HumanPose a;
        InitHumanPose(a);
        a.m_DoFArray[21] = a.m_DoFArray[29] = knees;           // knees bend
        a.m_DoFArray[22] = 0.4f, a.m_DoFArray[30] = -0.3f;     // lower legs twist
        a.m_DoFArray[20] = 0.2f, a.m_DoFArray[28] = -0.1f;     // upper legs twist
        a.m_DoFArray[39] = a.m_DoFArray[48] = 0.4f;            // elbows bend
        a.m_DoFArray[40] = 0.5f, a.m_DoFArray[49] = -0.4f;     // lower arms twist
        a.m_DoFArray[38] = 0.3f, a.m_DoFArray[47] = 0.2f;      // upper arms twist
        a.m_DoFArray[42] = 0.2f, a.m_DoFArray[23] = 0.1f;      // a hand and a foot
        InitHumanPose(c);
        BuildSkeletonFromHumanPose(*human, a, nullptr, IdentityXForm(), c, *local, *global);
        ComputeGlobalPose(*skeleton, *local, *global);
    }
};
}
