/*
 * Tests how live particles become vertices and draws, on a device that keeps each drawn chunk in
 * memory. Particles are filled in by hand, so no simulation step has to run first. Some tests then
 * build render values and a context and call the quad writer or the sort directly; others call
 * Render and read the recorded draws. A context is set up from the renderer, so the tests build it
 * again after calling a setter. Colours, sizes and sheet frames reach the writer through the
 * render values, which is why tests alter those to steer it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Particles/ColorModules.h"
#include "Runtime/Particles/ParticleRendering.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/SizeModules.h"
#include "Runtime/Particles/UVModule.h"
#include "Tests/Runtime/Particles/ParticleTestSupport.h"

namespace
{
    // A device whose dynamic buffer hands out real memory and records every chunk drawn.
    class ChunkRecorder : public DynamicVBO
    {
    public:
        // Holds copies of the committed data, since the recorder's own buffers are overwritten by
        // the next reservation. The bytes are cut to vertices times the stride and the index data
        // to indices, so neither shows the unused rest of a reservation.
        struct Draw
        {
            uint32_t channelMask, vertices, indices;
            ChunkRenderMode mode;
            std::vector<UInt8> bytes;
            std::vector<UInt16> indexData;
        };
        // Serves one reservation at a time: assign may move the storage, so the pointers handed
        // out hold only until the next call. The index pointer is optional, but the index storage
        // is sized in either case because CommitChunk reads from it.
        bool ReserveChunk(uint32_t mask, uint32_t maxVertices, uint32_t maxIndices, ChunkRenderMode mode, void** v,
                          void** i) override
        {
            m_Mask = mask;
            m_Mode = mode;
            m_Stride = DefaultStrideForChannels(mask);
            m_Vertices.assign(size_t(maxVertices) * m_Stride, 0xCD);
            m_Indices.assign(maxIndices, 0xCDCD);
            *v = m_Vertices.data();
            if (i != nullptr)
                *i = m_Indices.data();
            return true;
        }
        // Takes the counts really used, which must not exceed those reserved, because the copies
        // run from begin() to begin() plus the count. The chunk enters the list of draws only when
        // RenderChunk is called.
        void CommitChunk(uint32_t vertices, uint32_t indices) override
        {
            m_Committed = {m_Mask, vertices, indices, m_Mode, {}, {}};
            m_Committed.bytes.assign(m_Vertices.begin(), m_Vertices.begin() + size_t(vertices) * m_Stride);
            m_Committed.indexData.assign(m_Indices.begin(), m_Indices.begin() + indices);
        }
        void RenderChunk(const VertexChannelMap&) override { draws.push_back(m_Committed); }

        std::vector<Draw> draws;

    private:
        uint32_t m_Mask = 0;
        ChunkRenderMode m_Mode = kDrawQuads;
        std::vector<UInt8> m_Vertices;
        std::vector<UInt16> m_Indices;
        Draw m_Committed;
    };

    // A null device with two things made real: the dynamic buffer records, and the view matrix is
    // remembered. Starting from identity puts the camera at the origin looking down negative z,
    // where Fill places its particles.
    class ParticleDevice : public GfxDeviceNull
    {
    public:
        DynamicVBO& GetDynamicVBO() override { return chunks; }
        void SetViewMatrix(const float* m) override { std::memcpy(m_View, m, sizeof(m_View)); }
        const float* GetViewMatrix() const override { return m_View; }
        ChunkRecorder chunks;

    private:
        float m_View[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    };

    class ParticleRendererTest : public ParticleTest
    {
    protected:
        void SetUp() override
        {
            ParticleTest::SetUp();
            SetGfxDevice(&device);
        }
        void TearDown() override
        {
            // The device is a member of the fixture and dies with it, so the global pointer has to
            // be cleared first.
            SetGfxDevice(nullptr);
            ParticleTest::TearDown();
        }

        // A system with a renderer; its live particles are set by hand.
        ParticleSystemRenderer& MakeRenderer(ParticleSystem*& system, const char* name = "Effect")
        {
            system = &MakeSystem(name);
            return *static_cast<ParticleSystemRenderer*>(AddComponent(*system->GetGameObjectPtr(), ClassID_ParticleSystemRenderer));
        }
        // Lines particles up along x at z = -10, at rest, white, at age 1 of a lifetime of 2 (age
        // is startLifetime minus lifetime). It overwrites particles already there, so a test sets
        // its own values afterwards.
        static void Fill(ParticleArrays& p, size_t n, float size = 1.0f)
        {
            p.Resize(n);
            for (size_t i = 0; i < n; ++i)
            {
                p.position[i] = Vector3f(float(i), 0, -10);
                p.velocity[i] = p.animatedVelocity[i] = Vector3f(0, 0, 0);
                p.rotation[i] = 0;
                p.size[i] = size;
                p.color[i] = ColorRGBA32(255, 255, 255, 255);
                p.randomSeed[i] = UInt32(i * 7919u + 1u);
                p.lifetime[i] = 1.0f;
                p.startLifetime[i] = 2.0f;
            }
            if (p.usesAxisOfRotation)
                p.SetUsesAxisOfRotation();
        }
        // Copies colour and size unchanged, leaving out the colour and size modules, so a test
        // knows the writer's input exactly. The sheet frames are not filled; a test that asks for
        // sheets has to supply one per particle.
        static ParticleRenderValues Values(const ParticleArrays& p)
        {
            ParticleRenderValues v;
            v.Allocate(p.Size());
            for (size_t i = 0; i < p.Size(); ++i)
            {
                v.color[i] = p.color[i];
                v.size[i] = p.size[i];
            }
            return v;
        }
        // The context without a camera, unlimited sizes, facing normals.
        ParticleRenderContext Context(ParticleSystemRenderer& r, ParticleSystem& s, bool sheets = false)
        {
            Matrix4x4f identity;
            identity.SetIdentity();
            ParticleRenderContext c;
            SetupParticleRenderContext(c, r, s, identity, identity, sheets);
            return c;
        }
        // Gives four vertices per particle, corner k of particle i at index i * 4 + k. Each call
        // fills a new buffer, so nothing from an earlier mode is left in the result.
        std::vector<ParticleQuadVertex> Quads(const ParticleRenderContext& c, ParticleSystemRenderer& r,
                                              const ParticleArrays& p, const ParticleRenderValues& v, int mode)
        {
            Matrix4x4f identity;
            identity.SetIdentity();
            std::vector<ParticleQuadVertex> out(p.Size() * 4);
            GenerateParticleQuads(c, r, identity, identity, p, v, out.data(), 0, p.Size(), mode);
            return out;
        }

        ParticleDevice device;
    };

    void ExpectCorner(const Vector3f& expected, const Vector3f& actual, const char* what)
    {
        EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
        EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
        EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
    }
}

TEST_F(ParticleRendererTest, QuadWritersPlaceTheCornersOfEachRenderMode)
{
    ParticleSystem* s = nullptr;
    ParticleSystemRenderer& r = MakeRenderer(s);
    ParticleArrays& p = s->GetParticles();
    Fill(p, 1, 2.0f);
    p.position[0] = Vector3f(3, 4, -10);
    ParticleRenderValues v = Values(p);

    std::vector<ParticleQuadVertex> q = Quads(Context(r, *s), r, p, v, kParticleRenderBillboard);
    // Size 2 reaches 1 to each side of (3, 4): x from 2 to 4 and y from 3 to 5, in the order top
    // left, top right, bottom right, bottom left.
    const Vector3f billboard[4] = {{2, 5, -10}, {4, 5, -10}, {4, 3, -10}, {2, 3, -10}};
    for (int k = 0; k < 4; ++k)
        ExpectCorner(billboard[k], q[k].position, "billboard of size 2, corner 0 at the top left");

    r.SetRenderMode(kParticleRenderHorizontalBillboard);
    q = Quads(Context(r, *s), r, p, v, kParticleRenderHorizontalBillboard);
    // The distance is 1 to the corner itself, where a camera-facing billboard of the same size has
    // its corners the square root of 2 away.
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(1.0f, Magnitude(q[k].position - p.position[0]), 1e-5f) << "horizontal corners lie half a size out";
    EXPECT_NEAR(q[0].position.y, q[1].position.y, 1e-5f) << "spanned by x and z";
    EXPECT_NEAR(q[0].position.y, 4.0f, 1e-5f);

    r.SetRenderMode(kParticleRenderStretched);
    v.size[0] = 1.0f;
    q = Quads(Context(r, *s), r, p, v, kParticleRenderStretched);
    // Without velocity there is no direction to stretch along, so the head and tail edges
    // coincide.
    ExpectCorner(q[0].position, q[1].position, "a particle at rest has a quad without area");
    p.velocity[0] = Vector3f(3, 0, 0);
    // With no share for speed, the length is length scale times size, 2 · 1 = 2, whatever the
    // speed of 3. The tail therefore lies at x = 3 - 2 = 1.
    r.SetVelocityScale(0.0f);
    r.SetLengthScale(2.0f);
    q = Quads(Context(r, *s), r, p, v, kParticleRenderStretched);
    const Vector3f head = (q[0].position + q[3].position) * 0.5f;
    const Vector3f tail = (q[1].position + q[2].position) * 0.5f;
    ExpectCorner(p.position[0], head, "corners 0 and 3 at the particle");
    ExpectCorner(p.position[0] - Vector3f(2, 0, 0), tail, "the tail lies two sizes behind along the velocity");

    q = Quads(Context(r, *s), r, p, v, 7);
    EXPECT_EQ(q[0].position.x, 0.0f) << "an unknown mode writes nothing";
}

TEST_F(ParticleRendererTest, SizeLimitFollowsDepthAndMirrorsBehindTheCamera)
{
    ParticleSystem* s = nullptr;
    ParticleSystemRenderer& r = MakeRenderer(s);
    ParticleArrays& p = s->GetParticles();
    Fill(p, 2, 1000.0f);
    p.position[0] = Vector3f(0, 0, -4);
    p.position[1] = Vector3f(0, 0, 4);
    ParticleRenderValues v = Values(p);
    ParticleRenderContext c = Context(r, *s);
    // The limit a perspective camera whose viewport is 10 wide at its far plane of 100 gives.
    c.maxSizeSlope = -(10.0f * 0.5f) / 100.0f;
    // The limit is the slope times view z plus this offset. With a slope of -0.05 it is 0.2 at z =
    // -4; at z = 4 it is -0.2, and a negative width puts the left corner on the right.
    c.maxSizeOffset = 0.0f;
    std::vector<ParticleQuadVertex> q = Quads(c, r, p, v, kParticleRenderBillboard);
    EXPECT_NEAR(0.2f, q[1].position.x - q[0].position.x, 1e-5f) << "half the viewport width at depth 4";
    EXPECT_NEAR(-0.2f, q[5].position.x - q[4].position.x, 1e-5f) << "behind the camera the corners swap through the centre";
}

TEST_F(ParticleRendererTest, SheetFramesNormalsAndTheNextFrameWrap)
{
    ParticleSystem* s = nullptr;
    ParticleSystemRenderer& r = MakeRenderer(s);
    s->GetUVModule().SetEnabled(true);
    s->GetUVModule().tilesX = 4;
    s->GetUVModule().tilesY = 2;
    ParticleArrays& p = s->GetParticles();
    Fill(p, 4);
    ParticleRenderValues v = Values(p);
    // The sheet has 4 · 2 = 8 frames, and a position is a fraction of them. 0.3 · 8 = 2.4 selects
    // frame 2, left edge 2 / 4 = 0.5, with blend 0.4 towards frame 3; 0.99 · 8 = 7.92 selects
    // frame 7, whose successor wraps to 0.
    v.sheetFrame.resize_initialized(4, 0.0f);
    v.sheetFrame[0] = 0.3f;
    v.sheetFrame[1] = 0.99f;
    v.sheetFrame[2] = std::nanf("");
    v.sheetFrame[3] = -3.0f;
    std::vector<ParticleQuadVertex> q = Quads(Context(r, *s, true), r, p, v, kParticleRenderBillboard);
    EXPECT_FLOAT_EQ(0.5f, q[0].u);
    EXPECT_FLOAT_EQ(1.0f, q[0].v) << "top of row 0";
    EXPECT_FLOAT_EQ(0.75f, q[1].u);
    EXPECT_FLOAT_EQ(0.5f, q[2].v) << "bottom of row 0";
    EXPECT_FLOAT_EQ(0.75f, q[0].nextU) << "frame 3 comes next";
    EXPECT_NEAR(0.4f, q[0].blend, 1e-5f);
    EXPECT_FLOAT_EQ(0.0f, q[4].nextU) << "after the last tile the next frame is the first";
    EXPECT_FLOAT_EQ(1.0f, q[4].nextV);
    for (int particle : {2, 3})
    {
        EXPECT_FLOAT_EQ(0.0f, q[particle * 4].u) << "a frame from NaN or a negative value is frame 0";
        EXPECT_FLOAT_EQ(1.0f, q[particle * 4].v);
    }

    // At 1 the normals point at the viewer. At 0 each points from the centre to its own corner,
    // where 0.7071 is one over the square root of 2 on both axes.
    r.SetNormalDirection(1.0f);
    ParticleRenderContext c = Context(r, *s);
    q = Quads(c, r, p, v, kParticleRenderBillboard);
    for (int k = 0; k < 4; ++k)
        ExpectCorner(Vector3f(0, 0, 1), q[k].normal, "facing normals");
    r.SetNormalDirection(0.0f);
    q = Quads(Context(r, *s), r, p, v, kParticleRenderBillboard);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR(1.0f, Magnitude(q[k].normal), 1e-5f) << "corner directions of unit length";
        EXPECT_NEAR(0.0f, q[k].normal.z, 1e-5f);
    }
    ExpectCorner(Vector3f(-0.70710677f, 0.70710677f, 0), q[0].normal, "corner 0 points to the top left");
}

TEST_F(ParticleRendererTest, SortingOrdersByDepthOrAgeAndSaturatesItsKeys)
{
    ParticleSystem* s = nullptr;
    MakeRenderer(s);
    ParticleArrays& p = s->GetParticles();
    Matrix4x4f identity;
    identity.SetIdentity();
    Fill(p, 3);
    const float depths[3] = {-1, -5, -3};
    for (int i = 0; i < 3; ++i)
        p.position[i] = Vector3f(float(i), 0, depths[i]);
    ParticleRenderValues v = Values(p);
    v.size[0] = 10;
    v.size[1] = 50;
    v.size[2] = 30;
    // With an identity matrix the view depth is z itself. Ascending z means farthest first: -5,
    // -3, -1, and the sizes follow as 50, 30, 10.
    SortParticles(identity, p, kParticleSortByDistance, &v);
    EXPECT_EQ(-5.0f, p.position[0].z);
    EXPECT_EQ(-3.0f, p.position[1].z);
    EXPECT_EQ(-1.0f, p.position[2].z);
    EXPECT_EQ(50.0f, v.size[0]) << "the render values move with their particles";
    EXPECT_EQ(10.0f, v.size[2]);

    // Age is startLifetime minus lifetime, so lifetime is derived from the wanted age: 2 - 0.2 =
    // 1.8. Null for the render values sorts the arrays alone.
    const float ages[3] = {0.2f, 0.1f, 0.3f};
    for (int i = 0; i < 3; ++i)
        p.lifetime[i] = p.startLifetime[i] - ages[i];
    SortParticles(identity, p, kParticleSortYoungestFirst, nullptr);
    EXPECT_NEAR(0.1f, p.startLifetime[0] - p.lifetime[0], 1e-6f);
    EXPECT_NEAR(0.3f, p.startLifetime[2] - p.lifetime[2], 1e-6f);
    SortParticles(identity, p, kParticleSortOldestFirst, nullptr);
    EXPECT_NEAR(0.3f, p.startLifetime[0] - p.lifetime[0], 1e-6f);
    const Vector3f before = p.position[0];
    SortParticles(identity, p, 7, nullptr);
    EXPECT_EQ(before.z, p.position[0].z) << "an unknown mode keeps the order";

    // Converting NaN or a float outside the int range is undefined in C++, so the key function has
    // to settle these cases itself: the nearest limit, and 0 for NaN.
    EXPECT_EQ(INT_MAX, ParticleSortKey(1e20f));
    EXPECT_EQ(INT_MIN, ParticleSortKey(-1e20f));
    EXPECT_EQ(0, ParticleSortKey(std::nanf("")));

    // Many particles (past the stack buffer) end sorted too.
    Fill(p, 1000);
    // 37 and 1000 share no factor, so i · 37 mod 1000 visits each depth from 0 to 999 once, in
    // scrambled order.
    for (size_t i = 0; i < 1000; ++i)
        p.position[i].z = -float((i * 37) % 1000);
    SortParticles(identity, p, kParticleSortByDistance, nullptr);
    for (size_t i = 1; i < 1000; ++i)
        ASSERT_LE(p.position[i - 1].z, p.position[i].z) << i;
}

TEST_F(ParticleRendererTest, TwelveThousandParticlesTakeThreeChunksAndBatchesSplitAtTheChunkLimit)
{
    ParticleSystem* s = nullptr;
    ParticleSystemRenderer& r = MakeRenderer(s);
    Fill(s->GetParticles(), 12000);
    VertexChannelMap channels;
    r.Render(0, channels);
    ASSERT_EQ(3u, device.chunks.draws.size());
    // 12000 - 2 · 5333 = 1334 particles remain for the last chunk, and each particle takes four
    // vertices.
    const uint32_t expected[3] = {5333 * 4, 5333 * 4, 1334 * 4};
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(expected[k], device.chunks.draws[k].vertices);
        EXPECT_EQ(47u, device.chunks.draws[k].channelMask);
        EXPECT_EQ(kDrawQuads, device.chunks.draws[k].mode);
    }

    device.chunks.draws.clear();
    ParticleSystem* systems[3];
    ParticleSystemRenderer* renderers[3];
    // 3000 + 3000 passes the 5333 that fit one chunk, so the first renderer is drawn alone; 3000 +
    // 100 fits and shares a draw.
    const size_t counts[3] = {3000, 3000, 100};
    for (int k = 0; k < 3; ++k)
    {
        renderers[k] = &MakeRenderer(systems[k], "Batched");
        Fill(systems[k]->GetParticles(), counts[k]);
    }
    const int batchesBefore = device.GetFrameStats().batches;
    RenderBatchedParticleRenderers(renderers, 3, channels);
    ASSERT_EQ(2u, device.chunks.draws.size());
    EXPECT_EQ(3000u * 4, device.chunks.draws[0].vertices);
    EXPECT_EQ(3100u * 4, device.chunks.draws[1].vertices) << "the second group starts at the second renderer";
    EXPECT_EQ(batchesBefore + 1, device.GetFrameStats().batches) << "only the group of two counts as a batch";
}

TEST_F(ParticleRendererTest, MeshParticlesPlaceTintAndBatchTheirMeshes)
{
    ParticleSystem* s = nullptr;
    ParticleSystemRenderer& r = MakeRenderer(s);
    Mesh* mesh = static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, kMemGeometry, kCreateObjectDefault));
    made.push_back(mesh->GetInstanceID());
    const Vector3f vertices[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const Vector3f normals[3] = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    const ColorRGBA32 colors[3] = {{255, 0, 128, 255}, {255, 0, 128, 255}, {255, 0, 128, 255}};
    mesh->SetVertices(vertices, 3);
    mesh->SetNormals(normals, 3);
    mesh->SetColors32(colors, 3);
    const UInt16 triangle[3] = {0, 1, 2};
    mesh->SetIndices(triangle, 3, 0, kTopologyTriangles);
    r.SetRenderMode(kParticleRenderMesh);
    r.SetMesh(1, PPtr<Mesh>::FromInstanceID(mesh->GetInstanceID()));
    Mesh* usable[4];
    const dynamic_array<UInt16>* lists[4];
    ASSERT_EQ(1, r.GetUsableMeshes(usable, lists)) << "the mesh of the second reference takes slot 0";

    ParticleArrays& p = s->GetParticles();
    p.SetUsesAxisOfRotation();
    Fill(p, 2, 2.0f);
    p.position[0] = Vector3f(5, 0, 0);
    // An axis of zero length cannot define a turn, so the default y axis takes over. Vertex (1, 0,
    // 0) becomes (2, 0, 0) by size, (-2, 0, 0) after half a turn, and (3, 0, 0) once moved to the
    // particle's x of 5.
    p.axisOfRotation[0] = Vector3f(0, 0, 0);
    p.rotation[0] = 3.14159265f;
    p.color[0] = ColorRGBA32(128, 128, 128, 255);
    VertexChannelMap channels;
    channels.sourceMask = kChannelVertexBit | kChannelTangentBit;
    r.Render(0, channels);
    ASSERT_EQ(1u, device.chunks.draws.size());
    const ChunkRecorder::Draw& d = device.chunks.draws[0];
    EXPECT_EQ(47u, d.channelMask) << "reading tangents brings normals: 52-byte vertices";
    EXPECT_EQ(6u, d.vertices);
    ASSERT_EQ(6u, d.indices);
    EXPECT_EQ(3, d.indexData[3]) << "the second mesh's indices start after the first's vertices";
    // Within the 52-byte vertex the position is at 0, the normal at 12 and the colour at 24.
    // Copying with memcpy avoids reading a byte buffer through pointers of another type.
    Vector3f position, normal;
    std::memcpy(&position, d.bytes.data(), 12);
    std::memcpy(&normal, d.bytes.data() + 12, 12);
    ExpectCorner(Vector3f(3, 0, 0), position, "size 2 about the particle, turned half round the default y axis");
    ExpectCorner(Vector3f(-1, 0, 0), normal, "normals turned but of unit length");
    ColorRGBA32 color;
    std::memcpy(&color, d.bytes.data() + 24, 4);
    // Mesh colour times particle colour, on the 0 to 255 scale: 255 by 128 gives 128, 0 stays 0,
    // and 128 by 128 gives 64.
    EXPECT_EQ(ColorRGBA32(128, 0, 64, 255), color);

    EXPECT_EQ(UInt32(kChannelVertexBit | kChannelColorBit | kChannelTexCoord0Bit), MeshParticleChannelMask(0));

    // A mesh of two submeshes is not usable.
    mesh->SetSubMeshCount(2);
    r.SetMesh(1, PPtr<Mesh>::FromInstanceID(mesh->GetInstanceID()));
    device.chunks.draws.clear();
    r.Render(0, channels);
    EXPECT_TRUE(device.chunks.draws.empty());
}

TEST_F(ParticleRendererTest, MeshBatchesEndBeforeTheIndexLimitAndTheSixteenBitRange)
{
    ParticleSystem* s = nullptr;
    ParticleSystemRenderer& r = MakeRenderer(s);
    Mesh* mesh = static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, kMemGeometry, kCreateObjectDefault));
    made.push_back(mesh->GetInstanceID());
    std::vector<Vector3f> vertices(1000, Vector3f(0, 0, 0));
    std::vector<UInt16> indices(3000);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = UInt16(i % 1000);
    mesh->SetVertices(vertices.data(), vertices.size());
    mesh->SetIndices(indices.data(), UInt32(indices.size()), 0, kTopologyTriangles);
    r.SetRenderMode(kParticleRenderMesh);
    r.SetMesh(0, PPtr<Mesh>::FromInstanceID(mesh->GetInstanceID()));
    // The index total is compared before a mesh is added: 30000 after ten lets the eleventh in,
    // 33000 after eleven ends the batch, and the twelfth particle goes alone. The 11000 vertices
    // stay well inside the 16-bit range, so here the index limit decides.
    Fill(s->GetParticles(), 12);
    VertexChannelMap channels;
    r.Render(0, channels);
    ASSERT_EQ(2u, device.chunks.draws.size());
    EXPECT_EQ(11u * 1000, device.chunks.draws[0].vertices) << "after ten the index total is 30000, below the limit";
    EXPECT_EQ(1u * 1000, device.chunks.draws[1].vertices);
    EXPECT_EQ(kDrawIndexedTriangles, device.chunks.draws[0].mode);
}

TEST_F(ParticleRendererTest, RendererChecksItsFieldsAndWalksChildSystems)
{
    ParticleSystem* s = nullptr;
    ParticleSystemRenderer& r = MakeRenderer(s);
    r.SetMaxParticleSize(-3.0f);
    r.SetNormalDirection(1.7f);
    r.CheckConsistency();
    EXPECT_EQ(0.0f, r.GetMaxParticleSize());
    EXPECT_EQ(1.0f, r.GetNormalDirection());
    r.SetNormalDirection(-0.2f);
    r.CheckConsistency();
    EXPECT_EQ(0.0f, r.GetNormalDirection());
    EXPECT_FALSE(r.IsRenderable()) << "a new renderer stays out of the scene";

    // Child with a system and no renderer: drawn by the parent; its own renderer: not.
    ParticleSystem& child = MakeSystem("Child");
    ParticleSystem& grandchild = MakeSystem("Grandchild");
    ParticleSystem* own = nullptr;
    MakeRenderer(own, "Own");
    // The grandchild hangs below the child and is reached only through it, so the walk has to go
    // more than one level deep. The system with its own renderer sits beside the child.
    child.QueryComponent<Transform>()->SetParent(s->QueryComponent<Transform>());
    grandchild.QueryComponent<Transform>()->SetParent(child.QueryComponent<Transform>());
    own->QueryComponent<Transform>()->SetParent(s->QueryComponent<Transform>());
    // Counts of 1, 2, 4 and 8 make each sum name its parts: 7 is the system, child and grandchild,
    // while 15 would mean the one with its own renderer was counted as well.
    Fill(s->GetParticles(), 1);
    Fill(child.GetParticles(), 2);
    Fill(grandchild.GetParticles(), 4);
    Fill(own->GetParticles(), 8);
    size_t count = 0;
    CountRenderedParticles(count, *s, true);
    EXPECT_EQ(7u, count);
    VertexChannelMap channels;
    r.Render(0, channels);
    ASSERT_EQ(1u, device.chunks.draws.size());
    EXPECT_EQ(7u * 4, device.chunks.draws[0].vertices) << "the hierarchy's particles in one combined draw";

    const std::vector<std::string> fields = ParticleFieldLines(r);
    // The listing order is kept, so the comparison fixes the order of the fields as well as their
    // names and types. A result of 0 from rfind at position 0 means "starts with", so m_Mesh also
    // picks m_Mesh1 to m_Mesh3.
    std::vector<std::string> own_fields;
    for (const std::string& f : fields)
        if (f.rfind("m_RenderMode", 0) == 0 || f.rfind("m_SortMode", 0) == 0 || f.rfind("m_NormalDirection", 0) == 0 ||
            f.rfind("m_Mesh", 0) == 0)
            own_fields.push_back(f);
    const std::vector<std::string> expected = {"m_RenderMode int",  "m_NormalDirection float", "m_SortMode int",
                                               "m_Mesh PPtr<Mesh>", "m_Mesh1 PPtr<Mesh>",      "m_Mesh2 PPtr<Mesh>",
                                               "m_Mesh3 PPtr<Mesh>"};
    EXPECT_EQ(expected, own_fields);
}

TEST_F(ParticleRendererTest, ColourAndSizeModulesShapeTheRenderValuesOnly)
{
    ParticleSystem& s = MakeSystem();
    ParticleArrays& p = s.GetParticles();
    Fill(p, 2, 2.0f);
    p.velocity[0] = Vector3f(5, 0, 0);
    p.velocity[1] = Vector3f(20, 0, 0);
    p.color[0] = p.color[1] = ColorRGBA32(200, 100, 50, 255);

    ColorModule& color = s.GetColorModule();
    color.SetEnabled(true);
    // A constant white leaves each channel as it is and a constant curve of 1 multiplies the size
    // by 1, so both modules run and change nothing.
    color.gradient.minMaxState = kMMGColor;
    color.gradient.maxColor = ColorRGBA32(255, 255, 255, 255);
    SizeModule& size = s.GetSizeModule();
    size.SetEnabled(true);
    size.curve.minMaxState = kMMCScalar;
    size.curve.scalar = 1.0f;
    ParticleRenderValues v;
    v.Allocate(2);
    s.ComputeRenderValues(p, v, 0, 2);
    EXPECT_EQ(ColorRGBA32(200, 100, 50, 255), v.color[0]) << "white keeps the colour";
    EXPECT_EQ(2.0f, v.size[0]) << "a default size module keeps the size";

    color.gradient.maxColor = ColorRGBA32(0, 0, 0, 128);
    // 2 · -1 = -2 is raised to 0, since a negative size would mirror the quad. The black tint
    // clears the colour channels and brings alpha from 255 to 128.
    size.curve.scalar = -1.0f;
    s.ComputeRenderValues(p, v, 0, 2);
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 128), v.color[1]);
    EXPECT_EQ(0.0f, v.size[1]) << "a negative multiplier draws size 0";
    EXPECT_EQ(2.0f, p.size[1]) << "the stored size stays";
    EXPECT_EQ(ColorRGBA32(200, 100, 50, 255), p.color[1]) << "the stored colour stays";

    color.SetEnabled(false);
    size.SetEnabled(false);
    ColorBySpeedModule& bySpeed = s.GetColorBySpeedModule();
    bySpeed.SetEnabled(true);
    bySpeed.range = {0.0f, 10.0f};
    bySpeed.gradient.minMaxState = kMMGGradient;
    bySpeed.gradient.maxGradient = GradientNEW();
    SizeBySpeedModule& sizeBySpeed = s.GetSizeBySpeedModule();
    sizeBySpeed.SetEnabled(true);
    // Speed maps to curve time as (speed - 0) / (10 - 0), clamped at the end: 5 gives 0.5, and 20
    // gives 1 instead of 2.
    sizeBySpeed.range = {0.0f, 10.0f};
    sizeBySpeed.curve.minMaxState = kMMCCurve;
    sizeBySpeed.curve.scalar = 1.0f;
    // The curve rises from 0 to 2 and is about 1 in the middle, so a size of 2 stays near 2 at
    // speed 5 and becomes 4 at the end.
    sizeBySpeed.curve.maxCurve = AnimationCurve();
    sizeBySpeed.curve.maxCurve.AddKey(KeyframeTpl<float>(0.0f, 0.0f));
    sizeBySpeed.curve.maxCurve.AddKey(KeyframeTpl<float>(1.0f, 2.0f));
    // Has to follow the AddKey calls, since the polynomials are made from the keys.
    sizeBySpeed.curve.BuildPolynomials();
    s.ComputeRenderValues(p, v, 0, 2);
    EXPECT_NEAR(2.0f, v.size[0], 0.05f) << "speed 5 samples the curve at 0.5: the start size";
    EXPECT_NEAR(4.0f, v.size[1], 1e-4f) << "speed 20 clamps to the end: twice the start size";

    // Equal ends leave a speed range of zero width to divide by, so the check moves the lower end
    // down by 0.001.
    bySpeed.range = {3.0f, 3.0f};
    bySpeed.CheckConsistency();
    EXPECT_FLOAT_EQ(2.999f, bySpeed.range.x);
}

TEST_F(ParticleRendererTest, UpdatesHandTheirBoundsToTheRenderer)
{
    ParticleSystem* s = nullptr;
    ParticleSystemRenderer& r = MakeRenderer(s);
    s->GetSettings().moveWithTransform = true;
    // The centre is (min + max) / 2 and the extent half the difference: on z, (-3 + 5) / 2 = 1 and
    // (5 + 3) / 2 = 4.
    s->GetRuntime().boundsMin = Vector3f(-1, -2, -3);
    s->GetRuntime().boundsMax = Vector3f(1, 2, 5);
    s->FinishUpdate();
    AABB box;
    r.GetLocalAABB(box);
    ExpectCorner(Vector3f(0, 0, 1), box.m_Center, "centre");
    ExpectCorner(Vector3f(1, 2, 4), box.m_Extent, "extent");
    EXPECT_TRUE(r.IsPendingSceneUpdate()) << "queued for the next scene flush";
    // FinishUpdate only queues the renderer, and the scene changes at the flush. The pending flag
    // is therefore read before this call and the scene membership after it.
    Renderer::FlushPendingSceneUpdates();
    EXPECT_TRUE(r.IsInScene()) << "a renderer with a system becomes renderable and enters the scene";
    EXPECT_FALSE(r.IsPendingSceneUpdate());
}

// A frame-over-time value the module cannot use (NaN, or below the sheet as -1 is) selects the
// first frame of a 4 x 2 sheet, drawn through the renderer: left 0, top 1.
TEST_F(ParticleRendererTest, AnUnusableFrameSelectsTheFirstFrame)
{
    const float frames[] = {std::nanf(""), -1.0f, -std::numeric_limits<float>::infinity()};
    for (float frame : frames)
    {
        device.chunks.draws.clear();
        ParticleSystem* s = nullptr;
        ParticleSystemRenderer& r = MakeRenderer(s);
        UVModule& uv = s->GetUVModule();
        uv.SetEnabled(true);
        uv.tilesX = 4;
        uv.tilesY = 2;
        uv.frameOverTime.scalar = frame;
        // The check replaces the stored value with 0 before Render runs, so the quad shows a
        // repaired module and not how a writer treats a bad position; the next test covers that.
        uv.CheckConsistency();
        EXPECT_EQ(0.0f, uv.frameOverTime.scalar) << frame;
        Fill(s->GetParticles(), 1);
        VertexChannelMap channels;
        r.Render(0, channels);
        ASSERT_EQ(1u, device.chunks.draws.size());
        ParticleQuadVertex q;
        std::memcpy(&q, device.chunks.draws[0].bytes.data(), sizeof q);
        EXPECT_EQ(0.0f, q.u) << frame;
        EXPECT_EQ(1.0f, q.v) << frame;
        EXPECT_EQ(0.0f, q.blend) << frame;
    }
}

// Sheet positions of the renderer's values that name no frame of a 4 x 2 sheet, through each
// quad writer: the first frame (left 0, top 1) with no blend, the next frame beside it.
TEST_F(ParticleRendererTest, SheetPositionsOutsideTheSheetsNumbersDrawTheFirstFrame)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float quiet = std::numeric_limits<float>::quiet_NaN();
    // The values fail in different ways: NaN of either sign and NaN from arithmetic, negatives,
    // infinity, and finite numbers whose frame, such as 5e9 · 8, is past a 32-bit integer.
    const float positions[] = {quiet, -quiet, 0.0f * inf, -1.0f, -inf, inf, 1e30f, 5e9f};
    ParticleSystem* s = nullptr;
    ParticleSystemRenderer& r = MakeRenderer(s);
    s->GetUVModule().SetEnabled(true);
    s->GetUVModule().tilesX = 4;
    s->GetUVModule().tilesY = 2;
    ParticleArrays& p = s->GetParticles();
    const size_t n = sizeof positions / sizeof positions[0];
    Fill(p, n);
    ParticleRenderValues v = Values(p);
    // Written straight into the render values, past the module's CheckConsistency, so the quad
    // writers meet the raw numbers.
    v.sheetFrame.resize_initialized(n, 0.0f);
    for (size_t i = 0; i < n; ++i)
        v.sheetFrame[i] = positions[i];
    const float left[4] = {0.0f, 0.25f, 0.25f, 0.0f};
    const float top[4] = {1.0f, 1.0f, 0.5f, 0.5f};
    // The particles are at rest, so the stretched quads have no area, yet their texture
    // coordinates still have to be right.
    for (int mode : {kParticleRenderBillboard, kParticleRenderStretched, kParticleRenderHorizontalBillboard, kParticleRenderVerticalBillboard})
    {
        r.SetRenderMode(mode);
        std::vector<ParticleQuadVertex> q = Quads(Context(r, *s, true), r, p, v, mode);
        for (size_t i = 0; i < n; ++i)
            for (int k = 0; k < 4; ++k)
            {
                const ParticleQuadVertex& corner = q[i * 4 + k];
                EXPECT_EQ(left[k], corner.u) << "mode " << mode << " position " << positions[i] << " corner " << k;
                EXPECT_EQ(top[k], corner.v) << "mode " << mode << " position " << positions[i] << " corner " << k;
                EXPECT_EQ(left[k] + 0.25f, corner.nextU) << "mode " << mode << " position " << positions[i];
                EXPECT_EQ(top[k], corner.nextV) << "mode " << mode << " position " << positions[i];
                EXPECT_EQ(0.0f, corner.blend) << "mode " << mode << " position " << positions[i];
            }
    }
}
