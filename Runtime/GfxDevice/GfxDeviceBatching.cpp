// The device's base services for many small draws: static and dynamic batching, and the
// immediate-mode shapes.

#include <algorithm>
#include <cstring>
#include <vector>
#include <emmintrin.h>  // SSE2 is part of the x86-64 baseline

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// EndDynamicBatching draws with this as the world matrix, because DynamicBatchMesh has already
// applied each item's own matrix to its vertices.
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// State carried from BeginStaticBatching through StaticBatchMesh to EndStaticBatching. It lives at
// file scope, not in the device, so only one static batch can be open at a time and nothing here
// locks it.
struct StaticBatch
{
    VertexChannelMap channels;
    std::vector<uint16_t> indices;  // capacity kMaxStaticBatchIndices, never reallocated
    uint32_t indexCount = 0;
    // Sum of the items' vertex counts, kept apart from the span below. Ranges 100..110 and
    // 300..320 give a count of 30 but a span from 100 to 320.
    uint32_t vertexCount = 0;
    int itemCount = 0;
    GfxPrimitiveType topology = kPrimitiveTriangles;
    // The all-ones start value lets the first std::min take the first item's vertex;
    // EndStaticBatching turns it into 0 if no item was added.
    uint32_t firstVertex = 0xFFFFFFFFu;
    uint32_t vertexEnd = 0;
    int64_t startTime = 0;
    bool active = false;
} s_Static;

// State of the open dynamic batch. The two counts are the limits reserved at Begin, the Written
// pair is what the items have used so far, and the two pointers are the next write positions
// inside the reserved chunk.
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
    // Strip 0 1 2 3 followed by 4 5 6 7 becomes 0 1 2 3, 3 4, 4 5 6 7: each triangle across the
    // seam repeats a corner and so covers no area.
    if (strip && written > 0 && n > 0)
    {
        // Reads the entry just before out, which exists only when an earlier item was appended
        // there, hence the test on written. The cast to int makes the subscript -1 instead of a
        // huge unsigned value.
        out[count] = out[int(count) - 1];
        ++count;
        out[count++] = uint16_t(src[0] + delta);
    }
    for (uint32_t i = 0; i < n; ++i)
        out[count++] = uint16_t(src[i] + delta);
    // An odd strip gets its last index twice, so 0 1 2 3 4 ends as 0 1 2 3 4 4. Every strip then
    // starts at an even position, and its first triangle keeps the facing it had alone.
    if (strip && (n & 1))
    {
        out[count] = out[count - 1];
        ++count;
    }
    return count;
}

// Predicts what AppendIndices will write, so callers can test for room before anything is stored;
// the two must change together. A strip of 5 added after others takes 5 + 2 + 1 = 8 entries.
uint32_t StitchedCount(uint32_t written, uint32_t n, bool strip)
{
    return n + (strip && written > 0 && n > 0 ? 2 : 0) + (strip && (n & 1) ? 1 : 0);
}

// One channel's run of vertices: the source values and where they go in the chunk.
struct ChannelRun
{
    const uint8_t* in;
    size_t inStride;
    uint8_t* out;
    size_t outStride;
    uint32_t count;
};

// Three floats in and out through 8- and 4-byte accesses: a 16-byte one would read past the
// end of a source block or write into the next channel.
inline __m128 Load3(const uint8_t* p)
{
    // The lanes come out as x, y, z, 0: the single-float load clears its upper lanes, and one of
    // those zeros ends up in the fourth.
    const __m128 xy = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(p)));
    return _mm_movelh_ps(xy, _mm_load_ss(reinterpret_cast<const float*>(p + 8)));
}

inline void Store3(uint8_t* p, __m128 v)
{
    // Writes x and y, then moves z down to the lowest lane to store it alone. The fourth lane is
    // dropped, so whatever the arithmetic left there does not matter.
    _mm_storel_pi(reinterpret_cast<__m64*>(p), v);
    _mm_store_ss(reinterpret_cast<float*>(p + 8), _mm_movehl_ps(v, v));
}

// The lane is a template argument because the shuffle instruction needs its selector as a
// compile-time constant.
template<int kLane>
inline __m128 Splat(__m128 v)
{
    return _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(v), _MM_SHUFFLE(kLane, kLane, kLane, kLane)));
}

// The matrix's columns times (x, y, z[, 1]), summed in the order of the scalar form
// ((m0 x + m4 y) + m8 z) + m12, so both give the same floats.
template<bool kTranslate>
void TransformRun(const float* m, const ChannelRun& run)
{
    // Unaligned loads, so the caller's matrix may sit at any float address. The matrix is
    // column-major, with the translation in elements 12 to 14.
    const __m128 c0 = _mm_loadu_ps(m), c1 = _mm_loadu_ps(m + 4), c2 = _mm_loadu_ps(m + 8);
    const __m128 c3 = _mm_loadu_ps(m + 12);
    const uint8_t* in = run.in;
    uint8_t* out = run.out;
    for (uint32_t v = 0; v < run.count; ++v, in += run.inStride, out += run.outStride)
    {
        const __m128 p = Load3(in);
        __m128 r = _mm_add_ps(_mm_mul_ps(c0, Splat<0>(p)), _mm_mul_ps(c1, Splat<1>(p)));
        r = _mm_add_ps(r, _mm_mul_ps(c2, Splat<2>(p)));
        if (kTranslate)
            r = _mm_add_ps(r, c3);
        Store3(out, r);
    }
}

// With the size fixed at compile time, each memcpy can become a few plain moves instead of a
// library call per vertex.
template<size_t kBytes>
void CopyRun(const ChannelRun& run)
{
    const uint8_t* in = run.in;
    uint8_t* out = run.out;
    for (uint32_t v = 0; v < run.count; ++v, in += run.inStride, out += run.outStride)
        std::memcpy(out, in, kBytes);
}

void CopyRun(const ChannelRun& run, size_t bytes)
{
    switch (bytes)
    {
    case 4: CopyRun<4>(run); break;
    case 8: CopyRun<8>(run); break;
    case 12: CopyRun<12>(run); break;
    case 16: CopyRun<16>(run); break;
    default:
        for (uint32_t v = 0; v < run.count; ++v)
            std::memcpy(run.out + v * run.outStride, run.in + v * run.inStride, bytes);
    }
}

void ZeroRun(uint8_t* out, size_t outStride, uint32_t count, size_t bytes)
{
    for (uint32_t v = 0; v < count; ++v, out += outStride)
        std::memset(out, 0, bytes);
}
}  // namespace

// Works channel by channel, with a shortcut in front for sources already in the chunk's layout.
// The transforms read from the source, not from the copy, so the result is the same on both paths.
void TransformVerticesForBatch(const float matrix[16], const VertexBufferDesc& info, uint32_t firstVertex,
                               uint32_t vertexCount, uint32_t channelMask, void* destination)
{
    uint8_t* const out = static_cast<uint8_t*>(destination);
    const uint8_t* const base = static_cast<const uint8_t*>(info.data);
    const size_t stride = DefaultStrideForChannels(channelMask);
    if (vertexCount == 0 || stride == 0)
        return;

    // A single stream laid out as the chunk is copied whole, the transformed channels then
    // written over their copies.
    bool block = base != nullptr;
    // Stays -1 until the first requested channel picks a stream; every later one must then use
    // that same stream.
    int blockStream = -1;
    for (int c = 0; c < kVertexChannelCount && block; ++c)
    {
        if (!(channelMask & (1u << c)))
            continue;
        const ChannelInfo& ch = info.channels[c];
        // The zero-dimension test comes first so that a missing channel's stream is not looked up.
        // One missing channel, different stride or shifted offset ends the loop and sends all
        // channels down the separate path.
        block = ch.dimension != 0 && (blockStream < 0 || ch.stream == blockStream) &&
                info.streams[ch.stream].stride == stride && ch.offset == DefaultChannelOffset(channelMask, c);
        blockStream = ch.stream;
    }
    if (block && blockStream >= 0)
    {
        const StreamInfo& stream = info.streams[blockStream];
        // Whole vertices are copied, so no channel offset is added. Widening to size_t before
        // multiplying keeps large byte offsets from wrapping at 32 bits.
        std::memcpy(out, base + stream.offset + size_t(firstVertex) * stride, size_t(vertexCount) * stride);
    }

    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if (!(channelMask & (1u << c)))
            continue;
        uint8_t* dst = out + DefaultChannelOffset(channelMask, c);
        const ChannelInfo& ch = info.channels[c];
        if (!base || ch.dimension == 0)
        {
            // The loop skips nothing the mask asks for, so a channel without source data is still
            // filled and the chunk's own bytes never show through.
            ZeroRun(dst, stride, vertexCount, kDefaultChannelSizes[c]);
            continue;
        }
        const StreamInfo& stream = info.streams[ch.stream];
        // With stream offset 0, first vertex 10, stride 32 and channel offset 12, reading starts
        // at byte 10 * 32 + 12 = 332.
        const ChannelRun run = {base + stream.offset + size_t(firstVertex) * stream.stride + ch.offset, stream.stride,
                                dst, stride, vertexCount};
        // Normals and tangents take the matrix's upper 3x3 as they are, unnormalized: the
        // draw renormalizes where the matrix scales.
        if (c == kShaderChannelVertex)
            TransformRun<true>(matrix, run);
        else if (c == kShaderChannelNormal || c == kShaderChannelTangent)
        {
            TransformRun<false>(matrix, run);
            // The transform handles only 12 bytes, so the tangent's fourth float is carried over
            // unchanged here. After a block copy it is already in place.
            if (c == kShaderChannelTangent && !block)
                CopyRun<4>({run.in + 12, run.inStride, run.out + 12, run.outStride, run.count});
        }
        else if (!block)
            CopyRun(run, kDefaultChannelSizes[c]);
    }
}

bool GfxDevice::BeginStaticBatching(const VertexChannelMap& channels, GfxPrimitiveType topology)
{
    // Allocated on the first batch and reused afterwards. Old indices may remain in it, but
    // indexCount limits what is drawn.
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

// Indices are added with a delta of 0, since all ranges address the one vertex buffer passed to
// EndStaticBatching. The result is the running item count, so a refused range shows as an
// unchanged value.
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
    // The offset is in bytes, so it is added through a byte pointer: 12 starts at the seventh
    // 16-bit index.
    const uint16_t* src = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(indexData) + firstIndexByte);
    s_Static.indexCount +=
        AppendIndices(s_Static.indices.data() + s_Static.indexCount, s_Static.indexCount, src, indexCount, 0, strip);
    return ++s_Static.itemCount;
}

void GfxDevice::EndStaticBatching(VBO& vbo, const float matrix[16], int transformType)
{
    SetWorldMatrixAndType(matrix, transformType);
    // Indexed by the numeric value of GfxPrimitiveType, so the entries must stay in that enum's
    // order. Values above 5 are drawn as points.
    static const MeshTopology kTopologies[] = {kTopologyTriangles, kTopologyTriangleStrip, kTopologyQuads,
                                               kTopologyLines, kTopologyLineStrip, kTopologyPoints};
    const uint32_t minVertex = s_Static.firstVertex == 0xFFFFFFFFu ? 0 : s_Static.firstVertex;
    if (s_Static.indexCount > 0)
        vbo.DrawWithIndices(s_Static.channels, s_Static.indices.data(), s_Static.indexCount,
                            kTopologies[std::min(int(s_Static.topology), 5)], minVertex, s_Static.vertexEnd,
                            s_Static.vertexCount);
    m_Stats.AddBatchingStats(PrimitiveCountForTopology(s_Static.topology, int(s_Static.indexCount)),
                             int(s_Static.vertexCount), s_Static.itemCount);
    // Covers the whole time since BeginStaticBatching, including the caller's work between items.
    m_Stats.batchTimeNs += GfxDrawClockNow() - s_Static.startTime;
    s_Static.active = false;
}

// Both counts must cover the entire batch, as items that exceed them are skipped. For strips the
// joining indices count too: three strips of 4 need 4 + 6 + 6 = 16, not 12.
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
    // Rebases indices from the source buffer to the chunk. With 24 vertices written and
    // firstVertex 100, delta is -76 and source index 103 becomes 27.
    const int delta = int(s_Dynamic.verticesWritten) - int(firstVertex);
    const uint32_t written =
        AppendIndices(s_Dynamic.indexPos, s_Dynamic.verticesWritten > 0 ? 1 : 0, src, indexCount, delta, strip);
    // The joining index of a strip repeats the previous last index, one before the write position.
    s_Dynamic.indexPos += written;

    TransformVerticesForBatch(matrix, info, firstVertex, vertexCount, s_Dynamic.channelMask, s_Dynamic.vertexPos);
    s_Dynamic.vertexPos += size_t(vertexCount) * s_Dynamic.stride;
    s_Dynamic.verticesWritten += vertexCount;
    s_Dynamic.indicesWritten += written;
    return ++s_Dynamic.itemCount;
}

void GfxDevice::EndDynamicBatching(int transformType)
{
    // Without a chunk there is nothing to commit or draw, and the statistics stay untouched as
    // well.
    if (!s_Dynamic.haveChunk)
        return;
    DynamicVBO& dynamic = GetDynamicVBO();
    // Commits what was really written, which may be less than was reserved, and must come before
    // RenderChunk.
    dynamic.CommitChunk(s_Dynamic.verticesWritten, s_Dynamic.indicesWritten);
    SetWorldMatrixAndType(kIdentity, transformType);
    dynamic.RenderChunk(s_Dynamic.channels);
    m_Stats.AddBatchingStats(PrimitiveCountForTopology(s_Dynamic.topology, int(s_Dynamic.indicesWritten)),
                             int(s_Dynamic.verticesWritten), s_Dynamic.itemCount);
    m_Stats.batchTimeNs += GfxDrawClockNow() - s_Dynamic.startTime;
    // Closes the batch: further DynamicBatchMesh calls add nothing until the next Begin reserves a
    // chunk.
    s_Dynamic.haveChunk = false;
}

void GfxDevice::DrawImmediateShape(float x, float y, float z, float size, int shape)
{
    if (shape == 0)
    {
        // Four corners per face, six faces, as signs scaled by size: with x = 5 and size = 2 the
        // cube spans 3 to 7.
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
    // Corners at distance 1 from the centre, for instance 0.607² + 0.795² is about 1.
    static const float kCorners[20][3] = {
        {0.607f, 0, 0.795f},       {0.188f, 0.577f, 0.795f},   {-0.491f, 0.357f, 0.795f}, {-0.491f, -0.357f, 0.795f},
        {0.188f, -0.577f, 0.795f}, {0.982f, 0, 0.188f},        {0.795f, 0.577f, -0.188f}, {0.304f, 0.934f, 0.188f},
        {-0.304f, 0.934f, -0.188f}, {-0.795f, 0.577f, 0.188f}, {-0.982f, 0, -0.188f},     {-0.795f, -0.577f, 0.188f},
        {-0.304f, -0.934f, -0.188f}, {0.304f, -0.934f, 0.188f}, {0.795f, -0.577f, -0.188f}, {0.491f, 0.357f, -0.795f},
        {-0.188f, 0.577f, -0.795f}, {-0.607f, 0, -0.795f},     {-0.188f, -0.577f, -0.795f}, {0.491f, -0.357f, -0.795f}};
    static const int kFaces[12][5] = {{0, 1, 2, 3, 4},     {0, 5, 6, 7, 1},     {1, 7, 8, 9, 2},    {2, 9, 10, 11, 3},
                                      {3, 11, 12, 13, 4},  {4, 13, 14, 5, 0},   {15, 16, 8, 7, 6},  {16, 17, 10, 9, 8},
                                      {17, 18, 12, 11, 10}, {18, 19, 14, 13, 12}, {19, 15, 6, 5, 14}, {15, 19, 18, 17, 16}};
    // For size 1 the first face lies at z = 0.795 * 1.258408, about 1, while the corners reach
    // about 1.26, so the solid extends slightly beyond size.
    const float s = 1.258408f * size;
    ImmediateBegin(kPrimitiveTriangles);
    ImmediateNormal(0, 0, 0);
    // Each pentagon is a fan around its first corner: 0 1 2, 0 2 3, 0 3 4. That makes 12 * 3 * 3 =
    // 108 vertices.
    for (const auto& face : kFaces)
        for (int t = 1; t <= 3; ++t)
            for (int k : {face[0], face[t], face[t + 1]})
                ImmediateVertex(x + s * kCorners[k][0], y + s * kCorners[k][1], z + s * kCorners[k][2]);
    ImmediateEnd();
}
