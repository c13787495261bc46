/*
 * Converts a clip's keyed curves into the runtime muscle clip. Each curve component becomes one
 * scalar channel, and a channel's position in the list is the curve number used by the sampled
 * data, the binding, the deltas and the index arrays. Channels are therefore collected completely,
 * in one fixed order, before anything is laid out. Curve data is stored either as blocks of
 * polynomial segments by time or as evenly spaced samples. The results live in the clip's own
 * allocator, and their byte total is handed over with them.
 */
#include "Tools/DataBuilder/MuscleClipBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <vector>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Motivo/Clip.h"
#include "Runtime/Motivo/ClipEvaluation.h"
#include "Runtime/Motivo/GraphPorts.h"

namespace
{
    // The animator's class: its float curves drive controller parameters, or the root's
    // motion by the seven root curve names.
    const int kAnimatorClassID = 95;
    const int kWrapLoop = 2;
    const char* const kRootCurveNames[7] = {"RootT.x", "RootT.y", "RootT.z", "RootQ.x", "RootQ.y", "RootQ.z", "RootQ.w"};

    // Gives 0 to 6 in the order of kRootCurveNames, translation before quaternion, which rootAt
    // relies on. A curve with a path belongs to a bone and gives -1.
    int RootCurveSlot(const FloatCurve& record)
    {
        if (record.classID != kAnimatorClassID || !record.path.empty())
            return -1;
        for (int i = 0; i < 7; ++i)
            if (record.attribute == kRootCurveNames[i])
                return i;
        return -1;
    }

    // The muscle-space curves of a humanoid clip: the body and the four goals by a prefix and
    // the seven transform suffixes, and the body values as "Muscle<n>".
    const char* const kTransformSuffixes[7] = {"T.x", "T.y", "T.z", "Q.x", "Q.y", "Q.z", "Q.w"};
    // The order is part of the slot numbering: each name takes seven consecutive slots.
    const char* const kHumanTransformNames[5] = {"Body", "LeftFoot", "RightFoot", "LeftHand", "RightHand"};

    // "LeftFootQ.x" is name 1 and suffix 3, so it gives kMotionSlot + 7 + 3. Anything that is not
    // a muscle-space curve gives -1.
    int HumanCurveSlot(const FloatCurve& record)
    {
        if (record.classID != kAnimatorClassID || !record.path.empty())
            return -1;
        const std::string& name = record.attribute;
        for (int k = 0; k < 5; ++k)
            for (int i = 0; i < 7; ++i)
                if (name == std::string(kHumanTransformNames[k]) + kTransformSuffixes[i])
                    return motivo::kMotionSlot + 7 * k + i;
        // One or two digits and nothing else: "Muscle21" gives kDoFSlot + 21, while "Muscle",
        // "Muscle100" and "Muscle2x" are turned away. The limit below keeps the slot inside the
        // body values.
        if (name.compare(0, 6, "Muscle") == 0 && name.size() > 6 && name.size() <= 8 &&
            name.find_first_not_of("0123456789", 6) == std::string::npos)
        {
            const int n = std::atoi(name.c_str() + 6);
            if (n < motivo::HumanPose::kDoFCount)
                return motivo::kDoFSlot + n;
        }
        return -1;
    }

    // One curve piece from its start time on. The constant term is d, so a held value is written
    // as 0, 0, 0, value.
    struct Segment
    {
        float time;
        float a, b, c, d;
    };

    // One scalar component of a curve. It is usable only while the clip's curve lists stay
    // unchanged, since evaluate refers to the curve inside them.
    struct Channel
    {
        uint32_t id;
        uint32_t typeID;
        bool parameter;
        std::vector<Segment> keys;  // segment starts, then the held last value
        float first;                // held before the first key
        std::function<float(float)> evaluate;
    };

    // Splits a curve into one channel per component. With a firstPort of 0 or more, each
    // component's type is the ID of its own graph port; a negative one, used for float curves,
    // keeps the given typeID.
    template<class T>
    void AddChannels(std::vector<Channel>& channels, const AnimationCurveTpl<T>& curve, uint32_t id, int firstPort, bool parameter, uint32_t typeID)
    {
        typedef typename AnimationCurveTpl<T>::Traits Traits;
        for (int c = 0; c < Traits::kDimension; ++c)
        {
            Channel channel;
            channel.id = id;
            channel.typeID = firstPort >= 0 ? motivo::GetGraphPortID(firstPort + c) : typeID;
            channel.parameter = parameter;
            channel.first = 0.0f;
            const int count = curve.GetKeyCount();
            if (count > 0)
                channel.first = Traits::At(curve.GetKey(0).value, c);
            // Each pair of neighbouring keys gives a segment, and the last key adds a held value.
            // Keys at 0 and 1 s give a segment at 0 and a constant at 1; a single key gives the
            // constant alone.
            for (int i = 0; i + 1 < count; ++i)
            {
                typename AnimationCurveTpl<T>::Cache cache;
                curve.CalculateCacheData(cache, i, i + 1, 0.0f);
                // The cache covers all components of the value, of which this channel takes
                // component c.
                channel.keys.push_back({ curve.GetKey(i).time, Traits::At(cache.coeff[0], c), Traits::At(cache.coeff[1], c),
                                         Traits::At(cache.coeff[2], c), Traits::At(cache.coeff[3], c) });
            }
            if (count > 0)
                channel.keys.push_back({ curve.GetKey(count - 1).time, 0, 0, 0, Traits::At(curve.GetKey(count - 1).value, c) });
            // Holds the curve by reference but the component by value, as c changes with the loop.
            channel.evaluate = [&curve, c](float t) { return Traits::At(curve.EvaluateClamp(t), c); };
            channels.push_back(channel);
        }
    }

    // Copies the bits without converting the number, so floats can share the stream with integer
    // words.
    uint32_t Word(float v)
    {
        uint32_t w;
        std::memcpy(&w, &v, 4);
        return w;
    }

    // Allocates from the clip's memory and adds the size to the running total passed to
    // SetMuscleClip.
    template<class T>
    T* Array(motivo::memory::Allocator& allocator, size_t count, uint32_t& bytes)
    {
        bytes += uint32_t(count * sizeof(T));
        return motivo::memory::AllocateArray<T>(allocator, uint32_t(count), 4);
    }
}

// Can be called again after the curves change, since it rebuilds everything from them. The dense
// flag selects how the curve data is stored; the binding, deltas and root motion are made the same
// way for both.
void BuildMuscleClip(AnimationClip& clip, bool dense)
{
    std::vector<Channel> channels;
    for (const Vector3Curve& record : clip.GetPositionCurves())
        AddChannels(channels, record.curve, motivo::NameToID(record.path.c_str()), motivo::kGraphPortPositionX, false, 0);
    // Port offsets follow the component counts: position takes 0 to 2, rotation 3 to 6 and scale 7
    // to 9.
    for (const QuaternionCurve& record : clip.GetRotationCurves())
        AddChannels(channels, record.curve, motivo::NameToID(record.path.c_str()), motivo::kGraphPortPositionX + 3, false, 0);
    for (const Vector3Curve& record : clip.GetScaleCurves())
        AddChannels(channels, record.curve, motivo::NameToID(record.path.c_str()), motivo::kGraphPortPositionX + 7, false, 0);
    int rootCurves[7] = {-1, -1, -1, -1, -1, -1, -1};
    std::vector<std::pair<int, int>> humanCurves;  // slot, curve
    for (const FloatCurve& record : clip.GetFloatCurves())
    {
        const int root = RootCurveSlot(record);
        // The list's size before AddChannels appends is the index of the channel this record will
        // get. If two records name the same root component, the later one wins.
        if (root >= 0)
            rootCurves[root] = int(channels.size());
        // Only a humanoid clip gives these names a meaning; in another clip an animator curve
        // called "BodyT.x" is a parameter.
        const int human = clip.IsHumanMotion() ? HumanCurveSlot(record) : -1;
        if (human >= 0)
            humanCurves.push_back({human, int(channels.size())});
        // What remains on the animator itself drives a controller parameter. It is identified by
        // its attribute, whereas other float curves are identified by their path with the
        // attribute as type.
        const bool parameter = root < 0 && human < 0 && record.classID == kAnimatorClassID && record.path.empty();
        const uint32_t attribute = motivo::NameToID(record.attribute.c_str());
        AddChannels(channels, record.curve, parameter ? attribute : motivo::NameToID(record.path.c_str()), -1, parameter, attribute);
    }

    motivo::memory::ChainedAllocator& allocator = clip.GetMuscleClipAllocator();
    // Drops what an earlier build allocated here, so pointers into the former muscle clip end with
    // this call.
    allocator.Release();
    uint32_t bytes = 0;
    motivo::ClipMuscleConstant* constant = motivo::CreateClipMuscleConstant(allocator, 16);
    motivo::Clip* runtimeClip = motivo::memory::AllocateRecord<motivo::Clip>(allocator, 4);
    bytes += sizeof(motivo::ClipMuscleConstant) + sizeof(motivo::Clip);
    constant->m_Clip.Set(runtimeClip);
    const std::pair<float, float> range = clip.GetRange();
    constant->m_StartTime = range.first;
    constant->m_StopTime = range.second;
    // Root curves: the clip's root motion, with its transform at both ends. A looping clip
    // with root curves blends its loop, so that the motion carries on across the wrap; bone
    // curves alone meet at the ends as keyed.
    const bool hasRoot = std::any_of(std::begin(rootCurves), std::end(rootCurves), [](int c) { return c >= 0; });
    constant->m_LoopBlend = hasRoot && clip.GetWrapMode() == kWrapLoop;
    // Missing root components are stored as -1.
    for (int i = 0; i < 7; ++i)
        constant->m_IndexArray[motivo::kRootSlot + i] = rootCurves[i];
    // Components without a curve keep the identity's value, so a clip with only "RootT.z" gets no
    // rotation. The quaternion is normalized because its four components are evaluated separately
    // and need not have unit length together.
    auto rootAt = [&](float t) {
        float v[7] = {0, 0, 0, 0, 0, 0, 1};
        for (int i = 0; i < 7; ++i)
            if (rootCurves[i] >= 0)
                v[i] = channels[size_t(rootCurves[i])].evaluate(t);
        motivo::xform x = motivo::IdentityXForm();
        x.t = motivo::Float4(v[0], v[1], v[2], 0);
        x.q = motivo::Normalize(motivo::Float4(v[3], v[4], v[5], v[6]));
        return x;
    };
    constant->m_MotionStartX = rootAt(range.first);
    constant->m_MotionStopX = rootAt(range.second);
    // These slots hold channel indices, as the root slots do.
    for (const std::pair<int, int>& curve : humanCurves)
        constant->m_IndexArray[curve.first] = curve.second;
    if (clip.IsHumanMotion() && !hasRoot)
    {
        // A humanoid clip without root curves moves no root: its body's heading, height and
        // ground position stay in the pose, as the curves have them.
        constant->m_LoopBlendOrientation = constant->m_LoopBlendPositionY = constant->m_LoopBlendPositionXZ = true;
        constant->m_KeepOriginalOrientation = constant->m_KeepOriginalPositionY = constant->m_KeepOriginalPositionXZ = true;
    }
    const uint32_t curveCount = uint32_t(channels.size());

    if (!dense)
    {
        // Blocks by time; the first one lies before every sampled time and holds each curve's
        // start value, the last reaches the stop time.
        std::map<float, std::vector<std::pair<uint32_t, Segment>>> blocks;
        // A key may lie before the clip's range, so the earliest of all times counts. With a first
        // time of 0 the opening block is put at -1.
        float firstTime = range.first;
        for (const Channel& channel : channels)
            if (!channel.keys.empty())
                firstTime = std::min(firstTime, channel.keys.front().time);
        for (uint32_t i = 0; i < curveCount; ++i)
        {
            // Every curve gets a key here, including one without any keys, so each has a value
            // before its first segment begins.
            blocks[firstTime - 1.0f].push_back({ i, { 0, 0, 0, 0, channels[i].first } });
            for (const Segment& key : channels[i].keys)
                blocks[key.time].push_back({ i, key });
        }
        // Indexing alone inserts an empty block at the stop time when the last key comes earlier.
        if (curveCount != 0 && blocks.rbegin()->first < range.second)
            blocks[range.second];
        std::vector<uint32_t> words;
        for (const auto& block : blocks)
        {
            // A block keeps one key per curve: the last segment starting at that time.
            std::map<uint32_t, Segment> keys;
            // Assignment lets a later segment at the same time replace the earlier one, and the
            // map puts the keys in order of curve index.
            for (const auto& key : block.second)
                keys[key.first] = key.second;
            // Only the block added for the stop time can be empty. It gets curve 0's value there,
            // so no block is written without a key.
            if (keys.empty())
                keys[0] = { 0, 0, 0, 0, channels[0].evaluate(block.first) };
            // A block is its time, its key count and five words per key. One curve keyed at 0 and
            // 1 s over that range gives blocks at -1, 0 and 1, of 7 words each, 21 in all. Segment
            // times are left out, as the block carries them.
            words.push_back(Word(block.first));
            words.push_back(uint32_t(keys.size()));
            for (const auto& key : keys)
            {
                words.push_back(key.first);
                words.push_back(Word(key.second.a));
                words.push_back(Word(key.second.b));
                words.push_back(Word(key.second.c));
                words.push_back(Word(key.second.d));
            }
        }
        uint32_t* data = Array<uint32_t>(allocator, words.size(), bytes);
        // Without curves there are no words, and the copy is skipped.
        if (!words.empty())
            std::memcpy(data, words.data(), words.size() * 4);
        runtimeClip->m_StreamedClip.data.count = uint32_t(words.size());
        runtimeClip->m_StreamedClip.data.data.Set(data);
        runtimeClip->m_StreamedClip.curveCount = curveCount;
    }
    else if (curveCount != 0)
    {
        motivo::DenseClip& d = runtimeClip->m_DenseClip;
        // A clip without a positive rate is sampled at 60 per second.
        const float rate = clip.GetSampleRate() > 0.0f ? clip.GetSampleRate() : 60.0f;
        d.m_SampleRate = rate;
        d.m_BeginTime = range.first;
        // Rounded up to reach the stop time, plus one for the sample at the start: 1 s at 60 gives
        // 61 frames, and 0.51 s at 10 gives 7, the last of them at 0.6 s, past the stop time.
        d.m_FrameCount = int32_t(std::ceil((range.second - range.first) * rate)) + 1;
        d.m_CurveCount = curveCount;
        float* samples = Array<float>(allocator, size_t(d.m_FrameCount) * curveCount, bytes);
        // Samples lie frame by frame: with 3 curves, curve 1 of frame 2 is at 2 * 3 + 1 = 7.
        for (int32_t f = 0; f < d.m_FrameCount; ++f)
            for (uint32_t c = 0; c < curveCount; ++c)
                samples[size_t(f) * curveCount + c] = channels[c].evaluate(range.first + float(f) / rate);
        d.m_SampleArray.count = uint32_t(d.m_FrameCount) * curveCount;
        d.m_SampleArray.data.Set(samples);
    }

    // The binding tells which target each curve number drives, so its entries follow the channel
    // order exactly.
    motivo::ValueArrayConstant* binding = motivo::memory::AllocateRecord<motivo::ValueArrayConstant>(allocator, 4);
    bytes += sizeof(motivo::ValueArrayConstant);
    motivo::ValueConstant* entries = Array<motivo::ValueConstant>(allocator, curveCount, bytes);
    motivo::ValueDelta* deltas = Array<motivo::ValueDelta>(allocator, curveCount, bytes);
    std::vector<int32_t> additional;
    for (uint32_t i = 0; i < curveCount; ++i)
    {
        entries[i].m_ID = channels[i].id;
        entries[i].m_TypeID = channels[i].typeID;
        entries[i].m_Type = motivo::kFloatType;
        entries[i].m_Index = i;
        // The values at both ends of the range; a curve rising from 0 to 2 over the clip stores 0
        // and 2.
        deltas[i].m_Start = channels[i].evaluate(range.first);
        deltas[i].m_Stop = channels[i].evaluate(range.second);
        // Parameter curves are listed by channel index as well, apart from those that drive
        // transforms, the root or the body.
        if (channels[i].parameter)
            additional.push_back(int32_t(i));
    }
    binding->m_Count = curveCount;
    binding->m_ValueArray.Set(entries);
    runtimeClip->m_Binding.Set(binding);
    constant->m_ValueArrayDelta.count = curveCount;
    constant->m_ValueArrayDelta.data.Set(deltas);
    int32_t* additionalIndices = Array<int32_t>(allocator, additional.size(), bytes);
    if (!additional.empty())
        std::memcpy(additionalIndices, additional.data(), additional.size() * 4);
    constant->m_AdditionalCurveIndexArray.count = uint32_t(additional.size());
    constant->m_AdditionalCurveIndexArray.data.Set(additionalIndices);
    // Handed over last, when every array is filled and the byte total is complete.
    clip.SetMuscleClip(constant, bytes);
}
