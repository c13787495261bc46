/*
 * Keeps a mesh's vertices in one aligned block split into streams, each interleaving some of the
 * channels. ComputeLayout works out the offsets, strides and m_DataSize; Resize and the reading
 * side of Transfer call it first and then allocate to match. Existing values move to a new layout
 * through ConvertCopyChannels, which also serves CopyChannels. The free functions at the end work
 * on strided vertex arrays instead of the class: one rebuilds normals from triangles, the other
 * writes transformed, tightly packed vertices.
 */
#include "Runtime/Filters/Mesh/VertexData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Serialize/TransferFunctions/BinaryReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TransferFunctions/PPtrRemapTransfer.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

// Each mask lists the channels of one stream, bit i for channel i. Here channels 0 to 5 share
// stream 0, which takes 12 + 12 + 4 + 8 + 8 + 16 = 60 bytes a vertex in the default formats.
const VertexStreamsLayout kVertexStreamsDefault = {{0x3F, 0, 0, 0}};
// 0x23 puts channels 0, 1 and 5 in stream 0 (40 bytes a vertex in the default formats), and 0x1C
// puts channels 2, 3 and 4 in stream 1 (20 bytes).
const VertexStreamsLayout kVertexStreamsSkinned = {{0x23, 0x1C, 0, 0}};
const VertexChannelsLayout kVertexChannelsDefault = {{
    {kChannelFormatFloat, 3}, {kChannelFormatFloat, 3}, {kChannelFormatColor, 1},
    {kChannelFormatFloat, 2}, {kChannelFormatFloat, 2}, {kChannelFormatFloat, 4}}};
// Channel 1 has four components where the default has three, which keeps its size a multiple of
// four: 8 bytes of halves here, 4 single bytes in the next table. A full vertex takes 40 bytes
// with this table and 32 with the next.
const VertexChannelsLayout kVertexChannelsCompressed = {{
    {kChannelFormatFloat, 3}, {kChannelFormatFloat16, 4}, {kChannelFormatColor, 1},
    {kChannelFormatFloat16, 2}, {kChannelFormatFloat16, 2}, {kChannelFormatFloat16, 4}}};
const VertexChannelsLayout kVertexChannelsCompressedAggressive = {{
    {kChannelFormatFloat, 3}, {kChannelFormatByte, 4}, {kChannelFormatColor, 1},
    {kChannelFormatFloat16, 2}, {kChannelFormatFloat16, 2}, {kChannelFormatByte, 4}}};

namespace
{
    // Zeroed bytes kept after the data. ComputeLayout's size limit, AllocateBlock and the realloc
    // in Resize all count them in.
    const int kBlockSlack = 16;
    const int kBlockAlignment = 32;
    const int kStreamAlignment = 16;

    // Serialized forms of the two layout records, in file order.
    struct SavedChannel
    {
        ChannelInfo info;
        static const char* GetTypeString() { return "ChannelInfo"; }
        static constexpr bool MightContainPPtr() { return false; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The order and names are part of the saved form. The offset is written but not
            // trusted on reading, where ComputeLayout replaces it.
            transfer.Transfer(info.stream, "stream");
            transfer.Transfer(info.offset, "offset");
            transfer.Transfer(info.format, "format");
            transfer.Transfer(info.dimension, "dimension");
        }
    };

    struct SavedStream
    {
        StreamInfo info;
        static const char* GetTypeString() { return "StreamInfo"; }
        static constexpr bool MightContainPPtr() { return false; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(info.channelMask, "channelMask");
            transfer.Transfer(info.offset, "offset");
            transfer.Transfer(info.stride, "stride");
            transfer.Transfer(info.dividerOp, "dividerOp");
            transfer.Transfer(info.frequency, "frequency");
        }
    };

    bool SameChannel(const ChannelInfo& a, const ChannelInfo& b)
    {
        return a.stream == b.stream && a.offset == b.offset && a.format == b.format && a.dimension == b.dimension;
    }

    bool SameStream(const StreamInfo& a, const StreamInfo& b)
    {
        return a.channelMask == b.channelMask && a.offset == b.offset && a.stride == b.stride &&
               a.dividerOp == b.dividerOp && a.frequency == b.frequency;
    }

    // Signed normalized bytes as the device reads them: c / 127, with -128 clamped to -1.
    float ByteToFloat(int8_t c) { return std::max(float(c) / 127.0f, -1.0f); }

    // Clamping comes before scaling, so -128 is never produced. 0.5 scales to 63.5, rounds to 64
    // and reads back as about 0.504.
    int8_t FloatToByte(float value)
    {
        const float scaled = std::round(std::max(-1.0f, std::min(1.0f, value)) * 127.0f);
        return int8_t(scaled == scaled ? scaled : 0.0f);
    }

    // Copies one channel between two strided layouts. The literal lengths of the common sizes let
    // memcpy be expanded inside a loop that runs once per vertex.
    void CopyBytes(UInt32 n, const UInt8* src, int srcStride, UInt8* dst, int dstStride, int bytes)
    {
        switch (bytes)
        {
        case 12:
            for (UInt32 v = 0; v < n; ++v, src += srcStride, dst += dstStride)
                std::memcpy(dst, src, 12);
            break;
        case 8:
            for (UInt32 v = 0; v < n; ++v, src += srcStride, dst += dstStride)
                std::memcpy(dst, src, 8);
            break;
        case 4:
            for (UInt32 v = 0; v < n; ++v, src += srcStride, dst += dstStride)
                std::memcpy(dst, src, 4);
            break;
        default:
            for (UInt32 v = 0; v < n; ++v, src += srcStride, dst += dstStride)
                std::memcpy(dst, src, size_t(bytes));
            break;
        }
    }

    // Copies the masked channels of n vertices from one layout to another, channel by channel,
    // converting where the formats differ. Both blocks must hold n vertices, since the count is
    // not checked here. A null block, or a channel with dimension 0 on either side, copies
    // nothing.
    void ConvertCopyChannels(UInt32 n, UInt32 mask, const ChannelInfo* srcChannels, const StreamInfo* srcStreams,
                             const UInt8* srcData, const ChannelInfo* dstChannels, const StreamInfo* dstStreams,
                             UInt8* dstData)
    {
        if (srcData == nullptr || dstData == nullptr)
            return;
        for (int i = 0; i < kVertexChannelCount; ++i)
        {
            if ((mask & (1u << i)) == 0)
                continue;
            const ChannelInfo& sc = srcChannels[i];
            const ChannelInfo& dc = dstChannels[i];
            if (sc.dimension == 0 || dc.dimension == 0)
                continue;
            const StreamInfo& ss = srcStreams[sc.stream];
            const StreamInfo& ds = dstStreams[dc.stream];
            const UInt8* src = srcData + ss.offset + sc.offset;
            UInt8* dst = dstData + ds.offset + dc.offset;
            const int dims = std::min(sc.dimension, dc.dimension);
            if (sc.format == dc.format)
            {
                // Only the components both sides have are copied. When the destination has more,
                // the rest keep what they held, while the converting branches write zeros there.
                CopyBytes(n, src, ss.stride, dst, ds.stride, dc.dimension <= sc.dimension
                              ? dc.dimension * GetChannelFormatSize(dc.format)
                              : sc.dimension * GetChannelFormatSize(sc.format));
            }
            else if (sc.format == kChannelFormatFloat16 && dc.format == kChannelFormatFloat)
            {
                for (UInt32 v = 0; v < n; ++v, src += ss.stride, dst += ds.stride)
                {
                    float* out = reinterpret_cast<float*>(dst);
                    for (int c = 0; c < dc.dimension; ++c)
                    {
                        UInt16 half;
                        std::memcpy(&half, src + 2 * c, 2);
                        out[c] = c < dims ? HalfToFloat(half) : 0.0f;
                    }
                }
            }
            else if (sc.format == kChannelFormatByte && dc.format == kChannelFormatFloat)
            {
                for (UInt32 v = 0; v < n; ++v, src += ss.stride, dst += ds.stride)
                {
                    float* out = reinterpret_cast<float*>(dst);
                    for (int c = 0; c < dc.dimension; ++c)
                        out[c] = c < dims ? ByteToFloat(int8_t(src[c])) : 0.0f;
                }
            }
            else if (sc.format == kChannelFormatFloat && (dc.format == kChannelFormatFloat16 || dc.format == kChannelFormatByte))
            {
                // A mesh switched to the small formats keeps its values instead of losing them.
                for (UInt32 v = 0; v < n; ++v, src += ss.stride, dst += ds.stride)
                    for (int c = 0; c < dc.dimension; ++c)
                    {
                        float value = 0.0f;
                        if (c < dims)
                            std::memcpy(&value, src + 4 * c, 4);
                        if (dc.format == kChannelFormatByte)
                            dst[c] = UInt8(FloatToByte(value));
                        else
                        {
                            const UInt16 half = FloatToHalf(value);
                            std::memcpy(dst + 2 * c, &half, 2);
                        }
                    }
            }
            else
                ErrorString("Unsupported conversion of vertex formats");
        }
    }
}

// This is the size of one component, so a channel takes this times its dimension; a color counts
// as a single 4-byte component. An unknown format gives 0, which ComputeLayout rejects for a
// channel whose dimension is not 0.
int GetChannelFormatSize(int format)
{
    switch (format)
    {
    case kChannelFormatFloat: return 4;
    case kChannelFormatFloat16: return 2;
    case kChannelFormatColor: return 4;
    case kChannelFormatByte: return 1;
    default: return 0;
    }
}

// Widens the 5-bit exponent by adding 112, the difference between the biases 127 and 15, and moves
// the 10-bit mantissa up by 13. Half 0x3C00 has exponent 15, which becomes 127 and gives 1.0.
// Infinity and NaN get an all-ones exponent, and zero keeps its sign.
float HalfToFloat(UInt16 half)
{
    const UInt32 sign = UInt32(half & 0x8000u) << 16;
    UInt32 exponent = (half >> 10) & 0x1Fu;
    UInt32 mantissa = half & 0x3FFu;
    UInt32 bits;
    if (exponent == 0x1F)
        bits = sign | 0x7F800000u | (mantissa << 13);
    else if (exponent != 0)
        bits = sign | ((exponent + 112u) << 23) | (mantissa << 13);
    else if (mantissa == 0)
        bits = sign;
    else
    {
        // Subnormal: normalise the mantissa.
        exponent = 113;
        // Shifts until the leading one reaches bit 10, lowering the exponent once per shift. Half
        // 0x0001 takes ten shifts, ends at exponent 103 and gives 2^-24. A zero mantissa must be
        // handled before this loop, or it would not end.
        while ((mantissa & 0x400u) == 0)
        {
            mantissa <<= 1;
            --exponent;
        }
        bits = sign | (exponent << 23) | ((mantissa & 0x3FFu) << 13);
    }
    float result;
    std::memcpy(&result, &bits, 4);
    return result;
}

// Rounds to the nearest half, ties to even. Too large a value becomes infinity and too small a one
// becomes zero, both with the sign kept. A NaN gets the mantissa bit 0x200, because with an empty
// mantissa it would turn into infinity.
UInt16 FloatToHalf(float value)
{
    UInt32 bits;
    std::memcpy(&bits, &value, 4);
    const UInt16 sign = UInt16((bits >> 16) & 0x8000u);
    const UInt32 exponent = (bits >> 23) & 0xFFu;
    UInt32 mantissa = bits & 0x7FFFFFu;
    if (exponent == 0xFF)
        return UInt16(sign | 0x7C00u | (mantissa != 0 ? 0x200u : 0u));
    // Moves the exponent from bias 127 to bias 15, so 1.0 goes from 127 to 15. Results from 1 to
    // 30 are normal halves; 0 and below need the subnormal form.
    const int e = int(exponent) - 127 + 15;
    if (e >= 0x1F)
        return UInt16(sign | 0x7C00u);
    if (e <= 0)
    {
        // An e below -10 means a magnitude under 2^-25, less than half of the smallest step 2^-24,
        // so zero is the nearest value.
        if (e < -10)
            return sign;
        // Subnormal: shift the full mantissa down, rounding to nearest even.
        mantissa |= 0x800000u;
        // The shift expresses the 24-bit mantissa in units of 2^-24. For 2^-15, e is 0, the shift
        // is 14 and 0x800000 becomes 0x200. Rounding 0x3FF up to 0x400 is also correct, since that
        // is the smallest normal half.
        const int shift = 14 - e;
        UInt32 half = mantissa >> shift;
        const UInt32 rest = mantissa & ((1u << shift) - 1u);
        const UInt32 halfway = 1u << (shift - 1);
        if (rest > halfway || (rest == halfway && (half & 1u)))
            ++half;
        return UInt16(sign | half);
    }
    UInt32 half = (UInt32(e) << 10) | (mantissa >> 13);
    // These are the 13 bits that get dropped, with 0x1000 as the midpoint. 65520 lies midway
    // between 65504 (0x7BFF) and 65536; the kept bits are odd, so it rounds up to 0x7C00,
    // infinity.
    const UInt32 rest = mantissa & 0x1FFFu;
    if (rest > 0x1000u || (rest == 0x1000u && (half & 1u)))
        ++half;  // a carry into the exponent is the correct rounding, up to infinity
    return UInt16(sign | half);
}

VertexData::VertexData()
    : m_VertexSize(0), m_Data(nullptr), m_CurrentChannels(0), m_VertexCount(0), m_DataSize(0)
{
    std::memset(m_Channels, 0, sizeof(m_Channels));
    std::memset(m_Streams, 0, sizeof(m_Streams));
}

VertexData::~VertexData()
{
    Deallocate();
}

VertexData::VertexData(const VertexData& other) : VertexData()
{
    *this = other;
}

// Copies the layout even when the source has no block; otherwise it allocates a block of its own,
// so the two objects do not share memory. The self check must come first, because Deallocate would
// free the data about to be copied.
VertexData& VertexData::operator=(const VertexData& other)
{
    if (this == &other)
        return *this;
    Deallocate();
    std::memcpy(m_Channels, other.m_Channels, sizeof(m_Channels));
    std::memcpy(m_Streams, other.m_Streams, sizeof(m_Streams));
    m_VertexSize = other.m_VertexSize;
    m_CurrentChannels = other.m_CurrentChannels;
    m_VertexCount = other.m_VertexCount;
    m_DataSize = other.m_DataSize;
    if (other.m_Data != nullptr)
    {
        m_Data = AllocateBlock(m_DataSize);
        if (m_Data != nullptr)
            std::memcpy(m_Data, other.m_Data, m_DataSize);
    }
    return *this;
}

// The zeroing matters to Resize, which copies only what both layouts have: new channels, added
// vertices and the padding between streams then read as zero. Returns null when the allocation
// fails.
UInt8* VertexData::AllocateBlock(UInt32 size)
{
    UInt8* block = static_cast<UInt8*>(VIREO_MALLOC_ALIGNED(kMemVertexData, size_t(size) + kBlockSlack, kBlockAlignment));
    if (block != nullptr)
        std::memset(block, 0, size_t(size) + kBlockSlack);
    return block;
}

// Frees only the block. The layout, the count and m_DataSize stay, and Transfer relies on that to
// save a run of zeros of the right length.
void VertexData::Deallocate()
{
    if (m_Data != nullptr)
        VIREO_FREE(kMemVertexData, m_Data);
    m_Data = nullptr;
}

void VertexData::ClearLayout()
{
    std::memset(m_Channels, 0, sizeof(m_Channels));
    std::memset(m_Streams, 0, sizeof(m_Streams));
    m_VertexSize = 0;
    m_CurrentChannels = 0;
    m_VertexCount = 0;
    m_DataSize = 0;
}

// Fills the channels, the streams, m_VertexSize and m_DataSize for n vertices of the masked
// channels, without touching m_Data. The mask is taken by value, which matters because Transfer
// passes m_CurrentChannels and that is cleared first. Failure leaves an empty layout and not the
// former one, so a caller that needs the former one saves it beforehand.
bool VertexData::ComputeLayout(UInt32 mask, UInt32 n, const VertexStreamsLayout& streams, const VertexChannelsLayout& formats)
{
    m_CurrentChannels = 0;
    m_VertexCount = n;
    m_VertexSize = 0;
    // Held in 64 bits, so that a huge count reaches the size check below instead of wrapping to a
    // small block.
    UInt64 end = 0;
    bool valid = true;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        StreamInfo& stream = m_Streams[s];
        stream = StreamInfo();
        stream.channelMask = streams.channelMasks[s] & mask & kVertexChannelsAllMask;
        if (stream.channelMask == 0)
            continue;
        m_CurrentChannels |= stream.channelMask;
        UInt32 stride = 0;
        for (int j = 0; j < kVertexChannelCount; ++j)
        {
            if ((stream.channelMask & (1u << j)) == 0)
                continue;
            const int size = GetChannelFormatSize(formats.channels[j].format);
            if (size == 0 && formats.channels[j].dimension != 0)
                valid = false;
            m_Channels[j].stream = UInt8(s);
            m_Channels[j].offset = UInt8(std::min<UInt32>(stride, 255));
            m_Channels[j].format = formats.channels[j].format;
            m_Channels[j].dimension = formats.channels[j].dimension;
            stride += UInt32(formats.channels[j].dimension) * UInt32(size);
        }
        if (stride > kMaxVertexStride)
            valid = false;
        // Each stream starts on a 16-byte boundary. With the skinned streams, the default formats
        // and 3 vertices, stream 0 takes 3 x 40 = 120 bytes, stream 1 starts at 128 and the data
        // ends at 128 + 60 = 188.
        end = (end + kStreamAlignment - 1) / kStreamAlignment * kStreamAlignment;
        // The clamp only serves the cast: an end this large fails the size check after the loop,
        // and the layout is cleared.
        stream.offset = UInt32(std::min<UInt64>(end, 0xFFFFFFFFu));
        stream.stride = UInt8(stride);
        m_VertexSize += stride;
        end += UInt64(n) * stride;
    }
    for (int j = 0; j < kVertexChannelCount; ++j)
        if ((m_CurrentChannels & (1u << j)) == 0)
            m_Channels[j] = ChannelInfo();
    // The block is allocated with slack after the data, so the size must leave room for it.
    if (end > 0xFFFFFFFFu - kBlockSlack)
        valid = false;
    if (!valid)
    {
        ClearLayout();
        return false;
    }
    m_DataSize = UInt32(end);
    return true;
}

// Changes the count, the channels or the formats while keeping the values both layouts have. With
// an unchanged layout the block is reallocated; otherwise a new block is filled by conversion and
// the old one freed. The old layout is copied aside first because ComputeLayout overwrites the
// members.
void VertexData::Resize(UInt32 n, UInt32 mask, const VertexStreamsLayout& streams, const VertexChannelsLayout& formats)
{
    ChannelInfo oldChannels[kVertexChannelCount];
    StreamInfo oldStreams[kMaxVertexStreams];
    std::memcpy(oldChannels, m_Channels, sizeof(m_Channels));
    std::memcpy(oldStreams, m_Streams, sizeof(m_Streams));
    UInt8* oldData = m_Data;
    const UInt32 oldChannelMask = m_CurrentChannels;
    const UInt32 oldCount = m_VertexCount;
    const UInt32 oldSize = m_DataSize;

    ComputeLayout(mask, n, streams, formats);

    // Stream offsets are compared too, since a plain realloc leaves each stream's bytes where they
    // were. Going from 3 to 4 vertices with the skinned streams and default formats moves stream 1
    // from byte 128 to 160, so that takes the converting path. A single stream starts at 0
    // whatever the count.
    bool sameLayout = true;
    for (int i = 0; i < kVertexChannelCount; ++i)
        sameLayout = sameLayout && SameChannel(oldChannels[i], m_Channels[i]);
    for (int s = 0; s < kMaxVertexStreams; ++s)
        sameLayout = sameLayout && SameStream(oldStreams[s], m_Streams[s]);
    if (oldData != nullptr && sameLayout)
    {
        UInt8* grown = static_cast<UInt8*>(VIREO_REALLOC_ALIGNED(kMemVertexData, oldData, size_t(m_DataSize) + kBlockSlack, kBlockAlignment));
        if (grown != nullptr)
        {
            m_Data = grown;
            if (m_DataSize > oldSize)
                std::memset(m_Data + oldSize, 0, m_DataSize - oldSize);
            // The slack moves with the end of the data. After a shrink these bytes still hold old
            // vertices, so they are cleared again.
            std::memset(m_Data + m_DataSize, 0, kBlockSlack);
            return;
        }
        // Without a larger block the old one stays with its old layout.
        std::memcpy(m_Channels, oldChannels, sizeof(m_Channels));
        std::memcpy(m_Streams, oldStreams, sizeof(m_Streams));
        // m_VertexSize needs no restoring: matching layouts have the same strides and so the same
        // sum.
        m_CurrentChannels = oldChannelMask;
        m_VertexCount = oldCount;
        m_DataSize = oldSize;
        return;
    }

    m_Data = AllocateBlock(m_DataSize);
    if (oldData != nullptr)
    {
        // Only vertices and channels present on both sides are copied. The old block is the
        // source, so it can be freed only afterwards.
        ConvertCopyChannels(std::min(n, oldCount), oldChannelMask & m_CurrentChannels, oldChannels, oldStreams, oldData,
                            m_Channels, m_Streams, m_Data);
        VIREO_FREE(kMemVertexData, oldData);
    }
}

// The count and the mask are cut down to what both sides hold, so a caller may ask for more than
// either has. Values are converted to the destination's formats, and its layout does not change.
void VertexData::CopyChannels(UInt32 n, UInt32 mask, const VertexData& source, VertexData& destination)
{
    n = std::min(n, std::min(source.m_VertexCount, destination.m_VertexCount));
    ConvertCopyChannels(n, mask & source.m_CurrentChannels & destination.m_CurrentChannels, source.m_Channels,
                        source.m_Streams, source.m_Data, destination.m_Channels, destination.m_Streams, destination.m_Data);
}

// Exchanges the blocks by pointer, so the vertex bytes stay where they are and a channel pointer
// taken earlier now points into the other object's data.
void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
}

VertexStreamsLayout VertexData::GetStreamsLayout() const
{
    VertexStreamsLayout layout;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        layout.channelMasks[s] = m_Streams[s].channelMask;
    return layout;
}

VertexChannelsLayout VertexData::GetChannelsLayout() const
{
    VertexChannelsLayout layout;
    for (int i = 0; i < kVertexChannelCount; ++i)
        layout.channels[i] = {m_Channels[i].format, m_Channels[i].dimension};
    return layout;
}

// Missing channels are allowed, extra ones are not. A stream 0 with channels 0 and 1 (0x03)
// conforms to the skinned mask 0x23; one that also holds channel 2 does not.
bool VertexData::ConformsToStreamsLayout(const VertexStreamsLayout& layout) const
{
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if ((m_Streams[s].channelMask & ~layout.channelMasks[s]) != 0)
            return false;
    return true;
}

// Compares only the channels that are present, so data without channels conforms to every layout.
bool VertexData::ConformsToChannelsLayout(const VertexChannelsLayout& layout) const
{
    for (int i = 0; i < kVertexChannelCount; ++i)
        if (m_Channels[i].dimension != 0 &&
            (m_Channels[i].format != layout.channels[i].format || m_Channels[i].dimension != layout.channels[i].dimension))
            return false;
    return true;
}

// Address of the channel's value in vertex 0; the next vertex is one stream stride further, not
// one channel size. Null when the channel is absent or there is no block. The pointer goes stale
// when Resize, an assignment or a load replaces the block.
UInt8* VertexData::GetChannelData(int channel) const
{
    const ChannelInfo& info = m_Channels[channel];
    if (info.dimension == 0 || m_Data == nullptr)
        return nullptr;
    return m_Data + m_Streams[info.stream].offset + info.offset;
}

// An end marker for stepping by the stride from GetChannelData. For a channel that is not first in
// its vertex it lies beyond the stream's last byte, so it must not be used as a memory limit.
UInt8* VertexData::GetChannelEnd(int channel) const
{
    UInt8* begin = GetChannelData(channel);
    if (begin == nullptr)
        return nullptr;
    return begin + size_t(m_Streams[m_Channels[channel].stream].stride) * m_VertexCount;
}

// The order is mask, count, channels, streams, size, bytes. Reading depends on it: the layout is
// rebuilt from the first four, and its size then decides whether the saved bytes can be used.
template<class TransferFunction>
void VertexData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_CurrentChannels, "m_CurrentChannels", kHiddenFieldMask);
    transfer.Transfer(m_VertexCount, "m_VertexCount", kHiddenFieldMask);

    dynamic_array<SavedChannel> channels(kMemVertexDataTemp);
    dynamic_array<SavedStream> streams(kMemVertexDataTemp);
    if (!transfer.IsReading())
    {
        channels.resize_uninitialized(kVertexChannelCount);
        for (int i = 0; i < kVertexChannelCount; ++i)
            channels[i].info = m_Channels[i];
        streams.resize_uninitialized(kMaxVertexStreams);
        for (int s = 0; s < kMaxVertexStreams; ++s)
            streams[s].info = m_Streams[s];
    }
    transfer.Transfer(channels, "m_Channels", kHiddenFieldMask);
    transfer.Transfer(streams, "m_Streams", kHiddenFieldMask);

    if (transfer.IsReading())
    {
        if (channels.size() == kVertexChannelCount)
            for (int i = 0; i < kVertexChannelCount; ++i)
                m_Channels[i] = channels[i].info;
        // The masks stay zero when the saved stream array has an unexpected length. Zero masks
        // select the default layout below, driven by m_CurrentChannels alone.
        VertexStreamsLayout layout = {{0, 0, 0, 0}};
        if (streams.size() == kMaxVertexStreams)
            for (int s = 0; s < kMaxVertexStreams; ++s)
                layout.channelMasks[s] = streams[s].info.channelMask;
        const UInt32 streamChannels = layout.channelMasks[0] | layout.channelMasks[1] | layout.channelMasks[2] |
                                      layout.channelMasks[3];
        // Offsets and strides are always recomputed, never taken from the file.
        bool valid;
        // GetChannelsLayout returns a copy, which is needed because ComputeLayout rewrites
        // m_Channels while it reads the formats.
        if (streamChannels != 0)
            valid = ComputeLayout(streamChannels, m_VertexCount, layout, GetChannelsLayout());
        else
            valid = ComputeLayout(m_CurrentChannels, m_VertexCount, kVertexStreamsDefault, kVertexChannelsDefault);

        unsigned savedSize = 0;
        transfer.TransferTypeless(&savedSize, "m_DataSize", kHiddenFieldMask);
        Deallocate();
        m_ReadDamage = nullptr;
        if (!valid || savedSize < m_DataSize)
        {
            // The device would read past a block smaller than its layout.
            transfer.TransferTypelessData(savedSize, nullptr);
            m_ReadDamage = valid ? "Vertex data is smaller than its layout" : "Vertex layout is invalid";
            ClearLayout();
            return;
        }
        // Sized by the saved length, which may exceed m_DataSize, because all the saved bytes are
        // read into it. m_DataSize keeps the computed value.
        m_Data = AllocateBlock(savedSize);
        transfer.TransferTypelessData(savedSize, m_Data);
        if (m_Data == nullptr)
        {
            ClearLayout();
            return;
        }
    }
    else
    {
        unsigned size = m_DataSize;
        transfer.TransferTypeless(&size, "m_DataSize", kHiddenFieldMask);
        if (m_Data != nullptr || size == 0)
            transfer.TransferTypelessData(size, m_Data);
        else
        {
            // A block already given back to the device is saved as zeros, so the saved layout
            // still matches its bytes.
            dynamic_array<UInt8> zeros(kMemVertexDataTemp);
            zeros.resize_initialized(size, 0);
            transfer.TransferTypelessData(UInt32(zeros.size()), zeros.data());
        }
    }
}

// The template's body is in this source file, so a transfer type used from another one needs an
// instantiation here to link.
template void VertexData::Transfer(BinaryReadTransfer&);
template void VertexData::Transfer(BinaryWriteTransfer&);
template void VertexData::Transfer(PPtrRemapTransfer&);
template void VertexData::Transfer(TypeTreeTransfer&);

// Adds each triangle's cross product to its three corners and then normalizes the sums. A cross
// product is twice as long as the triangle's area, so larger triangles weigh more: perpendicular
// edges of 2 and 3 add a vector of length 6. The normals are zeroed before any position is read,
// so the two must not share memory.
void RecalculateNormals(StrideIterator<Vector3f> positions, const UInt32* triangles, int vertexCount, int triangleCount,
                        StrideIterator<Vector3f> normals)
{
    if (positions.IsNull() || normals.IsNull())
        return;
    for (int v = 0; v < vertexCount; ++v)
        normals[size_t(v)] = Vector3f(0.0f, 0.0f, 0.0f);
    for (int t = 0; t < triangleCount; ++t)
    {
        const UInt32 a = triangles[3 * t], b = triangles[3 * t + 1], c = triangles[3 * t + 2];
        // One index out of range drops the whole triangle, because each index is used for both a
        // read and a write.
        if (a >= UInt32(vertexCount) || b >= UInt32(vertexCount) || c >= UInt32(vertexCount))
            continue;
        const Vector3f p0 = positions[a];
        const Vector3f n = Cross(positions[b] - p0, positions[c] - p0);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (int v = 0; v < vertexCount; ++v)
    {
        Vector3f& n = normals[size_t(v)];
        const float squared = SqrMagnitude(n);
        // A vertex without triangles, or one whose sum cancels out, keeps (0, 0, 0) instead of
        // being divided by zero.
        if (squared != 0.0f)
            n = n / std::sqrt(squared);
    }
}

namespace
{
    const UInt8* At(const VertexSource& s, int v) { return static_cast<const UInt8*>(s.data) + size_t(v) * size_t(s.stride); }

    // The interleaved sources a vertex kernel reads: everything from one stream with the
    // position's stride, the normal right after the position, the extra words contiguous.
    bool FitsKernel(const VertexSource& position, const VertexSource& normal, const VertexSource& color,
                    const VertexSource& uv0, const VertexSource& uv1, const VertexSource& tangent,
                    const UInt8*& extras, int& extraWords)
    {
        const int stride = position.stride;
        // The kernel rows are position alone, position with normal, and position with normal and
        // tangent; a tangent without a normal has no row.
        if (normal.data == nullptr && tangent.data != nullptr)
            return false;
        if (color.data != nullptr && uv1.data != nullptr && uv0.data == nullptr)
            return false;
        if (normal.data != nullptr &&
            (normal.stride != stride || static_cast<const UInt8*>(normal.data) != At(position, 0) + 12))
            return false;
        // The tangent may lie anywhere in the vertex, since the kernel receives its pointer
        // separately; only the stride has to match.
        if (tangent.data != nullptr && tangent.stride != stride)
            return false;
        extras = nullptr;
        extraWords = 0;
        const UInt8* next = nullptr;
        // The extra words must follow one another in this order without a gap: with the color at
        // byte 24, uv0 has to start at 28 and uv1 at 36. Their word counts add up to the column of
        // the kernel table, from 0 to 5.
        const VertexSource* words[3] = {&color, &uv0, &uv1};
        const int sizes[3] = {1, 2, 2};
        for (int i = 0; i < 3; ++i)
        {
            if (words[i]->data == nullptr)
                continue;
            const UInt8* p = static_cast<const UInt8*>(words[i]->data);
            if (words[i]->stride != stride || (next != nullptr && p != next))
                return false;
            if (extras == nullptr)
                extras = p;
            next = p + 4 * sizes[i];
            extraWords += sizes[i];
        }
        return true;
    }
}

// Packs each vertex as position, normal, color, uv0, uv1 and tangent, leaving out sources with
// null data, and returns the bytes written, or 0 without positions or vertices. Input that fits
// goes to a table kernel; the loop below takes other arrangements and any call with multiStream
// set. The output needs room for vertexCount packed vertices of up to 60 bytes each.
size_t TransformVertices(const VertexSource& position, const VertexSource& normal, const VertexSource& color,
                         const VertexSource& uv0, const VertexSource& uv1, const VertexSource& tangent, void* out,
                         const Matrix4x4f& matrix, int vertexCount, bool multiStream)
{
    if (position.data == nullptr || vertexCount <= 0)
        return 0;
    const size_t outStride = 12 + (normal.data ? 12 : 0) + (color.data ? 4 : 0) + (uv0.data ? 8 : 0) +
                             (uv1.data ? 8 : 0) + (tangent.data ? 16 : 0);
    const UInt8* extras = nullptr;
    int extraWords = 0;
    if (!multiStream && FitsKernel(position, normal, color, uv0, uv1, tangent, extras, extraWords))
    {
        const int row = tangent.data != nullptr ? 2 : (normal.data != nullptr ? 1 : 0);
        const UInt8* begin = static_cast<const UInt8*>(position.data);
        TransformVerticesKernelTable[row][extraWords](begin, begin + size_t(vertexCount) * size_t(position.stride), extras,
                                                      matrix.m_Data, static_cast<UInt8*>(out), position.stride,
                                                      static_cast<const UInt8*>(tangent.data));
        return outStride * size_t(vertexCount);
    }

    // Normals and tangents lose the matrix's scale, so unit vectors stay unit for a uniform scale.
    Matrix4x4f normalMatrix = matrix;
    // The length of the first three entries stands for the scale of all axes. With a uniform scale
    // of 2 it is 2, and the nine entries are halved. At 1e-6 or less the matrix is used undivided,
    // which avoids dividing by almost zero.
    const float scale = std::sqrt(matrix.m_Data[0] * matrix.m_Data[0] + matrix.m_Data[1] * matrix.m_Data[1] +
                                  matrix.m_Data[2] * matrix.m_Data[2]);
    if (scale > 1e-6f)
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                normalMatrix.Get(r, c) = matrix.Get(r, c) / scale;

    UInt8* dst = static_cast<UInt8*>(out);
    for (int v = 0; v < vertexCount; ++v)
    {
        Vector3f p;
        // Values pass through memcpy because the alignment of the sources and of the packed output
        // is not checked.
        std::memcpy(&p, At(position, v), 12);
        const Vector3f tp = matrix.MultiplyPoint3(p);
        std::memcpy(dst, &tp, 12);
        dst += 12;
        if (normal.data != nullptr)
        {
            Vector3f n;
            std::memcpy(&n, At(normal, v), 12);
            const Vector3f tn = normalMatrix.MultiplyVector3(n);
            std::memcpy(dst, &tn, 12);
            dst += 12;
        }
        if (color.data != nullptr)
        {
            std::memcpy(dst, At(color, v), 4);
            dst += 4;
        }
        if (uv0.data != nullptr)
        {
            std::memcpy(dst, At(uv0, v), 8);
            dst += 8;
        }
        if (uv1.data != nullptr)
        {
            std::memcpy(dst, At(uv1, v), 8);
            dst += 8;
        }
        if (tangent.data != nullptr)
        {
            float t[4];
            std::memcpy(t, At(tangent, v), 16);
            const Vector3f tt = normalMatrix.MultiplyVector3(Vector3f(t[0], t[1], t[2]));
            std::memcpy(dst, &tt, 12);
            // The fourth component is not part of the direction, so it is copied without going
            // through the matrix.
            std::memcpy(dst + 12, &t[3], 4);
            dst += 16;
        }
    }
    return outStride * size_t(vertexCount);
}
