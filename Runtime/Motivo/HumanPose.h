#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Motivo/Float4.h"

// The humanoid pose in muscle space: a root transform, four goals, a look-at target, two
// hands and 52 body values. Plain value records; nothing here allocates or fails.
namespace motivo
{
    struct alignas(16) HumanGoal
    {
        xform m_X;
        float m_WeightT;
        float m_WeightR;
    };
    struct HandPose
    {
        enum { kDoFCount = 20 };
        xform m_GrabX;
        float m_DoFArray[kDoFCount];
        float m_Override, m_CloseOpen, m_InOut, m_Grab;
    };
    struct HumanPose
    {
        enum { kGoalCount = 4, kDoFCount = 52 };
        xform m_RootX;
        float4 m_LookAtPosition;
        float4 m_LookAtWeight;
        HumanGoal m_GoalArray[kGoalCount];
        HandPose m_LeftHandPose;
        HandPose m_RightHandPose;
        float m_DoFArray[kDoFCount];
    };
    static_assert(sizeof(HumanGoal) == 64 && offsetof(HumanGoal, m_WeightT) == 48 && offsetof(HumanGoal, m_WeightR) == 52, "goal layout");
    static_assert(sizeof(HandPose) == 144 && alignof(HandPose) == 16 && offsetof(HandPose, m_DoFArray) == 48 &&
                  offsetof(HandPose, m_Override) == 128 && offsetof(HandPose, m_Grab) == 140, "hand pose layout");
    static_assert(sizeof(HumanPose) == 832 && alignof(HumanPose) == 16 && offsetof(HumanPose, m_LookAtPosition) == 48 &&
                  offsetof(HumanPose, m_LookAtWeight) == 64 && offsetof(HumanPose, m_GoalArray) == 80 &&
                  offsetof(HumanPose, m_LeftHandPose) == 336 && offsetof(HumanPose, m_RightHandPose) == 480 &&
                  offsetof(HumanPose, m_DoFArray) == 624, "human pose layout");

    // 59 bits: 0 root, 1 to 52 body values, 53 to 56 goals, 57 left hand, 58 right hand.
    struct HumanPoseMask
    {
        uint32_t m_Words[2];
        bool Test(int bit) const { return (m_Words[bit >> 5] >> (bit & 31)) & 1u; }
        bool IsFull() const { return m_Words[0] == 0xFFFFFFFFu && (m_Words[1] & 0x7FFFFFFu) == 0x7FFFFFFu; }
        static HumanPoseMask Full() { HumanPoseMask m; m.m_Words[0] = 0xFFFFFFFFu; m.m_Words[1] = 0x7FFFFFFu; return m; }
    };
    enum
    {
        kMaskRootBit = 0,
        kMaskDoFFirstBit = 1,
        kMaskGoalFirstBit = 53,
        kMaskLeftHandBit = 57,
        kMaskRightHandBit = 58
    };

    void InitHandPose(HandPose& hand);
    void InitHumanPose(HumanPose& pose);
    void CopyHandDoF(const HandPose& source, HandPose& destination);
    void ClearHumanPoseDoF(HumanPose& pose);
    void CopyHumanPose(HumanPose& destination, const HumanPose& source, bool valuesOnly);
    void CopyHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask);
    bool HumanPoseMaskHasLegs(const HumanPoseMask& mask);
    float4 GetGoalAxisRotation(int goal);

    // Arithmetic: every element of the result depends only on the same element of the
    // inputs, so the result may be one of them.
    void ComposeHumanPoses(HumanPose& result, const HumanPose& a, const HumanPose& b);
    void DiffHumanPoses(HumanPose& result, const HumanPose& a, const HumanPose& b);
    void WeightHumanPose(HumanPose& result, const HumanPose& a, float weight);
    void MirrorHumanPose(HumanPose& pose);

    void BlendHumanPoses(HumanPose& result, const HumanPose* const* poses, const float* weights, uint32_t count);
    void BlendHumanLayerOverride(HumanPose& pose, const HumanPose& layer, float weight, const HumanPoseMask& mask);
    void BlendHumanLayerAdditive(HumanPose& pose, const HumanPose& layer, float weight, const HumanPoseMask& mask);

    // Shared transform rules of the human kernels.
    // weight(X, w): t·w, the vector part of q scaled by w then normalised, sign(s)·|s|^w.
    xform WeightXForm(const xform& x, float w);
    inline float4 SignedPow(const float4& s, float w) { return SignOf(s) * Pow(Abs(s), w); }
}
