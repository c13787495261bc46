/*
 * Samples small streamed and dense clips and checks the values, the read position of the stream
 * and what the validator refuses. ClipFixture packs key blocks into a stream of 32-bit words or
 * copies dense frames, then binds one float per curve. Sampling keeps its place in a ClipMemory,
 * so the outcome of the stream test depends on the order of its calls. The validation test damages
 * one fresh clip per case and expects the matching message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>
#include "Runtime/Motivo/Clip.h"
#include "Tests/Runtime/Motivo/MotivoTestSupport.h"

using namespace motivo;

namespace
{
    // The stream mixes integers and floats in one word array, so a float is stored by its bit
    // pattern, not converted.
    uint32_t Word(float v)
    {
        uint32_t w;
        std::memcpy(&w, &v, 4);
        return w;
    }

    struct Key { uint32_t curve; float a, b, c, d; };
    struct Block { float time; std::vector<Key> keys; };

    // A clip in the runtime heap, with a binding of one float per curve plus extra entries.
    struct ClipFixture
    {
        // Declared first because the two members below allocate from it while they are
        // initialised.
        memory::MotivoAllocator allocator{kMemAnimation};
        ClipMuscleConstant* constant = CreateClipMuscleConstant(allocator, 16);
        Clip* clip = memory::AllocateRecord<Clip>(allocator, 4);

        ClipFixture() { constant->m_Clip.Set(clip); }

        // The extra entries are bound but belong to no curve, so the delta array covers the curves
        // alone; its count has to equal the curve count.
        void Bind(uint32_t curves, uint32_t extraFloats)
        {
            std::vector<std::pair<uint32_t, uint32_t>> entries;
            for (uint32_t i = 0; i < curves + extraFloats; ++i)
                entries.push_back({ 100 + i, kFloatType });
            clip->m_Binding.Set(MakeDescription(allocator, entries));
            ValueDelta* deltas = memory::AllocateZeroArray<ValueDelta>(allocator, curves, 4);
            constant->m_ValueArrayDelta.count = curves;
            constant->m_ValueArrayDelta.data.Set(deltas);
        }
        // A block becomes its time, its key count and five words per key. One with a single key is
        // therefore 7 words or 28 bytes, the step the offset checks use. Blocks are written in the
        // order given, which has to be ascending in time.
        void Stream(uint32_t curves, const std::vector<Block>& blocks)
        {
            std::vector<uint32_t> words;
            for (const Block& b : blocks)
            {
                words.push_back(Word(b.time));
                words.push_back(uint32_t(b.keys.size()));
                for (const Key& k : b.keys)
                {
                    words.push_back(k.curve);
                    words.push_back(Word(k.a));
                    words.push_back(Word(k.b));
                    words.push_back(Word(k.c));
                    words.push_back(Word(k.d));
                }
            }
            uint32_t* data = memory::AllocateArray<uint32_t>(allocator, uint32_t(words.size()), 4);
            std::memcpy(data, words.data(), words.size() * 4);
            // The count is in words, not bytes.
            clip->m_StreamedClip.data.count = uint32_t(words.size());
            clip->m_StreamedClip.data.data.Set(data);
            clip->m_StreamedClip.curveCount = curves;
            Bind(curves, 0);
        }
        void Dense(int32_t frames, uint32_t curves, float rate, float begin, const std::vector<float>& samples)
        {
            DenseClip& dense = clip->m_DenseClip;
            dense.m_FrameCount = frames;
            dense.m_CurveCount = curves;
            dense.m_SampleRate = rate;
            dense.m_BeginTime = begin;
            float* data = memory::AllocateArray<float>(allocator, uint32_t(samples.size()), 4);
            std::memcpy(data, samples.data(), samples.size() * 4);
            dense.m_SampleArray.count = uint32_t(samples.size());
            dense.m_SampleArray.data.Set(data);
            // One entry beyond the curves, so a test can check that sampling leaves it alone.
            Bind(curves, 1);
        }
    };

    // The curve is 3 from time -1, then 4 rising by 2 per second from 0.5, then 9 from 100. The
    // blocks start at words 0, 7 and 14 of the stream.
    const std::vector<Block> kThreeBlocks = {
        { -1.0f, { { 0, 0, 0, 0, 3 } } }, { 0.5f, { { 0, 0, 0, 2, 4 } } }, { 100.0f, { { 0, 0, 0, 0, 9 } } }
    };
}

TEST(ClipSampling, TheStreamReadsForwardAndRestartsWhenTimeGoesBack)
{
    ClipFixture f;
    f.Stream(1, kThreeBlocks);
    ClipMemory* memory = CreateClipMemory(*f.clip, f.allocator);
    // A new memory stands before all times, so the first sample reads forward from the start of
    // the stream.
    EXPECT_EQ(-std::numeric_limits<float>::infinity(), memory->m_Streamed.m_Time);
    EXPECT_EQ(0u, memory->m_Streamed.m_StreamOffset);

    EXPECT_EQ(3.0f, SampleClipCurve(*f.clip, 0.5f, *memory, 0));  // the block at 0.5 is not read yet
    // Now the second block applies: 4 + 2 × (1.0 - 0.5) = 5.
    EXPECT_EQ(5.0f, SampleClipCurve(*f.clip, 1.0f, *memory, 0));
    // The offset counts bytes and points to the next block to read.
    EXPECT_EQ(2u * 28u, memory->m_Streamed.m_StreamOffset);       // at the block at 100

    // The same time again reads nothing: a changed block does not show.
    uint32_t* data = f.clip->m_StreamedClip.data.Begin();
    // Word 13 is the last coefficient of the second block: 7 words for the first block, then time,
    // count, curve and three coefficients. Reading it again would give 41 instead of 5.
    data[7 + 6] = Word(40.0f);
    EXPECT_EQ(5.0f, SampleClipCurve(*f.clip, 1.0f, *memory, 0));
    // Put back so that later seeks through this block see the first value.
    data[7 + 6] = Word(4.0f);

    // Going back starts over from the beginning and consumes just the block at -1.
    EXPECT_EQ(3.0f, SampleClipCurve(*f.clip, 0.25f, *memory, 0));
    EXPECT_EQ(28u, memory->m_Streamed.m_StreamOffset);
    // Past the last block the seek stops at the stream's end.
    EXPECT_EQ(9.0f, SampleClipCurve(*f.clip, 1000.0f, *memory, 0));
    EXPECT_EQ(3u * 28u, memory->m_Streamed.m_StreamOffset);
    DestroyClipMemory(memory, f.allocator);
}

TEST(ClipSampling, ACurveBeforeItsFirstKeySamplesZero)
{
    ClipFixture f;
    // At time 1 only the first block has been reached, and curve 1 gets its first key at time 2.
    f.Stream(2, { { 0.0f, { { 0, 0, 0, 0, 1 } } }, { 2.0f, { { 1, 0, 0, 0, 7 }, { 0, 0, 0, 0, 1 } } } });
    ClipMemory* memory = CreateClipMemory(*f.clip, f.allocator);
    ClipOutput* output = CreateClipOutput(*f.clip, f.allocator);
    SampleClip(*f.clip, 1.0f, *memory, *output);
    EXPECT_EQ(1.0f, output->m_Values->m_FloatValues[0]);
    EXPECT_EQ(0.0f, output->m_Values->m_FloatValues[1]);
}

TEST(ClipSampling, DenseFramesInterpolateAndClamp)
{
    ClipFixture f;
    // Three frames at 10 per second lie at times 0, 0.1 and 0.2.
    f.Dense(3, 1, 10.0f, 0.0f, { 1, 2, 4 });
    ClipMemory* memory = CreateClipMemory(*f.clip, f.allocator);
    ClipOutput* output = CreateClipOutput(*f.clip, f.allocator);
    output->m_Values->m_FloatValues[1] = 77.0f;  // an entry that is not a curve of the clip
    struct Case { float time; float value; };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // At 0.15 the value is halfway between 2 and 4. Slightly before the clip, -0.05 is half a
    // frame back and continues the first segment to 1 - 0.5 = 0.5, while -0.2 and beyond hold the
    // first frame. Huge times end on the last or first frame and NaN on the first, so none of them
    // may index outside the samples.
    const Case cases[] = { { 0.05f, 1.5f }, { 0.15f, 3.0f }, { 0.25f, 4.0f }, { -0.05f, 0.5f }, { -0.2f, 1.0f },
                           { 1e30f, 4.0f }, { -1e30f, 1.0f }, { nan, 1.0f } };
    for (const Case& c : cases)
    {
        // Sampling the whole clip and sampling a single curve must agree for each time.
        SampleClip(*f.clip, c.time, *memory, *output);
        EXPECT_FLOAT_EQ(c.value, output->m_Values->m_FloatValues[0]) << c.time;
        EXPECT_FLOAT_EQ(c.value, SampleClipCurve(*f.clip, c.time, *memory, 0)) << c.time;
    }
    EXPECT_EQ(77.0f, output->m_Values->m_FloatValues[1]);
    DestroyClipOutput(output, f.allocator);
    DestroyClipMemory(memory, f.allocator);
}

TEST(ClipSampling, ValidationRefusesWhatTheSamplersWouldOverrun)
{
    struct Case
    {
        // Null marks the case that must pass.
        const char* failure;
        // A plain function pointer is enough, since the lambdas capture nothing.
        void (*damage)(ClipFixture&);
    };
    // The stream cases change one word or count: word 1 is the key count of the first block, word
    // 2 the curve of its key and word 7 the time of the second block, where -3 comes before the -1
    // of the first. The stop time of 200 lies past the last block at 100. With one curve, an index
    // of 1 is already out of range.
    const Case cases[] = {
        { nullptr, [](ClipFixture&) {} },
        { "a key block past the end of its stream", [](ClipFixture& f) { f.clip->m_StreamedClip.data.count -= 1; } },
        { "a key block without keys", [](ClipFixture& f) { f.clip->m_StreamedClip.data.Begin()[1] = 0; } },
        { "a key of a curve beyond the curve count", [](ClipFixture& f) { f.clip->m_StreamedClip.data.Begin()[2] = 1; } },
        { "key blocks out of time order", [](ClipFixture& f) { f.clip->m_StreamedClip.data.Begin()[7] = Word(-3.0f); } },
        { "a key stream that ends before the clip's stop time", [](ClipFixture& f) { f.constant->m_StopTime = 200.0f; } },
        { "a curve index beyond the curve count", [](ClipFixture& f) { f.constant->m_IndexArray[5] = 1; } },
        { "a value delta count other than the curve count", [](ClipFixture& f) { f.constant->m_ValueArrayDelta.count = 2; } },
        { "a curve binding beyond the curve count", [](ClipFixture& f) { f.clip->m_Binding->m_ValueArray[0].m_Index = 3; } },
        { "a dense sample count other than frames times curves", [](ClipFixture& f) {
              // The stream is emptied so that the dense clip carries the curve; two frames of one
              // curve need 2 samples, not 3.
              f.clip->m_StreamedClip.data.count = 0;
              f.clip->m_DenseClip.m_FrameCount = 2;
              f.clip->m_DenseClip.m_CurveCount = 1;
              f.clip->m_DenseClip.m_SampleArray.count = 3;
          } },
        { "a dense clip without frames", [](ClipFixture& f) {
              f.clip->m_StreamedClip.data.count = 0;
              f.clip->m_DenseClip.m_CurveCount = 1;
              f.clip->m_DenseClip.m_FrameCount = 0;
          } },
    };
    for (const Case& c : cases)
    {
        // Built anew for each case, so damage does not carry over.
        ClipFixture f;
        f.Stream(1, kThreeBlocks);
        c.damage(f);
        // A value the validator has to replace, with null on success or with the message on
        // failure.
        const char* failure = "unset";
        EXPECT_EQ(c.failure == nullptr, ValidateClipMuscleConstant(*f.constant, failure));
        if (c.failure == nullptr)
            EXPECT_EQ(nullptr, failure);
        else
            EXPECT_STREQ(c.failure, failure);
    }
}
