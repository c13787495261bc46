#pragma once

#include <GLES/gl.h>

#include <map>

#include "Runtime/GfxDevice/VBOGLESCore.h"

// The fixed-function client arrays of the ES 1.1 device, in target-channel bits: 1 vertex,
// 2 colour, 3 normal, 5-12 the texture coordinates of units 0-7. One mask of the enabled
// arrays, so enables and disables reach GL only on a change.
uint32_t GetEnabledClientArrayMask();
void SetEnabledClientArrayMask(uint32_t mask);
// Binds vertex array object 0 (when there are any), disables every array of every unit; the
// mask becomes 0.
void DisableAllClientArrays();

// The arrays of a draw (its buffer field unread: the arrays read the bound buffer).
using ClientArrayPointersGLES11 = VertexArrayPointersGLES;
void SetupClientArrays(const VertexChannelMap& channels, const ClientArrayPointersGLES11& pointers,
                       uint32_t missingChannels);

// The GL type and component count of a channel; false (reported) for a format ES 1.1 lacks.
bool GetChannelTypeGLES11(const ChannelInfo& channel, GLenum& type, int& components);

// A VBO of the ES 1.1 device: one buffer object for the vertices (none for a dynamic stream
// except on Adreno, which then draws the CPU copy); indices always from the caller's memory.
class GLESVBO : public BufferedVBO
{
public:
    GLESVBO();
    ~GLESVBO() override;

    void SetVertexData(const VertexBufferDesc& desc) override;
    void SetIndexData(const IndexBufferDesc& desc) override;
    void DrawIndexRange(const VertexChannelMap& channels, uint32_t firstIndexByte, uint32_t indexCount,
                        MeshTopology topology, uint32_t firstVertex, uint32_t vertexCount) override;
    void DrawWithIndices(const VertexChannelMap& channels, const uint16_t* indices, uint32_t indexCount,
                         MeshTopology topology, uint32_t minVertex, uint32_t maxVertex, uint32_t vertexCount) override;
    void RecreateGpuBuffers() override;
    void UnlockVertexStream(uint32_t stream) override;
    bool NeedsVertexReupload() const override;
    bool DrawsFromClientVertices() const override { return false; }
    bool DrawsFromClientIndices() const override { return true; }
    virtual void ReleaseGpuBuffers();

    GLuint GetVertexBuffer() const { return m_VertexBuffer; }
    size_t GetCachedVAOCount() const { return m_VAOCache.size(); }

private:
    bool UsesVertexBuffer() const;
    void ClearVAOCache(bool deleteObjects);
    void DrawInternal(const VertexChannelMap& channels, const void* indices, uint32_t indexCount, GLenum mode,
                      int primitives, uint32_t vertexCount);

    ChannelInfo m_LastChannels[kVertexChannelCount];
    const uint16_t* m_Indices;
    uint32_t m_IndexCount;
    uint32_t m_TopologyMask;
    GLuint m_VertexBuffer;
    std::map<uint32_t, GLuint> m_VAOCache;
};
