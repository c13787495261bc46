/*
 * Holds the parts of vertex buffers that do not depend on a graphics API: channel maps, stride and
 * offset arithmetic, quad conversion, a draw clock and the packed CPU copy of vertex data.
 * BufferedVBO lays out and copies the streams in BufferAllVertexData; locking then hands out
 * pointers into that same copy. A lock pointer is therefore good only until the copy is released
 * or reallocated.
 */
#include "Runtime/GfxDevice/VBO.h"

#include <chrono>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#endif

#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Memory/MemoryMacros.h"

// Indexed by source channel, in the order of the channel bits; all six together take 60 bytes.
const uint8_t kDefaultChannelSizes[kVertexChannelCount] = {12, 12, 4, 8, 8, 16};

namespace
{
    // Each source channel's natural target.
    const int8_t kNaturalTarget[kVertexChannelCount] = {
        kVertexTargetVertex, kVertexTargetNormal, kVertexTargetColor,
        kVertexTargetTexCoord0, kVertexTargetTexCoord1, kVertexTargetTexCoord2,
    };

    // The range test guards the table, since an unbound target carries source -1.
    bool IsNaturalPair(int target, int source)
    {
        return source >= 0 && source < kVertexChannelCount && kNaturalTarget[source] == target;
    }
}

namespace
{
    int64_t SteadyNanoseconds()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

#if defined(__x86_64__) || defined(__i386__)
    // The time stamp counter on the steady clock's scale. Two reads of the clock around every
    // draw call were a good part of what a small batch costs; the counter is read in a fraction
    // of that time. Only an invariant counter, one that runs at one rate whatever the core does,
    // is used; its rate against the clock is measured once, over a quarter of a millisecond.
    struct TimeStampClock
    {
        // Stays false on each early return of the constructor, which sends GfxDrawClockNow to the
        // steady clock.
        bool usable = false;
        uint64_t ticks0 = 0;
        int64_t nanoseconds0 = 0;
        double nanosecondsPerTick = 0.0;

        TimeStampClock()
        {
            unsigned a = 0, b = 0, c = 0, d = 0;
            // Leaf 0x80000000 reports the highest extended leaf, so the processor is known to have
            // 0x80000007 before it is asked.
            if (!__get_cpuid(0x80000000u, &a, &b, &c, &d) || a < 0x80000007u)
                return;
            __get_cpuid(0x80000007u, &a, &b, &c, &d);
            // Bit 8 of EDX is the invariant counter flag.
            if (!(d & (1u << 8)))
                return;
            nanoseconds0 = SteadyNanoseconds();
            ticks0 = __rdtsc();
            int64_t nanoseconds = nanoseconds0;
            uint64_t ticks = ticks0;
            // Each round reads the clock and then the counter, the same order as the starting
            // pair, so both ends carry a similar delay.
            while (nanoseconds - nanoseconds0 < 250000)
            {
                nanoseconds = SteadyNanoseconds();
                ticks = __rdtsc();
            }
            // A counter that did not advance would make the division below meaningless.
            if (ticks <= ticks0)
                return;
            // For example, 250000 ns over 750000 ticks gives about 0.333 ns per tick.
            nanosecondsPerTick = double(nanoseconds - nanoseconds0) / double(ticks - ticks0);
            usable = true;
        }
    };
#endif
}

int64_t GfxDrawClockNow()
{
#if defined(__x86_64__) || defined(__i386__)
    // Built on the first call, which therefore spins through the measurement; later calls only
    // read it. The language makes this initialisation thread-safe.
    static const TimeStampClock stamps;
    // The difference is taken as signed, so a counter slightly behind ticks0 gives a small
    // negative step and not a huge jump.
    if (stamps.usable)
        return stamps.nanoseconds0 + int64_t(double(int64_t(__rdtsc() - stamps.ticks0)) * stamps.nanosecondsPerTick);
#endif
    return SteadyNanoseconds();
}

void VertexChannelMap::Reset()
{
    targetMask = 0;
    sourceMask = 0;
    // Filling with 0xFF bytes makes each int8_t entry -1, the mark of an unbound target.
    std::memset(sourceForTarget, -1, sizeof(sourceForTarget));
    isNaturalMapping = true;
}

void VertexChannelMap::Bind(int target, int source)
{
    if (target < 0 || target >= kVertexTargetCount || source < 0 || source >= kVertexChannelCount)
        return;
    sourceForTarget[target] = int8_t(source);
    targetMask |= 1u << target;
    sourceMask |= 1u << source;
    // One unnatural pair is enough to clear the flag, and Bind never sets it again; only Reset or
    // the rescan in Unbind can.
    if (isNaturalMapping)
        isNaturalMapping = IsNaturalPair(target, source);
}

void VertexChannelMap::Unbind(int target)
{
    if (target < 0 || target >= kVertexTargetCount)
        return;
    targetMask &= ~(1u << target);
    sourceForTarget[target] = -1;
    // The removed pair may have been the only unnatural one, so the flag is worked out again from
    // the pairs that remain.
    isNaturalMapping = true;
    for (int t = 0; t < kVertexTargetCount; ++t)
        if (sourceForTarget[t] != -1 && !IsNaturalPair(t, sourceForTarget[t]))
            isNaturalMapping = false;
}

VertexChannelMap VertexChannelMap::NaturalFor(uint32_t sourceChannels)
{
    VertexChannelMap map;
    // Bits beyond the known channels are ignored. Mask 5, position and colour, binds targets 1 and
    // 2.
    for (int c = 0; c < kVertexChannelCount; ++c)
        if (sourceChannels & (1u << c))
            map.Bind(kNaturalTarget[c], c);
    return map;
}

// Channels are packed without padding: position, colour and first texture coordinate (mask 13)
// give 12 + 4 + 8 = 24.
uint32_t DefaultStrideForChannels(uint32_t channelMask)
{
    uint32_t stride = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
        if (channelMask & (1u << c))
            stride += kDefaultChannelSizes[c];
    return stride;
}

uint32_t DefaultChannelOffset(uint32_t channelMask, int channel)
{
    // Sums only the channels below the asked one: in mask 13, channel 3 starts at 12 + 4 = 16.
    // Whether the channel itself is in the mask is not checked.
    return DefaultStrideForChannels(channelMask & ((1u << channel) - 1));
}

// Leftover indices are dropped: 10 make 2 quads and 12 indices. The destination needs room for six
// per quad and must not overlap the source, which is read while the output grows faster.
uint32_t ConvertQuadIndices(const uint16_t* source, uint32_t count, uint16_t* destination)
{
    const uint32_t quads = count / 4;
    for (uint32_t q = 0; q < quads; ++q, source += 4, destination += 6)
    {
        destination[0] = source[0];
        destination[1] = source[1];
        destination[2] = source[2];
        destination[3] = source[0];
        destination[4] = source[2];
        destination[5] = source[3];
    }
    return quads * 6;
}

VBO::VBO() : m_ListNode(this), m_IndexUsageDynamic(false)
{
    std::memset(m_Streams, 0, sizeof(m_Streams));
    // Zero is kStreamUsageStatic, so a BufferedVBO refuses locks until SetStreamUsage says
    // otherwise.
    std::memset(m_StreamUsage, 0, sizeof(m_StreamUsage));
    std::memset(m_StreamLocked, 0, sizeof(m_StreamLocked));
}

VBO::~VBO()
{
    // Leaving the registry here keeps the device's list from pointing at a deleted buffer.
    m_ListNode.RemoveFromList();
}

bool VBO::HasDynamicStream() const
{
    for (uint8_t usage : m_StreamUsage)
        if (usage == kStreamUsageDynamic)
            return true;
    return false;
}

BufferedVBO::BufferedVBO() : m_Data(nullptr), m_DataSize(0), m_VertexCount(0), m_AllocatedBytes(0)
{
    std::memset(m_Channels, 0, sizeof(m_Channels));
    std::memset(m_PackedStreams, 0, sizeof(m_PackedStreams));
}

BufferedVBO::~BufferedVBO()
{
    // In a destructor the call resolves to this class's version, not to a subclass override.
    ReleaseCpuVertices();
}

// Works in two passes: the first lays out the packed streams and gives the total size, the second
// copies. Strides and channel offsets within a vertex stay as the descriptor gave them; only the
// stream offsets change.
void BufferedVBO::BufferAllVertexData(const VertexBufferDesc& desc)
{
    std::memcpy(m_Channels, desc.channels, sizeof(m_Channels));
    uint32_t offset = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& stream = desc.streams[s];
        if (stream.channelMask == 0)
        {
            std::memset(&m_PackedStreams[s], 0, sizeof(StreamInfo));
            continue;
        }
        m_PackedStreams[s] = stream;
        m_PackedStreams[s].offset = offset;
        offset += desc.vertexCount * stream.stride;
        // Each stream starts on a 16-byte boundary: 5 vertices of 12 bytes end at 60, so the next
        // begins at 64.
        offset = (offset + 15u) & ~15u;
    }

    const uint32_t bytes = offset + 16;
    // The block is reused only when the size matches exactly. Otherwise it moves, and pointers
    // from earlier locks go stale.
    if (bytes != m_AllocatedBytes)
    {
        ReleaseCpuVertices();
        m_Data = static_cast<uint8_t*>(VIREO_MALLOC_ALIGNED(kMemGfxDevice, bytes, 32));
        m_AllocatedBytes = bytes;
    }
    m_DataSize = offset;
    m_VertexCount = desc.vertexCount;

    // Without source data the copy is zeroed rather than left as whatever the heap held.
    if (desc.data == nullptr)
    {
        std::memset(m_Data, 0, m_AllocatedBytes);
        return;
    }
    const uint8_t* source = static_cast<const uint8_t*>(desc.data);
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& stream = desc.streams[s];
        if (stream.channelMask == 0)
            continue;
        std::memcpy(m_Data + m_PackedStreams[s].offset, source + stream.offset,
                    size_t(desc.vertexCount) * stream.stride);
    }
}

// Asked for mask 11 with channels 0 and 1 present, this answers 8; zero means nothing is missing.
uint32_t BufferedVBO::GetMissingChannels(uint32_t sourceMask) const
{
    uint32_t present = 0;
    for (const StreamInfo& s : m_PackedStreams)
        present |= s.channelMask;
    return sourceMask & ~present;
}

bool BufferedVBO::LockVertexStream(MappedVertexStream& out, uint32_t stream)
{
    // The range test must come first because stream indexes the usage array. After
    // ReleaseCpuVertices there is no copy to map, so the lock fails.
    if (stream >= kMaxVertexStreams || m_StreamUsage[stream] == kStreamUsageStatic || m_Data == nullptr)
        return false;
    const StreamInfo& packed = m_PackedStreams[stream];
    // Writes go straight into the CPU copy; nothing is uploaded from here.
    out.data = m_Data + packed.offset;
    out.channelMask = packed.channelMask;
    out.stride = packed.stride;
    out.vertexCount = m_VertexCount;
    m_StreamLocked[stream] = true;
    return true;
}

void BufferedVBO::UnlockVertexStream(uint32_t stream)
{
    if (stream < kMaxVertexStreams)
        m_StreamLocked[stream] = false;
}

void BufferedVBO::ReleaseCpuVertices()
{
    if (m_Data != nullptr)
        VIREO_FREE(kMemGfxDevice, m_Data);
    m_Data = nullptr;
    // A size of zero never matches the next request, so BufferAllVertexData allocates again
    // instead of writing through null.
    m_AllocatedBytes = 0;
}

// Starts with no chunk open and an empty layout; the concrete buffer fills these in.
DynamicVBO::DynamicVBO()
    : m_ChannelMask(0), m_Stride(0), m_LastVertexCount(0), m_LastIndexCount(0), m_Unused(0), m_ChunkOpen(false)
{
}
