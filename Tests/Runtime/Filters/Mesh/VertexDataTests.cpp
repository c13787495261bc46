/*
 * Checks VertexData from layout arithmetic through format conversion to its saved form, then the
 * free functions that compute normals and transform vertices. ComputeLayout turns a channel mask,
 * a vertex count and two layout tables into offsets, strides and a size; Resize goes on to move
 * the contents into the new layout. The helpers reach single values through a channel's data
 * pointer and stride, so the same checks work whether channels share a stream or not.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>
#include "Runtime/Filters/Mesh/VertexData.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeTransfer.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/ReportCapture.h"
#include "Tests/Support/TypeTreeLines.h"

namespace
{
    // Positions (0x01), normals (0x02) and the first uv set (0x08).
    const UInt32 kPosNormalUV = 0x0B;

    // Finds a value at channel start + vertex * stride + 4 * component. It applies to float
    // channels only, as the 4 is the size of a float. memcpy avoids reading the byte block through
    // a float pointer.
    float ChannelFloat(const VertexData& data, int channel, int vertex, int component)
    {
        float value;
        std::memcpy(&value, data.GetChannelData(channel) + size_t(vertex) * data.GetChannelStride(channel) + 4 * component, 4);
        return value;
    }

    // Writes as many floats as it is given, without comparing against the channel's dimension; one
    // too many would land in the next channel or past the block.
    void SetChannelFloats(VertexData& data, int channel, int vertex, std::vector<float> values)
    {
        std::memcpy(data.GetChannelData(channel) + size_t(vertex) * data.GetChannelStride(channel), values.data(), 4 * values.size());
    }

    // Takes raw bytes, for channels in half or byte format where the test spells out the encoding.
    void SetChannelBytes(VertexData& data, int channel, int vertex, std::vector<UInt8> bytes)
    {
        std::memcpy(data.GetChannelData(channel) + size_t(vertex) * data.GetChannelStride(channel), bytes.data(), bytes.size());
    }
}

TEST(VertexDataLayout, DefaultIsAllZero)
{
    VertexData data;
    EXPECT_EQ(nullptr, data.GetDataPtr());
    EXPECT_EQ(0u, data.GetVertexCount());
    EXPECT_EQ(0u, data.GetDataSize());
    for (int i = 0; i < kVertexChannelCount; ++i)
        EXPECT_EQ(0, data.GetChannel(i).dimension);
}

// Channels are packed in order: 12 bytes of position, 12 of normal, 8 of uv. That gives offsets 0,
// 12 and 24, a stride of 32 and 10 * 32 = 320 bytes; absent channels stay zeroed.
TEST(VertexDataLayout, PositionNormalUVInOneStream)
{
    VertexData data;
    ASSERT_TRUE(data.ComputeLayout(kPosNormalUV, 10, kVertexStreamsDefault, kVertexChannelsDefault));
    EXPECT_EQ(0x0Bu, data.GetStream(0).channelMask);
    EXPECT_EQ(32, data.GetStream(0).stride);
    EXPECT_EQ(0, data.GetChannel(kVertexChannelPosition).offset);
    EXPECT_EQ(12, data.GetChannel(kVertexChannelNormal).offset);
    EXPECT_EQ(24, data.GetChannel(kVertexChannelTexCoord0).offset);
    EXPECT_EQ(320u, data.GetDataSize());
    EXPECT_EQ(32u, data.GetVertexSize());
    for (int c : {kVertexChannelColor, kVertexChannelTexCoord1, kVertexChannelTangent})
    {
        EXPECT_EQ(0, data.GetChannel(c).dimension);
        EXPECT_EQ(0, data.GetChannel(c).offset);
    }
    for (int s = 1; s < kMaxVertexStreams; ++s)
        EXPECT_EQ(0u, data.GetStream(s).channelMask);
}

TEST(VertexDataLayout, SkinnedStreamsStartOnSixteenBytes)
{
    struct Case { UInt32 vertices; UInt32 stream1Offset; UInt32 size; };
    // Ten vertices fill 10 * 24 = 240 bytes, already a multiple of 16. Three fill 72, so stream 1
    // moves up to 80 and ends at 80 + 3 * 8 = 104; the end itself is not padded.
    for (const Case& c : {Case{10, 240, 320}, Case{3, 80, 104}})
    {
        VertexData data;
        ASSERT_TRUE(data.ComputeLayout(kPosNormalUV, c.vertices, kVertexStreamsSkinned, kVertexChannelsDefault));
        EXPECT_EQ(0x03u, data.GetStream(0).channelMask);
        EXPECT_EQ(24, data.GetStream(0).stride);
        EXPECT_EQ(0u, data.GetStream(0).offset);
        EXPECT_EQ(0x08u, data.GetStream(1).channelMask);
        EXPECT_EQ(8, data.GetStream(1).stride);
        EXPECT_EQ(c.stream1Offset, data.GetStream(1).offset) << c.vertices;
        EXPECT_EQ(1, data.GetChannel(kVertexChannelTexCoord0).stream);
        EXPECT_EQ(c.size, data.GetDataSize()) << c.vertices;
    }
}

TEST(VertexDataLayout, ChannelNoStreamTakesIsDropped)
{
    VertexData data;
    // No stream in this table lists normals (0x02), so the request for 0x03 ends up as 0x01
    // instead of failing.
    const VertexStreamsLayout positionsOnly = {{0x01, 0, 0, 0}};
    ASSERT_TRUE(data.ComputeLayout(0x03, 4, positionsOnly, kVertexChannelsDefault));
    EXPECT_EQ(0x01u, data.GetChannelMask());
    EXPECT_EQ(0, data.GetChannel(kVertexChannelNormal).dimension);
}

TEST(VertexDataLayout, LargestTableStrideAndOversizedStride)
{
    VertexData data;
    ASSERT_TRUE(data.ComputeLayout(0x3F, 1, kVertexStreamsDefault, kVertexChannelsDefault));
    // 12 position + 12 normal + 4 colour + 8 + 8 for the uv sets + 16 tangent = 60 bytes.
    EXPECT_EQ(60, data.GetStream(0).stride);

    VertexChannelsLayout wide = kVertexChannelsDefault;
    wide.channels[kVertexChannelTangent].dimension = 60;  // 240 bytes on top of the rest
    // The stride would be 44 + 240 = 284, more than its UInt8 field can hold. The failed call also
    // resets size and mask, so the layout computed before is lost.
    EXPECT_FALSE(data.ComputeLayout(0x3F, 1, kVertexStreamsDefault, wide));
    EXPECT_EQ(0u, data.GetDataSize());
    EXPECT_EQ(0u, data.GetChannelMask());
}

// The streams check looks at how channels are spread over streams, the channels check at formats
// and dimensions, so a layout can pass one and fail the other.
TEST(VertexDataLayout, Conformance)
{
    VertexData data;
    data.ComputeLayout(kPosNormalUV, 2, kVertexStreamsSkinned, kVertexChannelsDefault);
    EXPECT_TRUE(data.ConformsToStreamsLayout(kVertexStreamsSkinned));
    EXPECT_TRUE(data.ConformsToStreamsLayout(kVertexStreamsDefault) == false);
    EXPECT_TRUE(data.ConformsToChannelsLayout(kVertexChannelsDefault));
    EXPECT_FALSE(data.ConformsToChannelsLayout(kVertexChannelsCompressed));
}

TEST(VertexDataConversion, HalfToFloat)
{
    struct Case { UInt16 half; float value; };
    // Covers the edges of the half format: 0x7BFF is the largest finite value, 0x0001 and 0x03FF
    // the smallest and largest subnormals, and 0x0400 the smallest normal value, 2^-14.
    const Case cases[] = {
        {0x3C00, 1.0f}, {0x0000, 0.0f}, {0xC000, -2.0f}, {0x7BFF, 65504.0f},
        {0x0001, std::ldexp(1.0f, -24)}, {0x03FF, std::ldexp(1023.0f, -24)}, {0x0400, std::ldexp(1.0f, -14)},
        {0x7C00, std::numeric_limits<float>::infinity()}, {0xFC00, -std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, HalfToFloat(c.half)) << std::hex << c.half;
    // Negative zero compares equal to zero, so its sign has to be tested on its own.
    EXPECT_TRUE(std::signbit(HalfToFloat(0x8000)));
    EXPECT_EQ(0.0f, HalfToFloat(0x8000));
    EXPECT_TRUE(std::isnan(HalfToFloat(0x7E00)));
}

TEST(VertexDataConversion, ResizeKeepsSingleStreamContentsInPlace)
{
    VertexData data;
    data.Resize(2, 0x01, kVertexStreamsDefault, kVertexChannelsDefault);
    SetChannelFloats(data, kVertexChannelPosition, 0, {1, 2, 3});
    SetChannelFloats(data, kVertexChannelPosition, 1, {4, 5, 6});
    // Growing with an unchanged layout keeps the first vertices and zeroes the new ones: 5 * 12 =
    // 60 bytes. The block has to start on a 32-byte boundary.
    data.Resize(5, 0x01, kVertexStreamsDefault, kVertexChannelsDefault);
    EXPECT_EQ(5u, data.GetVertexCount());
    EXPECT_EQ(60u, data.GetDataSize());
    EXPECT_EQ(6.0f, ChannelFloat(data, kVertexChannelPosition, 1, 2));
    EXPECT_EQ(0.0f, ChannelFloat(data, kVertexChannelPosition, 4, 0));
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(data.GetDataPtr()) % 32);
}

TEST(VertexDataConversion, ResizeMovesChannelsBetweenLayouts)
{
    VertexData data;
    data.Resize(3, kPosNormalUV, kVertexStreamsDefault, kVertexChannelsDefault);
    for (int v = 0; v < 3; ++v)
    {
        SetChannelFloats(data, kVertexChannelPosition, v, {float(v), 1, 2});
        SetChannelFloats(data, kVertexChannelTexCoord0, v, {0.5f, float(v)});
    }
    // Changes two things at once: uv moves from stream 0 to stream 1, and a colour channel is
    // added. Each channel is therefore copied by its own old and new offset and stride, not as one
    // block.
    data.Resize(3, kPosNormalUV | 0x04, kVertexStreamsSkinned, kVertexChannelsDefault);
    EXPECT_EQ(1, data.GetChannel(kVertexChannelTexCoord0).stream);
    for (int v = 0; v < 3; ++v)
    {
        EXPECT_EQ(float(v), ChannelFloat(data, kVertexChannelPosition, v, 0));
        EXPECT_EQ(float(v), ChannelFloat(data, kVertexChannelTexCoord0, v, 1));
        EXPECT_EQ(0.0f, ChannelFloat(data, kVertexChannelColor, v, 0));  // new channel: zero
    }
}

TEST(VertexDataConversion, HalfAndByteChannelsWidenToFloat)
{
    VertexChannelsLayout source = kVertexChannelsDefault;
    source.channels[kVertexChannelNormal] = {kChannelFormatFloat16, 4};
    source.channels[kVertexChannelTexCoord0] = {kChannelFormatFloat16, 2};
    source.channels[kVertexChannelTangent] = {kChannelFormatByte, 4};
    VertexChannelsLayout target = kVertexChannelsDefault;  // normal float x3, uv float x2, tangent float x4
    target.channels[kVertexChannelTexCoord0] = {kChannelFormatFloat, 4};

    VertexData data;
    data.Resize(1, 0x2B, kVertexStreamsDefault, source);
    // Halves are written low byte first, so 0x00, 0x3C is 0x3C00, which is 1.
    SetChannelBytes(data, kVertexChannelNormal, 0, {0x00, 0x3C, 0x00, 0xBC, 0x00, 0x38, 0x00, 0x3C});  // 1, -1, 0.5, 1
    SetChannelBytes(data, kVertexChannelTexCoord0, 0, {0x00, 0x40, 0x00, 0x3C});                      // 2, 1
    SetChannelBytes(data, kVertexChannelTangent, 0, {0x7F, 0x81, 0x80, 0x00});                          // 127, -127, -128, 0
    // Components are matched from the front: the normal loses its fourth, and the uv gains two
    // zeros.
    data.Resize(1, 0x2B, kVertexStreamsDefault, target);

    EXPECT_EQ(3, data.GetChannel(kVertexChannelNormal).dimension);
    EXPECT_EQ(1.0f, ChannelFloat(data, kVertexChannelNormal, 0, 0));
    EXPECT_EQ(-1.0f, ChannelFloat(data, kVertexChannelNormal, 0, 1));
    EXPECT_EQ(0.5f, ChannelFloat(data, kVertexChannelNormal, 0, 2));
    EXPECT_EQ(2.0f, ChannelFloat(data, kVertexChannelTexCoord0, 0, 0));
    EXPECT_EQ(1.0f, ChannelFloat(data, kVertexChannelTexCoord0, 0, 1));
    EXPECT_EQ(0.0f, ChannelFloat(data, kVertexChannelTexCoord0, 0, 2));
    EXPECT_EQ(0.0f, ChannelFloat(data, kVertexChannelTexCoord0, 0, 3));
    EXPECT_EQ(1.0f, ChannelFloat(data, kVertexChannelTangent, 0, 0));
    EXPECT_EQ(-1.0f, ChannelFloat(data, kVertexChannelTangent, 0, 1));
    // Signed bytes are divided by 127, so -128 would give about -1.008; it is clamped to -1.
    EXPECT_EQ(-1.0f, ChannelFloat(data, kVertexChannelTangent, 0, 2));
    EXPECT_EQ(0.0f, ChannelFloat(data, kVertexChannelTangent, 0, 3));
}

TEST(VertexDataConversion, UnsupportedPairIsReportedPerChannel)
{
    VertexData data;
    data.Resize(1, 0x05, kVertexStreamsDefault, kVertexChannelsDefault);
    SetChannelFloats(data, kVertexChannelPosition, 0, {7, 8, 9});
    VertexChannelsLayout colorAsHalf = kVertexChannelsDefault;
    // There is no conversion from colour to half floats. The report comes once, and positions in
    // the same call are still carried over.
    colorAsHalf.channels[kVertexChannelColor] = {kChannelFormatFloat16, 2};
    ReportCapture capture;
    data.Resize(1, 0x05, kVertexStreamsDefault, colorAsHalf);
    EXPECT_EQ(1, capture.Count("Unsupported conversion of vertex formats"));
    EXPECT_EQ(1u, capture.Count());
    EXPECT_EQ(9.0f, ChannelFloat(data, kVertexChannelPosition, 0, 2));
}

TEST(VertexDataConversion, FloatNarrowsToTheSmallFormats)
{
    VertexData data;
    data.Resize(1, 0x22, kVertexStreamsDefault, kVertexChannelsDefault);
    SetChannelFloats(data, kVertexChannelNormal, 0, {1, -0.5f, 0});
    SetChannelFloats(data, kVertexChannelTangent, 0, {1, -1, 0.5f, -2});
    // Normals and tangents shrink to four signed bytes. The normal has no fourth component to
    // offer, so that byte is 0; the tangent's -2 is clamped to -127, which is 0x81.
    data.Resize(1, 0x22, kVertexStreamsDefault, kVertexChannelsCompressedAggressive);
    const UInt8* n = data.GetChannelData(kVertexChannelNormal);
    EXPECT_EQ((std::vector<UInt8>{127, 0xC0, 0, 0}), std::vector<UInt8>(n, n + 4));  // 0.5 * 127 = 63.5 -> 64
    const UInt8* t = data.GetChannelData(kVertexChannelTangent);
    EXPECT_EQ((std::vector<UInt8>{127, 0x81, 64, 0x81}), std::vector<UInt8>(t, t + 4));

    struct Case { float value; UInt16 half; };
    // 1e6 exceeds the range and becomes infinity, and 2^-26 is too small and becomes 0. The last
    // two values lie exactly halfway between neighbours and go to the even one: 0x3C00, and 0x3C02
    // rather than 0x3C01.
    for (const Case& c : {Case{1.0f, 0x3C00}, Case{-2.0f, 0xC000}, Case{65504.0f, 0x7BFF}, Case{1e6f, 0x7C00},
                          Case{std::ldexp(1.0f, -24), 0x0001}, Case{std::ldexp(1.0f, -26), 0x0000},
                          Case{1.0f + std::ldexp(1.0f, -11), 0x3C00}, Case{1.0f + 3 * std::ldexp(1.0f, -11), 0x3C02}})
        EXPECT_EQ(c.half, FloatToHalf(c.value)) << c.value;
}

TEST(VertexDataConversion, CopyChannelsBetweenLayouts)
{
    VertexData source, destination;
    source.Resize(2, 0x0B, kVertexStreamsDefault, kVertexChannelsDefault);
    destination.Resize(2, 0x0B, kVertexStreamsSkinned, kVertexChannelsDefault);
    SetChannelFloats(source, kVertexChannelPosition, 1, {1, 2, 3});
    SetChannelFloats(source, kVertexChannelTexCoord0, 1, {4, 5});
    SetChannelFloats(source, kVertexChannelNormal, 1, {6, 6, 6});
    // The destination already has its size and layout; the call fills the channels in the mask and
    // leaves others alone. 0x09 omits normals, so the 6 written to the source must not appear.
    VertexData::CopyChannels(2, 0x09, source, destination);
    EXPECT_EQ(3.0f, ChannelFloat(destination, kVertexChannelPosition, 1, 2));
    EXPECT_EQ(5.0f, ChannelFloat(destination, kVertexChannelTexCoord0, 1, 1));
    EXPECT_EQ(0.0f, ChannelFloat(destination, kVertexChannelNormal, 1, 0));  // not in the mask
}

TEST(VertexDataConversion, SwapAndDeallocate)
{
    VertexData a, b;
    a.Resize(4, 0x01, kVertexStreamsDefault, kVertexChannelsDefault);
    UInt8* block = a.GetDataPtr();
    // Swap hands over the block itself: the pointer is the same afterwards and nothing is copied.
    a.Swap(b);
    EXPECT_EQ(nullptr, a.GetDataPtr());
    EXPECT_EQ(0u, a.GetVertexCount());
    EXPECT_EQ(block, b.GetDataPtr());
    EXPECT_EQ(4u, b.GetVertexCount());
    // Frees the bytes but keeps the vertex count, so a null data pointer can go with a nonzero
    // count.
    b.Deallocate();
    EXPECT_EQ(nullptr, b.GetDataPtr());
    EXPECT_EQ(4u, b.GetVertexCount());
}

// Fixes the saved bytes one field at a time before trying the round trip, because a reader and
// writer that were wrong in the same way would still agree with each other.
TEST(VertexDataTransfer, BinaryFormAndRoundTrip)
{
    VertexData data;
    data.Resize(2, 0x09, kVertexStreamsSkinned, kVertexChannelsDefault);
    SetChannelFloats(data, kVertexChannelPosition, 1, {1, 2, 3});
    SetChannelFloats(data, kVertexChannelTexCoord0, 1, {4, 5});
    const dynamic_array<UInt8> bytes = WriteToBytes(data);
    // 8 + (4 + 24) + (4 + 48) + 4 + data (24 + 8 padding up to 32, +16) + padding.
    ASSERT_EQ(size_t(8 + 28 + 52 + 4 + 48), bytes.size());
    // Offset 8 holds the channel count and offset 36 the stream count. The stream entries start at
    // 40, so stream 1 is at 40 + 12, and the data size follows at 88.
    UInt32 word;
    std::memcpy(&word, &bytes[8], 4);
    EXPECT_EQ(6u, word);
    std::memcpy(&word, &bytes[36], 4);
    EXPECT_EQ(4u, word);
    // Stream 1 as saved: mask, offset, stride, dividerOp, frequency.
    const UInt8 stream1[12] = {0x08, 0, 0, 0, 32, 0, 0, 0, 8, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(&bytes[40 + 12], stream1, 12));
    std::memcpy(&word, &bytes[88], 4);
    EXPECT_EQ(48u, word);

    VertexData read;
    EXPECT_EQ(bytes.size(), ReadFromBytes(read, bytes));
    EXPECT_EQ(0x09u, read.GetChannelMask());
    EXPECT_EQ(32u, read.GetStream(1).offset);
    EXPECT_EQ(3.0f, ChannelFloat(read, kVertexChannelPosition, 1, 2));
    EXPECT_EQ(5.0f, ChannelFloat(read, kVertexChannelTexCoord0, 1, 1));
}

// Compares the described fields with their names, types, order and sizes. A size of -1 marks a
// node whose length depends on its contents; StreamInfo's 12 is 4 + 4 + 1 + 1 + 2.
TEST(VertexDataTransfer, TypeTree)
{
    VertexData data;
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, &data, int(sizeof(data)));
    transfer.BeginField("Base", "VertexData", &data, 0);
    data.Transfer(transfer);
    transfer.EndField();
    std::vector<std::string> lines;
    AppendTypeTreeLines(tree, 0, lines);
    const std::vector<std::string> expected = {
        "Base VertexData -1 0x8000",
        "  m_CurrentChannels UInt32 4 0x1",
        "  m_VertexCount UInt32 4 0x1",
        "  m_Channels vector -1 0x1",
        "    Array Array -1 0x1",
        "      size SInt32 4 0x1",
        "      data ChannelInfo 4 0x1",
        "        stream UInt8 1 0x1",
        "        offset UInt8 1 0x1",
        "        format UInt8 1 0x1",
        "        dimension UInt8 1 0x1",
        "  m_Streams vector -1 0x1",
        "    Array Array -1 0x1",
        "      size SInt32 4 0x1",
        "      data StreamInfo 12 0x1",
        "        channelMask UInt32 4 0x1",
        "        offset UInt32 4 0x1",
        "        stride UInt8 1 0x1",
        "        dividerOp UInt8 1 0x1",
        "        frequency UInt16 2 0x1",
        "  m_DataSize TypelessData -1 0x4001",
        "    size SInt32 4 0x1",
        "    data UInt8 1 0x1",
    };
    EXPECT_EQ(expected, lines);
}

TEST(VertexDataTransfer, DamagedLayoutsAreRefused)
{
    struct Case
    {
        const char* what;
        UInt32 dataSize;     // saved byte count
        UInt8 tangentDims;   // tangent dimension in the saved channels
        const char* message;
    };
    // With mask 0x21 the stride is 12 + 16 = 28, so four vertices need 112 bytes and 8 fall short.
    // A tangent of 64 floats takes 256 bytes by itself, beyond the 255 limit on a stride.
    const Case cases[] = {
        {"short block", 8, 4, "Vertex data is smaller than its layout"},
        {"stride over 255", 1024, 64, "Vertex layout is invalid"},
    };
    for (const Case& c : cases)
    {
        VertexData data;
        data.Resize(4, 0x21, kVertexStreamsDefault, kVertexChannelsDefault);
        dynamic_array<UInt8> bytes = WriteToBytes(data);
        // Skips the 8-byte header, the channel count and five channels of four bytes to reach the
        // tangent, whose dimension is its fourth byte.
        bytes[8 + 4 + 5 * 4 + 3] = c.tangentDims;
        // Replace the saved block by one of dataSize bytes.
        bytes.resize_uninitialized(8 + 28 + 52);
        const UInt32 size = c.dataSize;
        // Writes the size low byte first, as the saved form has it, followed by that many zeros
        // rounded up to a multiple of four.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(UInt8(size >> (8 * i)));
        for (UInt32 i = 0; i < (size + 3) / 4 * 4; ++i)
            bytes.push_back(0);

        VertexData read;
        ReadFromBytes(read, bytes);
        // Damage is noted on the object, which is left with no data, vertices or channels, instead
        // of being half filled.
        ASSERT_NE(nullptr, read.GetReadDamage()) << c.what;
        EXPECT_STREQ(c.message, read.GetReadDamage()) << c.what;
        EXPECT_EQ(nullptr, read.GetDataPtr()) << c.what;
        EXPECT_EQ(0u, read.GetVertexCount()) << c.what;
        EXPECT_EQ(0u, read.GetChannelMask()) << c.what;
    }
}

TEST(VertexDataTransfer, MissingStreamsFallBackToDefaultLayout)
{
    // m_CurrentChannels 1, 2 vertices, six zero channels, no streams, 24 bytes.
    dynamic_array<UInt8> bytes;
    // Appends a 32-bit value low byte first.
    auto word = [&](UInt32 v) { for (int i = 0; i < 4; ++i) bytes.push_back(UInt8(v >> (8 * i))); };
    word(1);
    word(2);
    word(6);
    for (int i = 0; i < 24; ++i)
        bytes.push_back(0);
    word(0);
    word(24);
    for (int i = 0; i < 24; ++i)
        bytes.push_back(UInt8(i));
    VertexData read;
    // With no streams saved, the layout is rebuilt from the mask: positions as three floats,
    // stride 12. Two vertices then need 24 bytes, just what was saved, so the block is kept.
    ReadFromBytes(read, bytes);
    EXPECT_EQ(12, read.GetStream(0).stride);
    EXPECT_EQ(0x01u, read.GetStream(0).channelMask);
    EXPECT_EQ(3, read.GetChannel(kVertexChannelPosition).dimension);
    ASSERT_NE(nullptr, read.GetDataPtr());
    EXPECT_EQ(23, read.GetDataPtr()[23]);
}

TEST(VertexDataNormals, OneTriangleAndAnUnusedVertex)
{
    const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}};
    // Filled with nines so that a zero in the unused vertex 3 must have been written by the
    // routine.
    Vector3f normals[4] = {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}};
    const UInt32 triangle[3] = {0, 1, 2};
    // The cast is there because the argument takes a mutable pointer; the array itself is const,
    // so the routine must not write to it. The 12s are strides in bytes, and 4 and 1 are the
    // vertex and triangle counts.
    RecalculateNormals({const_cast<Vector3f*>(positions), 12}, triangle, 4, 1, {normals, 12});
    for (int v = 0; v < 3; ++v)
        EXPECT_EQ(Vector3f(0, 0, 1), normals[v]);
    EXPECT_EQ(Vector3f(0, 0, 0), normals[3]);
}

TEST(VertexDataNormals, LargerTrianglesWeighMore)
{
    // Vertex 0 is shared by a triangle facing +z of area 0.5 and one facing +x of area 2.
    const Vector3f positions[5] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 0, 2}};
    Vector3f normals[5];
    const UInt32 triangles[6] = {0, 1, 2, 0, 3, 4};
    RecalculateNormals({const_cast<Vector3f*>(positions), 12}, triangles, 5, 2, {normals, 12});
    // Cross products are summed before normalising, so area sets the weight: (0, 0, 1) + (4, 0, 0)
    // = (4, 0, 1), whose length is the square root of 17.
    const float len = std::sqrt(1.0f + 16.0f);
    EXPECT_NEAR(4.0f / len, normals[0].x, 1e-6f);
    EXPECT_NEAR(1.0f / len, normals[0].z, 1e-6f);
}

TEST(VertexDataTransform, UniformScaleKeepsUnitNormals)
{
    // Packed without gaps into 36 bytes, the same size as the nine floats written out per vertex.
    struct Vertex { float p[3]; float n[3]; UInt32 color; float uv[2]; };
    Vertex v[2] = {{{1, 2, 3}, {0, 1, 0}, 0xFF00FF00u, {0.25f, 0.75f}},
                   {{-1, 0, 0}, {1, 0, 0}, 0x11223344u, {1, 0}}};
    Matrix4x4f m;
    m.SetScale(Vector3f(2, 2, 2));
    // Row 0, column 3 is the x translation, so vertex 0 lands at x = 1 * 2 + 10 = 12 and vertex 1
    // at -1 * 2 + 10 = 8.
    m.Get(0, 3) = 10;
    for (bool multiStream : {false, true})
    {
        float out[2][9];
        const int stride = int(sizeof(Vertex));
        // Null inputs, here the second uv set and the tangent, take no room in the output. The
        // return value is the number of bytes written.
        const size_t written = TransformVertices({&v[0].p, stride}, {&v[0].n, stride}, {&v[0].color, stride},
                                                 {&v[0].uv, stride}, {nullptr, 0}, {nullptr, 0}, out, m, 2, multiStream);
        ASSERT_EQ(size_t(2 * 36), written);
        EXPECT_EQ(12.0f, out[0][0]);
        EXPECT_EQ(4.0f, out[0][1]);
        EXPECT_EQ(6.0f, out[0][2]);
        EXPECT_EQ(8.0f, out[1][0]);
        UInt32 color;
        // The colour travels as raw bits in float slot 6, after position and normal, so it is
        // copied out rather than read as a float.
        std::memcpy(&color, &out[1][6], 4);
        EXPECT_EQ(0x11223344u, color);
        EXPECT_EQ(0.75f, out[0][8]);
        const float normalLength = std::sqrt(out[0][3] * out[0][3] + out[0][4] * out[0][4] + out[0][5] * out[0][5]);
        if (multiStream)
            EXPECT_FLOAT_EQ(1.0f, normalLength);  // the generic routine takes the scale out
        else
            EXPECT_FLOAT_EQ(2.0f, normalLength);  // the kernels leave it to the device
    }
}

TEST(VertexDataTransform, GenericRoutineWritesTangentW)
{
    float position[3] = {1, 1, 1};
    float normal[3] = {0, 0, 1};
    float tangent[4] = {1, 0, 0, -1};
    Matrix4x4f m;
    m.SetIdentity();
    // Three floats of position, three of normal and four of tangent, so the tangent starts at slot
    // 6 and its w sits at 9. The w of -1 has to come through unchanged.
    float out[10];
    TransformVertices({position, 12}, {normal, 12}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {tangent, 16}, out, m, 1, false);
    EXPECT_EQ(1.0f, out[6]);
    EXPECT_EQ(-1.0f, out[9]);
}
