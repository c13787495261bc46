#pragma once

#include <cstring>
#include <string>
#include <vector>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/VBO.h"

// A vertex buffer that draws nothing and records what it is given, in order; the recording
// device below is the null device handing these out.
class RecordingVBO : public VBO
{
public:
    explicit RecordingVBO(std::vector<std::string>& log) : m_Log(log) {}
    void SetVertexData(const VertexBufferDesc& desc) override;
    void SetIndexData(const IndexBufferDesc& desc) override;
    void DrawIndexRange(const VertexChannelMap&, uint32_t firstIndexByte, uint32_t indexCount, MeshTopology topology,
                        uint32_t firstVertex, uint32_t vertexCount) override;
    void DrawWithIndices(const VertexChannelMap&, const uint16_t*, uint32_t, MeshTopology, uint32_t, uint32_t, uint32_t) override {}
    bool LockVertexStream(MappedVertexStream&, uint32_t) override { return false; }
    void UnlockVertexStream(uint32_t) override {}
    bool NeedsVertexReupload() const override { return needsReupload; }
    bool DrawsFromClientVertices() const override { return clientVertices; }
    bool DrawsFromClientIndices() const override { return clientIndices; }
    void ReleaseCpuVertices() override;
    void SetStreamUsage(uint32_t stream, uint8_t usage) override;
    void SetIndexUsageDynamic(bool dynamic) override;
    uint32_t GetCpuCopyBytes() const override { return 0; }

    VertexBufferDesc lastVertices;
    std::vector<uint8_t> vertexBytes;  // a copy of what the last description pointed at
    std::vector<uint16_t> indices;
    uint32_t topologyMask = 0;
    bool needsReupload = false;
    bool clientVertices = false;
    bool clientIndices = false;

private:
    std::vector<std::string>& m_Log;
};

class RecordingGfxDevice : public GfxDeviceNull
{
public:
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    std::vector<std::string> log;
    std::vector<RecordingVBO*> live;
    RecordingVBO* Last() { return live.empty() ? nullptr : live.back(); }
};

// Installs a recording device as the global one for a scope, with the given caps flag.
struct ScopedRecordingDevice
{
    explicit ScopedRecordingDevice(bool halfFloats = false);
    ~ScopedRecordingDevice();
    RecordingGfxDevice* device;
    bool savedHalf;
};
