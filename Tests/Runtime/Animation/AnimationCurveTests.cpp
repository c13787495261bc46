/*
 * Checks keyframe curves: wrapping of time, cached and uncached evaluation, key edits, tangents
 * and segment search, then the vector and quaternion forms. The helpers build curves from literal
 * keys with raw internal wrap codes, and most float results are compared by bit pattern, because a
 * warm cache must answer exactly as a cold one. Evaluate and EvaluateClamp each fill their own
 * cache in the curve, so a call can affect the next one on the same object. Tests that need a cold
 * result therefore take a fresh copy or build a new curve, while those about hits and invalidation
 * reuse one object on purpose.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include "Runtime/Animation/AnimationCurve.h"

namespace
{
    const float kInf = std::numeric_limits<float>::infinity();

    // Copies the representation with memcpy, which avoids the undefined behaviour of a pointer
    // cast. Comparing bits is stricter than ==: 0.0f and -0.0f differ, while a NaN equals an
    // identical NaN.
    uint32_t Bits(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    }
// The streamed text is built only on failure, and it then evaluates both arguments a second time.
// An Evaluate call passed here can thus touch the curve's cache again, after the comparison is
// already made.
#define EXPECT_BITS(expected, actual) EXPECT_EQ(Bits(expected), Bits(actual)) << "expected " << (expected) << " got " << (actual)

    Keyframe Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
    {
        Keyframe key(time, value);
        key.inSlope = inSlope;
        key.outSlope = outSlope;
        return key;
    }

    // Stores the wrap codes straight into the fields, without the conversion that SetPreWrapMode
    // and SetPostWrapMode apply. This is how a test can use a code such as 7 that the setters
    // would not store.
    AnimationCurve Curve(std::initializer_list<Keyframe> keys, int pre = kInternalClamp, int post = kInternalClamp)
    {
        AnimationCurve curve;
        curve.Assign(keys.begin(), keys.end());
        curve.m_PreInfinity = pre;
        curve.m_PostInfinity = post;
        return curve;
    }

    // Slope 1 through (0,0) and (1,1) makes the value equal the time between the keys, so an
    // expected value is simply the wrapped time.
    AnimationCurve Ramp(int pre, int post)
    {
        return Curve({Key(0, 0, 1, 1), Key(1, 1, 1, 1)}, pre, post);
    }
}

TEST(AnimationCurve, NewCurveClampsBothWaysWithInvalidCaches)
{
    AnimationCurve curve;
    EXPECT_EQ(kInternalClamp, curve.m_PreInfinity);
    EXPECT_EQ(kInternalClamp, curve.m_PostInfinity);
    // A start time of infinity marks a cache as empty: no finite time reaches it, so the first
    // lookup has to compute a segment.
    EXPECT_EQ(0, curve.evaluationCache.index);
    EXPECT_BITS(kInf, curve.evaluationCache.time);
    EXPECT_BITS(kInf, curve.clampCache.time);
    // With no keys the range is inverted, its start above its end, which tells it apart from any
    // real range.
    EXPECT_EQ(kInf, curve.GetRange().first);
    EXPECT_EQ(-kInf, curve.GetRange().second);
}

TEST(AnimationCurve, EmptyAndOneKeyCurvesUnderEveryWrapCode)
{
    // As the ramp cases below show, 0 is ping-pong, 1 repeat and 2 clamp; 7 is an unknown code.
    // With fewer than two keys there is no span to wrap in, so the code must not matter.
    for (int code : {0, 1, 2, 7})
    {
        AnimationCurve empty = Curve({}, code, code);
        AnimationCurve single = Curve({Key(0.5f, 3.25f, 2, 2)}, code, code);
        for (float t : {-10.0f, 0.0f, 0.5f, 0.75f, 100.0f})
        {
            EXPECT_BITS(0.0f, empty.Evaluate(t)) << code;
            // A lone key gives its value at all these times; its slope of 2 is not used to
            // extrapolate, not even at 0.75.
            EXPECT_BITS(3.25f, single.Evaluate(t)) << code;
            EXPECT_BITS(3.25f, single.EvaluateClamp(t)) << code;
        }
    }
}

// (pre, post, time, expected): inside and outside the keys for every wrap code.
struct WrapCase
{
    int pre, post;
    float time;
    float expected;
    // The uncached path treats the last key's time as inside the keys.
    float expectedUncached;
};

TEST(AnimationCurve, RampUnderEveryWrapCodeInsideAndOutside)
{
    // On the range 0 to 1, repeat adds or removes whole lengths: -0.75 + 1 = 0.25 and 3.5 - 3 =
    // 0.5. Ping-pong reflects instead: 1.25 gives 2 - 1.25 = 0.75, and 2.25 is a quarter into the
    // third, forward pass.
    const WrapCase cases[] = {
        {2, 2, 0.5f, 0.5f, 0.5f}, {2, 2, -5.0f, 0.0f, 0.0f}, {2, 2, 7.0f, 1.0f, 1.0f}, {2, 2, 1.0f, 1.0f, 1.0f},
        // Repeat maps the last key's time to the first key.
        {1, 1, 1.0f, 0.0f, 1.0f},
        {1, 1, 1.25f, 0.25f, 0.25f}, {1, 1, -0.75f, 0.25f, 0.25f}, {1, 1, 3.5f, 0.5f, 0.5f},
        {0, 0, 1.0f, 1.0f, 1.0f}, {0, 0, 1.25f, 0.75f, 0.75f}, {0, 0, 2.25f, 0.25f, 0.25f}, {0, 0, -0.25f, 0.25f, 0.25f},
        // An unknown code repeats.
        {7, 7, 1.25f, 0.25f, 0.25f},
    };
    for (const WrapCase& c : cases)
    {
        // Two curves per case keep the cached call from influencing the uncached one, and each
        // case starts with an empty cache.
        AnimationCurve cached = Ramp(c.pre, c.post);
        AnimationCurve uncached = Ramp(c.pre, c.post);
        EXPECT_BITS(c.expected, cached.Evaluate(c.time)) << c.pre << " " << c.time;
        EXPECT_BITS(c.expectedUncached, uncached.EvaluateWithoutCache(c.time)) << c.pre << " " << c.time;
    }
}

TEST(AnimationCurve, WrapTimeTable)
{
    // The range starts at 1 rather than 0, so a wrap that forgets to subtract and add back the
    // start would show. Its length is 2, hence 3.5 - 2 = 1.5 below.
    AnimationCurve curve = Curve({Key(1, 0), Key(3, 1)}, kInternalPingPong, kInternalRepeat);
    EXPECT_BITS(2.0f, curve.WrapTime(2.0f));
    EXPECT_BITS(3.0f, curve.WrapTime(3.0f));   // the last key's time is inside
    EXPECT_BITS(1.5f, curve.WrapTime(3.5f));   // repeat after
    EXPECT_BITS(1.5f, curve.WrapTime(0.5f));   // ping-pong before: mirrored
    // Mirroring at 1 gives 3.5, which lies beyond the last key and is mirrored again at 3, giving
    // 2.5.
    EXPECT_BITS(2.5f, curve.WrapTime(-1.5f));
    // WrapTime follows the new codes at once, although they are written without a setter.
    curve.m_PreInfinity = kInternalClamp;
    curve.m_PostInfinity = kInternalClamp;
    EXPECT_BITS(1.0f, curve.WrapTime(-4.0f));
    EXPECT_BITS(3.0f, curve.WrapTime(9.0f));
}

TEST(AnimationCurve, CacheHitsEqualColdEvaluationBitForBit)
{
    const AnimationCurve source = Curve({Key(0, 0, 0, 2), Key(0.4f, 1.5f, -1, -1), Key(1.1f, -0.25f, 3, 0.5f),
                                         Key(1.7f, 2, 0, 0), Key(3, 0.75f, 1, 1)},
                                        kInternalClamp, kInternalClamp);
    // The source is never evaluated through a cache, so each copy of it starts cold. Only this
    // copy carries its cache from one time to the next.
    AnimationCurve warm = source;
    // Forward, backward and jumping sequences move the hint every way; the clamped regions
    // are answered from constant segments.
    const float times[] = {0.05f, 0.1f, 0.39f, 0.41f, 1.2f, 2.9f, 0.2f, 1.69f, 1.71f, 0.0f, 2.999f,
                           0.7f, 1.05f, 0.3f, 2.2f, 1.5f, 0.01f, -4.0f, -3.0f, 3.0f, 8.0f};
    for (float t : times)
    {
        AnimationCurve cold = source;
        EXPECT_BITS(cold.Evaluate(t), warm.Evaluate(t)) << t;
        // A second cold copy, so that the clamped evaluation is not preceded by a general one on
        // the same object.
        AnimationCurve coldClamp = source;
        EXPECT_BITS(coldClamp.EvaluateClamp(t), warm.EvaluateClamp(t)) << t;
        // The cubic form of the cache and the Hermite basis agree to rounding.
        EXPECT_NEAR(source.EvaluateWithoutCache(t), warm.Evaluate(t), 2e-6f) << t;
    }
}

// The cache holds unwrapped times, so a later lookup can be compared with it directly. For 2.1 the
// wrapped time is about 0.1, in the segment from 0 to 0.4, which is kept as roughly 2.0 to 2.4.
TEST(AnimationCurve, RepeatedSegmentsAreShiftedIntoTheCurrentRepetition)
{
    const AnimationCurve source = Curve({Key(0, 0, 0, 2), Key(0.4f, 1.5f, -1, -1), Key(1, 0.75f, 1, 1)},
                                        kInternalRepeat, kInternalRepeat);
    AnimationCurve warm = source;
    for (float t : {2.1f, 2.3f, 2.5f, 2.9f, -0.7f, -0.1f, 5.05f})
    {
        EXPECT_NEAR(source.EvaluateWithoutCache(t), warm.Evaluate(t), 1e-5f) << t;
        // The cached span is half-open: its start belongs to it, its end to the next segment.
        EXPECT_LE(warm.evaluationCache.time, t);
        EXPECT_LT(t, warm.evaluationCache.timeEnd);
    }
}

TEST(AnimationCurve, ClampedRegionsAreAnsweredFromTheCache)
{
    AnimationCurve curve = Ramp(kInternalClamp, kInternalClamp);
    EXPECT_BITS(1.0f, curve.Evaluate(5.0f));
    EXPECT_BITS(1.0f, curve.evaluationCache.time);
    EXPECT_BITS(kInf, curve.evaluationCache.timeEnd);
    EXPECT_BITS(0.0f, curve.Evaluate(-2.0f));
    // The constant segment before the first key starts 1000 before the requested time: -2 - 1000 =
    // -1002. It ends at the first key, where the curve proper begins.
    EXPECT_BITS(-1002.0f, curve.evaluationCache.time);
    EXPECT_BITS(0.0f, curve.evaluationCache.timeEnd);
    // The clamp cache is its own: a general evaluation does not evict it.
    EXPECT_BITS(1.0f, curve.EvaluateClamp(1.5f));
    EXPECT_BITS(0.5f, curve.Evaluate(0.5f));
    EXPECT_BITS(1.0f, curve.clampCache.time);
}

// Both times outside would differ if wrapped: ping-pong turns 1.25 into 0.75, and repeat turns
// -0.75 into 0.25. The clamped evaluation gives the end values 1 and 0.
TEST(AnimationCurve, WrapCodesAreIgnoredByClampedEvaluation)
{
    AnimationCurve curve = Ramp(kInternalRepeat, kInternalPingPong);
    EXPECT_BITS(1.0f, curve.EvaluateClamp(1.25f));
    EXPECT_BITS(1.0f, curve.EvaluateClamp(1.0f));
    EXPECT_BITS(0.0f, curve.EvaluateClamp(-0.75f));
}

// Positive infinity on either side of a segment, the left key's out slope or the right key's in
// slope, holds the left value until the right key.
TEST(AnimationCurve, StepsOnlyForPositiveInfinity)
{
    AnimationCurve step = Curve({Key(0, 2, 0, kInf), Key(1, 5)});
    EXPECT_BITS(2.0f, step.Evaluate(0.99f));
    EXPECT_BITS(2.0f, step.EvaluateWithoutCache(0.5f));
    AnimationCurve inStep = Curve({Key(0, 2), Key(1, 5, kInf, 0)});
    EXPECT_BITS(2.0f, inStep.Evaluate(0.5f));
    AnimationCurve negative = Curve({Key(0, 2, 0, -kInf), Key(1, 5)});
    // Only the absence of a step is checked. The comparison is also false for NaN, so the test
    // does not promise a usable number for a slope of negative infinity.
    EXPECT_FALSE(negative.Evaluate(0.5f) == 2.0f);
}

TEST(AnimationCurve, KeysCloserThanTheSpanFloorStayFinite)
{
    // The first two keys are 0.00005 apart. The times cover both of them, the inside of that tiny
    // segment and the ordinary segment after it; only finiteness is required, not a value.
    AnimationCurve curve = Curve({Key(0, 0, 1, 1), Key(0.00005f, 1, 1, 1), Key(1, 2)});
    for (float t : {0.0f, 0.00001f, 0.00004f, 0.00005f, 0.5f})
    {
        EXPECT_TRUE(std::isfinite(curve.Evaluate(t))) << t;
        EXPECT_TRUE(std::isfinite(curve.EvaluateClamp(t))) << t;
    }
}

TEST(AnimationCurve, AddKeyKeepsOrderAndRefusesEqualTimes)
{
    AnimationCurve curve = Curve({Key(0, 0), Key(2, 2)});
    EXPECT_EQ(-1, curve.AddKey(Key(2, 7)));
    EXPECT_EQ(2, curve.GetKeyCount());
    EXPECT_BITS(2.0f, curve.GetKey(1).value);
    EXPECT_EQ(1, curve.AddKey(Key(1, 9)));
    EXPECT_BITS(1.0f, curve.GetKey(1).time);
    EXPECT_EQ(3, curve.AddKey(Key(5, 1)));
    // The range is half-open: of the times 0, 1, 2, 5 it drops indices 1 and 2, leaving 0 and 5.
    curve.RemoveKeys(1, 3);
    ASSERT_EQ(2, curve.GetKeyCount());
    EXPECT_BITS(5.0f, curve.GetKey(1).time);
}

TEST(AnimationCurve, KeyEditsInvalidateBothCaches)
{
    AnimationCurve curve = Ramp(kInternalClamp, kInternalClamp);
    // Fills both caches first. If AddKey left them valid, the old ramp would answer 0.5 below
    // instead of the new key's 10.
    curve.Evaluate(0.5f);
    curve.EvaluateClamp(0.5f);
    curve.AddKey(Key(0.5f, 10));
    EXPECT_BITS(10.0f, curve.Evaluate(0.5f));
    EXPECT_BITS(10.0f, curve.EvaluateClamp(0.5f));
    curve.SetPostWrapMode(2);
    EXPECT_BITS(kInf, curve.evaluationCache.time);
    EXPECT_BITS(kInf, curve.clampCache.time);
}

TEST(AnimationCurve, MoveKeyNearNeighbourKeepsOldTime)
{
    AnimationCurve curve = Curve({Key(0, 0), Key(1, 1), Key(2, 2), Key(3, 3)});
    // Within 1e-5 of the key at 2: the key stays at its old time 1 with the new value.
    EXPECT_EQ(1, curve.MoveKey(1, Key(1.999995f, 5)));
    EXPECT_BITS(1.0f, curve.GetKey(1).time);
    EXPECT_BITS(5.0f, curve.GetKey(1).value);
    // A plain move lands in order.
    EXPECT_EQ(2, curve.MoveKey(1, Key(2.5f, 6)));
    EXPECT_BITS(2.5f, curve.GetKey(2).time);
    // Exactly onto the first key: refused and removed.
    EXPECT_EQ(-1, curve.MoveKey(2, Key(0, 8)));
    EXPECT_EQ(3, curve.GetKeyCount());
}

TEST(AnimationCurve, SmoothTangentsAndAddKeySmooth)
{
    AnimationCurve curve = Curve({Key(0, 0), Key(1, 1), Key(2, 0)});
    // The secants around the middle key are 1 and -1. Weight 0 averages them to 0, while 1 and -1
    // each pick a single side.
    curve.SmoothTangents(1, 0.0f);
    EXPECT_BITS(0.0f, curve.GetKey(1).inSlope);
    EXPECT_BITS(0.0f, curve.GetKey(1).outSlope);
    // An end key has one neighbour, so its only secant is used: 1 at the start and, further down,
    // -1 at the end.
    curve.SmoothTangents(0, 0.0f);
    EXPECT_BITS(1.0f, curve.GetKey(0).outSlope);
    curve.SmoothTangents(1, 1.0f);  // the incoming secant only
    EXPECT_BITS(1.0f, curve.GetKey(1).outSlope);
    curve.SmoothTangents(1, -1.0f);  // the outgoing secant only
    EXPECT_BITS(-1.0f, curve.GetKey(1).inSlope);
    curve.SmoothTangents(2, 0.0f);
    EXPECT_BITS(-1.0f, curve.GetKey(2).inSlope);

    AnimationCurve smooth;
    EXPECT_EQ(0, smooth.AddKeySmooth(1.0f, 4.0f));
    EXPECT_BITS(0.0f, smooth.GetKey(0).inSlope);
    EXPECT_BITS(0.0f, smooth.GetKey(0).outSlope);
    // Adding a key also smooths its neighbour again: (8 - 4) / (3 - 1) = 2 replaces the zero slope
    // the first key had while alone.
    EXPECT_EQ(1, smooth.AddKeySmooth(3.0f, 8.0f));
    EXPECT_BITS(2.0f, smooth.GetKey(0).outSlope);
    EXPECT_BITS(2.0f, smooth.GetKey(1).inSlope);
    EXPECT_EQ(-1, smooth.AddKeySmooth(3.0f, 1.0f));
}

TEST(AnimationCurve, WrapModeConversions)
{
    AnimationCurve curve;
    // The public modes do not survive unchanged: 0, 1 and the unknown 3 are all stored as clamp
    // and read back as 8. Only 2, 4 and 8 return as they were set.
    const int in[] = {0, 1, 2, 4, 8, 3};
    const int stored[] = {2, 2, 1, 0, 2, 2};
    const int out[] = {8, 8, 2, 4, 8, 8};
    for (int i = 0; i < 6; ++i)
    {
        curve.SetPreWrapMode(in[i]);
        curve.SetPostWrapMode(in[i]);
        EXPECT_EQ(stored[i], curve.m_PreInfinity) << in[i];
        EXPECT_EQ(stored[i], curve.m_PostInfinity) << in[i];
        EXPECT_EQ(out[i], curve.GetPreWrapMode()) << in[i];
        EXPECT_EQ(out[i], curve.GetPostWrapMode()) << in[i];
    }
}

TEST(AnimationCurve, SegmentSearches)
{
    AnimationCurve curve = Curve({Key(0, 0), Key(1, 0), Key(2, 0), Key(3, 0), Key(4, 0), Key(5, 0)});
    // Six keys make segments 0 to 4. FindSegment gives -1 at the outer keys' times, and a time on
    // an inner key belongs to the segment that ends there, so 2.0 gives 1.
    EXPECT_EQ(-1, curve.FindSegment(0.0f));
    EXPECT_EQ(-1, curve.FindSegment(5.0f));
    EXPECT_EQ(0, curve.FindSegment(0.5f));
    EXPECT_EQ(1, curve.FindSegment(2.0f));
    EXPECT_EQ(3, curve.FindSegment(3.5f));
    EXPECT_EQ(2, curve.FindSegmentHinted(1, 2.5f));
    EXPECT_EQ(0, curve.FindSegmentHinted(3, 0.5f));
    // A hint of -1 is allowed, and a stale hint only changes where the search starts. Unlike
    // FindSegment, a time past the end gives the last segment.
    EXPECT_EQ(4, curve.FindSegmentHinted(-1, 4.5f));
    EXPECT_EQ(4, curve.FindSegmentHinted(0, 9.0f));
}

// Checks no values, because unsorted keys have no meaningful ones. The calls only have to finish
// without indexing outside the key array.
TEST(AnimationCurve, KeysOutOfOrderStayInsideTheKeys)
{
    AnimationCurve curve = Curve({Key(3, 1), Key(1, 2), Key(2, 3), Key(0, 4)}, kInternalRepeat, kInternalPingPong);
    for (float t : {-3.0f, 0.0f, 0.5f, 1.5f, 2.5f, 3.5f, 9.0f})
    {
        curve.Evaluate(t);
        curve.EvaluateWithoutCache(t);
        curve.EvaluateClamp(t);
    }
}

TEST(AnimationCurve, VectorCurveStepsPerComponent)
{
    AnimationCurveVec3 curve;
    KeyframeTpl<Vector3f> a(0, Vector3f(0, 0, 0));
    KeyframeTpl<Vector3f> b(1, Vector3f(2, 2, 2));
    a.outSlope = Vector3f(0, kInf, 0);
    curve.AddKey(a);
    curve.AddKey(b);
    const Vector3f v = curve.EvaluateClamp(0.5f);
    // With flat tangents the midpoint is the mean, so x and z reach 1, while the infinite slope on
    // y holds only that component at 0.
    EXPECT_BITS(1.0f, v.x);
    EXPECT_BITS(0.0f, v.y);
    EXPECT_BITS(1.0f, v.z);
    const Vector3f after = curve.EvaluateClamp(3.0f);
    EXPECT_BITS(2.0f, after.y);
    AnimationCurveVec3 empty;
    EXPECT_EQ(Vector3f(0, 0, 0), empty.EvaluateClamp(1.0f));
}

TEST(AnimationCurve, QuaternionCurveStepsAsAWholeAndIsNotNormalised)
{
    AnimationCurveQuat curve;
    KeyframeTpl<Quaternionf> a(0, Quaternionf(0, 0, 0, 1));
    KeyframeTpl<Quaternionf> b(1, Quaternionf(1, 1, 0, 1));
    curve.AddKey(a);
    curve.AddKey(b);
    // The components are blended like plain numbers. The result (0.5, 0.5, 0, 1) is longer than 1,
    // so a caller that needs a rotation has to normalise it.
    const Quaternionf mid = curve.EvaluateClamp(0.5f);
    EXPECT_BITS(0.5f, mid.x);
    EXPECT_BITS(0.5f, mid.y);
    EXPECT_BITS(1.0f, mid.w);
    curve.GetKey(1).inSlope = Quaternionf(0, 0, kInf, 0);
    // GetKey hands out a reference, and writing through it does not reset the caches. Without this
    // call the segment cached by the previous evaluation could still answer.
    curve.InvalidateCache();
    // One infinite component is enough to hold all four, even though z is 0 in both keys.
    const Quaternionf held = curve.EvaluateClamp(0.5f);
    EXPECT_BITS(0.0f, held.x);
    EXPECT_BITS(0.0f, held.y);
    EXPECT_BITS(1.0f, held.w);
    AnimationCurveQuat empty;
    const Quaternionf zero = empty.EvaluateClamp(0.0f);
    // The empty result is all zeros rather than the identity rotation, whose w would be 1.
    EXPECT_BITS(0.0f, zero.w);
}
