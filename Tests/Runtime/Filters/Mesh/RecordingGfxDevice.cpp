/*
 * Records device traffic as lines of text and copies of the data, for tests to compare. Buffers
 * made by the device write to the device's own log by reference, so creation, uploads, draws and
 * deletion form one sequence. ScopedRecordingDevice installs such a device globally, overrides the
 * half-float capability and puts the capability back at the end.
 */
#include "Tests/Runtime/Filters/Mesh/RecordingGfxDevice.h"

#include <algorithm>
#include "Runtime/GfxDevice/GfxCaps.h"

// Copies the bytes, since the caller may change or free them later; the data pointer kept in
// lastVertices must not be relied on. The logged mask joins the four streams, so 0x01 and 0x0C
// print as 13.
void RecordingVBO::SetVertexData(const VertexBufferDesc& desc)
{
    lastVertices = desc;
    vertexBytes.clear();
    if (desc.data != nullptr)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(desc.data);
        vertexBytes.assign(bytes, bytes + desc.dataSize);
    }
    m_Log.push_back(std::string("SetVertexData ") + (desc.data != nullptr ? "data" : "null") + " mask " +
                    std::to_string(desc.streams[0].channelMask | desc.streams[1].channelMask | desc.streams[2].channelMask |
                                   desc.streams[3].channelMask) +
                    " vertices " + std::to_string(desc.vertexCount));
}

void RecordingVBO::SetIndexData(const IndexBufferDesc& desc)
{
    // Null indices give an empty range whatever the count says, while the log still shows the
    // count.
    indices.assign(desc.indices, desc.indices + (desc.indices != nullptr ? desc.count : 0));
    topologyMask = desc.topologyMask;
    m_Log.push_back("SetIndexData " + std::to_string(desc.count));
}

void RecordingVBO::DrawIndexRange(const VertexChannelMap&, uint32_t firstIndexByte, uint32_t indexCount, MeshTopology topology,
                                  uint32_t firstVertex, uint32_t vertexCount)
{
    m_Log.push_back("Draw " + std::to_string(firstIndexByte) + " " + std::to_string(indexCount) + " " +
                    std::to_string(int(topology)) + " " + std::to_string(firstVertex) + " " + std::to_string(vertexCount));
}

void RecordingVBO::ReleaseCpuVertices() { m_Log.push_back("ReleaseCpuVertices"); }

void RecordingVBO::SetStreamUsage(uint32_t stream, uint8_t usage)
{
    // The base class is called too, so the usage it tracks stays in step with the log.
    VBO::SetStreamUsage(stream, usage);
    m_Log.push_back("SetStreamUsage " + std::to_string(stream) + " " + std::to_string(usage));
}

void RecordingVBO::SetIndexUsageDynamic(bool dynamic)
{
    VBO::SetIndexUsageDynamic(dynamic);
    m_Log.push_back(std::string("SetIndexUsageDynamic ") + (dynamic ? "1" : "0"));
}

VBO* RecordingGfxDevice::CreateVBO()
{
    RecordingVBO* vbo = new RecordingVBO(log);
    RegisterVBO(vbo);
    live.push_back(vbo);
    log.push_back("CreateVBO");
    return vbo;
}

void RecordingGfxDevice::DeleteVBO(VBO* vbo)
{
    // Removed before the delete, so that Last() can't return a freed buffer.
    live.erase(std::remove(live.begin(), live.end(), vbo), live.end());
    log.push_back("DeleteVBO");
    delete vbo;
}

ScopedRecordingDevice::ScopedRecordingDevice(bool halfFloats) : device(new RecordingGfxDevice())
{
    // Must be read before the next line overwrites it.
    savedHalf = GetGraphicsCaps().hasVertexHalfFloat;
    GetGraphicsCaps().hasVertexHalfFloat = halfFloats;
    SetGfxDevice(device);
}

ScopedRecordingDevice::~ScopedRecordingDevice()
{
    // The global pointer is cleared before the device it refers to is deleted.
    SetGfxDevice(nullptr);
    delete device;
    GetGraphicsCaps().hasVertexHalfFloat = savedHalf;
}
