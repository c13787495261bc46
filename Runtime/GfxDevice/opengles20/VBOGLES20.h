#pragma once

#include <GLES2/gl2.h>

#include <map>

#include "Runtime/GfxDevice/VBOGLESCore.h"

// Vertex attributes: position 0, colour 1, normal 2, texture coordinates 0-7 at 3-10. One mask
// of the enabled arrays, so enables and disables reach GL only on a change.
enum
{
    kGLES2AttribVertex = 0,
    kGLES2AttribColor = 1,
    kGLES2AttribNormal = 2,
    kGLES2AttribTexCoord0 = 3,
    kGLES2AttribCount = 11
};

// Disables every array below the attribute limit, on the default vertex array; the mask
// becomes 0.
void ResetVertexAttributeState();

// During a run of buffer draws a mesh's cached vertex array stays bound after its draw, so the
// next draw of the same mesh binds nothing; the end of the run binds the default array again.
// Code that sets up arrays or binds an index buffer outside a mesh's cached array first calls
// RestoreDefaultVertexArray. ForgetVertexArrayBinding is for when GL state was reset behind
// the device.
void BeginVertexArrayRun();
void EndVertexArrayRun();
void RestoreDefaultVertexArray();
void ForgetVertexArrayBinding();
uint32_t GetEnabledVertexAttributeMask();
// Also forgets the attribute pointers that SetupVertexAttributes remembers, as the caller set
// arrays up without it.
void SetEnabledVertexAttributeMask(uint32_t mask);
// Forgets the pointers into a buffer about to be deleted.
void ForgetVertexAttributeBuffer(GLuint buffer);

// The arrays of a draw: the buffer bound to GL_ARRAY_BUFFER (0: none) and per source channel
// its address (an offset into that buffer, or a CPU address), stride, component count and GL
// type (0: not bound). An attribute given the same pointer into the same buffer as last time
// on the default array is not set again.
using VertexChannelPointers = VertexArrayPointersGLES;
void SetupVertexAttributes(const VertexChannelMap& channels, const VertexChannelPointers& pointers,
                           uint32_t missingChannels);

// The GL type and component count of a channel; false (reported) for an unknown format.
bool GetChannelTypeGLES2(const ChannelInfo& channel, GLenum& type, int& components);

// A VBO of the ES 2.0 device: buffer objects, or client memory for small dynamic data on the
// mobile GPUs; a dynamic stream rotates through three buffers.
class GLES2VBO : public BufferedVBO
{
public:
    GLES2VBO();
    ~GLES2VBO() override;

    void SetVertexData(const VertexBufferDesc& desc) override;
    void SetIndexData(const IndexBufferDesc& desc) override;
    void DrawIndexRange(const VertexChannelMap& channels, uint32_t firstIndexByte, uint32_t indexCount,
                        MeshTopology topology, uint32_t firstVertex, uint32_t vertexCount) override;
    void DrawWithIndices(const VertexChannelMap& channels, const uint16_t* indices, uint32_t indexCount,
                         MeshTopology topology, uint32_t minVertex, uint32_t maxVertex, uint32_t vertexCount) override;
    void RecreateGpuBuffers() override;
    bool LockVertexStream(MappedVertexStream& out, uint32_t stream) override;
    void UnlockVertexStream(uint32_t stream) override;
    bool NeedsVertexReupload() const override;
    bool DrawsFromClientVertices() const override { return m_VertexBuffers[0] == 0; }
    bool DrawsFromClientIndices() const override { return m_IndexBuffer == 0; }
    uint32_t GetCpuCopyBytes() const override { return 0; }
    virtual void ReleaseGpuBuffers();

    GLuint GetVertexBuffer(int i) const { return m_VertexBuffers[i]; }
    GLuint GetIndexBuffer() const { return m_IndexBuffer; }
    int GetCurrentBuffer() const { return m_CurrentBuffer; }
    bool UsesVertexBuffers() const { return m_UseVertexBuffers; }
    bool IsVAOAllowed() const { return m_VAOAllowed; }
    size_t GetCachedVAOCount() const { return m_VAOWithIndexBuffer.size() + m_VAOWithoutIndexBuffer.size(); }

private:
    typedef std::map<uint32_t, GLuint> VAOCache;
    void UploadVertices(bool full);
    void UploadIndices();
    void ClearVAOCaches();
    void DrawInternal(const VertexChannelMap& channels, GLuint indexBuffer, const void* indices, uint32_t indexCount,
                      GLenum mode, int primitives, uint32_t vertexCount, VAOCache* cache);
    bool ComputeUseVertexBuffers() const;

    GLuint m_VertexBuffers[3];
    GLuint m_IndexBuffer;
    int m_CurrentBuffer;
    GLenum m_VertexUsage;
    GLenum m_IndexUsage;
    bool m_UseVertexBuffers;
    bool m_VAOAllowed;
    const uint16_t* m_Indices;
    const uint16_t* m_QuadSourceIndices;
    uint32_t m_IndexCount;
    uint32_t m_IndexBufferBytes;
    VAOCache m_VAOWithIndexBuffer;
    VAOCache m_VAOWithoutIndexBuffer;
};

// Registry key of a GL buffer: its name with the two top bits set.
const void* GLBufferRegistryKey(GLuint name);
