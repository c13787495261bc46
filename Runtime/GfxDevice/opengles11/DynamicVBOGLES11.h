#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/VBO.h"

// The ES 1.1 device's one scratch buffer for per-frame geometry: every chunk is written into
// CPU memory and drawn from it through the client arrays.
class DynamicGLESVBO : public DynamicVBO
{
public:
    DynamicGLESVBO();
    ~DynamicGLESVBO() override;

    bool ReserveChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, ChunkRenderMode mode,
                      void** outVertices, void** outIndices) override;
    void CommitChunk(uint32_t vertexCount, uint32_t indexCount) override;
    void RenderChunk(const VertexChannelMap& channels) override;

    uint32_t GetVertexCapacity() const { return m_VertexCapacity; }
    uint32_t GetIndexCapacity() const { return m_IndexCapacity; }
    const uint16_t* GetQuadIndices() const { return m_QuadIndices; }

    enum
    {
        kMaxQuads = 16380,
        kInitialVertexBytes = 32768,
        kInitialIndexBytes = 8096
    };

    // Tests: makes the next growth of the vertex or index memory fail.
    static void FailNextAllocationForTests(bool vertex, bool index);

private:
    const void* m_ChannelPointers[kVertexChannelCount];
    uint16_t* m_QuadIndices;
    uint8_t* m_VertexMemory;
    uint32_t m_VertexCapacity;
    uint8_t* m_IndexMemory;
    uint32_t m_IndexCapacity;
    ChunkRenderMode m_RenderMode;
};
