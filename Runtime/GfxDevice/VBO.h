#pragma once

#include <cstdint>

#include "Runtime/Utilities/IntrusiveList.h"

// Long-lived vertex and index buffers (VBO), the scratch buffer for per-frame geometry
// (DynamicVBO), and the channel assignment every draw receives.

enum
{
    kMaxVertexStreams = 4,
    kVertexChannelCount = 6,
    kVertexTargetCount = 29
};

// Source channel bits.
enum
{
    kChannelVertexBit = 1 << 0,
    kChannelNormalBit = 1 << 1,
    kChannelColorBit = 1 << 2,
    kChannelTexCoord0Bit = 1 << 3,
    kChannelTexCoord1Bit = 1 << 4,
    kChannelTangentBit = 1 << 5
};

// Vertex inputs the OpenGL ES draws feed.
enum VertexTarget
{
    kVertexTargetVertex = 1,
    kVertexTargetColor = 2,
    kVertexTargetNormal = 3,
    kVertexTargetTexCoord0 = 5,
    kVertexTargetTexCoord1 = 6,
    kVertexTargetTexCoord2 = 7,
    kVertexTargetTexCoord7 = 12
};

enum VertexChannelFormat
{
    kChannelFormatFloat = 0,
    kChannelFormatFloat16 = 1,
    kChannelFormatColor = 2,
    kChannelFormatByte = 3
};

enum StreamUsage
{
    kStreamUsageStatic = 0,
    kStreamUsageStaticLockable = 1,
    kStreamUsageDynamic = 2
};

enum MeshTopology
{
    kTopologyTriangles = 0,
    kTopologyTriangleStrip = 1,
    kTopologyQuads = 2,
    kTopologyLines = 3,
    kTopologyLineStrip = 4,
    kTopologyPoints = 5
};

enum ChunkRenderMode
{
    kDrawIndexedTriangles = 0,
    kDrawTriangleStrip = 1,
    kDrawQuads = 2,
    kDrawIndexedTriangleStrip = 3
};

struct ChannelInfo
{
    uint8_t stream;
    uint8_t offset;
    uint8_t format;
    uint8_t dimension;
};

struct StreamInfo
{
    uint32_t channelMask;
    uint32_t offset;
    uint8_t stride;
    uint8_t dividerOp;
    uint16_t frequency;
};

struct VertexBufferDesc
{
    ChannelInfo channels[kVertexChannelCount];
    StreamInfo streams[kMaxVertexStreams];
    const void* data;  // may be null: then nothing is copied
    uint32_t dataSize;
    uint32_t vertexCount;
};

// The indices stay the caller's: the ES buffers draw from and convert them later, so the caller
// keeps them valid until the next SetIndexData or the buffer's deletion.
struct IndexBufferDesc
{
    const uint16_t* indices;
    uint32_t count;
    uint32_t topologyMask;
};

struct MappedVertexStream
{
    void* data;
    uint32_t channelMask;
    uint32_t stride;
    uint32_t vertexCount;
};

class VertexChannelMap
{
public:
    VertexChannelMap() { Reset(); }
    void Reset();
    void Bind(int target, int source);
    void Unbind(int target);

    uint32_t targetMask;
    uint32_t sourceMask;
    int8_t sourceForTarget[kVertexTargetCount];
    bool isNaturalMapping;

    // The map of a pass that feeds each source channel to its natural target.
    static VertexChannelMap NaturalFor(uint32_t sourceChannels);
};

// Default byte size of each source channel in dynamic chunks.
extern const uint8_t kDefaultChannelSizes[kVertexChannelCount];
uint32_t DefaultStrideForChannels(uint32_t channelMask);
uint32_t DefaultChannelOffset(uint32_t channelMask, int channel);
// Every 4 indices (i0, i1, i2, i3) become (i0, i1, i2, i0, i2, i3); returns the count written.
uint32_t ConvertQuadIndices(const uint16_t* source, uint32_t count, uint16_t* destination);

class VBO
{
public:
    VBO();
    virtual ~VBO();

    virtual void SetVertexData(const VertexBufferDesc& desc) = 0;
    virtual void SetIndexData(const IndexBufferDesc& desc) = 0;
    virtual void DrawIndexRange(const VertexChannelMap& channels, uint32_t firstIndexByte, uint32_t indexCount,
                                MeshTopology topology, uint32_t firstVertex, uint32_t vertexCount) = 0;
    virtual void DrawWithIndices(const VertexChannelMap& channels, const uint16_t* indices, uint32_t indexCount,
                                 MeshTopology topology, uint32_t minVertex, uint32_t maxVertex,
                                 uint32_t vertexCount) = 0;
    virtual void RecreateGpuBuffers() {}
    virtual bool LockVertexStream(MappedVertexStream& out, uint32_t stream) = 0;
    virtual void UnlockVertexStream(uint32_t stream) = 0;
    virtual bool IsVertexStreamLocked(uint32_t stream) const { return m_StreamLocked[stream]; }
    virtual bool NeedsVertexReupload() const = 0;
    virtual bool NeedsIndexReupload() const { return false; }
    virtual bool DrawsFromClientVertices() const { return false; }
    virtual bool DrawsFromClientIndices() const { return false; }
    virtual void ReleaseCpuVertices() {}
    virtual void SetRefillHint(bool) {}
    virtual void SetStreamUsage(uint32_t stream, uint8_t usage) { m_StreamUsage[stream] = usage; }
    uint8_t GetStreamUsage(uint32_t stream) const { return m_StreamUsage[stream]; }
    virtual void SetIndexUsageDynamic(bool dynamic) { m_IndexUsageDynamic = dynamic; }
    virtual uint32_t GetCpuCopyBytes() const = 0;
    virtual void ConfigureForSkinnedOutput() {}

    bool HasDynamicStream() const;
    const StreamInfo& GetStream(int i) const { return m_Streams[i]; }

    IntrusiveListNode<VBO> m_ListNode;  // the device's registry

protected:
    StreamInfo m_Streams[kMaxVertexStreams];
    uint8_t m_StreamUsage[kMaxVertexStreams];
    bool m_StreamLocked[kMaxVertexStreams];
    bool m_IndexUsageDynamic;
};

// A VBO with a packed CPU copy of its vertex data, which the GL buffers upload from.
class BufferedVBO : public VBO
{
public:
    BufferedVBO();
    ~BufferedVBO() override;

    bool LockVertexStream(MappedVertexStream& out, uint32_t stream) override;
    void UnlockVertexStream(uint32_t stream) override;
    void ReleaseCpuVertices() override;
    uint32_t GetCpuCopyBytes() const override { return m_AllocatedBytes; }

    const uint8_t* GetData() const { return m_Data; }
    uint32_t GetDataSize() const { return m_DataSize; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    const StreamInfo& GetPackedStream(int i) const { return m_PackedStreams[i]; }
    const ChannelInfo& GetChannel(int i) const { return m_Channels[i]; }

protected:
    // Copies the descriptor's streams into the packed CPU copy.
    void BufferAllVertexData(const VertexBufferDesc& desc);
    uint32_t GetMissingChannels(uint32_t sourceMask) const;

    ChannelInfo m_Channels[kVertexChannelCount];
    StreamInfo m_PackedStreams[kMaxVertexStreams];
    uint8_t* m_Data;
    uint32_t m_DataSize;
    uint32_t m_VertexCount;
    uint32_t m_AllocatedBytes;
};

class DynamicVBO
{
public:
    DynamicVBO();
    virtual ~DynamicVBO() {}

    // Upper bounds; a maxVertices of 0 reserves room for 8. False only when memory cannot be had.
    virtual bool ReserveChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, ChunkRenderMode mode,
                              void** outVertices, void** outIndices) = 0;
    virtual void CommitChunk(uint32_t vertexCount, uint32_t indexCount) = 0;
    virtual void RenderChunk(const VertexChannelMap& channels) = 0;
    virtual void RecreateBuffers() {}

    bool IsChunkOpen() const { return m_ChunkOpen; }
    uint32_t GetChannelMask() const { return m_ChannelMask; }
    uint32_t GetStride() const { return m_Stride; }

protected:
    uint32_t m_ChannelMask;
    uint32_t m_Stride;
    uint32_t m_LastVertexCount;
    uint32_t m_LastIndexCount;
    uint32_t m_Unused;
    bool m_ChunkOpen;
};
