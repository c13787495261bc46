/*
 * Checks gradients held in eight fixed slots, from setting keys through evaluation and baking to
 * their serialised bytes. Colours are stored as bytes and times as 16-bit words, so expected
 * values are worked out in integers. A slot's RGBA word is shared: its colour bytes belong to the
 * colour key of that index and its alpha byte to the alpha key, while times and counts are kept
 * separately for each list. RecordingTransfer stands in for the binary transfers and is run both
 * to write and to read.
 */
#include "Runtime/Math/ColorConversions.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Serialize/GradientTransfer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The alpha given here has no effect on the results, because setting colour keys leaves the alpha
// bytes of the slots alone.
GradientColorKey ColorKey(float r, float g, float b, float time) { return GradientColorKey{ ColorRGBAf(r, g, b, 1.0f), time }; }

TEST(GradientTest, DefaultIsTwoOpaqueWhiteKeysAtBothEnds)
{
    GradientNEW g;
    EXPECT_EQ(2, g.GetNumColorKeys());
    EXPECT_EQ(2, g.GetNumAlphaKeys());
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), g.GetKey(0));
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), g.GetKey(1));
    EXPECT_EQ(0, g.GetColorTime(0));
    EXPECT_EQ(65535, g.GetColorTime(1));
    EXPECT_EQ(0, g.GetAlphaTime(0));
    EXPECT_EQ(65535, g.GetAlphaTime(1));
    // Unused slots start as all zeros, and later tests rely on this when a third colour key lands
    // in a slot without an alpha key.
    for (int i = 2; i < 8; ++i)
    {
        EXPECT_EQ(ColorRGBA32(0, 0, 0, 0), g.GetKey(i));
        EXPECT_EQ(0, g.GetColorTime(i));
        EXPECT_EQ(0, g.GetAlphaTime(i));
    }
}

TEST(GradientTest, ChannelAndTimeConversionsRoundAndClamp)
{
    struct Case { float in; int byte; int word; };
    // Both conversions clamp, multiply by 255 or 65535, add 0.5 and truncate. For 0.998 the word
    // is 65403.93 + 0.5, truncated to 65404.
    const Case cases[] = {
        { 0.5f, 128, 32768 },     // 127.5 + 0.5 = 128.0 exactly
        { 0.998f, 254, 65404 },   // 254.99 truncated
        { 1.0f, 255, 65535 },
        { 1.5f, 255, 65535 },     // above 1 is exactly the top before the rounding
        { -0.2f, 0, 0 },
        { 0.00001f, 0, 1 },       // 0.65535 + 0.5 truncated
        { 0.0f, 0, 0 },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.byte, NormalizedToByte(c.in)) << c.in;
        EXPECT_EQ(c.word, NormalizedToWord(c.in)) << c.in;
    }
}

TEST(GradientTest, ColorKeysSortStablyAndWriteOnlyColorBytes)
{
    GradientNEW g;
    const GradientColorKey keys[] = { ColorKey(1, 0, 0, 0.7f), ColorKey(0, 1, 0, 0.2f), ColorKey(0, 0, 1, 0.2f) };
    g.SetColorKeys(keys, 3);
    ASSERT_EQ(3, g.GetNumColorKeys());
    EXPECT_EQ(13107, g.GetColorTime(0));
    EXPECT_EQ(13107, g.GetColorTime(1));
    EXPECT_EQ(45875, g.GetColorTime(2));
    // Equal times keep the input order; the alpha bytes stay with their slots.
    EXPECT_EQ(ColorRGBA32(0, 255, 0, 255), g.GetKey(0));
    EXPECT_EQ(ColorRGBA32(0, 0, 255, 255), g.GetKey(1));
    // Slot 2 has alpha 0 because the default gradient has only two alpha keys, and the third
    // colour key wrote just its colour bytes.
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 0), g.GetKey(2));
    EXPECT_EQ(2, g.GetNumAlphaKeys());
}

TEST(GradientTest, AlphaKeysSortIndependentlyOfColorKeys)
{
    GradientNEW g;
    // Alpha comes first in each initialiser and time second.
    const GradientAlphaKey alpha[] = { { 0.0f, 1.0f }, { 0.5f, 0.5f }, { 1.0f, 0.0f } };
    g.SetAlphaKeys(alpha, 3);
    EXPECT_EQ(255, g.GetKey(0).a);
    EXPECT_EQ(128, g.GetKey(1).a);
    EXPECT_EQ(0, g.GetKey(2).a);
    EXPECT_EQ(0, g.GetAlphaTime(0));
    EXPECT_EQ(65535, g.GetAlphaTime(2));
    // Colour keys untouched.
    EXPECT_EQ(255, g.GetKey(0).r);
    EXPECT_EQ(0, g.GetColorTime(0));
    EXPECT_EQ(65535, g.GetColorTime(1));
}

TEST(GradientTest, FewerThanTwoKeysArePaddedFromSlotZero)
{
    GradientNEW g;
    const GradientAlphaKey one[] = { { 0.5f, 0.3f } };
    g.SetAlphaKeys(one, 1);
    EXPECT_EQ(2, g.GetNumAlphaKeys());
    // The single key fills slots 0 and 1, and its own time of 0.3 is replaced by the two ends,
    // which makes alpha constant over the whole range.
    EXPECT_EQ(128, g.GetKey(0).a);
    EXPECT_EQ(128, g.GetKey(1).a);
    EXPECT_EQ(0, g.GetAlphaTime(0));
    EXPECT_EQ(65535, g.GetAlphaTime(1));

    // Zero colour keys reuse whatever slot 0 already held.
    const GradientColorKey red[] = { ColorKey(1, 0, 0, 0.0f), ColorKey(0, 0, 1, 0.5f), ColorKey(0, 1, 0, 1.0f) };
    g.SetColorKeys(red, 3);
    // Slot 0 holds red at this point, so padding copies red over the blue in slot 1. The alpha of
    // 128 in both slots comes from the single alpha key set earlier.
    g.SetColorKeys(nullptr, 0);
    EXPECT_EQ(2, g.GetNumColorKeys());
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 128), g.GetKey(0));
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 128), g.GetKey(1));
    EXPECT_EQ(0, g.GetColorTime(0));
    EXPECT_EQ(65535, g.GetColorTime(1));

    // A negative count reads no key at all.
    g.SetColorKeys(red, -1);
    EXPECT_EQ(2, g.GetNumColorKeys());
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 128), g.GetKey(1));
}

TEST(GradientTest, NineKeysKeepTheFirstEightGiven)
{
    std::vector<GradientColorKey> keys;
    for (int i = 0; i < 9; ++i)
        keys.push_back(ColorKey(i / 8.0f, 0, 0, 1.0f - i / 8.0f));   // descending times
    GradientNEW g;
    // The list is cut to eight before it is sorted. Sorting first would keep the ninth key, at
    // time 0, and drop the one at time 1, which is the first given and ends up in slot 7.
    g.SetColorKeys(keys.data(), 9);
    ASSERT_EQ(8, g.GetNumColorKeys());
    // The ninth key (red 1 at time 0) is dropped; the eighth (red 7/8) is now first.
    EXPECT_EQ(NormalizedToWord(1.0f / 8.0f), g.GetColorTime(0));
    EXPECT_EQ(NormalizedToByte(7.0f / 8.0f), g.GetKey(0).r);
    EXPECT_EQ(65535, g.GetColorTime(7));
    EXPECT_EQ(0, g.GetKey(7).r);
}

TEST(GradientTest, EvaluateInterpolatesColourAndAlphaSeparately)
{
    GradientNEW g;
    const GradientColorKey colors[] = { ColorKey(0, 0, 1, 0.0f), ColorKey(1, 0, 0, 1.0f) };
    const GradientAlphaKey alpha[] = { { 1.0f, 0.0f }, { 0.0f, 0.5f }, { 1.0f, 1.0f } };
    // The alpha list has a key in the middle that the colour list lacks, so the two have to find
    // their segments independently.
    g.SetKeys(colors, 2, alpha, 3);

    EXPECT_EQ(ColorRGBA32(0, 0, 255, 255), g.Evaluate(0.0f));
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), g.Evaluate(1.0f));
    // Outside 0 … 1 clamps to the ends.
    EXPECT_EQ(g.Evaluate(0.0f), g.Evaluate(-3.0f));
    EXPECT_EQ(g.Evaluate(1.0f), g.Evaluate(7.0f));

    // t = 0.5: colour f = 32768·65536/65535/256 = 128, so red = 255·128/256 = 127 and
    // blue = 255 + floor(-255·128/256) = 127; alpha sits exactly on its middle key.
    EXPECT_EQ(ColorRGBA32(127, 0, 127, 0), g.Evaluate(0.5f));
    // t = 0.25 in the first alpha segment: f = (16384·65536/32768)/256 = 128, floor(-255/2) = -128.
    const ColorRGBA32 quarter = g.Evaluate(0.25f);
    // The negative product is rounded down, not towards zero: -127.5 becomes -128 and the alpha
    // 127, where truncation would have given 128.
    EXPECT_EQ(255 - 128, quarter.a);
}

TEST(GradientTest, BakeMergesKeyTimesAndPrecomputesSpans)
{
    OptimizedGradient baked;
    BakeGradient(GradientNEW(), baked);
    ASSERT_EQ(2u, baked.count);
    EXPECT_EQ(0u, baked.times[0]);
    EXPECT_EQ(65535u, baked.times[1]);
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), baked.colors[0]);
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), baked.colors[1]);
    // Entry i belongs to the span that ends at time i and holds 2^24 divided by its length,
    // truncated, plus one: 16777216 / 65535 gives 256, so 257.
    EXPECT_EQ(257u, baked.inverseSpans[1]);

    GradientNEW g;
    const GradientColorKey colors[] = { ColorKey(0, 0, 0, 0.0f), ColorKey(1, 1, 1, 0.5f), ColorKey(0, 0, 0, 1.0f) };
    const GradientAlphaKey alpha[] = { { 1.0f, 0.0f }, { 0.0f, 0.25f }, { 0.0f, 0.5f }, { 1.0f, 1.0f } };
    g.SetKeys(colors, 3, alpha, 4);
    BakeGradient(g, baked);
    // 0, 0.5, 1 and 0, 0.25, 0.5, 1 merge into four distinct ascending times.
    ASSERT_EQ(4u, baked.count);
    // The two lists hold seven times, of which three are shared. The time 16384 comes from the
    // alpha list alone, so its baked colour has to be interpolated from the colour keys.
    const std::uint32_t expected[] = { 0u, 16384u, 32768u, 65535u };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(expected[i], baked.times[i]) << i;
        EXPECT_EQ(g.Evaluate(expected[i] / 65535.0f), baked.colors[i]) << i;
    }
    EXPECT_EQ(16777216u / 16384u + 1u, baked.inverseSpans[1]);
    EXPECT_EQ(16777216u / 16384u + 1u, baked.inverseSpans[2]);
    // The last span is 65535 - 32768 = 32767 long, one less than half the range, which gives 512 +
    // 1 = 513.
    EXPECT_EQ(16777216u / 32767u + 1u, baked.inverseSpans[3]);
}

// A transfer that records the field descriptions and lays the bytes out as the binary
// transfers do, so that the serialized form can be checked without the object model.
class RecordingTransfer : public TransferBase
{
public:
    explicit RecordingTransfer(bool reading, std::vector<unsigned char> bytes = {})
        : TransferBase(0), m_Bytes(std::move(bytes)), m_Reading(reading) {}

    bool IsReading() const { return m_Reading; }

    template<class T>
    void Transfer(T& data, const char* name, int metaFlags = 0)
    {
        // The line is recorded before the value is transferred, so a nested type is listed ahead
        // of its own fields: key0 as ColorRGBA, then rgba as UInt32.
        m_Fields.push_back(std::string(name) + ":" + SerializeTraitsName<T>() + ":" + std::to_string(metaFlags));
        TransferValue(data);
    }
    void Align()
    {
        m_Fields.push_back("align");
        // Pads to a multiple of four. Writing adds zero bytes, while reading only skips them:
        // after 66 bytes both end at 68.
        while (m_Position % 4)
        {
            if (!m_Reading)
                m_Bytes.push_back(0);
            ++m_Position;
        }
    }

    std::vector<std::string> m_Fields;
    std::vector<unsigned char> m_Bytes;

private:
    template<class T> static std::string SerializeTraitsName() { return T::GetTypeString(); }

    // Class types recurse through their own Transfer. For the three integer types the overloads
    // below win, because a non-template function is preferred when the match is equally good, and
    // that ends the recursion.
    template<class T> void TransferValue(T& data) { data.Transfer(*this); }
    void TransferValue(std::uint32_t& v) { Raw(v); }
    void TransferValue(std::uint16_t& v) { Raw(v); }
    void TransferValue(std::uint8_t& v) { Raw(v); }

    template<class T>
    void Raw(T& v)
    {
        if (m_Reading)
            std::memcpy(&v, &m_Bytes[m_Position], sizeof v);
        else
            m_Bytes.insert(m_Bytes.end(), reinterpret_cast<unsigned char*>(&v), reinterpret_cast<unsigned char*>(&v) + sizeof v);
        // The position advances when writing too, where it equals the number of bytes stored, so
        // Align works the same way in both directions.
        m_Position += sizeof v;
    }

    bool m_Reading;
    size_t m_Position = 0;
};
// Integers have no GetTypeString, so their names are given by specialisation. These have to come
// before the first Transfer call that would instantiate the general version.
template<> std::string RecordingTransfer::SerializeTraitsName<std::uint32_t>() { return "UInt32"; }
template<> std::string RecordingTransfer::SerializeTraitsName<std::uint16_t>() { return "UInt16"; }
template<> std::string RecordingTransfer::SerializeTraitsName<std::uint8_t>() { return "UInt8"; }

TEST(GradientTest, SerializedFormIsSixtyEightBytesInFieldOrder)
{
    GradientNEW g;
    const GradientColorKey colors[] = { ColorKey(1, 0, 0, 0.0f), ColorKey(0, 1, 0, 0.25f), ColorKey(0, 0, 1, 1.0f) };
    const GradientAlphaKey alpha[] = { { 0.0f, 0.0f }, { 1.0f, 1.0f } };
    g.SetKeys(colors, 3, alpha, 2);

    RecordingTransfer writer(false);
    g.Transfer(writer);
    // Eight 4-byte keys, two sets of eight 2-byte times, two count bytes and two bytes of padding:
    // 32 + 16 + 16 + 2 + 2 = 68.
    ASSERT_EQ(68u, writer.m_Bytes.size());

    std::vector<std::string> expected;
    for (int i = 0; i < 8; ++i)
    {
        expected.push_back("key" + std::to_string(i) + ":ColorRGBA:1");
        expected.push_back("rgba:UInt32:1");
    }
    for (int i = 0; i < 8; ++i)
        expected.push_back("ctime" + std::to_string(i) + ":UInt16:1");
    for (int i = 0; i < 8; ++i)
        expected.push_back("atime" + std::to_string(i) + ":UInt16:1");
    expected.push_back("m_NumColorKeys:UInt8:1");
    expected.push_back("m_NumAlphaKeys:UInt8:1");
    expected.push_back("align");
    EXPECT_EQ(expected, writer.m_Fields);

    // r in the low byte of each key word; the times follow the eight keys.
    const std::vector<unsigned char>& b = writer.m_Bytes;
    EXPECT_EQ(255, b[0]);
    EXPECT_EQ(0, b[3]);     // alpha key 0 is 0
    EXPECT_EQ(255, b[5]);
    EXPECT_EQ(255, b[7]);   // alpha key 1 is 255
    // Colour times start at byte 32, so the second one is at 34. Its value is 16384, or 0x4000,
    // stored low byte first as 0x00 and 0x40.
    EXPECT_EQ(16384 & 0xFF, b[32 + 2]);
    EXPECT_EQ(16384 >> 8, b[32 + 3]);
    EXPECT_EQ(3, b[64]);
    EXPECT_EQ(2, b[65]);
    EXPECT_EQ(0, b[66]);
    EXPECT_EQ(0, b[67]);

    // Reading the bytes into a new gradient and writing it again shows that both directions use
    // the same layout and that a valid gradient is not altered by reading.
    GradientNEW back;
    RecordingTransfer reader(true, b);
    back.Transfer(reader);
    RecordingTransfer again(false);
    back.Transfer(again);
    EXPECT_EQ(b, again.m_Bytes);
}

TEST(GradientTest, ReadingRepairsAListOfOneKey)
{
    GradientNEW g;
    const GradientColorKey colors[] = { ColorKey(0.2f, 0.4f, 0.6f, 0.3f), ColorKey(0, 0, 0, 0.9f) };
    g.SetColorKeys(colors, 2);
    RecordingTransfer writer(false);
    g.Transfer(writer);
    std::vector<unsigned char> bytes = writer.m_Bytes;
    // Byte 64 follows the keys and both sets of times. The second colour and the times 0.3 and 0.9
    // are still in the data, so the checks below show that reading replaces them just as setting a
    // single key would.
    bytes[64] = 1;   // m_NumColorKeys

    GradientNEW back;
    RecordingTransfer reader(true, bytes);
    back.Transfer(reader);
    EXPECT_EQ(2, back.GetNumColorKeys());
    EXPECT_EQ(back.GetKey(0).r, back.GetKey(1).r);
    EXPECT_EQ(back.GetKey(0).g, back.GetKey(1).g);
    EXPECT_EQ(back.GetKey(0).b, back.GetKey(1).b);
    EXPECT_EQ(0, back.GetColorTime(0));
    EXPECT_EQ(65535, back.GetColorTime(1));
}

TEST(GradientTest, KeyCountsAboveEightFromAFileNeverReachPastTheLastSlot)
{
    GradientNEW g;
    RecordingTransfer writer(false);
    g.Transfer(writer);
    std::vector<unsigned char> bytes = writer.m_Bytes;
    // Both counts exceed the eight slots. The stored count is kept unchanged, and the usable
    // counts are what limit access to the slots.
    bytes[64] = 200;
    bytes[65] = 9;
    GradientNEW back;
    RecordingTransfer reader(true, bytes);
    back.Transfer(reader);
    EXPECT_EQ(200, back.GetNumColorKeys());   // left as read
    EXPECT_EQ(8, back.GetUsableColorKeys());
    EXPECT_EQ(8, back.GetUsableAlphaKeys());
    // Slots 2 … 7 hold time 0 after 65535: evaluation and baking stay inside the eight slots.
    back.Evaluate(0.5f);
    OptimizedGradient baked;
    BakeGradient(back, baked);
    // The default times 0 and 65535 are the only distinct ones; the zeros in the other six slots
    // add no entry.
    EXPECT_EQ(2u, baked.count);
}

TEST(GradientTest, ProcessWideValuesStartUnset)
{
    EXPECT_EQ(-1, GetActiveColorSpace());
    SetActiveColorSpace(1);
    EXPECT_EQ(1, GetActiveColorSpace());
    // Puts the process-wide value back to unset, so that this test finds -1 again if it is
    // repeated in the same process.
    SetActiveColorSpace(-1);
    // No terrain or navigation module until one installs itself.
    EXPECT_EQ(nullptr, GetTerrainManager());
    EXPECT_EQ(nullptr, GetNavMeshManagerInterface());
}
}
