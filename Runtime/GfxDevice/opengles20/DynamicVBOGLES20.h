#pragma once

#include <GLES2/gl2.h>

#include <vector>

#include "Runtime/GfxDevice/VBO.h"

// A ring of GL buffers for streamed data. Chunks are appended to the buffer filled last, one
// after another, until it has no room; then the ring moves on to its next buffer and starts
// that one from offset 0. A buffer written now is therefore not one the GPU may still read
// from an earlier chunk until the whole ring has been gone round.
//
// Appending matters more than it seems: drivers re-validate the vertex arrays whenever an
// attribute's buffer or offset changes, and that costs far more than uploading a small chunk.
// Chunks that stay in one buffer keep their attribute pointers at its start and reach their
// data through the first vertex of the draw (see DynamicGLES2VBO::CommitChunk).
class StreamingBufferRing
{
public:
    StreamingBufferRing(GLenum target, int count, uint32_t capacity);
    ~StreamingBufferRing();

    void* Reserve(uint32_t bytes);
    // Uploads the reservation into the next buffer at offset 0 and moves the ring on; 0
    // commits the whole reservation. Returns the name of the buffer filled.
    GLuint Commit(uint32_t bytes);
    // Uploads the reservation behind the data already in the buffer filled last, at an offset
    // rounded up to a multiple of alignment and no greater than maxOffset; when it does not
    // fit there, as Commit. LastOffset() tells where the bytes went.
    GLuint Append(uint32_t bytes, uint32_t alignment, uint32_t maxOffset);
    void Recreate();

    uint8_t* Staging() const { return m_Staging; }
    uint32_t NextCapacity() const { return m_Capacities[m_NextIndex]; }
    GLuint LastBuffer() const { return m_LastIndex < 0 ? 0 : m_Names[m_LastIndex]; }
    uint32_t LastOffset() const { return m_LastOffset; }
    int NextIndex() const { return int(m_NextIndex); }
    int BufferCount() const { return int(m_Names.size()); }
    GLenum Target() const { return m_Target; }

private:
    void CreateBuffers();
    GLuint Upload(uint32_t bytes, bool append, uint32_t offset);

    GLenum m_Target;
    std::vector<GLuint> m_Names;
    std::vector<uint32_t> m_Capacities;
    bool m_Mapped;
    uint32_t m_NextIndex;
    int m_LastIndex;
    uint8_t* m_Staging;
    uint32_t m_StagingCapacity;
    uint32_t m_ReservedBytes;
    // Where the last upload went in the buffer filled last, and where its data ends.
    uint32_t m_LastOffset;
    uint32_t m_UsedBytes;
};

// The ES 2.0 device's one scratch buffer for per-frame geometry: client memory on the mobile
// GPUs, four rings of buffer objects elsewhere.
class DynamicGLES2VBO : public DynamicVBO
{
public:
    DynamicGLES2VBO();
    ~DynamicGLES2VBO() override;

    bool ReserveChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, ChunkRenderMode mode,
                      void** outVertices, void** outIndices) override;
    void CommitChunk(uint32_t vertexCount, uint32_t indexCount) override;
    void RenderChunk(const VertexChannelMap& channels) override;
    void RecreateBuffers() override;

    // Scratch memory for the quad conversion and the immediate draw; the target is
    // GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER.
    void* AcquireScratchMemory(GLenum target, uint32_t bytes);
    // The buffer to bind (offset 0), or 0 in client mode: draw from the acquired address.
    GLuint SubmitScratchMemory(uint32_t bytes);

    bool IsClientMode() const { return m_ClientMode; }
    StreamingBufferRing* SmallVertexRing() const { return m_SmallVertexRing; }
    StreamingBufferRing* LargeVertexRing() const { return m_LargeVertexRing; }
    StreamingBufferRing* SmallIndexRing() const { return m_SmallIndexRing; }
    StreamingBufferRing* LargeIndexRing() const { return m_LargeIndexRing; }
    StreamingBufferRing* CurrentVertexRing() const { return m_CurrentVertexRing; }
    StreamingBufferRing* CurrentIndexRing() const { return m_CurrentIndexRing; }

    enum
    {
        kMaxQuads = 16380
    };

private:
    StreamingBufferRing* ChooseRing(StreamingBufferRing* small, StreamingBufferRing* large, uint32_t bytes) const;
    void* GrowClient(uint8_t*& memory, uint32_t& capacity, uint32_t bytes);
    GLuint QuadIndexBuffer();

    bool m_ClientMode;
    uintptr_t m_ChannelOffsets[kVertexChannelCount];
    ChunkRenderMode m_RenderMode;
    // The channel mask reserved last, ~0 before any, and each of its channels' offset in a
    // vertex, kept with the stride (m_Stride) for the next chunk of the same channels.
    uint32_t m_LayoutMask;
    uint32_t m_LayoutOffsets[kVertexChannelCount];
    StreamingBufferRing* m_SmallVertexRing;
    StreamingBufferRing* m_LargeVertexRing;
    StreamingBufferRing* m_CurrentVertexRing;
    StreamingBufferRing* m_SmallIndexRing;
    StreamingBufferRing* m_LargeIndexRing;
    StreamingBufferRing* m_CurrentIndexRing;
    StreamingBufferRing* m_ScratchRing;
    uint16_t* m_QuadIndices;
    GLuint m_QuadIndexBuffer;
    uint8_t* m_ClientVertices;
    uint32_t m_ClientVertexCapacity;
    uint8_t* m_ClientIndices;
    uint32_t m_ClientIndexCapacity;
    // Where the committed chunk lies in ring mode: its buffers, the byte offset of its
    // indices and the number of vertices in front of its own (the first vertex drawn).
    GLuint m_ChunkVertexBuffer;
    GLuint m_ChunkIndexBuffer;
    uint32_t m_ChunkIndexOffset;
    uint32_t m_ChunkFirstVertex;
};
