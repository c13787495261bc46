#pragma once

#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Serialize/SerializeTypes.h"

class Mesh;
class MeshFilter;
class MeshRenderer;

// A vertex buffer that logs its draws: "draw <first byte> <count>" for a range of its own
// indices, "static <count>" for an index list handed over by static batching.
class DrawLogVBO : public VBO
{
public:
    explicit DrawLogVBO(std::vector<std::string>& log) : m_Log(log) {}
    void SetVertexData(const VertexBufferDesc&) override {}
    void SetIndexData(const IndexBufferDesc&) override {}
    void DrawIndexRange(const VertexChannelMap&, uint32_t firstIndexByte, uint32_t indexCount, MeshTopology, uint32_t,
                        uint32_t) override;
    void DrawWithIndices(const VertexChannelMap&, const uint16_t*, uint32_t indexCount, MeshTopology, uint32_t, uint32_t,
                         uint32_t) override;
    bool LockVertexStream(MappedVertexStream&, uint32_t) override { return false; }
    void UnlockVertexStream(uint32_t) override {}
    bool NeedsVertexReupload() const override { return false; }
    uint32_t GetCpuCopyBytes() const override { return 0; }

private:
    std::vector<std::string>& m_Log;
};

// A dynamic buffer that hands out real memory and logs "dynamic <vertices> <indices>" for each
// committed chunk it renders.
class DrawLogDynamicVBO : public DynamicVBO
{
public:
    explicit DrawLogDynamicVBO(std::vector<std::string>& log) : m_Log(log) {}
    bool ReserveChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, ChunkRenderMode, void** vertices,
                      void** indices) override;
    void CommitChunk(uint32_t vertexCount, uint32_t indexCount) override;
    void RenderChunk(const VertexChannelMap&) override;

    std::vector<uint8_t> vertexBytes;
    std::vector<uint16_t> indexData;

private:
    std::vector<std::string>& m_Log;
    uint32_t m_Vertices = 0, m_Indices = 0;
};

class DrawLogDevice : public GfxDeviceNull
{
public:
    DrawLogDevice() : dynamicVBO(log) {}
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override { return dynamicVBO; }
    void SetNormalizationBackface(GfxNormalizationMode mode, bool) override { lastNormalization = int(mode); }

    std::vector<std::string> log;
    int lastNormalization = -1;
    DrawLogDynamicVBO dynamicVBO;
};

// The object model with the mesh and renderer classes registered and their handlers in the
// message table, as start-up does. Idempotent.
void EnsureMeshRendererTestModel();

// A draw-logging device for each test; meshes and game objects made through the fixture are
// destroyed afterwards, before the device goes.
class MeshRendererTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A mesh of the vertices (positions (i, i mod 7, 0)), the channels of the mask filled, and
    // triangles (k, k + 1, k + 2) that use every vertex.
    Mesh* MakeMesh(UInt32 vertices, UInt32 channels);
    GameObject& Make(const char* name);
    // A game object with a MeshFilter and a MeshRenderer showing the mesh.
    MeshRenderer& MakeRenderer(const char* name, Mesh* mesh);

    DrawLogDevice* device = nullptr;
    std::vector<int> made;
};

std::vector<UInt8> WriteObject(Object& object);
bool ReadObject(Object& object, const std::vector<UInt8>& bytes);
