/*
 * Keeps one CPU-side vertex block and one index block, reused by each chunk, and draws straight
 * from them through GL client arrays. A chunk goes through ReserveChunk, which sizes the memory
 * and hands it out, then CommitChunk, which records the counts and channel addresses, then
 * RenderChunk, which sets the arrays up and draws. The next reservation may overwrite or free that
 * memory, so a chunk has to be drawn before another is reserved. A zero channel mask is how
 * CommitChunk tells RenderChunk that there is nothing to draw.
 */
#include "Runtime/GfxDevice/opengles11/DynamicVBOGLES11.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles11/GLES11Functions.h"
#include "Runtime/GfxDevice/opengles11/VBOGLES11.h"
#include "Runtime/Memory/MemoryMacros.h"

namespace
{
    // One-shot switches shared by all instances. Grow clears the one it is given once it gets as
    // far as allocating.
    bool gFailVertexGrowth = false;
    bool gFailIndexGrowth = false;

    // Grows memory to bytes (contents not kept); false when the allocation fails.
    bool Grow(uint8_t*& memory, uint32_t& capacity, uint32_t bytes, size_t alignment, bool& failNext)
    {
        // A request that fits returns before failNext is looked at, so an armed failure waits for
        // a request that really has to grow. Capacity never shrinks.
        if (capacity >= bytes && memory != nullptr)
            return true;
        // The new block is obtained before the old one is freed, so a failed growth leaves memory
        // and capacity as they were and later, smaller chunks still work.
        uint8_t* grown = nullptr;
        if (!failNext)
            grown = static_cast<uint8_t*>(VIREO_MALLOC_ALIGNED(kMemGfxDevice, bytes, alignment));
        failNext = false;
        if (grown == nullptr)
            return false;
        if (memory != nullptr)
            VIREO_FREE(kMemGfxDevice, memory);
        // Capacity becomes exactly the requested size, with no headroom. Pointers handed out from
        // the old block are dead from here on.
        memory = grown;
        capacity = bytes;
        return true;
    }

    // Both tables are indexed by channel number and must stay in step with each other and with the
    // layout given by DefaultStrideForChannels and DefaultChannelOffset. Channel 2, for example,
    // is four unsigned bytes; the others are floats.
    const int kComponents[kVertexChannelCount] = {3, 3, 4, 2, 2, 4};
    const GLenum kTypes[kVertexChannelCount] = {GL_FLOAT, GL_FLOAT, GL_UNSIGNED_BYTE, GL_FLOAT, GL_FLOAT, GL_FLOAT};
}

// To see the failure, a test must then reserve more than the current capacity. Passing false
// disarms a switch that is still pending.
void DynamicGLESVBO::FailNextAllocationForTests(bool vertex, bool index)
{
    gFailVertexGrowth = vertex;
    gFailIndexGrowth = index;
}

// The initial blocks are allocated directly rather than through Grow, so the test switches do not
// affect them. If one fails, its capacity is 0 and the next reservation that needs it tries again.
// The quad indices wait until the first quad chunk is drawn.
DynamicGLESVBO::DynamicGLESVBO() : m_QuadIndices(nullptr), m_RenderMode(kDrawIndexedTriangles)
{
    std::memset(m_ChannelPointers, 0, sizeof(m_ChannelPointers));
    m_VertexMemory = static_cast<uint8_t*>(VIREO_MALLOC_ALIGNED(kMemGfxDevice, kInitialVertexBytes, 32));
    m_VertexCapacity = m_VertexMemory != nullptr ? kInitialVertexBytes : 0;
    m_IndexMemory = static_cast<uint8_t*>(VIREO_MALLOC_ALIGNED(kMemGfxDevice, kInitialIndexBytes, 4));
    m_IndexCapacity = m_IndexMemory != nullptr ? kInitialIndexBytes : 0;
}

DynamicGLESVBO::~DynamicGLESVBO()
{
    if (m_VertexMemory != nullptr)
        VIREO_FREE(kMemGfxDevice, m_VertexMemory);
    if (m_IndexMemory != nullptr)
        VIREO_FREE(kMemGfxDevice, m_IndexMemory);
    if (m_QuadIndices != nullptr)
        VIREO_FREE(kMemGfxDevice, m_QuadIndices);
}

// Returns false when either block cannot grow. If it is the index block that fails, outVertices
// has already been written, so callers must go by the return value and not by the pointer.
bool DynamicGLESVBO::ReserveChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices,
                                  ChunkRenderMode mode, void** outVertices, void** outIndices)
{
    m_ChunkOpen = true;
    m_RenderMode = mode;
    m_ChannelMask = channelMask;
    m_Stride = DefaultStrideForChannels(channelMask);

    // A maximum of 0 reserves room for 8 vertices instead of nothing.
    uint32_t vertexBytes = m_Stride * (maxVertices != 0 ? maxVertices : 8);
    // Rounds a size that is a multiple of 4 up to a multiple of 8: 3 vertices of 12 bytes take 36
    // bytes, which becomes 40.
    if (vertexBytes % 8 != 0)
        vertexBytes += 4;
    if (!Grow(m_VertexMemory, m_VertexCapacity, vertexBytes, 32, gFailVertexGrowth))
        return false;
    if (outVertices != nullptr)
        *outVertices = m_VertexMemory;

    // For the unindexed modes, or with no indices asked for, outIndices is left untouched. Indices
    // are 16-bit, hence two bytes each.
    if (maxIndices > 0 && (mode == kDrawIndexedTriangles || mode == kDrawIndexedTriangleStrip))
    {
        // An index growth that fails fails the chunk as a vertex one does.
        if (!Grow(m_IndexMemory, m_IndexCapacity, maxIndices * 2, 4, gFailIndexGrowth))
            return false;
        if (outIndices != nullptr)
            *outIndices = m_IndexMemory;
    }
    return true;
}

// The counts are the ones really written, which may be below the reserved maxima. They are not
// checked against capacity here, so the caller must stay within what it reserved.
void DynamicGLESVBO::CommitChunk(uint32_t vertexCount, uint32_t indexCount)
{
    m_ChunkOpen = false;
    m_LastVertexCount = vertexCount;
    m_LastIndexCount = indexCount;
    // These two modes need no indices from the caller, so a zero indexCount does not make their
    // chunk empty.
    const bool unindexed = m_RenderMode == kDrawTriangleStrip || m_RenderMode == kDrawQuads;
    if (vertexCount != 0 && (unindexed || indexCount != 0))
    {
        // Addresses are worked out at commit because a reservation can move the vertex block. The
        // channels are interleaved: each starts at its own offset in the first vertex and advances
        // by m_Stride.
        for (int c = 0; c < kVertexChannelCount; ++c)
            m_ChannelPointers[c] =
                (m_ChannelMask & (1u << c)) ? m_VertexMemory + DefaultChannelOffset(m_ChannelMask, c) : nullptr;
    }
    else
        m_ChannelMask = 0;
}

// Drawing changes neither the counts nor the channel addresses, so a committed chunk can be drawn
// again, for instance with another channel map, until the next reservation.
void DynamicGLESVBO::RenderChunk(const VertexChannelMap& channels)
{
    if (m_ChannelMask == 0)
        return;
    GfxDevice* device = HasGfxDevice() ? &GetGfxDevice() : nullptr;
    // GL reads an array pointer as an offset while a buffer is bound to this target, and it notes
    // the binding when the pointer is set. The unbind must therefore come before SetupClientArrays
    // for the CPU addresses to be taken as such.
    gGL11.BindBuffer(GL_ARRAY_BUFFER, 0);
    ClientArrayPointersGLES11 pointers;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        // An absent channel gets type 0, which marks it as not bound; its stride and component
        // count then carry no meaning.
        const bool present = (m_ChannelMask & (1u << c)) != 0;
        pointers.address[c] = m_ChannelPointers[c];
        pointers.stride[c] = m_Stride;
        pointers.components[c] = kComponents[c];
        pointers.type[c] = present ? kTypes[c] : 0;
    }
    // The last argument holds the source channels that the map asks for but this chunk does not
    // supply. With a source mask of 0b1011 and a chunk mask of 0b0011 it is 0b1000.
    SetupClientArrays(channels, pointers, channels.sourceMask & ~m_ChannelMask);
    if (device != nullptr)
        device->BeforeDrawCall(false);

    const uint32_t vertexCount = m_LastVertexCount;
    const uint32_t indexCount = m_LastIndexCount;
    int primitives = 0;
    // The clock starts after array setup and BeforeDrawCall, so the time added to the frame
    // statistics leaves those out.
    const int64_t start = GfxDrawClockNow();
    switch (m_RenderMode)
    {
    case kDrawIndexedTriangles:
        gGL11.DrawElements(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_SHORT, m_IndexMemory);
        primitives = int(indexCount / 3);
        break;
    case kDrawTriangleStrip:
        gGL11.DrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(vertexCount));
        // A strip's first triangle takes three vertices and each further vertex adds one, so 6
        // vertices make 4 triangles.
        primitives = int(vertexCount) - 2;
        break;
    case kDrawQuads:
        // The pattern depends only on the quad number, so it is built once and shared by later
        // quad chunks. At kMaxQuads the highest index is 16379 * 4 + 3 = 65519, which still fits
        // 16 bits.
        if (m_QuadIndices == nullptr)
        {
            m_QuadIndices = static_cast<uint16_t*>(VIREO_MALLOC_ALIGNED(kMemGfxDevice, kMaxQuads * 6 * 2, 16));
            FillQuadIndicesGLES(m_QuadIndices, int(kMaxQuads));
        }
        // Four vertices become six indices: 8 vertices give 8 / 2 * 3 = 12 indices, which is 4
        // triangles, the count recorded below. A chunk may hold at most kMaxQuads quads, as the
        // index table ends there.
        gGL11.DrawElements(GL_TRIANGLES, GLsizei(vertexCount / 2 * 3), GL_UNSIGNED_SHORT, m_QuadIndices);
        primitives = int(vertexCount / 2);
        break;
    case kDrawIndexedTriangleStrip:
        gGL11.DrawElements(GL_TRIANGLE_STRIP, GLsizei(indexCount), GL_UNSIGNED_SHORT, m_IndexMemory);
        primitives = int(indexCount) - 2;
        break;
    default:
        break;
    }
    if (device != nullptr)
        device->GetFrameStats().AddDrawCall(primitives, int(vertexCount), GfxDrawClockNow() - start);
}
