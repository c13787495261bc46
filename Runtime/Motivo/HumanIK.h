#pragma once

#include "Runtime/Motivo/Human.h"

// From muscle space to the avatar's skeleton and onto its goals: limb solvers, twist
// transfer, the human-to-skeleton conversion, look-at and the IK pass. Nothing allocates;
// where a degenerate limb or target leaves an axis or an arc without length, the rotation
// from before that step is kept, so no non-finite value reaches the local pose.
namespace motivo
{
    void AlignBoneAxis(const Skeleton& skeleton, const float4& reference, float4& rotation, int32_t node);
    void StretchLimb(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float4& target, const float4& stretch,
                     SkeletonPose& local, SkeletonPose& global);
    void SolveTwoBoneIK(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float4& target, float weight,
                        SkeletonPose& local, SkeletonPose& global);

    void TransferBoneTwist(const HumanConstant& human, SkeletonPose& local, SkeletonPose& scratch, int boneA, int boneB);
    void ShareBoneTwist(const HumanConstant& human, SkeletonPose& local, SkeletonPose& scratch, int boneA, int boneB, const float4& weight);

    // b may be null.
    void BuildSkeletonFromHumanPose(const HumanConstant& human, const HumanPose& a, const HumanPose* b, const xform& avatarX,
                                    HumanPose& c, SkeletonPose& local, SkeletonPose& global);
    void SpreadLimbTwist(const HumanConstant& human, SkeletonPose& local, SkeletonPose& scratch);

    float4 AimBoneRotation(const xform& bone, const float4& origin, const float4& frame, const float4& axis, const float4& target, const float4& weight);
    void ApplyHumanLookAt(const HumanConstant& human, const float4& weights, float4& target, SkeletonPose& local, SkeletonPose& global);
    void SetGoalBoneRotation(const HumanConstant& human, const float4& rotation, int goal, SkeletonPose& local, SkeletonPose& global, SkeletonPose& scratch);
    void ApplyHumanIK(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global, SkeletonPose& scratch);
}
