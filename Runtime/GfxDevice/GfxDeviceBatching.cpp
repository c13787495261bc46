// The device's base services for many small draws: static and dynamic batching, and the
// immediate-mode shapes.

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct StaticBatch
{
    VertexChannelMap channels;
    std::vector<uint16_t> indices;  // capacity kMaxStaticBatchIndices, never reallocated
    uint32_t indexCount = 0;
    uint32_t vertexCount = 0;
    int itemCount = 0;
    GfxPrimitiveType topology = kPrimitiveTriangles;
    uint32_t firstVertex = 0xFFFFFFFFu;
    uint32_t vertexEnd = 0;
    int64_t startTime = 0;
    bool active = false;
} s_Static;

struct DynamicBatch
{
    VertexChannelMap channels;
    uint32_t channelMask = 0;
    uint32_t vertexCount = 0, indexCount = 0;
    uint32_t verticesWritten = 0, indicesWritten = 0;
    int itemCount = 0;
    GfxPrimitiveType topology = kPrimitiveTriangles;
    uint32_t stride = 0;
    uint8_t* vertexPos = nullptr;
    uint16_t* indexPos = nullptr;
    int64_t startTime = 0;
    bool haveChunk = false;
} s_Dynamic;

// Appends n indices; strips are joined by two degenerate triangles and kept in winding.
uint32_t AppendIndices(uint16_t* out, uint32_t written, const uint16_t* src, uint32_t n, int delta, bool strip)
{
    uint32_t count = 0;
    if (strip && written > 0 && n > 0)
    {
        out[count] = out[int(count) - 1];
        ++count;
        out[count++] = uint16_t(src[0] + delta);
    }
    for (uint32_t i = 0; i < n; ++i)
        out[count++] = uint16_t(src[i] + delta);
    if (strip && (n & 1))
    {
        out[count] = out[count - 1];
        ++count;
    }
    return count;
}

uint32_t StitchedCount(uint32_t written, uint32_t n, bool strip)
{
    return n + (strip && written > 0 && n > 0 ? 2 : 0) + (strip && (n & 1) ? 1 : 0);
}

void TransformPoint(const float* m, const float* v, float* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2] + m[12 + r];
}

void TransformDirection(const float* m, const float* v, float* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2];
}
}  // namespace

bool GfxDevice::BeginStaticBatching(const VertexChannelMap& channels, GfxPrimitiveType topology)
{
    if (s_Static.indices.empty())
        s_Static.indices.resize(kMaxStaticBatchIndices);
    s_Static.startTime = GfxDrawClockNow();
    s_Static.channels = channels;
    s_Static.indexCount = s_Static.vertexCount = 0;
    s_Static.itemCount = 0;
    s_Static.topology = topology;
    s_Static.firstVertex = 0xFFFFFFFFu;
    s_Static.vertexEnd = 0;
    s_Static.active = true;
    return true;
}

int GfxDevice::StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const uint16_t* indexData,
                               uint32_t firstIndexByte, uint32_t indexCount)
{
    const bool strip = s_Static.topology == kPrimitiveTriangleStripDeprecated;
    // The index list is a fixed buffer: a range that would overflow it is refused, not written.
    if (s_Static.indexCount + StitchedCount(s_Static.indexCount, indexCount, strip) > kMaxStaticBatchIndices)
    {
        ErrorString("Static batch is full; the range is not drawn");
        return s_Static.itemCount;
    }
    s_Static.vertexCount += vertexCount;
    s_Static.firstVertex = std::min(s_Static.firstVertex, firstVertex);
    s_Static.vertexEnd = std::max(s_Static.vertexEnd, firstVertex + vertexCount);
    const uint16_t* src = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(indexData) + firstIndexByte);
    s_Static.indexCount +=
        AppendIndices(s_Static.indices.data() + s_Static.indexCount, s_Static.indexCount, src, indexCount, 0, strip);
    return ++s_Static.itemCount;
}

void GfxDevice::EndStaticBatching(VBO& vbo, const float matrix[16], int transformType)
{
    SetWorldMatrixAndType(matrix, transformType);
    static const MeshTopology kTopologies[] = {kTopologyTriangles, kTopologyTriangleStrip, kTopologyQuads,
                                               kTopologyLines, kTopologyLineStrip, kTopologyPoints};
    const uint32_t minVertex = s_Static.firstVertex == 0xFFFFFFFFu ? 0 : s_Static.firstVertex;
    if (s_Static.indexCount > 0)
        vbo.DrawWithIndices(s_Static.channels, s_Static.indices.data(), s_Static.indexCount,
                            kTopologies[std::min(int(s_Static.topology), 5)], minVertex, s_Static.vertexEnd,
                            s_Static.vertexCount);
    m_Stats.AddBatchingStats(PrimitiveCountForTopology(s_Static.topology, int(s_Static.indexCount)),
                             int(s_Static.vertexCount), s_Static.itemCount);
    m_Stats.batchTimeNs += GfxDrawClockNow() - s_Static.startTime;
    s_Static.active = false;
}

void GfxDevice::BeginDynamicBatching(const VertexChannelMap& channels, uint32_t channelMask, uint32_t vertexCount,
                                     uint32_t indexCount, GfxPrimitiveType topology)
{
    s_Dynamic.startTime = GfxDrawClockNow();
    s_Dynamic.channels = channels;
    s_Dynamic.channelMask = channelMask;
    s_Dynamic.vertexCount = vertexCount;
    s_Dynamic.indexCount = indexCount;
    s_Dynamic.verticesWritten = s_Dynamic.indicesWritten = 0;
    s_Dynamic.itemCount = 0;
    s_Dynamic.topology = topology;
    s_Dynamic.stride = DefaultStrideForChannels(channelMask);
    void* vertices = nullptr;
    void* indices = nullptr;
    s_Dynamic.haveChunk = GetDynamicVBO().ReserveChunk(
        channelMask, vertexCount, indexCount,
        topology == kPrimitiveTriangleStripDeprecated ? kDrawIndexedTriangleStrip : kDrawIndexedTriangles, &vertices,
        &indices);
    s_Dynamic.vertexPos = static_cast<uint8_t*>(vertices);
    s_Dynamic.indexPos = static_cast<uint16_t*>(indices);
}

int GfxDevice::DynamicBatchMesh(const float matrix[16], const VertexBufferDesc& info, uint32_t firstVertex,
                                uint32_t vertexCount, const uint16_t* indexData, uint32_t firstIndexByte,
                                uint32_t indexCount)
{
    const bool strip = s_Dynamic.topology == kPrimitiveTriangleStripDeprecated;
    // Without a chunk, or past what was reserved, the mesh is skipped rather than written
    // through a missing or too small chunk.
    if (!s_Dynamic.haveChunk || s_Dynamic.verticesWritten + vertexCount > s_Dynamic.vertexCount ||
        s_Dynamic.indicesWritten + StitchedCount(s_Dynamic.indicesWritten, indexCount, strip) > s_Dynamic.indexCount)
        return s_Dynamic.itemCount;
    const uint16_t* src = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(indexData) + firstIndexByte);
    const int delta = int(s_Dynamic.verticesWritten) - int(firstVertex);
    const uint32_t written =
        AppendIndices(s_Dynamic.indexPos, s_Dynamic.verticesWritten > 0 ? 1 : 0, src, indexCount, delta, strip);
    // The joining index of a strip repeats the previous last index, one before the write position.
    s_Dynamic.indexPos += written;

    const uint8_t* base = static_cast<const uint8_t*>(info.data);
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        uint8_t* out = s_Dynamic.vertexPos + size_t(v) * s_Dynamic.stride;
        for (int c = 0; c < kVertexChannelCount; ++c)
        {
            if (!(s_Dynamic.channelMask & (1u << c)))
                continue;
            uint8_t* dst = out + DefaultChannelOffset(s_Dynamic.channelMask, c);
            const ChannelInfo& ch = info.channels[c];
            const StreamInfo& stream = info.streams[ch.stream];
            if (!base || ch.dimension == 0)
            {
                std::memset(dst, 0, kDefaultChannelSizes[c]);
                continue;
            }
            const uint8_t* in = base + stream.offset + size_t(firstVertex + v) * stream.stride + ch.offset;
            float value[4];
            if (c == kShaderChannelVertex || c == kShaderChannelNormal || c == kShaderChannelTangent)
            {
                std::memcpy(value, in, sizeof(float) * 3);
                float result[4];
                if (c == kShaderChannelVertex)
                    TransformPoint(matrix, value, result);
                else
                    TransformDirection(matrix, value, result);
                if (c == kShaderChannelTangent)
                    std::memcpy(&result[3], in + 12, sizeof(float));
                std::memcpy(dst, result, kDefaultChannelSizes[c]);
            }
            else
                std::memcpy(dst, in, kDefaultChannelSizes[c]);
        }
    }
    s_Dynamic.vertexPos += size_t(vertexCount) * s_Dynamic.stride;
    s_Dynamic.verticesWritten += vertexCount;
    s_Dynamic.indicesWritten += written;
    return ++s_Dynamic.itemCount;
}

void GfxDevice::EndDynamicBatching(int transformType)
{
    if (!s_Dynamic.haveChunk)
        return;
    DynamicVBO& dynamic = GetDynamicVBO();
    dynamic.CommitChunk(s_Dynamic.verticesWritten, s_Dynamic.indicesWritten);
    SetWorldMatrixAndType(kIdentity, transformType);
    dynamic.RenderChunk(s_Dynamic.channels);
    m_Stats.AddBatchingStats(PrimitiveCountForTopology(s_Dynamic.topology, int(s_Dynamic.indicesWritten)),
                             int(s_Dynamic.verticesWritten), s_Dynamic.itemCount);
    m_Stats.batchTimeNs += GfxDrawClockNow() - s_Dynamic.startTime;
    s_Dynamic.haveChunk = false;
}

void GfxDevice::DrawImmediateShape(float x, float y, float z, float size, int shape)
{
    if (shape == 0)
    {
        static const signed char kCube[24][3] = {
            {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1},   {-1, -1, 1}, {1, -1, 1},  {1, 1, 1},   {-1, 1, 1},
            {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1},   {1, -1, -1}, {1, 1, -1},  {1, 1, 1},   {1, -1, 1},
            {-1, -1, -1}, {1, -1, -1}, {1, -1, 1},  {-1, -1, 1},  {1, 1, -1},  {-1, 1, -1}, {-1, 1, 1},  {1, 1, 1}};
        ImmediateBegin(kPrimitiveQuads);
        ImmediateNormal(0, 0, 0);
        for (const auto& c : kCube)
            ImmediateVertex(x + c[0] * size, y + c[1] * size, z + c[2] * size);
        ImmediateEnd();
        return;
    }
    if (shape != 1)
    {
        ErrorString("Unknown ImmediateShape");
        return;
    }
    static const float kCorners[20][3] = {
        {0.607f, 0, 0.795f},       {0.188f, 0.577f, 0.795f},   {-0.491f, 0.357f, 0.795f}, {-0.491f, -0.357f, 0.795f},
        {0.188f, -0.577f, 0.795f}, {0.982f, 0, 0.188f},        {0.795f, 0.577f, -0.188f}, {0.304f, 0.934f, 0.188f},
        {-0.304f, 0.934f, -0.188f}, {-0.795f, 0.577f, 0.188f}, {-0.982f, 0, -0.188f},     {-0.795f, -0.577f, 0.188f},
        {-0.304f, -0.934f, -0.188f}, {0.304f, -0.934f, 0.188f}, {0.795f, -0.577f, -0.188f}, {0.491f, 0.357f, -0.795f},
        {-0.188f, 0.577f, -0.795f}, {-0.607f, 0, -0.795f},     {-0.188f, -0.577f, -0.795f}, {0.491f, -0.357f, -0.795f}};
    static const int kFaces[12][5] = {{0, 1, 2, 3, 4},     {0, 5, 6, 7, 1},     {1, 7, 8, 9, 2},    {2, 9, 10, 11, 3},
                                      {3, 11, 12, 13, 4},  {4, 13, 14, 5, 0},   {15, 16, 8, 7, 6},  {16, 17, 10, 9, 8},
                                      {17, 18, 12, 11, 10}, {18, 19, 14, 13, 12}, {19, 15, 6, 5, 14}, {15, 19, 18, 17, 16}};
    const float s = 1.258408f * size;
    ImmediateBegin(kPrimitiveTriangles);
    ImmediateNormal(0, 0, 0);
    for (const auto& face : kFaces)
        for (int t = 1; t <= 3; ++t)
            for (int k : {face[0], face[t], face[t + 1]})
                ImmediateVertex(x + s * kCorners[k][0], y + s * kCorners[k][1], z + s * kCorners[k][2]);
    ImmediateEnd();
}
