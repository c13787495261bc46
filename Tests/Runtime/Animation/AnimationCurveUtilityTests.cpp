/*
 * Tests the helpers that cut, extend and merge curves. Most cutting cases share a symmetric hill
 * with flat tangents, whose midpoint values and slopes are easy to derive by hand. The merging
 * cases build a vector curve one component at a time and flip quaternion signs so that
 * neighbouring keys agree. Results are compared exactly, and a refused cut must leave its output
 * curve alone.
 */
#include <gtest/gtest.h>

#include <limits>
#include "Runtime/Animation/AnimationCurveUtility.h"

namespace
{
    const float kInf = std::numeric_limits<float>::infinity();

    Keyframe Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
    {
        Keyframe key(time, value);
        key.inSlope = inSlope;
        key.outSlope = outSlope;
        return key;
    }

    // With flat tangents each half is a smoothstep: at its middle the value is 0.5 and the slope
    // 1.5, rising before the peak at 1 and falling after it.
    AnimationCurve Hill()
    {
        AnimationCurve curve;
        curve.AddKey(Key(0, 0));
        curve.AddKey(Key(1, 1));
        curve.AddKey(Key(2, 0));
        return curve;
    }
}

TEST(CurveCutting, ExtractRangeInterpolatesTheEndsAndShiftsTheKeys)
{
    AnimationCurve out;
    // Both ends fall between keys, so a key is made at each from the value and slope there. The
    // start is then subtracted from the times, which moves the peak from 1 to 0.5.
    ASSERT_TRUE(ExtractRange(Hill(), out, 0.5f, 1.5f));
    ASSERT_EQ(3, out.GetKeyCount());
    EXPECT_EQ(0.0f, out.GetKey(0).time);
    EXPECT_EQ(0.5f, out.GetKey(0).value);
    EXPECT_EQ(1.5f, out.GetKey(0).outSlope);
    EXPECT_EQ(0.5f, out.GetKey(1).time);
    EXPECT_EQ(1.0f, out.GetKey(1).value);
    EXPECT_EQ(1.0f, out.GetKey(2).time);
    EXPECT_EQ(0.5f, out.GetKey(2).value);
    EXPECT_EQ(-1.5f, out.GetKey(2).inSlope);
}

TEST(CurveCutting, ExtractRangeUsesAKeyWithinAThousandth)
{
    AnimationCurve out;
    ASSERT_TRUE(ExtractRange(Hill(), out, 0.9995f, 2.0f));
    ASSERT_EQ(2, out.GetKeyCount());
    // The start lies 0.0005 before the key at 1, so that key is used as it is. It keeps its own
    // distance from the requested start, and the result therefore does not begin at exactly 0.
    EXPECT_EQ(1.0f - 0.9995f, out.GetKey(0).time);
    EXPECT_EQ(1.0f, out.GetKey(0).value);
    EXPECT_EQ(2.0f - 0.9995f, out.GetKey(1).time);
}

TEST(CurveCutting, ExtractRangeRefusesShortRangesAndOneKeyCurves)
{
    AnimationCurve out;
    // A marker key: it must still be there after the three refusals, which shows that the output
    // is not touched before a range is accepted.
    out.AddKey(Key(4, 4));
    EXPECT_FALSE(ExtractRange(Hill(), out, 0.5f, 0.5009f));
    EXPECT_FALSE(ExtractRange(Hill(), out, 5.0f, 9.0f));  // both ends clamp onto the last key
    AnimationCurve single;
    single.AddKey(Key(0, 1));
    EXPECT_FALSE(ExtractRange(single, out, 0.0f, 1.0f));
    ASSERT_EQ(1, out.GetKeyCount());
    EXPECT_EQ(4.0f, out.GetKey(0).time);
}

TEST(CurveCutting, KeyAtTimeOfAStepHoldsTheLeftValue)
{
    const Keyframe k = KeyAtTime(Key(0, 3, 0, kInf), Key(1, 7), 0.25f);
    EXPECT_EQ(0.25f, k.time);
    EXPECT_EQ(3.0f, k.value);
    // Both slopes are infinite, so a step split at this key stays a step on either side of it.
    EXPECT_EQ(kInf, k.inSlope);
    EXPECT_EQ(kInf, k.outSlope);
    // Outside the segment: the nearer end, flat.
    const Keyframe before = KeyAtTime(Key(0, 3, 1, 1), Key(1, 7), -0.5f);
    EXPECT_EQ(3.0f, before.value);
    EXPECT_EQ(0.0f, before.outSlope);
    const Keyframe after = KeyAtTime(Key(0, 3, 1, 1), Key(1, 7), 1.5f);
    EXPECT_EQ(7.0f, after.value);
}

TEST(CurveCutting, FindNearestKeyTiesGoToTheEarlierKey)
{
    // 0.5 is equally far from the keys at 0 and 1, and the lower index wins; 0.6 is already nearer
    // to 1. Times outside the keys give the end keys.
    const AnimationCurve curve = Hill();
    EXPECT_EQ(0, FindNearestKey(curve, 0.5f));
    EXPECT_EQ(1, FindNearestKey(curve, 0.6f));
    EXPECT_EQ(2, FindNearestKey(curve, 7.0f));
    EXPECT_EQ(0, FindNearestKey(curve, -1.0f));
}

TEST(CurveCutting, LoopFrameRepeatsTheFirstKey)
{
    AnimationCurve curve = Hill();
    // Makes the first value differ from the last key's 0, so the check below can tell which of the
    // two was copied.
    curve.GetKey(0).value = 0.25f;
    AddLoopFrame(curve, 2.0f + 1.0f / 30.0f);
    ASSERT_EQ(4, curve.GetKeyCount());
    EXPECT_EQ(2.0f + 1.0f / 30.0f, curve.GetKey(3).time);
    EXPECT_EQ(0.25f, curve.GetKey(3).value);
    // The seam: the first key is smoothed against the second-to-last key, cyclically.
    EXPECT_EQ(curve.GetKey(0).inSlope, curve.GetKey(0).outSlope);
}

TEST(CurveCutting, LoopFrameOfARotationStaysOnTheHemisphere)
{
    AnimationCurveQuat curve;
    curve.AddKey(KeyframeTpl<Quaternionf>(0, Quaternionf(0, 0, 0, 1)));
    // A quaternion and its negative are the same rotation. The added key takes the first key's
    // rotation with the sign of the key before it, w = -1, so that the blend between them does not
    // swing through zero.
    curve.AddKey(KeyframeTpl<Quaternionf>(1, Quaternionf(0, 0, 0, -1)));
    AddLoopFrame(curve, 2.0f);
    ASSERT_EQ(3, curve.GetKeyCount());
    EXPECT_EQ(-1.0f, curve.GetKey(2).value.w);
}

TEST(CurveMerging, ComponentsMergeIntoAVectorCurve)
{
    AnimationCurve x;
    x.AddKey(Key(0, 1, 2, 3));
    x.AddKey(Key(1, 4));
    x.SetPostWrapMode(2);
    AnimationCurveVec3 vec;
    // Merging into an empty curve creates the keys from x and leaves the other components at 0.
    MergeCurveComponent(x, 0, vec);
    ASSERT_EQ(2, vec.GetKeyCount());
    EXPECT_EQ(Vector3f(1, 0, 0), vec.GetKey(0).value);
    EXPECT_EQ(Vector3f(2, 0, 0), vec.GetKey(0).inSlope);
    EXPECT_EQ(Vector3f(3, 0, 0), vec.GetKey(0).outSlope);
    EXPECT_EQ(kInternalRepeat, vec.m_PostInfinity);

    AnimationCurve y;
    y.AddKey(Key(0.5f, 9));
    y.AddKey(Key(1, 7));
    // The key times are united: 0 and 1 from x with 0.5 and 1 from y give three keys, the shared
    // time 1 appearing once.
    MergeCurveComponent(y, 1, vec);
    ASSERT_EQ(3, vec.GetKeyCount());
    EXPECT_EQ(0.5f, vec.GetKey(1).time);
    EXPECT_EQ(9.0f, vec.GetKey(1).value.y);
    EXPECT_EQ(7.0f, vec.GetKey(2).value.y);
    // Before its first key the y curve holds its first value; x keeps its own shape.
    EXPECT_EQ(9.0f, vec.GetKey(0).value.y);
    EXPECT_EQ(1.0f, vec.GetKey(0).value.x);
    EXPECT_EQ(kInternalRepeat, vec.m_PostInfinity);  // only component 0 takes the wrap codes
}

TEST(CurveMerging, QuaternionContinuityComparesTheFirstKeyWithTheLast)
{
    AnimationCurveQuat curve;
    const Quaternionf q(0.0f, 0.6f, 0.0f, 0.8f);
    curve.AddKey(KeyframeTpl<Quaternionf>(0, q));
    curve.AddKey(KeyframeTpl<Quaternionf>(1, -q));
    curve.AddKey(KeyframeTpl<Quaternionf>(2, q));
    // The last key is q, so the first stays. The second points the opposite way and is negated,
    // after which all three are equal and the slopes vanish.
    EnsureQuaternionContinuity(curve);
    EXPECT_EQ(q, curve.GetKey(0).value);
    EXPECT_EQ(q, curve.GetKey(1).value);
    EXPECT_EQ(q, curve.GetKey(2).value);
    EXPECT_EQ(0.0f, curve.GetKey(1).inSlope.w);

    AnimationCurveQuat flipped;
    flipped.AddKey(KeyframeTpl<Quaternionf>(0, q));
    flipped.AddKey(KeyframeTpl<Quaternionf>(1, -q));
    EnsureQuaternionContinuity(flipped);
    EXPECT_EQ(-q, flipped.GetKey(0).value);  // the reference is the last key
}
