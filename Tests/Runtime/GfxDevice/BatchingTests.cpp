/*
 * Checks that batched drawing gives the same pixels as separate draws, and that the frame
 * statistics count it correctly. The drawing tests put coloured quads on the screen through a VBO,
 * keep a row of pixels, repeat the scene through the static or dynamic batching calls and compare.
 * Further tests cover immediate shapes, saving of statistics and the collector that groups mesh
 * items into runs. The last part needs no device: it compares TransformVerticesForBatch with a
 * plain per-vertex reference over a table of source layouts, matrices and vertex ranges.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// One vertex is 16 bytes, 12 of position and then 4 of colour. DescFor writes the offset 12 and
// the stride 16 as literals, so a change here must be made there too.
struct ColorVertex
{
    float position[3];
    uint8_t color[4];
};

// Quad q covers x from -1 + q/2 to -0.5 + q/2 over the whole height, in its own colour.
std::vector<ColorVertex> Quads(int count, int firstPadding)
{
    // The padding vertices are zero, so the corners of quad q start at index firstPadding + 4 * q.
    std::vector<ColorVertex> v(size_t(firstPadding), ColorVertex{{0, 0, 0}, {0, 0, 0, 0}});
    for (int q = 0; q < count; ++q)
    {
        const float x0 = -1.0f + q * 0.5f, x1 = x0 + 0.5f;
        // Quad 0 is red, quad 1 green, and those from 2 on are blue, so a fourth quad could not be
        // told from the third by colour.
        const uint8_t c[4] = {uint8_t(q == 0 ? 255 : 0), uint8_t(q == 1 ? 255 : 0), uint8_t(q >= 2 ? 255 : 0), 255};
        const float corners[4][2] = {{x0, -1}, {x1, -1}, {x1, 1}, {x0, 1}};
        for (const auto& p : corners)
            v.push_back(ColorVertex{{p[0], p[1], 0}, {c[0], c[1], c[2], c[3]}});
    }
    return v;
}

// The description points into v and copies nothing, so the vector must outlive it and must not
// grow while it is in use.
VertexBufferDesc DescFor(const std::vector<ColorVertex>& v)
{
    VertexBufferDesc desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    // A colour is one packed element of four bytes, hence dimension 1, while the position counts
    // its three floats.
    desc.channels[kShaderChannelColor] = ChannelInfo{0, 12, kChannelFormatColor, 1};
    desc.streams[0] = StreamInfo{kChannelVertexBit | kChannelColorBit, 0, 16, 0, 0};
    desc.data = v.data();
    desc.dataSize = uint32_t(v.size() * sizeof(ColorVertex));
    desc.vertexCount = uint32_t(v.size());
    return desc;
}

// With identity matrices the vertex coordinates are already clip coordinates, so x from -1 to 1
// spans the target and pixel positions follow directly from the quads. SetUp runs the base first
// and TearDown runs it last, so the property sheets and the fixed function programs live inside
// the lifetime of the base fixture's setup.
class BatchingTest : public GLES20DeviceTest
{
protected:
    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        Glazework::InitializePropertySheets();
        Device().SetWorldMatrix(kIdentity);
        Device().SetViewMatrix(kIdentity);
        Device().SetProjectionMatrix(kIdentity);
        Device().SetShaders(nullptr, nullptr);
        Device().SetTextureCombiners(0, nullptr, nullptr);
    }
    void TearDown() override
    {
        Device().DeleteFixedFunctionPrograms();
        Glazework::CleanupPropertySheets();
        GLES20DeviceTest::TearDown();
    }
    std::vector<Pixel> Row()
    {
        std::vector<Pixel> row;
        // The samples are at x = 4, 12, up to 60, eight in all. A quad is 0.5 wide in clip space,
        // which is 16 of 64 pixels, so quad q gives samples 2q and 2q + 1; with three quads
        // samples 6 and 7 show the background.
        for (int x = 4; x < 64; x += 8)
            row.push_back(ReadPixel(x, 32));
        return row;
    }
    void ClearScreen()
    {
        // Alpha is 1, so an untouched pixel reads {0, 0, 0, 255}, the value the tests expect for
        // background.
        const float black[4] = {0, 0, 0, 1};
        Device().Clear(kGfxClearColor, black, 1.0f, 0);
    }
    const VertexChannelMap m_Channels = VertexChannelMap::NaturalFor(kChannelVertexBit | kChannelColorBit);
};

// Row q holds two triangles that share the diagonal of quad q and uses vertices 4q to 4q + 3.
const uint16_t kQuadIndices[3][6] = {{0, 1, 2, 0, 2, 3}, {4, 5, 6, 4, 6, 7}, {8, 9, 10, 8, 10, 11}};

TEST_F(BatchingTest, StaticBatchDrawsWhatSeparateDrawsDraw)
{
    const std::vector<ColorVertex> vertices = Quads(3, 0);
    VBO* vbo = Device().CreateVBO();
    vbo->SetVertexData(DescFor(vertices));
    std::vector<uint16_t> all;
    for (const auto& q : kQuadIndices)
        all.insert(all.end(), q, q + 6);
    vbo->SetIndexData(IndexBufferDesc{all.data(), uint32_t(all.size()), 1u << kTopologyTriangles});

    ClearScreen();
    // The second argument is a byte offset: six 16-bit indices take 12 bytes. Quad 2 therefore
    // starts at byte 24 and uses vertices 8 to 11.
    for (int q = 0; q < 3; ++q)
        vbo->DrawIndexRange(m_Channels, uint32_t(q * 12), 6, kTopologyTriangles, uint32_t(q * 4), 4);
    // The row must be read before the next ClearScreen, which wipes the picture it is taken from.
    const std::vector<Pixel> separate = Row();
    EXPECT_EQ((Pixel{255, 0, 0, 255}), separate[0]);
    EXPECT_EQ((Pixel{0, 0, 0, 255}), separate[7]);

    ClearScreen();
    // Without the reset the three separate draws above would be counted along with the batch.
    Device().ResetFrameStats();
    ASSERT_TRUE(Device().BeginStaticBatching(m_Channels, kPrimitiveTriangles));
    // The call returns how many items the batch holds so far, so it must give 1, 2 and 3.
    for (int q = 0; q < 3; ++q)
        EXPECT_EQ(q + 1, Device().StaticBatchMesh(uint32_t(q * 4), 4, all.data(), uint32_t(q * 12), 6));
    Device().EndStaticBatching(*vbo, kIdentity, 0);
    EXPECT_EQ(separate, Row());
    const GfxDeviceStats& stats = Device().GetFrameStats();
    EXPECT_EQ(1, stats.drawCalls);
    EXPECT_EQ(1, stats.batches);
    EXPECT_EQ(3, stats.batchedObjects);  // three draws in one: two saved
    EXPECT_EQ(12, stats.batchedVertices);
    Device().DeleteVBO(vbo);
}

TEST_F(BatchingTest, StaticStripsAreStitchedAndCounted)
{
    const std::vector<ColorVertex> vertices = Quads(2, 0);
    VBO* vbo = Device().CreateVBO();
    vbo->SetVertexData(DescFor(vertices));
    // Both strips share one index array. The second begins at index 4, which is byte offset 8, and
    // has three indices, an odd count.
    const uint16_t strips[7] = {0, 1, 3, 2, 4, 5, 7};
    vbo->SetIndexData(IndexBufferDesc{strips, 7, 1u << kTopologyTriangleStrip});
    Device().ResetFrameStats();
    Device().BeginStaticBatching(m_Channels, kPrimitiveTriangleStripDeprecated);
    Device().StaticBatchMesh(0, 4, strips, 0, 4);
    Device().StaticBatchMesh(4, 4, strips, 8, 3);
    Device().EndStaticBatching(*vbo, kIdentity, 0);
    // 4 + 2 + 3 + 1 indices: 10, and 8 primitives.
    EXPECT_EQ(8, Device().GetFrameStats().batchedTriangles);

    // Ten strip indices give 10 - 2 = 8 triangles, with the stitching ones included; the strips by
    // themselves hold only 2 + 1. The reset keeps that figure out of the list case below.
    Device().ResetFrameStats();
    const uint16_t lists[18] = {0, 1, 2, 0, 2, 3, 0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    vbo->SetIndexData(IndexBufferDesc{lists, 18, 1u << kTopologyTriangles});
    Device().BeginStaticBatching(m_Channels, kPrimitiveTriangles);
    Device().StaticBatchMesh(0, 4, lists, 0, 6);
    // This item starts at byte 12, index 6, and its vertex range 0 to 7 overlaps that of the first
    // item, which is allowed. Lists need no stitching, so the total is (6 + 12) / 3 = 6 triangles.
    Device().StaticBatchMesh(0, 8, lists, 12, 12);
    Device().EndStaticBatching(*vbo, kIdentity, 0);
    EXPECT_EQ(6, Device().GetFrameStats().batchedTriangles);
    EXPECT_EQ(1, Device().GetFrameStats().batches);
    EXPECT_EQ(2, Device().GetFrameStats().batchedObjects);
    Device().DeleteVBO(vbo);
}

TEST_F(BatchingTest, StaticBatchRefusesRangesBeyondItsIndexBuffer)
{
    std::vector<uint16_t> many(GfxDevice::GetMaxStaticBatchIndices() + 3, 0);
    ReportCapture reports;
    Device().BeginStaticBatching(m_Channels, kPrimitiveTriangles);
    // The first item is accepted with 49152 indices. After it even three more are refused: the
    // returned count stays at 1 and one report is made.
    EXPECT_EQ(1, Device().StaticBatchMesh(0, 1, many.data(), 0, 49152));
    EXPECT_EQ(1, Device().StaticBatchMesh(0, 1, many.data(), 0, 3));
    EXPECT_EQ(1u, reports.Count());
}

TEST_F(BatchingTest, DynamicBatchRebasesIndicesAndDrawsAsSeparateDraws)
{
    // Mesh A: quads 0 and 1 at vertices 0..7 after padding of 0; mesh B: quad 2 at vertex 100.
    std::vector<ColorVertex> vertices = Quads(3, 0);
    std::vector<ColorVertex> padded(vertices.begin(), vertices.begin() + 8);
    // Vertices 8 to 99 become 92 zero vertices that neither mesh uses, so mesh B's indices can't
    // be right in the batch unless they are rebased.
    padded.resize(100, ColorVertex{{0, 0, 0}, {0, 0, 0, 0}});
    padded.insert(padded.end(), vertices.begin() + 8, vertices.end());
    const VertexBufferDesc desc = DescFor(padded);
    const uint16_t meshA[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    const uint16_t meshB[6] = {100, 101, 102, 100, 102, 103};

    VBO* vbo = Device().CreateVBO();
    vbo->SetVertexData(desc);
    std::vector<uint16_t> all(meshA, meshA + 12);
    all.insert(all.end(), meshB, meshB + 6);
    vbo->SetIndexData(IndexBufferDesc{all.data(), 18, 1u << kTopologyTriangles});
    ClearScreen();
    vbo->DrawIndexRange(m_Channels, 0, 12, kTopologyTriangles, 0, 8);
    // Mesh B follows the 12 indices of mesh A, so it starts at byte 24. Its indices stay absolute
    // here because the VBO holds the padding too.
    vbo->DrawIndexRange(m_Channels, 24, 6, kTopologyTriangles, 100, 4);
    const std::vector<Pixel> separate = Row();
    // Sample 5 is at x = 44, inside quad 2, which covers pixels 32 to 47. This proves that mesh B
    // was drawn at all before its row serves as the reference.
    EXPECT_EQ((Pixel{0, 0, 255, 255}), separate[5]);
    Device().DeleteVBO(vbo);

    ClearScreen();
    Device().ResetFrameStats();
    // The limits are the totals of both meshes: 8 + 4 vertices and 12 + 6 indices. The VBO is
    // already gone, as the batch takes its vertices from desc, so padded must still be alive.
    Device().BeginDynamicBatching(m_Channels, kChannelVertexBit | kChannelColorBit, 12, 18, kPrimitiveTriangles);
    EXPECT_EQ(1, Device().DynamicBatchMesh(kIdentity, desc, 0, 8, meshA, 0, 12));
    // Skipped 92 vertices: its indices move by 8 - 100.
    EXPECT_EQ(2, Device().DynamicBatchMesh(kIdentity, desc, 100, 4, meshB, 0, 6));
    // Mesh B's indices 100 to 103 have become 8 to 11, right behind the eight vertices of mesh A.
    Device().EndDynamicBatching(0);
    EXPECT_EQ(separate, Row());
    EXPECT_EQ(1, Device().GetFrameStats().drawCalls);
    EXPECT_EQ(2, Device().GetFrameStats().batchedObjects);
    EXPECT_EQ(6, Device().GetFrameStats().batchedTriangles);
}

TEST_F(BatchingTest, DynamicBatchMovesVerticesByTheMatrix)
{
    const std::vector<ColorVertex> vertices = Quads(1, 0);
    const VertexBufferDesc desc = DescFor(vertices);
    const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
    float moved[16];
    std::memcpy(moved, kIdentity, sizeof(moved));
    // Element 12 is the x translation of a column-major matrix. The quad's x range of -1 to -0.5
    // becomes 0.5 to 1, pixels 48 to 63, so pixel 4 must be black and pixel 60 red.
    moved[12] = 1.5f;  // quad 0 moves to the right end
    ClearScreen();
    Device().BeginDynamicBatching(m_Channels, kChannelVertexBit | kChannelColorBit, 4, 6, kPrimitiveTriangles);
    Device().DynamicBatchMesh(moved, desc, 0, 4, quad, 0, 6);
    Device().EndDynamicBatching(0);
    EXPECT_EQ((Pixel{0, 0, 0, 255}), ReadPixel(4, 32));
    EXPECT_EQ((Pixel{255, 0, 0, 255}), ReadPixel(60, 32));
}

// Records the immediate vertices before the device draws them.
class RecordingDevice : public GfxDeviceGLES20
{
public:
    // The recording works because the device sends each vertex of a shape through this virtual
    // method; the base call keeps the drawing itself going.
    void ImmediateVertex(float x, float y, float z) override
    {
        vertices.push_back({x, y, z});
        GfxDeviceGLES20::ImmediateVertex(x, y, z);
    }
    std::vector<std::vector<float>> vertices;
};

TEST_F(BatchingTest, ImmediateShapes)
{
    RecordingDevice device;
    device.DrawImmediateShape(0, 0, 0, 1, 1);
    // Shape 1 sends 108 vertices. The first one is compared with a tolerance since its coordinates
    // are not exact in a float.
    ASSERT_EQ(108u, device.vertices.size());
    EXPECT_NEAR(0.763854f, device.vertices[0][0], 1e-5f);
    EXPECT_NEAR(0.0f, device.vertices[0][1], 1e-6f);
    EXPECT_NEAR(1.000434f, device.vertices[0][2], 1e-5f);
    // The list grows over calls, so it is cleared for each shape to make the count and the first
    // vertex belong to that shape alone.
    device.vertices.clear();
    device.DrawImmediateShape(1, 2, 3, 0.5f, 0);
    ASSERT_EQ(24u, device.vertices.size());
    // Shape 0 sends 24 vertices, four for each of six faces. The size is a half extent: around (1,
    // 2, 3) with 0.5 the first corner is (1 + 0.5, 2 - 0.5, 3 - 0.5).
    EXPECT_EQ((std::vector<float>{1.5f, 1.5f, 2.5f}), device.vertices[0]);
    device.vertices.clear();
    ReportCapture reports;
    device.DrawImmediateShape(0, 0, 0, 1, 2);
    // An unknown shape number must be reported and send no vertex.
    EXPECT_TRUE(device.vertices.empty());
    EXPECT_EQ(1, reports.Count("Unknown ImmediateShape"));
    // The local device ends with this scope, so the fixture's own device is set again for
    // TearDown.
    SetGfxDevice(m_Device);
}

TEST_F(BatchingTest, SavedStatsComeBackOnRestore)
{
    Device().ResetFrameStats();
    Device().GetFrameStats().AddDrawCall(2, 4, 0);
    Device().SaveDrawStats();
    Device().GetFrameStats().AddDrawCall(5, 5, 0);
    Device().GetFrameStats().AddBatchingStats(1, 1, 1);
    // Restoring drops what was added after the save: one draw call instead of two, 2 triangles
    // instead of 7, and no batch.
    Device().RestoreDrawStats();
    EXPECT_EQ(1, Device().GetFrameStats().drawCalls);
    EXPECT_EQ(2, Device().GetFrameStats().triangles);
    EXPECT_EQ(0, Device().GetFrameStats().batches);
}
}  // namespace

namespace
{
// Stands in for a renderer and only notes how it was called: single keeps the subset of each
// separate draw, batches the item count of each grouped draw.
class FakeRenderable : public BatchRenderable
{
public:
    explicit FakeRenderable(int kind) : m_Kind(kind) {}
    int GetRendererKind() const override { return m_Kind; }
    void Render(int subset, const VertexChannelMap&) override { single.push_back(subset); }
    void RenderMultiple(const Item*, int count, const VertexChannelMap&) override { batches.push_back(count); }
    std::vector<int> single, batches;

private:
    int m_Kind;
};

TEST_F(BatchingTest, CollectorBatchesMeshRunsAndDrawsOthersAtOnce)
{
    FakeRenderable skinned(BatchRenderable::kSkinnedMeshRenderer), mesh(BatchRenderable::kMeshRenderer);
    BatchRenderer collector;
    collector.Add(&skinned, 7, &m_Channels, kIdentity, 0);
    // A skinned mesh is drawn inside Add, before any Flush, while the mesh items below wait until
    // Flush is called.
    EXPECT_EQ(std::vector<int>{7}, skinned.single);
    collector.Add(&mesh, 1, &m_Channels, kIdentity, 0);
    collector.Add(&mesh, 2, &m_Channels, kIdentity, 0);
    EXPECT_TRUE(mesh.single.empty() && mesh.batches.empty());
    collector.Flush();
    EXPECT_EQ(std::vector<int>{2}, mesh.batches);
    collector.Add(&mesh, 3, &m_Channels, kIdentity, 0);
    collector.Flush();
    // A run of one item goes through Render with its subset, 3, and not through RenderMultiple
    // with a count of 1.
    EXPECT_EQ(std::vector<int>{3}, mesh.single);
    EXPECT_EQ(0u, collector.GetItemCount());
}
}  // namespace

namespace
{
// The per-vertex, per-channel form of a dynamic batch item's transform.
void ReferenceBatchTransform(const float* m, const VertexBufferDesc& d, uint32_t first, uint32_t count, uint32_t mask,
                             uint8_t* out)
{
    // The output is tightly packed by the wanted mask and not by the mesh's own layout. Channels
    // outside the mask take no room in it.
    const uint32_t stride = DefaultStrideForChannels(mask);
    for (uint32_t v = 0; v < count; ++v)
        for (int c = 0; c < kVertexChannelCount; ++c)
        {
            if (!(mask & (1u << c)))
                continue;
            uint8_t* dst = out + v * stride + DefaultChannelOffset(mask, c);
            const ChannelInfo& ch = d.channels[c];
            // A channel that is wanted but absent from the source is written as zeros, so the
            // output never keeps stale bytes.
            if (d.data == nullptr || ch.dimension == 0)
            {
                std::memset(dst, 0, kDefaultChannelSizes[c]);
                continue;
            }
            const StreamInfo& s = d.streams[ch.stream];
            // The input is found from the stream's start, the vertex and the channel's offset. In
            // the two-stream layout below, the first coordinates of vertex 3 lie at 544 + 3 * 12 +
            // 4 = 584.
            const uint8_t* in = static_cast<const uint8_t*>(d.data) + s.offset + (first + v) * s.stride + ch.offset;
            if (c != kShaderChannelVertex && c != kShaderChannelNormal && c != kShaderChannelTangent)
            {
                std::memcpy(dst, in, kDefaultChannelSizes[c]);
                continue;
            }
            float p[3], r[3];
            // The bytes are copied into floats because a byte pointer gives no promise of float
            // alignment.
            std::memcpy(p, in, sizeof(p));
            for (int k = 0; k < 3; ++k)
            {
                // Component k takes elements k, 4 + k and 8 + k, one from each column. Normals and
                // tangents go through the same 3 x 3 part as positions and are not normalised, so
                // scale stays in them; only positions are also moved.
                r[k] = m[k] * p[0] + m[4 + k] * p[1] + m[8 + k] * p[2];
                if (c == kShaderChannelVertex)
                    r[k] += m[12 + k];
            }
            std::memcpy(dst, r, sizeof(r));
            // The fourth tangent float is no direction component. It is copied bit for bit, even
            // when the matrix mirrors.
            if (c == kShaderChannelTangent)
                std::memcpy(dst + 12, in + 12, 4);
        }
}

// Column-major rotation about y by `degrees`, then scale, then translation.
std::vector<float> RotateScaleMove(float degrees, float sx, float sy, float sz)
{
    const float c = std::cos(degrees * 0.0174533f), s = std::sin(degrees * 0.0174533f);
    // Each scale factor multiplies a whole column, so a vertex is scaled along its own axes, then
    // turned, then moved by (1.5, -2.25, 10).
    return {c * sx, 0, -s * sx, 0, 0, sy, 0, 0, s * sz, 0, c * sz, 0, 1.5f, -2.25f, 10.0f, 1};
}

// The pointer in desc leads into data. Moving the struct keeps the vector's buffer and so the
// pointer, but a copy would still point at the bytes of the struct it was copied from.
struct SourceLayout
{
    const char* what;
    uint32_t mask;                    // the chunk's channels
    VertexBufferDesc desc;
    std::vector<uint8_t> data;        // exactly the streams' bytes, so a read past them is caught
};

// The two-stream layout writes this count as a literal 13 in its second stream's offset, so both
// must change together.
const uint32_t kSourceVertices = 13;

// Fills each present channel of every vertex with distinct values; colours as bytes.
void FillSource(SourceLayout& l)
{
    // The buffer ends with the furthest stream; a stride of 0 marks an unused stream. For two
    // streams that is 13 * 40 + 24 + 13 * 12 = 700 bytes. Bytes that no channel fills, such as the
    // gap, stay 0xEE.
    uint32_t end = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if (l.desc.streams[s].stride != 0)
            end = std::max(end, l.desc.streams[s].offset + kSourceVertices * l.desc.streams[s].stride);
    l.data.assign(end, 0xEE);
    for (uint32_t v = 0; v < kSourceVertices; ++v)
        for (int c = 0; c < kVertexChannelCount; ++c)
        {
            const ChannelInfo& ch = l.desc.channels[c];
            if (ch.dimension == 0)
                continue;
            const StreamInfo& s = l.desc.streams[ch.stream];
            uint8_t* at = l.data.data() + s.offset + v * s.stride + ch.offset;
            if (c == kShaderChannelColor)
            {
                const uint8_t rgba[4] = {uint8_t(v * 17), uint8_t(200 - v), uint8_t(v * 5 + 1), 255};
                std::memcpy(at, rgba, 4);
                continue;
            }
            // The number of floats comes from the default channel size and not from ch.dimension,
            // so a layout must give its float channels their full dimension or the write runs into
            // the neighbouring bytes.
            for (int k = 0; k < kDefaultChannelSizes[c] / 4; ++k)
            {
                // The value depends on vertex, channel and component, so a mix-up of any of these
                // shows. The fourth tangent value is an arbitrary float too, not just 1 or -1.
                const float f = std::sin(float(v * 7 + c * 3 + k) * 0.7f) * (c == kShaderChannelVertex ? 3.0f : 1.0f) - 0.1f * k;
                std::memcpy(at + 4 * k, &f, 4);
            }
        }
    // The pointer is set only after assign has given the buffer its final size.
    l.desc.data = l.data.data();
    l.desc.dataSize = uint32_t(l.data.size());
    l.desc.vertexCount = kSourceVertices;
}

SourceLayout Layout(const char* what, uint32_t mask, std::initializer_list<std::pair<int, ChannelInfo>> channels,
                    std::initializer_list<std::pair<int, StreamInfo>> streams)
{
    SourceLayout l{what, mask, {}, {}};
    // Channels and streams that the lists leave out keep dimension 0 and stride 0, which the code
    // above reads as absent.
    std::memset(&l.desc, 0, sizeof(l.desc));
    for (const auto& c : channels)
        l.desc.channels[c.first] = c.second;
    for (const auto& s : streams)
        l.desc.streams[s.first] = s.second;
    FillSource(l);
    return l;
}

std::vector<SourceLayout> BatchedLayouts()
{
    const uint8_t F = kChannelFormatFloat, C = kChannelFormatColor;
    const uint32_t all = 0x3F, cube = kChannelVertexBit | kChannelNormalBit | kChannelTexCoord0Bit;
    // The sizes 12, 12, 4, 8, 8 and 16 follow one another without gaps, which makes the 60-byte
    // stride used below.
    const ChannelInfo kPosition{0, 0, F, 3}, kNormal{0, 12, F, 3}, kColor{0, 24, C, 1}, kUV0{0, 28, F, 2},
        kUV1{0, 36, F, 2}, kTangent{0, 44, F, 4};
    std::vector<SourceLayout> layouts;
    layouts.push_back(Layout("every channel, one stream laid out as the chunk", all,
                             {{0, kPosition}, {1, kNormal}, {2, kColor}, {3, kUV0}, {4, kUV1}, {5, kTangent}},
                             {{0, StreamInfo{all, 0, 60, 0, 0}}}));
    layouts.push_back(Layout("the cube's channels as the chunk", cube,
                             {{0, kPosition}, {1, kNormal}, {3, ChannelInfo{0, 24, F, 2}}}, {{0, StreamInfo{cube, 0, 32, 0, 0}}}));
    layouts.push_back(Layout("fewer channels wanted than the stream holds", cube | kChannelTangentBit,
                             {{0, kPosition}, {1, kNormal}, {2, kColor}, {3, kUV0}, {4, kUV1}, {5, kTangent}},
                             {{0, StreamInfo{all, 0, 60, 0, 0}}}));
    // The stride is 32 as in the chunk, but coordinates come first, then normals, then positions.
    // An equal stride alone must not be taken for an equal layout.
    layouts.push_back(Layout("the chunk's stride in another order", cube,
                             {{0, ChannelInfo{0, 20, F, 3}}, {1, ChannelInfo{0, 8, F, 3}}, {3, ChannelInfo{0, 0, F, 2}}},
                             {{0, StreamInfo{cube, 0, 32, 0, 0}}}));
    // Positions, normals and tangents in one stream, the rest in a second after a gap.
    layouts.push_back(Layout("two streams", all & ~kChannelTexCoord1Bit,
                             {{0, kPosition}, {1, kNormal}, {5, ChannelInfo{0, 24, F, 4}}, {2, ChannelInfo{1, 0, C, 1}},
                              {3, ChannelInfo{1, 4, F, 2}}},
                             {{0, StreamInfo{0x23, 0, 40, 0, 0}}, {1, StreamInfo{0x0C, 13 * 40 + 24, 12, 0, 0}}}));
    // Both coordinate channels point at offset 12, so 20 source bytes per vertex grow to 12 + 8 +
    // 8 = 28 in the chunk.
    layouts.push_back(Layout("second coordinates read from the first", kChannelVertexBit | kChannelTexCoord0Bit | kChannelTexCoord1Bit,
                             {{0, kPosition}, {3, ChannelInfo{0, 12, F, 2}}, {4, ChannelInfo{0, 12, F, 2}}},
                             {{0, StreamInfo{0x19, 0, 20, 0, 0}}}));
    layouts.push_back(Layout("a wanted channel the mesh lacks", kChannelVertexBit | kChannelColorBit | kChannelTangentBit,
                             {{0, kPosition}, {5, ChannelInfo{0, 12, F, 4}}}, {{0, StreamInfo{0x21, 0, 28, 0, 0}}}));
    SourceLayout none = Layout("a source without data", cube, {{0, kPosition}, {1, kNormal}, {3, ChannelInfo{0, 24, F, 2}}},
                               {{0, StreamInfo{cube, 0, 32, 0, 0}}});
    // FillSource has set the pointer, so it is cleared afterwards. The channels remain described,
    // and only the missing data calls for zeros.
    none.desc.data = nullptr;
    layouts.push_back(std::move(none));
    return layouts;
}
}  // namespace

// Whole streams transformed at once give what the per-vertex form gives, for every layout the
// batcher is handed, odd counts and offsets, and mirroring or non-uniform matrices; nothing is
// written past the item's vertices.
TEST(BatchTransformTest, AgreesWithThePerVertexForm)
{
    // A pure rotation, a non-uniform scale, and a mirroring along x combined with a stretch along
    // z.
    const std::vector<float> matrices[] = {RotateScaleMove(37, 1, 1, 1), RotateScaleMove(-120, 0.5f, 3, 1.25f),
                                           RotateScaleMove(200, -1, 1, 2)};
    // Each range is a first vertex and a count. The last one takes only vertex 12, the final one
    // of the source, where reading too far leaves the buffer soonest.
    const uint32_t ranges[][2] = {{0, 1}, {3, 7}, {0, kSourceVertices}, {12, 1}};
    for (const SourceLayout& l : BatchedLayouts())
        for (const std::vector<float>& m : matrices)
            for (const auto& range : ranges)
            {
                const uint32_t stride = DefaultStrideForChannels(l.mask), bytes = range[1] * stride;
                // The result starts as 0xA5 throughout, so skipped bytes differ from the expected
                // zeros, and 32 further bytes stand guard behind the last vertex.
                std::vector<uint8_t> expected(bytes, 0), actual(bytes + 32, 0xA5);
                ReferenceBatchTransform(m.data(), l.desc, range[0], range[1], l.mask, expected.data());
                TransformVerticesForBatch(m.data(), l.desc, range[0], range[1], l.mask, actual.data());
                SCOPED_TRACE(testing::Message() << l.what << ", vertices " << range[0] << "+" << range[1] << ", matrix " << m[0]);
                for (uint32_t v = 0; v < range[1]; ++v)
                    for (int c = 0; c < kVertexChannelCount; ++c)
                    {
                        if (!(l.mask & (1u << c)))
                            continue;
                        const size_t at = v * stride + DefaultChannelOffset(l.mask, c);
                        const bool transformed = l.desc.data != nullptr && l.desc.channels[c].dimension != 0 &&
                                                 (c == kShaderChannelVertex || c == kShaderChannelNormal || c == kShaderChannelTangent);
                        // Copied and zero-filled channels must match byte for byte; only the
                        // transformed ones may differ by rounding.
                        if (!transformed)
                        {
                            EXPECT_EQ(0, std::memcmp(&expected[at], &actual[at], kDefaultChannelSizes[c])) << "channel " << c << ", vertex " << v;
                            continue;
                        }
                        float e[4], a[4];
                        std::memcpy(e, &expected[at], kDefaultChannelSizes[c]);
                        std::memcpy(a, &actual[at], kDefaultChannelSizes[c]);
                        // The tolerance grows with the value, about 1.1e-5 for a coordinate of 10,
                        // since whole streams may be summed in another order than the reference
                        // uses.
                        for (int k = 0; k < 3; ++k)
                            EXPECT_NEAR(e[k], a[k], 1e-6f * (1.0f + std::fabs(e[k]))) << "channel " << c << ", vertex " << v;
                        if (c == kShaderChannelTangent)
                        {
                            EXPECT_EQ(0, std::memcmp(&e[3], &a[3], 4)) << "tangent sign, vertex " << v;
                        }
                    }
                // The guard bytes must be untouched, which catches a wide store that runs past an
                // odd vertex count.
                EXPECT_EQ(std::vector<uint8_t>(32, 0xA5), std::vector<uint8_t>(actual.begin() + bytes, actual.end()));
            }
}
