/*
 * Streams per-frame vertices and indices to GL and draws them. A chunk takes three steps in this
 * order: ReserveChunk hands out memory to fill, CommitChunk uploads it and works out where it
 * lies, and RenderChunk binds the buffers, sets the attributes and draws. In ring mode the memory
 * is a ring's staging block, copied into one of its GL buffers on commit; in client mode GL reads
 * the filled memory itself. Scratch memory for other draws comes from the same rings or client
 * blocks through an acquire and submit pair.
 */
#include "Runtime/GfxDevice/opengles20/DynamicVBOGLES20.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles20/GLESFunctions.h"
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
    // Works for any multiple above zero, not just powers of two, because vertex strides are passed
    // in: 100 with a stride of 24 gives 123 / 24 = 5, so 120.
    uint32_t RoundUp(uint32_t value, uint32_t multiple)
    {
        return (value + multiple - 1) / multiple * multiple;
    }

    // An entry already held under this name is dropped first, so a buffer that was given a new
    // size is counted once, at that size.
    void RegisterBuffer(GLuint name, uint32_t bytes)
    {
        UnregisterAllocation(GLBufferRegistryKey(name));
        RegisterAllocation(GLBufferRegistryKey(name), bytes, nullptr, __FILE__, __LINE__);
    }

    // Both tables are indexed by vertex channel: the third channel is four unsigned bytes, the
    // others are floats. They have to agree with the strides and offsets that ReserveChunk takes
    // from DefaultStrideForChannels and DefaultChannelOffset.
    const int kChunkComponents[kVertexChannelCount] = {3, 3, 4, 2, 2, 4};
    const GLenum kChunkTypes[kVertexChannelCount] = {GL_FLOAT, GL_FLOAT, GL_UNSIGNED_BYTE,
                                                     GL_FLOAT, GL_FLOAT, GL_FLOAT};
}

StreamingBufferRing::StreamingBufferRing(GLenum target, int count, uint32_t capacity)
    : m_Target(target), m_Mapped(false), m_NextIndex(0), m_LastIndex(-1), m_ReservedBytes(0), m_LastOffset(0),
      m_UsedBytes(0)
{
    m_StagingCapacity = RoundUp(capacity, 8);
    m_Staging = static_cast<uint8_t*>(VIREO_MALLOC_ALIGNED(kMemGfxDevice, m_StagingCapacity, 32));
    // CreateBuffers uploads this block as the first contents of the buffers, so it must not be
    // left undefined.
    std::memset(m_Staging, 0, m_StagingCapacity);
    m_Names.assign(size_t(count), 0);
    m_Capacities.assign(size_t(count), m_StagingCapacity);
    CreateBuffers();
}

StreamingBufferRing::~StreamingBufferRing()
{
    for (GLuint& name : m_Names)
    {
        if (name == 0)
            continue;
        UnregisterAllocation(GLBufferRegistryKey(name));
        // GL may hand a deleted name out again for another buffer, so the attribute code is told
        // before the name is freed.
        ForgetVertexAttributeBuffer(name);
        gGL.DeleteBuffers(1, &name);
    }
    VIREO_FREE(kMemGfxDevice, m_Staging);
}

// Reading m_Capacities[i] bytes from the staging block stays in bounds because staging never
// shrinks and a buffer only grows to a size just uploaded from it. This relies on callers
// committing no more than they reserved.
void StreamingBufferRing::CreateBuffers()
{
    gGL.GenBuffers(GLsizei(m_Names.size()), m_Names.data());
    for (size_t i = 0; i < m_Names.size(); ++i)
    {
        gGL.BindBuffer(m_Target, m_Names[i]);
        gGL.BufferData(m_Target, m_Capacities[i], m_Staging, GL_STREAM_DRAW);
        RegisterBuffer(m_Names[i], m_Capacities[i]);
    }
    gGL.BindBuffer(m_Target, 0);
}

// The old names are overwritten without being deleted, so this is for when the GL objects are
// already gone. Capacities and the ring position are kept.
void StreamingBufferRing::Recreate()
{
    CreateBuffers();
}

// The block is shared by all reservations of the ring: a later Reserve may move it and hands out
// the same bytes again. Fill and commit one reservation before asking for the next.
void* StreamingBufferRing::Reserve(uint32_t bytes)
{
    m_ReservedBytes = bytes;
    if (m_StagingCapacity < bytes)
    {
        const uint32_t grown = RoundUp(bytes, 8);
        m_Staging = static_cast<uint8_t*>(VIREO_REALLOC_ALIGNED(kMemGfxDevice, m_Staging, grown, 32));
        m_StagingCapacity = grown;
    }
    return m_Staging;
}

GLuint StreamingBufferRing::Commit(uint32_t bytes)
{
    return Upload(bytes == 0 ? m_ReservedBytes : bytes, false, 0);
}

GLuint StreamingBufferRing::Append(uint32_t bytes, uint32_t alignment, uint32_t maxOffset)
{
    if (bytes == 0)
        bytes = m_ReservedBytes;
    if (m_LastIndex >= 0)
    {
        const uint32_t capacity = m_Capacities[m_LastIndex];
        const uint32_t offset = alignment > 1 ? RoundUp(m_UsedBytes, alignment) : m_UsedBytes;
        // The offset is tested against the capacity before the subtraction, which would otherwise
        // wrap around. With a capacity of 8096, 100 bytes used and an alignment of 24, the chunk
        // would start at 120 and may be up to 7976 bytes long.
        if (offset <= maxOffset && offset <= capacity && bytes <= capacity - offset)
            return Upload(bytes, true, offset);
    }
    return Upload(bytes, false, 0);
}

GLuint StreamingBufferRing::Upload(uint32_t bytes, bool append, uint32_t offset)
{
    // For an append m_LastIndex is 0 or more, as Append checked; otherwise the value is replaced
    // below.
    uint32_t i = uint32_t(m_LastIndex);
    if (!append)
    {
        i = m_NextIndex;
        m_LastIndex = int(i);
        m_NextIndex = i + 1 == m_Names.size() ? 0 : i + 1;
    }
    gGL.BindBuffer(m_Target, m_Names[i]);
    if (m_Capacities[i] < bytes)
    {
        // Only a buffer started afresh gets here (an appended chunk fits by choice).
        gGL.BufferData(m_Target, bytes, m_Staging, GL_STREAM_DRAW);
        // The larger size stays with this buffer for good, and ChooseRing sees it through
        // NextCapacity when its turn comes round again.
        m_Capacities[i] = bytes;
        RegisterBuffer(m_Names[i], bytes);
    }
    else
        gGL.BufferSubData(m_Target, GLintptr(offset), bytes, m_Staging);
    // The buffer stays bound: the draw of the chunk binds it again, which the driver takes as
    // no change, where unbinding in between made it change the binding twice per upload.
    m_ReservedBytes = 0;
    m_LastOffset = offset;
    m_UsedBytes = offset + bytes;
    return m_Names[i];
}

DynamicGLES2VBO::DynamicGLES2VBO()
    : m_ClientMode(gGraphicsCaps.isKnownMobileGpu),
      m_RenderMode(kDrawIndexedTriangles),
      m_LayoutMask(~0u),
      m_SmallVertexRing(nullptr),
      m_LargeVertexRing(nullptr),
      m_CurrentVertexRing(nullptr),
      m_SmallIndexRing(nullptr),
      m_LargeIndexRing(nullptr),
      m_CurrentIndexRing(nullptr),
      m_ScratchRing(nullptr),
      m_QuadIndices(nullptr),
      m_QuadIndexBuffer(0),
      m_ClientVertices(nullptr),
      m_ClientVertexCapacity(0),
      m_ClientIndices(nullptr),
      m_ClientIndexCapacity(0),
      m_ChunkVertexBuffer(0),
      m_ChunkIndexBuffer(0),
      m_ChunkIndexOffset(0),
      m_ChunkFirstVertex(0)
{
    std::memset(m_ChannelOffsets, 0, sizeof(m_ChannelOffsets));
    std::memset(m_LayoutOffsets, 0, sizeof(m_LayoutOffsets));
    // The mode is settled here once. In client mode all ring pointers stay null, and the other
    // methods rely on that.
    if (m_ClientMode)
    {
        GrowClient(m_ClientVertices, m_ClientVertexCapacity, 8096);
        GrowClient(m_ClientIndices, m_ClientIndexCapacity, 4096);
        return;
    }
    m_SmallVertexRing = new StreamingBufferRing(GL_ARRAY_BUFFER, 32, 8096);
    m_SmallIndexRing = new StreamingBufferRing(GL_ELEMENT_ARRAY_BUFFER, 16, 4096);
    m_LargeVertexRing = new StreamingBufferRing(GL_ARRAY_BUFFER, 32, 32768);
    m_LargeIndexRing = new StreamingBufferRing(GL_ELEMENT_ARRAY_BUFFER, 32, 16384);
}

DynamicGLES2VBO::~DynamicGLES2VBO()
{
    if (m_ClientVertices != nullptr)
        VIREO_FREE(kMemGfxDevice, m_ClientVertices);
    if (m_ClientIndices != nullptr)
        VIREO_FREE(kMemGfxDevice, m_ClientIndices);
    // The current and scratch ring pointers only alias these four, so they are not deleted
    // themselves.
    delete m_SmallVertexRing;
    delete m_LargeVertexRing;
    delete m_SmallIndexRing;
    delete m_LargeIndexRing;
    if (m_QuadIndexBuffer != 0)
    {
        UnregisterAllocation(GLBufferRegistryKey(m_QuadIndexBuffer));
        gGL.DeleteBuffers(1, &m_QuadIndexBuffer);
    }
    if (m_QuadIndices != nullptr)
        VIREO_FREE(kMemGfxDevice, m_QuadIndices);
}

// Growing replaces the block and drops its contents. Addresses taken earlier, including those
// CommitChunk stores in m_ChannelOffsets, then no longer hold, so a committed chunk has to be
// drawn before more memory is asked for.
void* DynamicGLES2VBO::GrowClient(uint8_t*& memory, uint32_t& capacity, uint32_t bytes)
{
    if (capacity < bytes || memory == nullptr)
    {
        if (memory != nullptr)
            VIREO_FREE(kMemGfxDevice, memory);
        memory = static_cast<uint8_t*>(VIREO_MALLOC_ALIGNED(kMemGfxDevice, bytes, 32));
        capacity = bytes;
    }
    return memory;
}

StreamingBufferRing* DynamicGLES2VBO::ChooseRing(StreamingBufferRing* small, StreamingBufferRing* large,
                                                 uint32_t bytes) const
{
    if (large == nullptr)
        return small;
    const uint32_t s = 2 * small->NextCapacity();
    // The small ring may take up to twice its next buffer's size, as long as that stays under half
    // of the large one's. For vertices at the starting sizes 2 * 8096 = 16192 is below 16384, so
    // requests up to 16192 bytes go to the small ring. Once the next small buffer has grown to
    // 8192 bytes or more, the large ring of that size takes over.
    if (s < bytes || s >= large->NextCapacity() / 2)
        return large;
    return small;
}

bool DynamicGLES2VBO::ReserveChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices,
                                   ChunkRenderMode mode, void** outVertices, void** outIndices)
{
    m_ChunkOpen = true;
    m_RenderMode = mode;
    m_ChannelMask = channelMask;
    // Stride and offsets depend on the mask alone, so a run of chunks with the same channels skips
    // this work.
    if (channelMask != m_LayoutMask)
    {
        m_LayoutMask = channelMask;
        m_Stride = DefaultStrideForChannels(channelMask);
        for (int c = 0; c < kVertexChannelCount; ++c)
            m_LayoutOffsets[c] = DefaultChannelOffset(channelMask, c);
    }

    // An unknown vertex count of 0 reserves room for 8. At a stride of 24, 100 vertices need 2400
    // bytes and reserve 3072.
    const uint32_t vertexBytes = RoundUp(m_Stride * (maxVertices != 0 ? maxVertices : 8), 1024);
    if (m_ClientMode)
    {
        *outVertices = GrowClient(m_ClientVertices, m_ClientVertexCapacity, vertexBytes);
        m_CurrentVertexRing = nullptr;
    }
    else
    {
        m_CurrentVertexRing = ChooseRing(m_SmallVertexRing, m_LargeVertexRing, vertexBytes);
        void* address = m_CurrentVertexRing->Reserve(vertexBytes);
        if (address == nullptr)
            return false;
        *outVertices = address;
    }

    // Indices are 16 bits wide, hence two bytes each. In the other modes, or with no indices asked
    // for, outIndices is left untouched.
    if (maxIndices > 0 && (mode == kDrawIndexedTriangles || mode == kDrawIndexedTriangleStrip))
    {
        const uint32_t indexBytes = RoundUp(maxIndices * 2, 1024);
        if (m_ClientMode)
        {
            *outIndices = GrowClient(m_ClientIndices, m_ClientIndexCapacity, indexBytes);
            return true;
        }
        m_CurrentIndexRing = ChooseRing(m_SmallIndexRing, m_LargeIndexRing, indexBytes);
        void* address = m_CurrentIndexRing->Reserve(indexBytes);
        *outIndices = address;
        return address != nullptr;
    }
    // CommitChunk and RenderChunk read a null index ring as "this chunk has no indices of its
    // own".
    m_CurrentIndexRing = nullptr;
    return true;
}

void DynamicGLES2VBO::CommitChunk(uint32_t vertexCount, uint32_t indexCount)
{
    m_ChunkOpen = false;
    m_LastVertexCount = vertexCount;
    m_LastIndexCount = indexCount;
    m_ChunkVertexBuffer = 0;
    m_ChunkIndexBuffer = 0;
    m_ChunkIndexOffset = 0;
    m_ChunkFirstVertex = 0;
    if (!m_ClientMode)
    {
        // The chunk's vertices go behind the previous chunk's in the same buffer, at a whole
        // number of vertices so that the attribute pointers stay at the buffer's start and the
        // draw only starts further in: indexed chunks get their indices moved up by that many
        // vertices (which must stay within 16 bits), strips start there, and quads start at
        // the matching quad of the shared list (so there the count is a whole number of quads).
        if (m_CurrentVertexRing != nullptr)
        {
            uint32_t alignment = m_Stride;
            // No limit suits strips, whose start is passed to DrawArrays. For indexed chunks the
            // last index, first + vertexCount - 1, must not pass 65535: 1000 vertices may start at
            // vertex 64536 at most. A limit of 0 forces a start at the front of a buffer.
            uint32_t maxOffset = ~0u;
            if (m_Stride == 0)
                alignment = 1;
            else if (m_RenderMode == kDrawQuads)
            {
                alignment = 4 * m_Stride;
                const uint32_t quadVertices = vertexCount < kMaxQuads * 4 ? vertexCount : kMaxQuads * 4;
                // The chunk's quads must end within the shared list. For 8 vertices, 12 of the
                // 98280 indices are needed, so the chunk may start at quad 16378 at the latest.
                maxOffset = (kMaxQuads * 6 - quadVertices / 2 * 3) / 6 * alignment;
            }
            else if (m_RenderMode != kDrawTriangleStrip)
                maxOffset = m_CurrentIndexRing != nullptr && vertexCount < 65536 ? (65536 - vertexCount) * m_Stride : 0;
            m_ChunkVertexBuffer = m_CurrentVertexRing->Append(vertexCount * m_Stride, alignment, maxOffset);
            m_ChunkFirstVertex = m_Stride != 0 ? m_CurrentVertexRing->LastOffset() / m_Stride : 0;
        }
        if (m_CurrentIndexRing != nullptr)
        {
            // The vertices had to be placed first, since only then is the shift known. The
            // caller's indices are changed in place in staging, before their upload, so a
            // reservation may be committed only once.
            if (m_ChunkFirstVertex != 0)
            {
                uint16_t* indices = reinterpret_cast<uint16_t*>(m_CurrentIndexRing->Staging());
                const uint16_t first = uint16_t(m_ChunkFirstVertex);
                for (uint32_t i = 0; i < indexCount; ++i)
                    indices[i] = uint16_t(indices[i] + first);
            }
            m_ChunkIndexBuffer = m_CurrentIndexRing->Append(indexCount * 2, 2, ~0u);
            m_ChunkIndexOffset = m_CurrentIndexRing->LastOffset();
        }
    }
    const bool drawable = vertexCount != 0 && (m_RenderMode == kDrawTriangleStrip || m_RenderMode == kDrawQuads ||
                                               indexCount != 0);
    // A zero channel mask is the sign by which RenderChunk skips the chunk.
    if (!drawable)
    {
        m_ChannelMask = 0;
        return;
    }
    // Client mode needs real addresses. In ring mode these are offsets within the first vertex of
    // the buffer, equal for all chunks of one layout.
    const uintptr_t base = m_ClientMode ? uintptr_t(m_ClientVertices) : 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
        m_ChannelOffsets[c] = (m_ChannelMask & (1u << c)) ? base + m_LayoutOffsets[c] : 0;
}

// The list is built on first use and its client copy kept, so after RecreateBuffers only the
// upload is repeated. Its 16380 quads span 65520 vertices, which 16-bit indices can reach.
GLuint DynamicGLES2VBO::QuadIndexBuffer()
{
    if (m_QuadIndices == nullptr)
    {
        m_QuadIndices = static_cast<uint16_t*>(VIREO_MALLOC_ALIGNED(kMemGfxDevice, kMaxQuads * 6 * 2, 16));
        FillQuadIndicesGLES(m_QuadIndices, int(kMaxQuads));
    }
    if (m_QuadIndexBuffer == 0)
    {
        gGL.GenBuffers(1, &m_QuadIndexBuffer);
        gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadIndexBuffer);
        gGL.BufferData(GL_ELEMENT_ARRAY_BUFFER, kMaxQuads * 6 * 2, m_QuadIndices, GL_STATIC_DRAW);
        RegisterBuffer(m_QuadIndexBuffer, kMaxQuads * 6 * 2);
    }
    return m_QuadIndexBuffer;
}

void DynamicGLES2VBO::RenderChunk(const VertexChannelMap& channels)
{
    if (m_ChannelMask == 0)
        return;
    const GLuint vertexBuffer = m_ClientMode ? 0 : m_ChunkVertexBuffer;
    GLuint indexBuffer = 0;
    const void* indices = nullptr;
    if (m_RenderMode == kDrawQuads)
    {
        indexBuffer = QuadIndexBuffer();
        // Four vertices of a quad match six indices of two bytes: a chunk starting at vertex 40
        // begins at quad 10, byte 120 of the list.
        indices = reinterpret_cast<const void*>(uintptr_t(m_ChunkFirstVertex / 4 * 6 * 2));
    }
    else if (m_ClientMode)
        indices = m_ClientIndices;
    else if (m_CurrentIndexRing != nullptr)
    {
        indexBuffer = m_ChunkIndexBuffer;
        indices = reinterpret_cast<const void*>(uintptr_t(m_ChunkIndexOffset));
    }

    // Buffer 0 makes GL take the attribute pointers as client addresses. The index binding also
    // comes after QuadIndexBuffer, which may bind its own buffer while creating it.
    gGL.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    // Drawing works without a device too; then the colour flag, BeforeDrawCall and the statistics
    // are left out.
    GfxDevice* device = HasGfxDevice() ? &GetGfxDevice() : nullptr;
    if (device != nullptr)
    {
        device->SetVertexColorsPresent((m_ChannelMask & kChannelColorBit) != 0);
        device->BeforeDrawCall(false);
    }

    VertexChannelPointers pointers;
    pointers.buffer = vertexBuffer;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        const bool present = (m_ChannelMask & (1u << c)) != 0;
        pointers.address[c] = present ? reinterpret_cast<const void*>(m_ChannelOffsets[c]) : nullptr;
        pointers.stride[c] = present ? m_Stride : 0;
        pointers.components[c] = present ? kChunkComponents[c] : 0;
        pointers.type[c] = present ? kChunkTypes[c] : 0;
    }
    // The last argument holds the channels the map asks for but the chunk lacks: a source mask of
    // binary 0111 and a chunk mask of 0101 leave 0010.
    SetupVertexAttributes(channels, pointers, channels.sourceMask & ~m_ChannelMask);

    const uint32_t vertexCount = m_LastVertexCount;
    const uint32_t indexCount = m_LastIndexCount;
    int primitives = 0;
    // Taken after the attribute setup, so the time reported covers the draw call alone.
    const int64_t start = GfxDrawClockNow();
    switch (m_RenderMode)
    {
    case kDrawIndexedTriangles:
        gGL.DrawElements(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_SHORT, indices);
        primitives = int(indexCount / 3);
        break;
    case kDrawTriangleStrip:
        gGL.DrawArrays(GL_TRIANGLE_STRIP, GLint(m_ChunkFirstVertex), GLsizei(vertexCount));
        primitives = int(vertexCount) - 2;
        break;
    case kDrawQuads:
    {
        // The shared list holds 16380 quads; a longer chunk draws only those.
        const uint32_t quadVertices = vertexCount < kMaxQuads * 4 ? vertexCount : kMaxQuads * 4;
        // Two triangles per quad: 8 vertices give 12 indices and 4 triangles.
        gGL.DrawElements(GL_TRIANGLES, GLsizei(quadVertices / 2 * 3), GL_UNSIGNED_SHORT, indices);
        primitives = int(quadVertices / 2);
        break;
    }
    case kDrawIndexedTriangleStrip:
        gGL.DrawElements(GL_TRIANGLE_STRIP, GLsizei(indexCount), GL_UNSIGNED_SHORT, indices);
        primitives = int(indexCount) - 2;
        break;
    default:
        break;
    }
    if (device != nullptr)
        device->GetFrameStats().AddDrawCall(primitives, int(vertexCount), GfxDrawClockNow() - start);
}

// A quad buffer name of 0 makes the next quad draw create it anew.
void DynamicGLES2VBO::RecreateBuffers()
{
    m_QuadIndexBuffer = 0;
    for (StreamingBufferRing* ring : {m_SmallVertexRing, m_LargeVertexRing, m_SmallIndexRing, m_LargeIndexRing})
        if (ring != nullptr)
            ring->Recreate();
    // The committed chunk still holds an old name, so it takes over the new name of the buffer its
    // ring filled last.
    if (m_ChunkVertexBuffer != 0)
        m_ChunkVertexBuffer = m_CurrentVertexRing->LastBuffer();
    if (m_ChunkIndexBuffer != 0)
        m_ChunkIndexBuffer = m_CurrentIndexRing->LastBuffer();
}

// In client mode this is the very memory chunks use, and in ring mode it may be the same staging
// block. Do not call it between ReserveChunk and CommitChunk. Only one acquisition can be pending,
// as m_ScratchRing remembers just the last ring.
void* DynamicGLES2VBO::AcquireScratchMemory(GLenum target, uint32_t bytes)
{
    if (m_ClientMode)
    {
        if (target == GL_ARRAY_BUFFER)
            return GrowClient(m_ClientVertices, m_ClientVertexCapacity, bytes);
        if (target == GL_ELEMENT_ARRAY_BUFFER)
            return GrowClient(m_ClientIndices, m_ClientIndexCapacity, bytes);
        return nullptr;
    }
    if (target == GL_ARRAY_BUFFER)
        m_ScratchRing = ChooseRing(m_SmallVertexRing, m_LargeVertexRing, bytes);
    else if (target == GL_ELEMENT_ARRAY_BUFFER)
        m_ScratchRing = ChooseRing(m_SmallIndexRing, m_LargeIndexRing, bytes);
    else
        return nullptr;
    return m_ScratchRing->Reserve(bytes);
}

GLuint DynamicGLES2VBO::SubmitScratchMemory(uint32_t bytes)
{
    if (m_ClientMode || m_ScratchRing == nullptr)
        return 0;
    // Commit is used rather than Append because callers bind the result at offset 0.
    const GLuint name = m_ScratchRing->Commit(bytes);
    m_ScratchRing = nullptr;
    return name;
}
