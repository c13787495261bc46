#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Motivo/HumanPose.h"
#include "Runtime/Motivo/OffsetPtr.h"
#include "Runtime/Motivo/Skeleton.h"

// The avatar's human description and the mappings between muscle space and its skeleton.
namespace motivo
{
    enum HumanBone
    {
        kHips = 0,
        kLeftUpperLeg, kRightUpperLeg, kLeftLowerLeg, kRightLowerLeg, kLeftFoot, kRightFoot,
        kSpine, kChest, kNeck, kHead,
        kLeftShoulder, kRightShoulder, kLeftUpperArm, kRightUpperArm, kLeftLowerArm, kRightLowerArm,
        kLeftHand, kRightHand, kLeftToes, kRightToes, kLeftEye, kRightEye, kJaw,
        kHumanBoneCount
    };
    enum { kHandBoneCount = 15 };

    // A hand: the skeleton nodes of its finger bones, finger f phalanx k at 3f + k.
    struct Hand
    {
        int32_t m_HandBoneIndex[kHandBoneCount];
    };

    struct alignas(16) HumanConstant
    {
        xform m_RootX;
        OffsetPtr<Skeleton> m_Skeleton;
        OffsetPtr<SkeletonPose> m_SkeletonPose;
        OffsetPtr<Hand> m_LeftHand;
        OffsetPtr<Hand> m_RightHand;
        int32_t m_HumanBoneIndex[kHumanBoneCount];
        float m_HumanBoneMass[kHumanBoneCount];
        float m_Scale;
        float m_UpperArmTwist;
        float m_LowerArmTwist;
        float m_UpperLegTwist;
        float m_LowerLegTwist;
        float m_ArmStretch;
        float m_LegStretch;
        bool m_HasLeftHand;
        bool m_HasRightHand;
    };

    // The three body-value indices (a0, a1, a2) of each human bone; -1 for none.
    const int32_t (*GetHumanDoFTable())[3];

    void FoldMissingBoneDoF(const HumanConstant& human, HumanPose& pose);
    void SetBoneFromDoF(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local, int bone);
    void SetHandFromDoF(const Hand& hand, const Skeleton& skeleton, const HandPose& pose, SkeletonPose& local);
    void SetSkeletonFromHumanPose(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local);
    float4 BodyPartPosition(const HumanConstant& human, const SkeletonPose& global, int part);
    float4 BodyRotation(const HumanConstant& human, const SkeletonPose& global);
    void ComputeBodyTransform(xform& body, const HumanConstant& human, const SkeletonPose& global);
}
