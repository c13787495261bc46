/*
 * Builds animation clips from known curves, turns them into muscle clips and checks that
 * evaluating the result gives the source curves back. The fixture writes the built clip to bytes
 * and reads it into a second object, so its tests cover building, serializing and sampling
 * together. Build has to run first in such a test, because it fills the pointers that the checks
 * use, while the source clip serves as the reference through Expected. A separate test compares
 * the slot tables of a humanoid and a generic clip, straight from the source and without the round
 * trip.
 */
#include <gtest/gtest.h>

#include <cmath>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Motivo/Clip.h"
#include "Runtime/Motivo/ClipEvaluation.h"
#include "Runtime/Motivo/GraphPorts.h"
#include "Runtime/Serialize/SerializedStateUtility.h"
#include "Tools/DataBuilder/DataBuilderEngine.h"
#include "Tools/DataBuilder/MuscleClipBuilder.h"

using namespace motivo;

namespace
{
    // The engine is initialized before each creation, so whichever test runs first can make
    // objects; the call therefore has to bear being repeated. The cast is unchecked and relies on
    // the class ID coming from T itself. The caller ends the object with Object::DestroyObject.
    template<class T>
    T* NewObject()
    {
        InitializeDataBuilderEngine();
        return static_cast<T*>(Object::CreateObjectOfClass(T::GetClassIDStatic(), 0, kMemAnimation, kCreateObjectDefault));
    }

    // Nine keys, about 0.25 apart. The first stays at time 0 for any phase and the others shift by
    // a tenth of it: with phase 2.0 the keys lie at 0, 0.45, 0.70 and so on up to 2.20. Curves of
    // different phase thus start together but have their later keys at different times.
    AnimationCurve Wave(float phase)
    {
        AnimationCurve curve;
        for (int i = 0; i <= 8; ++i)
        {
            Keyframe key(0.25f * i + (i == 0 ? 0.0f : phase * 0.1f), std::sin(phase + 0.7f * i));
            key.inSlope = std::cos(phase + 0.3f * i);
            // The fifth key leaves with a steeper slope than it arrives with, so a builder that
            // kept one slope per key would fail the comparison.
            key.outSlope = i == 4 ? key.inSlope + 1.0f : key.inSlope;
            curve.AddKey(key);
        }
        return curve;
    }

    // A clip with a position, a rotation and a scale curve (three, four and three channels,
    // written as separate float curves), one animator parameter and one script value, keys
    // at different times; written with its muscle clip and read back by the engine.
    struct BuiltClip : ::testing::Test
    {
        // With dense false the twelve curves are expected in the streamed clip, with dense true in
        // the dense clip with an empty stream.
        void Build(bool dense)
        {
            source = NewObject<AnimationClip>();
            source->SetSampleRate(30.0f);
            const char* channels[] = { "m_LocalPosition.x", "m_LocalPosition.y", "m_LocalPosition.z",
                                       "m_LocalRotation.x", "m_LocalRotation.y", "m_LocalRotation.z", "m_LocalRotation.w",
                                       "m_LocalScale.x", "m_LocalScale.y", "m_LocalScale.z" };
            for (int i = 0; i < 10; ++i)
            {
                // A phase of its own for each channel makes swapped channels show up as wrong
                // values. The rotation channels do not form a unit quaternion, so the tests
                // compare raw channels, not orientations.
                const AnimationCurve curve = Wave(0.4f * i);
                source->SetCurve("Hips/Spine", 4, PPtr<Object>(), channels[i], &curve);
            }
            const AnimationCurve speed = Wave(2.0f);
            source->SetCurve("", 95, PPtr<Object>(), "Speed", &speed);
            const AnimationCurve glow = Wave(3.0f);
            source->SetCurve("Lamp", 23, PPtr<Object>(), "material._Glow", &glow);
            BuildMuscleClip(*source, dense);
            dynamic_array<UInt8> bytes;
            WriteObjectToVector(*source, &bytes);
            loaded = NewObject<AnimationClip>();
            ReadObjectFromVector(loaded, bytes);
            // Both constant and clip point into data obtained from loaded; the fixture does not
            // free them, and they must not be used once loaded is destroyed.
            constant = loaded->GetRuntimeAsset();
            ASSERT_NE(nullptr, constant);
            clip = constant->m_Clip.Get();
        }
        void TearDown() override
        {
            // The pointers are still null if a test ended before Build created the objects.
            for (AnimationClip* c : { source, loaded })
                if (c != nullptr)
                    Object::DestroyObject(c);
        }
        // The source's value of curve i at time t, in the builder's curve order.
        float Expected(uint32_t i, float t)
        {
            // Counts single channels across the curve lists: positions take 0 to 2, rotations 3 to
            // 6, scales 7 to 9 and floats 10 and 11. For i = 5 the count enters the rotations at
            // 3, so channel 2, the z value, is returned.
            uint32_t at = 0;
            for (Vector3Curve& r : source->GetPositionCurves())
                for (int c = 0; c < 3; ++c, ++at)
                    if (at == i) return r.curve.EvaluateClamp(t)[c];
            for (QuaternionCurve& r : source->GetRotationCurves())
                for (int c = 0; c < 4; ++c, ++at)
                    if (at == i) return r.curve.EvaluateClamp(t)[c];
            for (Vector3Curve& r : source->GetScaleCurves())
                for (int c = 0; c < 3; ++c, ++at)
                    if (at == i) return r.curve.EvaluateClamp(t)[c];
            for (FloatCurve& r : source->GetFloatCurves())
                if (at++ == i) return r.curve.EvaluateClamp(t);
            // An index past the last curve gives NaN, which fails a near comparison instead of
            // passing by chance.
            return NAN;
        }
        AnimationClip* source = nullptr;
        AnimationClip* loaded = nullptr;
        ClipMuscleConstant* constant = nullptr;
        Clip* clip = nullptr;
    };
}

TEST_F(BuiltClip, StreamedSamplesFollowTheCurvesForwardsBackwardsAndRepeated)
{
    Build(false);
    const char* failure = nullptr;
    EXPECT_TRUE(ValidateClipMuscleConstant(*constant, failure)) << failure;
    ASSERT_EQ(12u, clip->m_StreamedClip.curveCount);
    const ValueArrayConstant* binding = clip->m_Binding.Get();
    ASSERT_EQ(12u, binding->m_Count);
    EXPECT_EQ(NameToID("Hips/Spine"), binding->m_ValueArray[0].m_ID);
    // The port number rises with the channel index: 92 for curve 0, 92 + 6 = 98 for the last
    // rotation channel and 92 + 9 = 101 for the last scale channel.
    EXPECT_EQ(GetGraphPortID(92), binding->m_ValueArray[0].m_TypeID);
    EXPECT_EQ(GetGraphPortID(98), binding->m_ValueArray[6].m_TypeID);
    EXPECT_EQ(GetGraphPortID(101), binding->m_ValueArray[9].m_TypeID);
    EXPECT_EQ(11u, binding->m_ValueArray[11].m_Index);
    // Of the two float curves, just the animator's "Speed" counts as a parameter; the "Lamp" curve
    // is bound but not listed here.
    ASSERT_EQ(1u, constant->m_AdditionalCurveIndexArray.count);
    const int32_t parameter = constant->m_AdditionalCurveIndexArray.Begin()[0];
    EXPECT_EQ(NameToID("Speed"), binding->m_ValueArray[uint32_t(parameter)].m_ID);
    ASSERT_EQ(12u, constant->m_ValueArrayDelta.count);
    EXPECT_NEAR(Expected(3, constant->m_StopTime), constant->m_ValueArrayDelta.Begin()[3].m_Stop, 1e-6f);

    memory::MotivoAllocator allocator(kMemAnimation);
    // One memory serves all three passes, since it carries the stream position from sample to
    // sample; a new one for each sample would leave rewinding and repeated times untested.
    ClipMemory* memory = CreateClipMemory(*clip, allocator);
    ClipOutput* output = CreateClipOutput(*clip, allocator);
    const float start = constant->m_StartTime, stop = constant->m_StopTime;
    uint32_t lastOffset = 0;
    for (int pass = 0; pass < 3; ++pass)
        for (int k = 0; k < 200; ++k)
        {
            // Forwards, then backwards, then forwards with each time sampled twice.
            const int step = pass == 1 ? 199 - k : k;
            // Step 0 gives start - 0.2 and step 199 gives stop + 0.2, so times outside the clip
            // are compared with the clamped source curves too.
            const float t = start - 0.2f + (stop - start + 0.4f) * float(step) / 199.0f;
            for (int repeat = 0; repeat < (pass == 2 ? 2 : 1); ++repeat)
            {
                SampleClip(*clip, t, *memory, *output);
                for (uint32_t i = 0; i < 12; ++i)
                    ASSERT_NEAR(Expected(i, t), output->m_Values->m_FloatValues[i], 1e-5f) << i << " at " << t;
                // The single-curve path runs on the memory that SampleClip has just used at the
                // same time, so the two must agree on its state.
                EXPECT_NEAR(Expected(5, t), SampleClipCurve(*clip, t, *memory, 5), 1e-5f);
            }
            // Playing forward reads every block once: the stream never restarts.
            if (pass != 1)
            {
                EXPECT_LE(lastOffset, memory->m_Streamed.m_StreamOffset) << t;
                if (k == 0)
                {
                    // Only the first block (start values of all 12 curves) lies before it.
                    EXPECT_EQ(8u + 12u * 20u, memory->m_Streamed.m_StreamOffset);
                }
            }
            // The last backward step clears the mark, so the rising check of the third pass starts
            // afresh.
            lastOffset = pass == 1 && k == 199 ? 0 : memory->m_Streamed.m_StreamOffset;
        }
    // The count is in four-byte words and the offset in bytes. The last sample lay past the stop
    // time, so the whole stream has been consumed.
    EXPECT_EQ(clip->m_StreamedClip.data.count * 4, memory->m_Streamed.m_StreamOffset);
    DestroyClipOutput(output, allocator);
    DestroyClipMemory(memory, allocator);
}

TEST_F(BuiltClip, DenseFramesHoldTheCurvesAtTheirTimes)
{
    Build(true);
    const char* failure = nullptr;
    EXPECT_TRUE(ValidateClipMuscleConstant(*constant, failure)) << failure;
    const DenseClip& dense = clip->m_DenseClip;
    EXPECT_EQ(0u, clip->m_StreamedClip.data.count);
    ASSERT_EQ(12u, dense.m_CurveCount);
    EXPECT_EQ(30.0f, dense.m_SampleRate);
    memory::MotivoAllocator allocator(kMemAnimation);
    ClipMemory* memory = CreateClipMemory(*clip, allocator);
    ClipOutput* output = CreateClipOutput(*clip, allocator);
    for (int32_t f = 0; f < dense.m_FrameCount; ++f)
    {
        // Samples are taken exactly on the frames, where the stored values need no blending: at 30
        // frames per second, frame 15 lies 0.5 seconds after the begin time. Hence the tighter
        // tolerance than in the streamed test.
        const float t = dense.m_BeginTime + float(f) / dense.m_SampleRate;
        SampleClip(*clip, t, *memory, *output);
        for (uint32_t i = 0; i < 12; ++i)
            ASSERT_NEAR(Expected(i, t), output->m_Values->m_FloatValues[i], 1e-6f) << i << " frame " << f;
    }
    DestroyClipOutput(output, allocator);
    DestroyClipMemory(memory, allocator);
}

TEST(HumanMuscleClip, BodyGoalAndMuscleCurvesFillTheirSlotsAndTheBodyStaysInThePose)
{
    // In a humanoid clip the animator curves of the body, the goals and the muscles are no
    // parameters; in a generic clip the same names are.
    for (bool human : {true, false})
    {
        SCOPED_TRACE(human ? "humanoid" : "generic");
        AnimationClip* source = NewObject<AnimationClip>();
        source->SetAnimationType(human ? AnimationClip::kHumanoidAnimationType : 2);
        const char* names[] = {"BodyT.y", "LeftFootQ.w", "RightHandT.x", "Muscle21", "Muscle52", "Speed"};
        for (const char* name : names)
        {
            FloatCurve curve;
            curve.classID = 95;
            curve.attribute = name;
            curve.curve = Wave(0.5f);
            // The curves go in directly, in the order of names, so the position in that list is
            // the curve index expected in the slots below.
            source->GetFloatCurves().push_back(curve);
        }
        BuildMuscleClip(*source, false);
        const ClipMuscleConstant* constant = source->GetRuntimeAsset();
        ASSERT_NE(nullptr, constant);
        // A slot holds the index of its curve, or -1 when no curve drives it. "BodyT.y" is curve 0
        // and the second motion component, hence + 1.
        EXPECT_EQ(human ? 0 : -1, constant->m_IndexArray[kMotionSlot + 1]);
        // Each goal takes seven slots, three for position and four for rotation. The w of the
        // first goal is at 3 + 3 = 6, and the x position of the fourth goal at 7 * 3 = 21.
        EXPECT_EQ(human ? 1 : -1, constant->m_IndexArray[kGoalSlot + 6]);
        EXPECT_EQ(human ? 2 : -1, constant->m_IndexArray[kGoalSlot + 7 * 3]);
        EXPECT_EQ(human ? 3 : -1, constant->m_IndexArray[kDoFSlot + 21]);
        // Muscle52 is past the body values: a parameter curve like Speed.
        EXPECT_EQ(human ? 2u : 6u, constant->m_AdditionalCurveIndexArray.count);
        // The generic case asks just that not all five flags are set together.
        EXPECT_EQ(human, constant->m_LoopBlendOrientation && constant->m_LoopBlendPositionY && constant->m_LoopBlendPositionXZ &&
                             constant->m_KeepOriginalOrientation && constant->m_KeepOriginalPositionXZ);
        Object::DestroyObject(source);
    }
}
