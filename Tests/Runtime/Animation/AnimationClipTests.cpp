/*
 * Checks a clip's binary format in both directions: bytes written are compared with an image
 * assembled by hand, and clips read back are compared with the values that were set. Write and
 * Read convert between a clip and a plain byte vector, and the tests for odd input patch or cut
 * that vector in between. The patch positions are sums over the layout that the hand-built image
 * spells out, so a format change has to reach the image, the offsets and the type tree test
 * together. The fixture destroys its two clips after each test, while a test destroys any further
 * clips it reads.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/CompressedAnimationCurve.h"
#include "Runtime/Serialize/SerializedStateUtility.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Tests/Runtime/Animation/AnimationTestSupport.h"

namespace
{
    // A little-endian image of what a clip should write, built from the format's literals.
    class Bytes
    {
    public:
        // Shifting sends the low byte out first whatever the byte order of the host: 134 becomes
        // 86 00 00 00 in hex.
        Bytes& U32(UInt32 v) { for (int i = 0; i < 4; ++i) data.push_back(UInt8(v >> (8 * i))); return *this; }
        // The bit pattern is copied, not the value converted, so 1.0f goes out as the word
        // 0x3F800000.
        Bytes& F(float f) { UInt32 v; std::memcpy(&v, &f, 4); return U32(v); }
        Bytes& B(UInt8 b) { data.push_back(b); return *this; }
        // Padding counts from the start of this buffer, not of the file. An image built separately
        // and appended later keeps its alignment only if it lands on a multiple of 4.
        Bytes& Align() { while (data.size() % 4) data.push_back(0); return *this; }
        Bytes& Float4(float x, float y, float z, float w) { return F(x).F(y).F(z).F(w); }
        // Twelve floats, 48 bytes: a zero vector, the identity quaternion with w last, and a scale
        // of ones. The offsets in the later tests count these as 48 each.
        Bytes& Identity() { return Float4(0, 0, 0, 0).Float4(0, 0, 0, 1).Float4(1, 1, 1, 1); }
        Bytes& Zeros(int count) { for (int i = 0; i < count; ++i) F(0); return *this; }
        // 148 bytes: 48 for the transform, 4 for the count, 80 for the twenty counted floats and
        // 16 for four more that have no count in front.
        Bytes& HandPose() { return Identity().U32(20).Zeros(20).Zeros(4); }
        std::vector<UInt8> data;
    };

    // The 1688 bytes that a clip without muscle data still writes. Fixed-size parts go out bare,
    // while variable arrays are preceded by their element count, even when that count is 0.
    Bytes DefaultMuscleClip()
    {
        Bytes b;
        b.Identity().Float4(0, 0, 0, 0).Float4(0, 0, 0, 0);
        b.U32(4);
        // Each of the four entries takes 56 bytes: a transform and two floats.
        for (int i = 0; i < 4; ++i)
            b.Identity().F(0).F(0);
        // Byte 816 of the image is reached here: 80 for the opening vectors, 4 for the count, 4 *
        // 56, 2 * 148, then 4 + 208 for the last array. The LoadedMuscleClipAnswersOnlyWithCurves
        // test uses that sum to find the inner clip.
        b.HandPose().HandPose().U32(52).Zeros(52);
        for (int i = 0; i < 5; ++i)
            b.Identity();
        b.Float4(0, 0, 0, 0);
        // Clip: streamed data and count, dense clip, then the binding's empty value array.
        b.U32(0).U32(0).U32(0).U32(0).F(0).F(0).U32(0).U32(0);
        b.F(0).F(1).F(0).F(0).F(0).F(0);
        // One slot per entry, each naming a curve by index. 0xFFFFFFFF stands for no curve, which
        // is why these load quietly in a clip that has no curves at all.
        b.U32(134);
        for (int i = 0; i < 134; ++i)
            b.U32(0xFFFFFFFFu);
        // Two empty arrays. The first count is the one that DamagedClipsAreRefused overwrites, 24
        // bytes before the end of the file.
        b.U32(0).U32(0);
        // Nine single bytes and three of padding make the 12 that the offsets counted back from
        // the end subtract.
        b.B(0).B(0).B(0).B(0).B(0).B(0).B(1).B(0).B(0).Align();
        return b;
    }

    // Copies the result into a std::vector so that whole files can be compared with EXPECT_EQ and
    // cut or patched with ordinary iterators.
    std::vector<UInt8> Write(AnimationClip& clip)
    {
        dynamic_array<UInt8> bytes;
        WriteObjectToVector(clip, &bytes);
        return std::vector<UInt8>(bytes.begin(), bytes.end());
    }

    // The caller owns the returned clip. Storing it in the fixture's other member leaves the
    // destruction to TearDown; a clip held in a local needs its own DestroyObject. A clip comes
    // back even when the data is refused, so callers judge the outcome by its contents and the
    // reports.
    AnimationClip* Read(const std::vector<UInt8>& bytes)
    {
        AnimationClip* clip = NewObject<AnimationClip>();
        dynamic_array<UInt8> data;
        data.assign(bytes.begin(), bytes.end());
        ReadObjectFromVector(clip, data);
        return clip;
    }

    // Makes exactly two keys, so the tests read the end value as GetKey(1).
    AnimationCurve FloatRamp(float t0, float v0, float t1, float v1)
    {
        AnimationCurve curve;
        curve.AddKey(Keyframe(t0, v0));
        curve.AddKey(Keyframe(t1, v1));
        return curve;
    }

    // The temporary lives to the end of the call that takes it.
    const AnimationCurve* Ptr(const AnimationCurve& curve) { return &curve; }

    // Holds the clip under test and a second one for the result of a read. TearDown also runs
    // after a failed ASSERT has left the test body early, so objects kept in these members are
    // still destroyed.
    struct ClipFixture : ::testing::Test
    {
        void SetUp() override { clip = NewObject<AnimationClip>(); }
        void TearDown() override
        {
            // Tests that read nothing back leave other null, hence the check. A test must not
            // destroy either member itself without setting it to null, or it would be destroyed
            // twice.
            for (Object* o : {static_cast<Object*>(clip), static_cast<Object*>(other)})
                if (o != nullptr)
                    Object::DestroyObject(o);
        }
        AnimationClip* clip = nullptr;
        AnimationClip* other = nullptr;
    };
}

TEST_F(ClipFixture, NewClipDefaults)
{
    // With no curves to measure, the range is 0 to 1 rather than empty.
    EXPECT_EQ(std::make_pair(0.0f, 1.0f), clip->GetRange());
    EXPECT_EQ(60.0f, clip->GetSampleRate());
    EXPECT_EQ(0, clip->GetWrapMode());
    EXPECT_EQ(1, clip->GetAnimationType());
    EXPECT_EQ(AABB::zero, clip->GetBounds());
    EXPECT_EQ(nullptr, clip->GetRuntimeAsset());
    EXPECT_FALSE(clip->IsHumanMotion());
}

// Compares the whole file, 1760 bytes: 68 up to and including the muscle size, 1688 of muscle data
// and 4 for the event count. Any field added, dropped or reordered shows up here.
TEST_F(ClipFixture, EmptyClipWritesTheStatedBytes)
{
    Bytes expected;
    expected.U32(0);                                   // m_Name ""
    expected.U32(1).B(0).Align();                      // legacy, not compressed
    expected.U32(0).U32(0).U32(0).U32(0).U32(0);       // five curve vectors
    expected.F(60).U32(0).Zeros(6).U32(0);             // rate, wrap mode, bounds, muscle size
    // The size field before this is 0 although 1688 bytes follow, so it can't be used to skip the
    // muscle data. Appending at byte 68, a multiple of 4, keeps the padding inside the image
    // right.
    const Bytes muscle = DefaultMuscleClip();
    expected.data.insert(expected.data.end(), muscle.data.begin(), muscle.data.end());
    expected.U32(0);                                   // no events
    EXPECT_EQ(expected.data, Write(*clip));
    // Writing leaves a default muscle clip with an empty clip inside: still no curves.
    EXPECT_EQ(nullptr, clip->GetRuntimeAsset());
}

TEST_F(ClipFixture, EveryRecordKindRoundTrips)
{
    clip->SetName("walk");
    // The attribute name picks both the list and the component: this ramp lands in w of a rotation
    // curve, the next two in y of a position curve and z of a scale curve. A name such as "speed"
    // goes to the float curves, which also keep the class ID and script.
    clip->SetCurve("hips", 4, PPtr<Object>(), "m_LocalRotation.w", Ptr(FloatRamp(0, 1, 1, 0.5f)));
    clip->SetCurve("hips", 4, PPtr<Object>(), "m_LocalPosition.y", Ptr(FloatRamp(0, 2, 2, 3)));
    clip->SetCurve("", 4, PPtr<Object>(), "m_LocalScale.z", Ptr(FloatRamp(0.5f, 1, 1, 4)));
    clip->SetCurve("arm", 114, PPtr<Object>::FromInstanceID(77), "speed", Ptr(FloatRamp(0, 0, 3, 9)));
    AnimationEvent event;
    event.time = 0.25f;
    event.functionName = "Step";
    event.data = "left";
    event.objectReferenceParameter = PPtr<Object>::FromInstanceID(55);
    event.floatParameter = 1.5f;
    event.intParameter = -3;
    event.messageOptions = 1;
    clip->AddEvent(event);
    clip->SetSampleRate(30);
    clip->SetWrapMode(2);
    clip->SetBounds(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));

    other = Read(Write(*clip));
    EXPECT_STREQ("walk", other->GetName());
    ASSERT_EQ(1u, other->GetRotationCurves().size());
    EXPECT_EQ("hips", other->GetRotationCurves()[0].path);
    EXPECT_EQ(0.5f, other->GetRotationCurves()[0].curve.GetKey(1).value.w);
    ASSERT_EQ(1u, other->GetPositionCurves().size());
    EXPECT_EQ(3.0f, other->GetPositionCurves()[0].curve.GetKey(1).value.y);
    ASSERT_EQ(1u, other->GetScaleCurves().size());
    EXPECT_EQ("", other->GetScaleCurves()[0].path);
    ASSERT_EQ(1u, other->GetFloatCurves().size());
    const FloatCurve& f = other->GetFloatCurves()[0];
    EXPECT_EQ("speed", f.attribute);
    EXPECT_EQ("arm", f.path);
    EXPECT_EQ(114, f.classID);
    EXPECT_EQ(77, f.script.GetInstanceID());
    EXPECT_EQ(9.0f, f.curve.GetKey(1).value);
    ASSERT_EQ(1u, other->GetEvents().size());
    const AnimationEvent& e = other->GetEvents()[0];
    EXPECT_EQ(0.25f, e.time);
    EXPECT_EQ("Step", e.functionName);
    EXPECT_EQ("left", e.data);
    EXPECT_EQ(55, e.objectReferenceParameter.GetInstanceID());
    EXPECT_EQ(1.5f, e.floatParameter);
    EXPECT_EQ(-3, e.intParameter);
    EXPECT_EQ(1, e.messageOptions);
    EXPECT_EQ(30.0f, other->GetSampleRate());
    EXPECT_EQ(2, other->GetWrapMode());
    EXPECT_EQ(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)), other->GetBounds());
    // Writing both clips again covers what the checks above leave out, such as slopes and the
    // first keys.
    EXPECT_EQ(Write(*clip), Write(*other));
}

// The compressed flag changes only the file. After loading, the curves are back in the ordinary
// rotation list, with times cut to whole hundredths and values close to, not equal to, the
// originals.
TEST_F(ClipFixture, CompressedRotationCurvesRoundTripInHundredths)
{
    clip->SetCompressed(true);
    QuaternionCurve record;
    record.path = "spine";
    const float times[] = {0.0f, 0.5f, 1.234f};
    for (float t : times)
    {
        KeyframeTpl<Quaternionf> key(t, Quaternionf(0, 0, 0, 1));
        record.curve.AddKey(key);
    }
    record.curve.m_PostInfinity = kInternalRepeat;
    clip->GetRotationCurves().push_back(record);

    other = Read(Write(*clip));
    ASSERT_EQ(1u, other->GetRotationCurves().size());
    const QuaternionCurve& back = other->GetRotationCurves()[0];
    EXPECT_EQ("spine", back.path);
    ASSERT_EQ(3, back.curve.GetKeyCount());
    EXPECT_EQ(0.0f, back.curve.GetKey(0).time);
    EXPECT_EQ(0.5f, back.curve.GetKey(1).time);
    // 1.234 is stored as 123 hundredths. The expected value is computed in double and then
    // narrowed, because an exact comparison depends on rounding the same way as the loader.
    EXPECT_EQ(float(123 * 0.01), back.curve.GetKey(2).time);
    // Values pass through quantized packing, so they get a tolerance, while the times above are
    // compared exactly.
    EXPECT_NEAR(1.0f, back.curve.GetKey(2).value.w, 1e-5f);
    EXPECT_EQ(kInternalRepeat, back.curve.m_PostInfinity);
}

// Looks at the packed form itself, without a clip or a file. One CompressedAnimationCurve is
// reused throughout, so each CompressQuatCurve must fully replace what the previous one stored.
TEST(CompressedAnimationCurve, StoredWordsAndSlopeItems)
{
    QuaternionCurve record;
    for (float t : {0.0f, 0.5f, 1.234f})
        record.curve.AddKey(KeyframeTpl<Quaternionf>(t, Quaternionf(0, 0, 0, 1)));
    CompressedAnimationCurve compressed;
    compressed.CompressQuatCurve(record);
    // Times are kept as differences between hundredths: 0, 50 and 123 give 0, 50 and 73. The
    // largest, 73, needs 7 bits because 6 reach only 63.
    EXPECT_EQ(7, compressed.m_Times.m_BitSize);
    UInt32 deltas[3];
    ASSERT_TRUE(compressed.m_Times.UnpackInts(deltas));
    EXPECT_EQ(0u, deltas[0]);
    EXPECT_EQ(50u, deltas[1]);
    EXPECT_EQ(73u, deltas[2]);
    // Three keys of four components make 12 items when the in and out slopes are equal; they are
    // then stored once.
    EXPECT_EQ(12u, compressed.m_Slopes.m_NumItems);
    EXPECT_EQ(6, compressed.m_Slopes.m_BitSize);

    // A single key whose out slope differs from its in slope is enough to store both sets for the
    // whole curve, 2 * 12 = 24 items.
    record.curve.GetKey(1).outSlope = Quaternionf(0, 1, 0, 0);
    compressed.CompressQuatCurve(record);
    EXPECT_EQ(24u, compressed.m_Slopes.m_NumItems);
    QuaternionCurve back;
    ASSERT_TRUE(compressed.DecompressQuatCurve(back));
    EXPECT_EQ(1.0f, back.curve.GetKey(1).outSlope.y);
    EXPECT_EQ(0.0f, back.curve.GetKey(1).inSlope.y);

    // 0.019999 truncates to one hundredth; a start before 0 is not restored.
    QuaternionCurve early;
    early.curve.AddKey(KeyframeTpl<Quaternionf>(0.019999f, Quaternionf(0, 0, 0, 1)));
    compressed.CompressQuatCurve(early);
    ASSERT_TRUE(compressed.m_Times.UnpackInts(deltas));
    EXPECT_EQ(1u, deltas[0]);
    // Only the spacing survives: keys at -0.5 and 0.5 are 100 hundredths apart and come back at 0
    // and 1, so the whole curve moves half a second later.
    QuaternionCurve negative;
    negative.curve.AddKey(KeyframeTpl<Quaternionf>(-0.5f, Quaternionf(0, 0, 0, 1)));
    negative.curve.AddKey(KeyframeTpl<Quaternionf>(0.5f, Quaternionf(0, 0, 0, 1)));
    compressed.CompressQuatCurve(negative);
    ASSERT_TRUE(compressed.DecompressQuatCurve(back));
    EXPECT_EQ(0.0f, back.curve.GetKey(0).time);
    EXPECT_EQ(1.0f, back.curve.GetKey(1).time);
}

TEST_F(ClipFixture, NegativeCompressedKeysAreLoggedOnce)
{
    clip->SetName("jump");
    clip->SetCompressed(true);
    // Two offending curves in one clip show that the message is given once per write, not once per
    // curve.
    for (int i = 0; i < 2; ++i)
    {
        QuaternionCurve record;
        record.curve.AddKey(KeyframeTpl<Quaternionf>(-0.5f, Quaternionf(0, 0, 0, 1)));
        clip->GetRotationCurves().push_back(record);
    }
    // Created just before the write, so the single entry expected below has to come from writing.
    AnimationReports reports;
    Write(*clip);
    EXPECT_EQ(1, reports.Count("Animation Clip jump contains negative time keys. This may cause your animation to look wrong, as negative time keys are not supported in compressed animation clips!"));
    ASSERT_EQ(1u, reports.Entries().size());
    EXPECT_EQ(4, reports.Entries()[0].mode);
    EXPECT_EQ(clip->GetInstanceID(), reports.Entries()[0].instanceID);
}

namespace
{
    // Searches direct children only and returns the first match, or null. The pointer refers into
    // the tree and is valid only as long as that tree is.
    const TypeTree* Child(const TypeTree& node, const char* name)
    {
        for (const TypeTree& child : node.m_Children)
            if (child.m_Name == name)
                return &child;
        return nullptr;
    }
}

TEST_F(ClipFixture, TypeTreeDescribesTheFieldsInFileOrder)
{
    TypeTree tree;
    GenerateTypeTree(*clip, tree, 0, int(sizeof(AnimationClip)));
    EXPECT_EQ("AnimationClip", tree.m_Type);
    EXPECT_EQ(3, tree.m_Version);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name);
    const std::vector<std::string> expected = {"m_Name", "m_AnimationType", "m_Compressed", "m_RotationCurves",
        "m_CompressedRotationCurves", "m_PositionCurves", "m_ScaleCurves", "m_FloatCurves", "m_SampleRate",
        "m_WrapMode", "m_Bounds", "m_MuscleClipSize", "m_MuscleClip", "m_Events"};
    EXPECT_EQ(expected, names);
    // Six floats: center and extent, three each.
    EXPECT_EQ(24, Child(tree, "m_Bounds")->m_ByteSize);

    // vector -> Array -> data (record) -> curve -> m_Curve -> Array -> data (Keyframe)
    auto keyframeOf = [](const TypeTree* vector) {
        // An array node's last child describes its element, so front() steps from the vector to
        // its Array and back() from there to the record. The lambda uses EXPECT because ASSERT
        // can't return from a function that yields a value.
        const TypeTree& record = vector->m_Children.front().m_Children.back();
        const TypeTree* curve = Child(record, "curve");
        EXPECT_EQ("AnimationCurve", curve->m_Type);
        EXPECT_EQ(2, curve->m_Version);
        return &Child(*curve, "m_Curve")->m_Children.front().m_Children.back();
    };
    // A keyframe is a time and three values (the value, in slope and out slope): 4 + 3 * 16 for
    // quaternions, 4 + 3 * 12 for vectors and 4 + 3 * 4 for floats.
    EXPECT_EQ(52, keyframeOf(Child(tree, "m_RotationCurves"))->m_ByteSize);
    EXPECT_EQ(40, keyframeOf(Child(tree, "m_PositionCurves"))->m_ByteSize);
    EXPECT_EQ(16, keyframeOf(Child(tree, "m_FloatCurves"))->m_ByteSize);
    EXPECT_EQ("ClipMuscleConstant", Child(tree, "m_MuscleClip")->m_Type);

    const TypeTree& packed = Child(tree, "m_CompressedRotationCurves")->m_Children.front().m_Children.back();
    EXPECT_EQ("PackedBitVector", Child(packed, "m_Times")->m_Type);
    // The packed members don't share one layout: slopes carry a range, while the quaternion values
    // have no bit size field.
    EXPECT_NE(nullptr, Child(*Child(packed, "m_Slopes"), "m_Range"));
    EXPECT_EQ(nullptr, Child(*Child(packed, "m_Values"), "m_BitSize"));
}

TEST_F(ClipFixture, OldCompressionFieldNameIsAccepted)
{
    const TranslationNameRegistry* registry = GetTranslationNameRegistry();
    ASSERT_NE(nullptr, registry);
    // The key is the class with the current field name; the entry holds the older names accepted
    // for it.
    auto found = registry->fieldRenames.find(std::make_pair("AnimationClip", "m_Compressed"));
    ASSERT_NE(registry->fieldRenames.end(), found);
    EXPECT_EQ(1u, found->second.count("m_UseCompression"));
}

TEST_F(ClipFixture, LoadedMuscleClipAnswersOnlyWithCurves)
{
    std::vector<UInt8> bytes = Write(*clip);
    other = Read(bytes);
    EXPECT_EQ(nullptr, other->GetRuntimeAsset());
    // The streamed clip's curve count sits after its (empty) data count inside m_Clip.
    const size_t clipStart = 68 + 816 + 5 * 48 + 16;
    // clipStart is 1140: 68 bytes before the muscle data plus the 1072 that precede the inner
    // clip. Setting the low byte is enough, since the count was 0.
    bytes[clipStart + 4] = 2;
    AnimationClip* withCurves = Read(bytes);
    EXPECT_NE(nullptr, withCurves->GetRuntimeAsset());
    EXPECT_EQ(2u, withCurves->GetRuntimeAsset()->m_Clip.Get()->m_StreamedClip.curveCount);
    Object::DestroyObject(withCurves);

    // A muscle clip whose root slot names a curve it lacks loads without muscle data, quietly.
    bytes[clipStart + 60] = 5;
    bytes[clipStart + 61] = bytes[clipStart + 62] = bytes[clipStart + 63] = 0;
    AnimationReports reports;
    AnimationClip* unsound = Read(bytes);
    EXPECT_EQ(nullptr, unsound->GetRuntimeAsset());
    EXPECT_TRUE(reports.Entries().empty());
    Object::DestroyObject(unsound);
}

// Damaged files: each is refused with a message, the clip is left empty, and nothing is read
// or written outside the data.
TEST_F(ClipFixture, DamagedClipsAreRefused)
{
    clip->SetCompressed(true);
    QuaternionCurve record;
    for (float t : {0.0f, 0.5f, 1.234f})
        record.curve.AddKey(KeyframeTpl<Quaternionf>(t, Quaternionf(0, 0, 0, 1)));
    clip->GetRotationCurves().push_back(record);
    // Gives the file a second curve list, stored after the compressed one, so the checks below can
    // tell whether lists read before the damage are emptied too.
    clip->SetCurve("", 4, PPtr<Object>(), "m_LocalPosition.x", Ptr(FloatRamp(0, 0, 1, 1)));
    const std::vector<UInt8> good = Write(*clip);

    struct Damage
    {
        const char* what;
        size_t offset;
        UInt32 value;
        const char* reason;
    };
    // Offsets in the unnamed clip: the compressed curve starts at 20 with its empty path, its
    // times at 24 (item count), 28 (byte count), 32 (3 bytes + padding) and the bit size at 36.
    const size_t muscleSizeOffset = good.size() - 4 - DefaultMuscleClip().data.size() - 4;
    // Counts back over the events (4), the flag bytes (12), the second empty array (4) and this
    // count itself (4). Only 20 bytes follow it, far fewer than 0x40000000 elements need.
    const size_t additionalCountOffset = good.size() - 4 - 12 - 4 - 4;
    const Damage damages[] = {
        {"bit size 33", 36, 33, "a damaged compressed rotation curve"},
        {"times past the data", 24, 1000, "a damaged compressed rotation curve"},
        {"impossible vector count", additionalCountOffset, 0x40000000u, "an array count larger than the data left"},
        {"muscle clip size", muscleSizeOffset, 0xFFFFFFFFu, "a muscle clip size larger than the data left"},
    };
    for (const Damage& d : damages)
    {
        std::vector<UInt8> bytes = good;
        // The bit size is a single byte in the file, so only that byte is replaced; the other
        // targets are full 32-bit words. 33 is one more than the UInt32 items being unpacked can
        // hold.
        if (d.value <= 0xFF && std::strcmp(d.what, "bit size 33") == 0)
            bytes[d.offset] = UInt8(d.value);
        else
            std::memcpy(&bytes[d.offset], &d.value, 4);
        AnimationReports reports;
        AnimationClip* damaged = Read(bytes);
        EXPECT_EQ(1, reports.Count(std::string("The AnimationClip '' could not be loaded because its data holds ") + d.reason + ".")) << d.what;
        EXPECT_TRUE(damaged->GetRotationCurves().empty()) << d.what;
        // For the last two rows the damage comes after the curve lists, so these must have been
        // cleared again once the error was found.
        EXPECT_TRUE(damaged->GetPositionCurves().empty()) << d.what;
        EXPECT_EQ(nullptr, damaged->GetRuntimeAsset()) << d.what;
        Object::DestroyObject(damaged);
    }

    // Short data: every cut leaves a bounded read.
    for (size_t cut : {size_t(10), size_t(40), size_t(200), good.size() / 2, good.size() - 30})
    {
        // The last cut removes 30 bytes: the 24 from the first of the two empty arrays onward, and
        // the final 6 bytes of the slot array, whose count still promises 134 entries.
        std::vector<UInt8> bytes(good.begin(), good.begin() + long(cut));
        AnimationReports reports;
        AnimationClip* damaged = Read(bytes);
        // A cut inside the muscle data leaves arrays without their bytes.
        if (cut > 200)
        {
            int refusals = 0;
            for (const AnimationReports::Entry& e : reports.Entries())
                refusals += e.message.rfind("The AnimationClip '' could not be loaded because its data holds", 0) == 0;
            EXPECT_EQ(1, refusals) << cut;
        }
        Object::DestroyObject(damaged);
    }
}
