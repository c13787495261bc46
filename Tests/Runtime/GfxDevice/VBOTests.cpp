/*
 * Tests how the GLES2 device stores and draws geometry: mesh buffers that hold their own vertices
 * and indices, and the dynamic buffer that takes short-lived chunks through rings of GL buffers.
 * Helpers build a quad covering the screen in one colour and a program that passes the colour
 * through, so a pixel read back tells whose vertices were drawn. Call counters, frame statistics
 * and GL queries show how the draw was made. Tests that change a capability flag call MakeDevice
 * afterwards, so the device under test is created with the new value.
 */
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/opengles20/DynamicVBOGLES20.h"
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestSupport.h"

namespace
{
    // Position and colour feed the test program; the draws' own attribute setup is under test.
    GLuint MakeColorProgram()
    {
        // The stream supplies three position floats and GL fills in w as 1, so the corners reach
        // clip space unchanged.
        const char* vs = "attribute vec4 _glesVertex; attribute vec4 _glesColor; varying lowp vec4 c;\n"
                         "void main() { gl_Position = _glesVertex; c = _glesColor; }\n";
        const char* fs = "varying lowp vec4 c; void main() { gl_FragColor = c; }\n";
        GLuint program = glCreateProgram();
        for (int i = 0; i < 2; ++i)
        {
            GLuint shader = glCreateShader(i == 0 ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
            const char* text = i == 0 ? vs : fs;
            glShaderSource(shader, 1, &text, nullptr);
            glCompileShader(shader);
            glAttachShader(program, shader);
            // An attached shader is only marked for deletion here; it goes away together with the
            // program.
            glDeleteShader(shader);
        }
        // The locations are fixed before the link, when they take effect: the program must read
        // position from 0 and colour from 1, where the draws put them.
        glBindAttribLocation(program, 0, "_glesVertex");
        glBindAttribLocation(program, 1, "_glesColor");
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        // Not an ASSERT, because gtest's fatal assertions return without a value and this function
        // returns one.
        EXPECT_EQ(GL_TRUE, linked);
        return program;
    }

    // Three floats and four bytes make 16 bytes without padding. DescFor's offset of 12 and stride
    // of 16, and the 64-byte copies of four vertices in the tests, rely on this layout.
    struct QuadVertex
    {
        float position[3];
        uint8_t color[4];
    };

    // Four corners of the screen in one stream: position, then colour.
    std::vector<QuadVertex> ScreenQuad(uint8_t r, uint8_t g, uint8_t b)
    {
        // Counterclockwise from the lower left, the order a quad needs. A triangle strip needs the
        // last two corners swapped.
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        std::vector<QuadVertex> vertices(4);
        for (int i = 0; i < 4; ++i)
            vertices[i] = QuadVertex{{corners[i][0], corners[i][1], 0.0f}, {r, g, b, 255}};
        return vertices;
    }

    VertexBufferDesc DescFor(const std::vector<QuadVertex>& vertices)
    {
        VertexBufferDesc desc;
        // Zeroing leaves the unused channels and streams with empty masks, so they count as
        // absent.
        std::memset(&desc, 0, sizeof(desc));
        desc.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        desc.channels[kShaderChannelColor] = ChannelInfo{0, 12, kChannelFormatColor, 1};
        desc.streams[0] = StreamInfo{kChannelVertexBit | kChannelColorBit, 0, 16, 0, 0};
        // The description points into the caller's vector, which must stay alive and unresized
        // while the description is in use.
        desc.data = vertices.data();
        desc.dataSize = uint32_t(vertices.size() * sizeof(QuadVertex));
        desc.vertexCount = uint32_t(vertices.size());
        return desc;
    }

    GLint BufferSize(GLenum target, GLuint buffer)
    {
        // The size stays -1 if GL rejects the query, as it does when buffer is 0. The target is
        // left with nothing bound afterwards, not with the caller's binding.
        GLint size = -1;
        glBindBuffer(target, buffer);
        glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
        glBindBuffer(target, 0);
        return size;
    }

    const uint16_t kTriangleIndices[6] = {0, 1, 2, 0, 2, 3};
    const uint16_t kQuadIndices[4] = {0, 1, 2, 3};

    // A CPU-only VBO to look at the packed copy.
    class PackedVBO : public BufferedVBO
    {
    public:
        // Forwards to the base class's packing. The index and draw overrides are empty, so this
        // class draws nothing and serves to inspect the CPU copy.
        void SetVertexData(const VertexBufferDesc& desc) override { BufferAllVertexData(desc); }
        void SetIndexData(const IndexBufferDesc&) override {}
        void DrawIndexRange(const VertexChannelMap&, uint32_t, uint32_t, MeshTopology, uint32_t, uint32_t) override {}
        void DrawWithIndices(const VertexChannelMap&, const uint16_t*, uint32_t, MeshTopology, uint32_t, uint32_t,
                             uint32_t) override
        {
        }
        bool NeedsVertexReupload() const override { return false; }
    };
}

TEST(VertexChannelMapTest, NaturalMappingFollowsEveryBoundPair)
{
    VertexChannelMap map;
    // A map is natural while each bound target takes the source that belongs to it. The texture
    // coordinate 2 target counts the tangent as its own source, while texture coordinate 1 fed
    // from texture coordinate 0 breaks the pattern.
    map.Bind(kVertexTargetVertex, kShaderChannelVertex);
    map.Bind(kVertexTargetTexCoord2, kShaderChannelTangent);
    EXPECT_TRUE(map.isNaturalMapping);
    EXPECT_EQ((1u << 1) | (1u << 7), map.targetMask);
    EXPECT_EQ(uint32_t(kChannelVertexBit | kChannelTangentBit), map.sourceMask);
    map.Bind(kVertexTargetTexCoord1, kShaderChannelTexCoord0);
    EXPECT_FALSE(map.isNaturalMapping);
    // Unbinding the odd pair recomputes; the source bit stays.
    map.Unbind(kVertexTargetTexCoord1);
    EXPECT_TRUE(map.isNaturalMapping);
    EXPECT_TRUE(map.sourceMask & kChannelTexCoord0Bit);
    EXPECT_EQ(-1, map.sourceForTarget[kVertexTargetTexCoord1]);
}

TEST(VertexBufferHelpersTest, QuadsBecomeTwoTrianglesAndChunkLayoutsUseDefaultSizes)
{
    const uint16_t quads[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    uint16_t triangles[12];
    // The result is the number of indices written, six for each four read: 8 / 4 * 6 = 12, so the
    // output array must have that room.
    EXPECT_EQ(12u, ConvertQuadIndices(quads, 8, triangles));
    const uint16_t expected[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    EXPECT_EQ(0, std::memcmp(expected, triangles, sizeof(expected)));

    // Position takes 12 bytes, colour 4 and a texture coordinate 8, together 24, which also puts
    // the texture coordinate at 12 + 4 = 16. With the six low channel bits set the colour moves to
    // 24, because 12 more bytes are laid out between it and the position.
    EXPECT_EQ(24u, DefaultStrideForChannels(kChannelVertexBit | kChannelColorBit | kChannelTexCoord0Bit));
    EXPECT_EQ(60u, DefaultStrideForChannels(0x3F));
    EXPECT_EQ(16u, DefaultChannelOffset(kChannelVertexBit | kChannelColorBit | kChannelTexCoord0Bit,
                                        kShaderChannelTexCoord0));
    EXPECT_EQ(24u, DefaultChannelOffset(0x3F, kShaderChannelColor));
}

TEST(BufferedVBOTest, StreamsArePackedOn16ByteBoundaries)
{
    struct Case
    {
        uint32_t vertices;
        uint8_t stride0, stride1;
        uint32_t dataSize, allocated, offset1;
    };
    // In the first row stream 0 takes 4 * 24 = 96 bytes, already a multiple of 16, and stream 1
    // takes 112 more: 208. In the second, 3 * 12 = 36 rounds up to 48, and 48 + 24 = 72 rounds up
    // to 80. In the third, stream 0 is absent, so stream 1 starts at 0 and its 36 bytes become 48.
    // The allocation is 16 bytes larger than the data in each row.
    const Case cases[] = {
        {4, 24, 28, 208, 224, 96},
        {3, 12, 8, 80, 96, 48},
        {3, 0, 12, 48, 64, 0},
    };
    for (const Case& c : cases)
    {
        // Large enough for stream 1, which starts at 1000 and reads at most 4 * 28 = 112 bytes.
        // The bytes count up, so a value tells its position modulo 256.
        std::vector<uint8_t> source(2048);
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = uint8_t(i);
        VertexBufferDesc desc;
        std::memset(&desc, 0, sizeof(desc));
        if (c.stride0 != 0)
            desc.streams[0] = StreamInfo{kChannelVertexBit, 0, c.stride0, 0, 0};
        desc.streams[1] = StreamInfo{kChannelColorBit, 1000, c.stride1, 0, 0};
        desc.data = source.data();
        desc.vertexCount = c.vertices;
        PackedVBO vbo;
        vbo.SetVertexData(desc);
        EXPECT_EQ(c.dataSize, vbo.GetDataSize());
        EXPECT_EQ(c.allocated, vbo.GetCpuCopyBytes());
        EXPECT_EQ(c.offset1, vbo.GetPackedStream(1).offset);
        EXPECT_EQ(0u, vbo.GetPackedStream(2).channelMask);
        // The second stream's bytes come from its own offset in the source.
        EXPECT_EQ(uint8_t(1000 & 0xFF), vbo.GetData()[c.offset1]);
    }
}

TEST(BufferedVBOTest, OnlyLockableStreamsLockAndDataLessUploadsAreZeroed)
{
    VertexBufferDesc desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.streams[0] = StreamInfo{kChannelVertexBit, 0, 12, 0, 0};
    // desc.data stays null, so the copy is allocated for two vertices and filled with zeros.
    desc.vertexCount = 2;
    PackedVBO vbo;
    vbo.SetVertexData(desc);
    for (uint32_t i = 0; i < vbo.GetCpuCopyBytes(); ++i)
        ASSERT_EQ(0, vbo.GetData()[i]);

    // The lock needs a stream usage that allows it; a refused lock leaves the null data pointer as
    // it was.
    MappedVertexStream mapped{nullptr, 0, 0, 0};
    EXPECT_FALSE(vbo.LockVertexStream(mapped, 0));
    EXPECT_EQ(nullptr, mapped.data);
    // Changing the usage is enough: the copy made earlier is locked in place, so the mapped
    // pointer is the start of the packed data.
    vbo.SetStreamUsage(0, kStreamUsageStaticLockable);
    ASSERT_TRUE(vbo.LockVertexStream(mapped, 0));
    EXPECT_EQ(vbo.GetData(), mapped.data);
    EXPECT_EQ(12u, mapped.stride);
    EXPECT_EQ(2u, mapped.vertexCount);
    EXPECT_TRUE(vbo.IsVertexStreamLocked(0));
    vbo.UnlockVertexStream(0);
    EXPECT_FALSE(vbo.IsVertexStreamLocked(0));
    // Once the CPU copy is released there is nothing to map, so the same stream refuses the lock
    // although its usage has not changed.
    vbo.ReleaseCpuVertices();
    EXPECT_EQ(0u, vbo.GetCpuCopyBytes());
    EXPECT_FALSE(vbo.LockVertexStream(mapped, 0));
}

class GLES2VBOTest : public GLES20DeviceTest
{
protected:
    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        m_Program = MakeColorProgram();
        glUseProgram(m_Program);
    }
    void TearDown() override
    {
        // A program in use is only marked for deletion, so it is unbound first.
        glUseProgram(0);
        glDeleteProgram(m_Program);
        GLES20DeviceTest::TearDown();
    }
    // The cast is unchecked and relies on this device creating GLES2VBO objects. The caller gives
    // the result back with DeleteVBO.
    GLES2VBO* MakeVBO() { return static_cast<GLES2VBO*>(Device().CreateVBO()); }
    void ClearScreen()
    {
        const float black[4] = {0, 0, 0, 1};
        Device().Clear(kGfxClearColor, black, 1.0f, 0);
    }
    GLuint m_Program = 0;
};

TEST_F(GLES2VBOTest, StaticDataGoesIntoOneBufferOfItsSize)
{
    GLES2VBO* vbo = MakeVBO();
    const std::vector<QuadVertex> quad = ScreenQuad(255, 0, 0);
    vbo->SetVertexData(DescFor(quad));
    vbo->SetIndexData(IndexBufferDesc{kTriangleIndices, 6, 1});
    ASSERT_NE(0u, vbo->GetVertexBuffer(0));
    EXPECT_EQ(0u, vbo->GetVertexBuffer(1));
    // Four 16-byte vertices make 64 bytes, and six 16-bit indices make 12.
    EXPECT_EQ(64, BufferSize(GL_ARRAY_BUFFER, vbo->GetVertexBuffer(0)));
    EXPECT_EQ(12, BufferSize(GL_ELEMENT_ARRAY_BUFFER, vbo->GetIndexBuffer()));
    EXPECT_FALSE(vbo->DrawsFromClientVertices());
    EXPECT_FALSE(vbo->DrawsFromClientIndices());
    EXPECT_EQ(0u, vbo->GetCpuCopyBytes());

    size_t size = 0;
    ASSERT_TRUE(GetRegisteredAllocation(GLBufferRegistryKey(vbo->GetVertexBuffer(0)), &size, nullptr));
    EXPECT_EQ(64u, size);
    // Buffer memory is registered under a key made from the GL name. The name is saved before the
    // delete, since the entry has to be looked up after vbo is gone.
    const GLuint name = vbo->GetVertexBuffer(0);
    Device().DeleteVBO(vbo);
    EXPECT_FALSE(GetRegisteredAllocation(GLBufferRegistryKey(name), &size, nullptr));
    EXPECT_EQ(0u, Device().GetRegisteredVBOCount());
}

TEST_F(GLES2VBOTest, DrawsTrianglesAndQuadsFromBufferObjects)
{
    GLES2VBO* vbo = MakeVBO();
    const std::vector<QuadVertex> quad = ScreenQuad(0, 255, 0);
    vbo->SetVertexData(DescFor(quad));
    const VertexChannelMap channels = VertexChannelMap::NaturalFor(kChannelVertexBit | kChannelColorBit);

    struct Case
    {
        const uint16_t* indices;
        uint32_t count;
        MeshTopology topology;
    };
    const Case cases[] = {{kTriangleIndices, 6, kTopologyTriangles}, {kQuadIndices, 4, kTopologyQuads}};
    for (const Case& c : cases)
    {
        vbo->SetIndexData(IndexBufferDesc{c.indices, c.count, 1u << c.topology});
        ClearScreen();
        Device().ResetFrameStats();
        vbo->DrawIndexRange(channels, 0, c.count, c.topology, 0, 4);
        EXPECT_EQ((Pixel{0, 255, 0, 255}), ReadPixel(32, 32)) << c.topology;
        // A pixel near the upper left corner lies in the second triangle, 0, 2, 3, so it shows
        // that this half was drawn too.
        EXPECT_EQ((Pixel{0, 255, 0, 255}), ReadPixel(1, 62)) << c.topology;
        EXPECT_EQ(1, Device().GetFrameStats().drawCalls);
        // A quad counts as the two triangles it is converted to, so both cases report the same
        // numbers.
        EXPECT_EQ(2, Device().GetFrameStats().triangles);
        EXPECT_EQ(4, Device().GetFrameStats().vertices);
    }
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    Device().DeleteVBO(vbo);
}

TEST_F(GLES2VBOTest, NaturalMapsWithTheSameSourcesShareOneVertexArrayObject)
{
    ASSERT_TRUE(gGraphicsCaps.hasVertexArrayObjects);
    GLES2VBO* vbo = MakeVBO();
    const std::vector<QuadVertex> quad = ScreenQuad(0, 0, 255);
    vbo->SetVertexData(DescFor(quad));
    vbo->SetIndexData(IndexBufferDesc{kTriangleIndices, 6, 1});
    VertexChannelMap a = VertexChannelMap::NaturalFor(kChannelVertexBit | kChannelColorBit);
    VertexChannelMap b = a;
    b.Unbind(kVertexTargetColor);  // another map: the same sources, still natural
    vbo->DrawIndexRange(a, 0, 6, kTopologyTriangles, 0, 4);
    vbo->DrawIndexRange(b, 0, 6, kTopologyTriangles, 0, 4);
    // Unbind drops the colour target but keeps its source bit, so both maps are natural with equal
    // source masks, and the second draw finds the first one's array.
    EXPECT_EQ(1u, vbo->GetCachedVAOCount());
    // Drawing once more on a cleared screen shows that the cached array still points at this
    // mesh's data.
    ClearScreen();
    vbo->DrawIndexRange(a, 0, 6, kTopologyTriangles, 0, 4);
    EXPECT_EQ((Pixel{0, 0, 255, 255}), ReadPixel(20, 20));
    // New data empties the cache.
    vbo->SetVertexData(DescFor(quad));
    EXPECT_EQ(0u, vbo->GetCachedVAOCount());
    Device().DeleteVBO(vbo);
}

// Inside a run of mesh draws a mesh's vertex array stays bound from one of its draws to the
// next; an index upload or the dynamic buffer puts the default array back first, so no other
// mesh's array takes their bindings, and the run's end binds the default array again.
TEST_F(GLES2VBOTest, ARunKeepsAMeshsVertexArrayBoundBetweenItsDraws)
{
    ASSERT_TRUE(gGraphicsCaps.hasVertexArrayObjects);
    const VertexChannelMap channels = VertexChannelMap::NaturalFor(kChannelVertexBit | kChannelColorBit);
    const std::vector<QuadVertex> blueQuad = ScreenQuad(0, 0, 255), redQuad = ScreenQuad(255, 0, 0);
    GLES2VBO* blue = MakeVBO();
    GLES2VBO* red = MakeVBO();
    blue->SetVertexData(DescFor(blueQuad));
    blue->SetIndexData(IndexBufferDesc{kTriangleIndices, 6, 1});
    red->SetVertexData(DescFor(redQuad));
    red->SetIndexData(IndexBufferDesc{kTriangleIndices, 6, 1});
    auto draw = [&](GLES2VBO* vbo, uint32_t indices) { vbo->DrawIndexRange(channels, 0, indices, kTopologyTriangles, 0, 4); };
    auto boundArray = [] {
        // Asks GL itself, so a wrong record in the device cannot hide a wrong binding.
        GLint name = -1;
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING_OES, &name);
        return name;
    };
    auto boundIndices = [] {
        GLint name = -1;
        // The index buffer binding is part of the bound vertex array, so this reads the binding of
        // whichever array is current.
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &name);
        return GLuint(name);
    };
    // Outside a run every draw leaves the default array bound.
    draw(blue, 6);
    draw(red, 6);
    EXPECT_EQ(0, boundArray());

    ClearScreen();
    // Counting starts after both meshes have drawn once, so making their vertex arrays is not in
    // the numbers below.
    GLCallCounter counter;
    Device().BeginMeshDrawRun();
    for (int i = 0; i < 3; ++i)
        draw(blue, 6);
    EXPECT_EQ((Pixel{0, 0, 255, 255}), ReadPixel(1, 62));
    EXPECT_EQ(1, counter.Calls("BindVertexArrayOES"));
    EXPECT_EQ(1, counter.Calls("BindBuffer"));
    EXPECT_EQ(3, counter.Calls("DrawElements"));
    draw(red, 6);
    EXPECT_EQ((Pixel{255, 0, 0, 255}), ReadPixel(1, 62));
    EXPECT_EQ(2, counter.Calls("BindVertexArrayOES"));
    EXPECT_NE(0, boundArray());
    EXPECT_EQ(red->GetIndexBuffer(), boundIndices());

    // New indices for blue: one triangle, the lower right half. Red's array keeps its own.
    const uint16_t half[3] = {0, 1, 2};
    blue->SetIndexData(IndexBufferDesc{half, 3, 1});
    // The index upload binds GL_ELEMENT_ARRAY_BUFFER, which would overwrite red's index buffer if
    // red's array were still bound, so the default array must be current by now.
    EXPECT_EQ(0, boundArray());
    draw(red, 6);
    EXPECT_EQ(red->GetIndexBuffer(), boundIndices());
    draw(blue, 3);
    EXPECT_EQ(blue->GetIndexBuffer(), boundIndices());
    // Blue's triangle 0, 1, 2 covers the lower right, so the pixel near the upper left stays red
    // and the one near the lower right turns blue.
    EXPECT_EQ((Pixel{255, 0, 0, 255}), ReadPixel(1, 62));
    EXPECT_EQ((Pixel{0, 0, 255, 255}), ReadPixel(62, 1));

    // Fetching the dynamic buffer is enough to put the default array back; no chunk has to be
    // reserved.
    Device().GetDynamicVBO();
    EXPECT_EQ(0, boundArray());
    draw(red, 6);
    Device().EndMeshDrawRun();
    EXPECT_EQ(0, boundArray());
    EXPECT_EQ((Pixel{255, 0, 0, 255}), ReadPixel(62, 1));
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    Device().DeleteVBO(blue);
    Device().DeleteVBO(red);
}

// Static batching draws a buffer's vertices with the caller's indices from client memory,
// through the buffer's vertex array object; Mesa accepts client indices with one bound.
TEST_F(GLES2VBOTest, CallerIndicesDrawFromClientMemory)
{
    GLES2VBO* vbo = MakeVBO();
    const std::vector<QuadVertex> quad = ScreenQuad(128, 0, 255);
    vbo->SetVertexData(DescFor(quad));
    ClearScreen();
    Device().ResetFrameStats();
    // SetIndexData is not called for this mesh, so the draw has no index buffer to fall back on.
    vbo->DrawWithIndices(VertexChannelMap::NaturalFor(kChannelVertexBit | kChannelColorBit), kTriangleIndices, 6,
                         kTopologyTriangles, 0, 3, 4);
    EXPECT_EQ((Pixel{128, 0, 255, 255}), ReadPixel(32, 32));
    EXPECT_EQ(2, Device().GetFrameStats().triangles);
    EXPECT_EQ(gGraphicsCaps.hasVertexArrayObjects ? 1u : 0u, vbo->GetCachedVAOCount());
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    Device().DeleteVBO(vbo);
}

TEST_F(GLES2VBOTest, DynamicStreamsRotateThroughThreeBuffers)
{
    GLES2VBO* vbo = MakeVBO();
    // The usage is set before the data, since SetVertexData creates one buffer or three according
    // to it.
    vbo->SetStreamUsage(0, kStreamUsageDynamic);
    const std::vector<QuadVertex> quad = ScreenQuad(255, 255, 0);
    vbo->SetVertexData(DescFor(quad));
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_NE(0u, vbo->GetVertexBuffer(i)) << i;
        EXPECT_EQ(64, BufferSize(GL_ARRAY_BUFFER, vbo->GetVertexBuffer(i)));
    }
    EXPECT_TRUE(vbo->IsVAOAllowed());
    // Buffer 0 is current at first and each lock moves on before it maps: 1, 2, then round to 0.
    const int expected[] = {1, 2, 0};
    for (int i = 0; i < 3; ++i)
    {
        MappedVertexStream mapped{nullptr, 0, 0, 0};
        ASSERT_TRUE(vbo->LockVertexStream(mapped, 0));
        EXPECT_EQ(expected[i], vbo->GetCurrentBuffer());
        EXPECT_EQ(16u, mapped.stride);
        EXPECT_EQ(4u, mapped.vertexCount);
        std::memcpy(mapped.data, quad.data(), 64);
        vbo->UnlockVertexStream(0);
    }
    // The rotation changes which buffer the vertices come from, while a cached vertex array would
    // keep pointing at one of them.
    EXPECT_FALSE(vbo->IsVAOAllowed());
    ClearScreen();
    vbo->SetIndexData(IndexBufferDesc{kTriangleIndices, 6, 1});
    vbo->DrawIndexRange(VertexChannelMap::NaturalFor(kChannelVertexBit | kChannelColorBit), 0, 6, kTopologyTriangles,
                        0, 4);
    EXPECT_EQ((Pixel{255, 255, 0, 255}), ReadPixel(32, 32));

    // Back to static: the second and third buffers go, the first stays.
    const GLuint first = vbo->GetVertexBuffer(0);
    vbo->SetStreamUsage(0, kStreamUsageStatic);
    vbo->SetVertexData(DescFor(quad));
    EXPECT_EQ(first, vbo->GetVertexBuffer(0));
    EXPECT_EQ(0u, vbo->GetVertexBuffer(1));
    EXPECT_EQ(0u, vbo->GetVertexBuffer(2));
    // A buffer that rotated once never goes back into a cache.
    EXPECT_FALSE(vbo->IsVAOAllowed());
    Device().DeleteVBO(vbo);
}

TEST_F(GLES2VBOTest, MobileGPUsKeepSmallDynamicDataInClientMemory)
{
    gGraphicsCaps.isKnownMobileGpu = true;
    MakeDevice();
    struct Case
    {
        uint32_t vertices;
        bool client;
    };
    // 16-byte vertices: 62 give 992 bytes, 64 give 1024, 65 give 1040.
    const Case cases[] = {{62, true}, {64, true}, {65, false}};
    for (const Case& c : cases)
    {
        GLES2VBO* vbo = MakeVBO();
        vbo->SetStreamUsage(0, kStreamUsageDynamic);
        vbo->SetIndexUsageDynamic(true);
        std::vector<QuadVertex> vertices = ScreenQuad(255, 0, 255);
        // The extra copies of the first corner only bring the data to the size wanted; the four
        // indices use the first four vertices.
        vertices.resize(c.vertices, vertices[0]);
        vbo->SetVertexData(DescFor(vertices));
        vbo->SetIndexData(IndexBufferDesc{kQuadIndices, 4, 1u << kTopologyQuads});
        // The limit is inclusive: 64 * 16 = 1024 bytes still stay in client memory, and 1040 go to
        // buffer objects.
        EXPECT_EQ(c.client, vbo->DrawsFromClientVertices()) << c.vertices;
        // A dynamic stream in buffer objects has three of them, so the third one's name tells
        // which way was taken.
        EXPECT_EQ(!c.client, vbo->GetVertexBuffer(2) != 0) << c.vertices;
        EXPECT_TRUE(vbo->DrawsFromClientIndices());

        // Quads are converted into temporary client memory on these GPUs.
        ClearScreen();
        vbo->DrawIndexRange(VertexChannelMap::NaturalFor(kChannelVertexBit | kChannelColorBit), 0, 4, kTopologyQuads, 0,
                            4);
        EXPECT_EQ((Pixel{255, 0, 255, 255}), ReadPixel(40, 40)) << c.vertices;
        Device().DeleteVBO(vbo);
    }
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(GLES2VBOTest, ReloadRecreatesTheBuffersFromTheCopies)
{
    GLES2VBO* vbo = MakeVBO();
    const std::vector<QuadVertex> quad = ScreenQuad(0, 255, 255);
    vbo->SetVertexData(DescFor(quad));
    vbo->SetIndexData(IndexBufferDesc{kTriangleIndices, 6, 1});
    Device().ReloadResources();
    // ReloadResources restores the mesh by itself: the test supplies no data again before it
    // draws.
    EXPECT_FALSE(vbo->NeedsVertexReupload());
    ClearScreen();
    vbo->DrawIndexRange(VertexChannelMap::NaturalFor(kChannelVertexBit | kChannelColorBit), 0, 6, kTopologyTriangles, 0,
                        4);
    EXPECT_EQ((Pixel{0, 255, 255, 255}), ReadPixel(32, 32));
    Device().DeleteVBO(vbo);
}

TEST_F(GLES2VBOTest, AChannelOfUnknownFormatIsReportedAndNotBound)
{
    ChannelInfo bad{0, 0, 9, 3};
    // Both start at 1, so the zero found in type afterwards was written by the call.
    GLenum type = 1;
    int components = 1;
    ConsoleCapture console;
    EXPECT_FALSE(GetChannelTypeGLES2(bad, type, components));
    EXPECT_TRUE(console.Contains("Vertex channel has invalid type for GLES"));
    EXPECT_EQ(0u, type);
}

class DynamicGLES2VBOTest : public GLES2VBOTest
{
};

TEST_F(DynamicGLES2VBOTest, RingsHaveTheirCountsAndSizes)
{
    DynamicGLES2VBO& dynamic = Device().GetDynamicGLES2VBO();
    ASSERT_FALSE(dynamic.IsClientMode());
    struct Case
    {
        StreamingBufferRing* ring;
        int count;
        GLint size;
    };
    const Case cases[] = {{dynamic.SmallVertexRing(), 32, 8096},
                          {dynamic.SmallIndexRing(), 16, 4096},
                          {dynamic.LargeVertexRing(), 32, 32768},
                          {dynamic.LargeIndexRing(), 32, 16384}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.count, c.ring->BufferCount());
        EXPECT_EQ(uint32_t(c.size), c.ring->NextCapacity());
    }
}

TEST_F(DynamicGLES2VBOTest, LargeRequestsGoToTheLargeRing)
{
    DynamicGLES2VBO& dynamic = Device().GetDynamicGLES2VBO();
    struct Case
    {
        uint32_t vertices;  // 12-byte positions
        bool large;
    };
    // 1667 vertices ask for 20004 bytes (20480 after rounding): 2 x 8096 < that. 1280 ask for
    // 15360, which the small ring takes; 1366 for 17408, which it does not.
    const Case cases[] = {{1667, true}, {100, false}, {1280, false}, {1366, true}};
    for (const Case& c : cases)
    {
        void* vertices = nullptr;
        ASSERT_TRUE(dynamic.ReserveChunk(kChannelVertexBit, c.vertices, 0, kDrawTriangleStrip, &vertices, nullptr));
        EXPECT_EQ(c.large ? dynamic.LargeVertexRing() : dynamic.SmallVertexRing(), dynamic.CurrentVertexRing())
            << c.vertices;
        // An empty commit closes the reservation, so the next pass can reserve again.
        dynamic.CommitChunk(0, 0);
    }

    // A commit larger than the buffer re-specifies its store; the ring moves on each commit.
    StreamingBufferRing* large = dynamic.LargeVertexRing();
    const int next = large->NextIndex();
    void* vertices = nullptr;
    ASSERT_TRUE(dynamic.ReserveChunk(kChannelVertexBit, 4000, 0, kDrawTriangleStrip, &vertices, nullptr));
    std::memset(vertices, 0, 4000 * 12);
    dynamic.CommitChunk(4000, 0);
    EXPECT_EQ((next + 1) % 32, large->NextIndex());
    // 4000 vertices of 12 bytes are 48000 bytes, more than the ring's 32768, so the buffer grows
    // to exactly that size.
    EXPECT_EQ(48000, BufferSize(GL_ARRAY_BUFFER, large->LastBuffer()));
}

TEST_F(DynamicGLES2VBOTest, ChunksDrawByModeAndEmptyChunksDrawNothing)
{
    DynamicGLES2VBO& dynamic = Device().GetDynamicGLES2VBO();
    const VertexChannelMap channels = VertexChannelMap::NaturalFor(kChannelVertexBit | kChannelColorBit);
    struct Case
    {
        ChunkRenderMode mode;
        uint32_t vertices, indices;
        int draws, primitives;
    };
    // Eight quad vertices are two quads, so four triangles in one draw. The fourth row has
    // vertices but no indices and the fifth has no vertices, and neither may issue a draw.
    const Case cases[] = {
        {kDrawQuads, 8, 0, 1, 4},
        {kDrawIndexedTriangles, 4, 6, 1, 2},
        {kDrawTriangleStrip, 4, 0, 1, 2},
        {kDrawIndexedTriangles, 4, 0, 0, 0},
        {kDrawQuads, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        void* vertices = nullptr;
        void* indices = nullptr;
        // Six indices are asked for in each mode; the counts given to CommitChunk decide what is
        // drawn.
        ASSERT_TRUE(dynamic.ReserveChunk(kChannelVertexBit | kChannelColorBit, c.vertices, 6, c.mode, &vertices,
                                         &indices));
        EXPECT_EQ(16u, dynamic.GetStride());
        // Quads 0-3 cover the screen; a strip runs 0, 1, 3, 2.
        std::vector<QuadVertex> quad = ScreenQuad(255, 128, 0);
        if (c.mode == kDrawTriangleStrip)
            std::swap(quad[2], quad[3]);
        for (uint32_t v = 0; v < c.vertices; ++v)
            static_cast<QuadVertex*>(vertices)[v] = quad[v % 4];
        if (indices != nullptr)
            std::memcpy(indices, kTriangleIndices, sizeof(kTriangleIndices));
        dynamic.CommitChunk(c.vertices, c.indices);
        ClearScreen();
        Device().ResetFrameStats();
        dynamic.RenderChunk(channels);
        EXPECT_EQ(c.draws, Device().GetFrameStats().drawCalls) << c.mode;
        EXPECT_EQ(c.primitives, Device().GetFrameStats().triangles) << c.mode;
        const Pixel expected = c.draws != 0 ? Pixel{255, 128, 0, 255} : Pixel{0, 0, 0, 255};
        EXPECT_EQ(expected, ReadPixel(32, 32)) << c.mode;
    }
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(DynamicGLES2VBOTest, MobileGPUsDrawChunksFromClientMemory)
{
    gGraphicsCaps.isKnownMobileGpu = true;
    MakeDevice();
    DynamicGLES2VBO& dynamic = Device().GetDynamicGLES2VBO();
    ASSERT_TRUE(dynamic.IsClientMode());
    EXPECT_EQ(nullptr, dynamic.SmallVertexRing());
    void* vertices = nullptr;
    void* indices = nullptr;
    ASSERT_TRUE(dynamic.ReserveChunk(kChannelVertexBit | kChannelColorBit, 4, 6, kDrawIndexedTriangles, &vertices,
                                     &indices));
    const std::vector<QuadVertex> quad = ScreenQuad(0, 128, 255);
    std::memcpy(vertices, quad.data(), 64);
    std::memcpy(indices, kTriangleIndices, sizeof(kTriangleIndices));
    dynamic.CommitChunk(4, 6);
    ClearScreen();
    dynamic.RenderChunk(VertexChannelMap::NaturalFor(kChannelVertexBit | kChannelColorBit));
    EXPECT_EQ((Pixel{0, 128, 255, 255}), ReadPixel(32, 32));
    // Scratch memory is the client array: nothing to bind.
    EXPECT_NE(nullptr, dynamic.AcquireScratchMemory(GL_ARRAY_BUFFER, 100));
    EXPECT_EQ(0u, dynamic.SubmitScratchMemory(100));
    // A target that is not a vertex or index buffer gets no memory.
    EXPECT_EQ(nullptr, dynamic.AcquireScratchMemory(GL_TEXTURE_2D, 100));
}

namespace
{
    // Writes vertex v of a chunk with the given channels: position and colour, the rest zero.
    void WriteChunkVertex(void* vertices, uint32_t channels, uint32_t v, const float position[2], const uint8_t color[4])
    {
        // Stride and colour offset come from the default layout helpers, so the writer follows any
        // set of channels that includes position and colour. Position is at offset 0.
        const uint32_t stride = DefaultStrideForChannels(channels);
        uint8_t* vertex = static_cast<uint8_t*>(vertices) + v * stride;
        std::memset(vertex, 0, stride);
        const float xyz[3] = {position[0], position[1], 0.0f};
        std::memcpy(vertex, xyz, sizeof(xyz));
        std::memcpy(vertex + DefaultChannelOffset(channels, kShaderChannelColor), color, 4);
    }

    // A chunk covering the screen in one colour: its last four vertices (corners in the order
    // the mode needs) are the ones drawn, the indices point at them.
    void FillScreenChunk(void* vertices, void* indices, uint32_t channels, ChunkRenderMode mode, uint32_t vertexCount,
                         const uint8_t color[4])
    {
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        const bool strip = mode == kDrawTriangleStrip;
        const int order[4] = {0, 1, strip ? 3 : 2, strip ? 2 : 3};
        // The padding vertices sit at one point beyond the clip limits of 1, so triangles among
        // them have no area. In a strip the join to the corners does cover pixels, but in the
        // chunk's own colour.
        const float outside[2] = {4.0f, 4.0f};
        // The count must be at least 4, or the unsigned subtraction wraps. For quads it must also
        // be a multiple of 4, so that the corners form a quad of their own.
        const uint32_t first = vertexCount - 4;
        for (uint32_t v = 0; v < vertexCount; ++v)
            WriteChunkVertex(vertices, channels, v, v < first ? outside : corners[order[v - first]], color);
        const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
        const uint16_t stripOrder[4] = {0, 1, 3, 2};
        // Indices count from the chunk's own first vertex; where the chunk lies in its buffer is
        // left to the dynamic buffer.
        if (mode == kDrawIndexedTriangles)
            for (int i = 0; i < 6; ++i)
                static_cast<uint16_t*>(indices)[i] = uint16_t(first + triangles[i]);
        if (mode == kDrawIndexedTriangleStrip)
            for (int i = 0; i < 4; ++i)
                static_cast<uint16_t*>(indices)[i] = uint16_t(first + stripOrder[i]);
    }

    // Matches the number of indices FillScreenChunk writes for the mode, with 0 for the modes
    // drawn in vertex order.
    uint32_t ChunkIndexCount(ChunkRenderMode mode)
    {
        return mode == kDrawIndexedTriangles ? 6 : mode == kDrawIndexedTriangleStrip ? 4 : 0;
    }
}

TEST_F(DynamicGLES2VBOTest, SmallChunksFollowOneAnotherInABufferAndEachDrawsItsOwn)
{
    const VertexChannelMap channels = VertexChannelMap::NaturalFor(kChannelVertexBit | kChannelColorBit);
    const ChunkRenderMode modes[] = {kDrawIndexedTriangles, kDrawTriangleStrip, kDrawQuads, kDrawIndexedTriangleStrip};
    for (ChunkRenderMode mode : modes)
    {
        // A new device per mode starts with unused rings, so the buffer count below belongs to
        // this mode.
        MakeDevice();
        DynamicGLES2VBO& dynamic = Device().GetDynamicGLES2VBO();
        StreamingBufferRing* ring = dynamic.SmallVertexRing();
        // Strides of 16 and 24 bytes in turn, so a chunk often starts where the one before
        // it does not end on a whole vertex; chunks of 4 and 8 vertices.
        const uint32_t layouts[2] = {kChannelVertexBit | kChannelColorBit,
                                     kChannelVertexBit | kChannelColorBit | kChannelTexCoord0Bit};
        GLuint buffer = 0;
        int buffersUsed = 0;
        for (int i = 0; i < 200; ++i)
        {
            const uint32_t layout = layouts[i % 2];
            const uint32_t vertexCount = i % 3 == 0 ? 8 : 4;
            // The colour changes from chunk to chunk, so drawing a neighbour's vertices would show
            // in the pixel.
            const uint8_t color[4] = {uint8_t(i * 37), uint8_t(255 - i), uint8_t(mode * 60), 255};
            void* vertices = nullptr;
            void* indices = nullptr;
            ASSERT_TRUE(dynamic.ReserveChunk(layout, vertexCount, 6, mode, &vertices, &indices));
            FillScreenChunk(vertices, indices, layout, mode, vertexCount, color);
            dynamic.CommitChunk(vertexCount, ChunkIndexCount(mode));
            ASSERT_EQ(ring, dynamic.CurrentVertexRing());
            // buffer starts at 0, which GL never gives to a buffer object, so the first chunk
            // counts as the first change.
            if (ring->LastBuffer() != buffer)
                ++buffersUsed;
            buffer = ring->LastBuffer();
            ClearScreen();
            dynamic.RenderChunk(channels);
            ASSERT_EQ((Pixel{color[0], color[1], color[2], 255}), ReadPixel(32, 32)) << mode << " chunk " << i;
        }
        // About 18 KB of vertices: three of the ring's 8096-byte buffers.
        // About 20 KB of chunks: a few of the ring's 8096-byte buffers, not one per chunk.
        EXPECT_GE(buffersUsed, 3) << mode;
        // Six chunks in a row take 640 bytes and the 200 take 21344, more than two buffers of 8096
        // hold. The fourth buffer allowed here leaves room for gaps between chunks and unused
        // ends.
        EXPECT_LE(buffersUsed, 4) << mode;
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    }
}

TEST_F(DynamicGLES2VBOTest, ChunksThatWouldReachPastSixteenBitIndicesStartTheNextBuffer)
{
    const uint32_t layout = kChannelVertexBit | kChannelColorBit;
    const VertexChannelMap channels = VertexChannelMap::NaturalFor(layout);
    const ChunkRenderMode modes[] = {kDrawIndexedTriangles, kDrawQuads, kDrawIndexedTriangleStrip};
    for (ChunkRenderMode mode : modes)
    {
        MakeDevice();
        DynamicGLES2VBO& dynamic = Device().GetDynamicGLES2VBO();
        StreamingBufferRing* large = dynamic.LargeVertexRing();
        // Grow one buffer of the large ring to 1 MB, go round the ring back to it and fill it
        // with 64000 vertices of 16 bytes.
        ASSERT_NE(nullptr, dynamic.AcquireScratchMemory(GL_ARRAY_BUFFER, 1088000));
        // 64000 * 16 = 1024000 bytes will fit in this store with 64000 to spare, so space is not
        // what turns the later chunk away.
        const GLuint grown = dynamic.SubmitScratchMemory(1088000);
        // One buffer has been used, so BufferCount() - 1 submissions bring the ring back to it.
        // 20000 bytes is more than twice the small buffers' 8096, which keeps the request in the
        // large ring.
        for (int i = 1; i < large->BufferCount(); ++i)
        {
            ASSERT_NE(nullptr, dynamic.AcquireScratchMemory(GL_ARRAY_BUFFER, 20000));
            dynamic.SubmitScratchMemory(20000);
        }
        void* vertices = nullptr;
        void* indices = nullptr;
        ASSERT_TRUE(dynamic.ReserveChunk(layout, 64000, 0, kDrawTriangleStrip, &vertices, nullptr));
        std::memset(vertices, 0, 64000 * 16);
        dynamic.CommitChunk(64000, 0);
        ASSERT_EQ(grown, large->LastBuffer());

        struct Step
        {
            uint32_t vertices;
            bool sameBuffer;
        };
        // Four vertices still fit behind the 64000 (and quad 16000 of the shared list exists);
        // 2000 more would not, although the buffer has room for their bytes.
        const Step steps[] = {{4, true}, {2000, false}};
        for (const Step& step : steps)
        {
            // Asked for 1100 vertices at least, so that the chunk goes to the large ring.
            ASSERT_TRUE(dynamic.ReserveChunk(layout, step.vertices < 1100 ? 1100 : step.vertices, 6, mode, &vertices,
                                             &indices));
            // 1100 * 16 = 17600 bytes pass the small ring's limit, while 64000 + 1100 = 65100 is
            // still within 16 bits, so the padded request does not by itself push the chunk to the
            // next buffer.
            ASSERT_EQ(large, dynamic.CurrentVertexRing());
            const uint8_t color[4] = {uint8_t(step.vertices), 200, uint8_t(mode * 60), 255};
            FillScreenChunk(vertices, indices, layout, mode, step.vertices, color);
            dynamic.CommitChunk(step.vertices, ChunkIndexCount(mode));
            EXPECT_EQ(step.sameBuffer, large->LastBuffer() == grown) << mode << " " << step.vertices;
            ClearScreen();
            dynamic.RenderChunk(channels);
            EXPECT_EQ((Pixel{color[0], color[1], color[2], 255}), ReadPixel(32, 32)) << mode << " " << step.vertices;
        }
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    }
}

TEST_F(DynamicGLES2VBOTest, ImmediateQuadsDrawThroughTheScratchBuffer)
{
    // Scratch memory is a GL buffer in one pass and client memory in the other; the picture must
    // be the same.
    for (bool mobile : {false, true})
    {
        gGraphicsCaps.isKnownMobileGpu = mobile;
        MakeDevice();
        ClearScreen();
        Device().ImmediateBegin(kPrimitiveQuads);
        Device().ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& corner : corners)
            Device().ImmediateVertex(corner[0], corner[1], 0.0f);
        Device().ImmediateEnd();
        EXPECT_EQ((Pixel{255, 255, 255, 255}), ReadPixel(32, 32)) << mobile;
    }
}

// The dynamic buffer's chunks of one layout follow one another in one buffer, so after the
// first the arrays and, with the same matrices, the fixed-function program's matrix are what
// GL already has: neither is sent again, and each chunk still draws its own.
TEST_F(DynamicGLES2VBOTest, ChunksOfOneLayoutSendTheirArraysAndMatricesOnce)
{
    DynamicGLES2VBO& dynamic = Device().GetDynamicGLES2VBO();
    const uint32_t layout = kChannelVertexBit | kChannelColorBit;
    const VertexChannelMap channels = VertexChannelMap::NaturalFor(layout);
    // Each chunk asks for the same layout and counts and differs in its red value alone, so a
    // changed pixel shows that its own vertices were drawn.
    auto drawChunk = [&](uint8_t red) {
        void* vertices = nullptr;
        void* indices = nullptr;
        EXPECT_TRUE(dynamic.ReserveChunk(layout, 4, 6, kDrawIndexedTriangles, &vertices, &indices));
        const std::vector<QuadVertex> quad = ScreenQuad(red, 200, 40);
        std::memcpy(vertices, quad.data(), 64);
        std::memcpy(indices, kTriangleIndices, sizeof(kTriangleIndices));
        dynamic.CommitChunk(4, 6);
        dynamic.RenderChunk(channels);
    };
    GLCallCounter counter;
    for (int i = 0; i < 3; ++i)
    {
        ClearScreen();
        counter.Reset();
        drawChunk(uint8_t(80 * i));
        // Two calls set up position and colour for the first chunk. Later chunks lie further along
        // the same buffer yet send no pointers, so their place has to reach GL through the index
        // values.
        EXPECT_EQ(i == 0 ? 2 : 0, counter.Calls("VertexAttribPointer")) << i;
        EXPECT_EQ(i == 0 ? 1 : 0, counter.Calls("UniformMatrix4fv")) << i;
        EXPECT_EQ((Pixel{uint8_t(80 * i), 200, 40, 255}), ReadPixel(32, 32)) << i;
        EXPECT_EQ((Pixel{uint8_t(80 * i), 200, 40, 255}), ReadPixel(1, 1)) << i;
    }

    // A new world matrix is sent: the quad shrinks to the middle half of the screen.
    const float half[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Device().SetWorldMatrix(half);
    ClearScreen();
    counter.Reset();
    drawChunk(255);
    EXPECT_EQ(1, counter.Calls("UniformMatrix4fv"));
    // The matrix and the arrays are tracked apart: a new matrix does not bring the pointers back.
    EXPECT_EQ(0, counter.Calls("VertexAttribPointer"));
    EXPECT_EQ((Pixel{255, 200, 40, 255}), ReadPixel(32, 32));
    // Half scale leaves clip coordinates of -0.5 to 0.5, pixels 16 to 47, so pixel 1 keeps the
    // clear colour.
    EXPECT_EQ((Pixel{0, 0, 0, 255}), ReadPixel(1, 1));

    // Once the device's state is reset behind it, the arrays are set up again.
    Device().InvalidateState();
    counter.Reset();
    drawChunk(255);
    EXPECT_EQ(2, counter.Calls("VertexAttribPointer"));
    EXPECT_EQ((Pixel{255, 200, 40, 255}), ReadPixel(32, 32));
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

// Without vertex array objects a mesh sets its arrays up on the default array, where its next
// draw finds them. A deleted buffer's name may come back for the next buffer made (drivers hand
// freed names out again), which the arrays no longer point at, GL having cleared them with the
// delete: so deleting the mesh forgets what the arrays held, and arrays set up with that name
// again are sent again rather than taken for what GL has.
TEST_F(GLES2VBOTest, ArraysIntoADeletedBufferAreSetUpAgain)
{
    gGraphicsCaps.hasVertexArrayObjects = false;
    MakeDevice();
    const VertexChannelMap channels = VertexChannelMap::NaturalFor(kChannelVertexBit | kChannelColorBit);
    const std::vector<QuadVertex> redQuad = ScreenQuad(255, 0, 0);
    GLES2VBO* red = MakeVBO();
    red->SetVertexData(DescFor(redQuad));
    red->SetIndexData(IndexBufferDesc{kTriangleIndices, 6, 1});
    GLCallCounter counter;
    for (int i = 0; i < 2; ++i)
    {
        ClearScreen();
        counter.Reset();
        red->DrawIndexRange(channels, 0, 6, kTopologyTriangles, 0, 4);
        EXPECT_EQ(i == 0 ? 2 : 0, counter.Calls("VertexAttribPointer")) << i;
        EXPECT_EQ((Pixel{255, 0, 0, 255}), ReadPixel(32, 32)) << i;
    }

    // The same arrays into a new buffer given the deleted one's name, as a driver may.
    const GLuint name = red->GetVertexBuffer(0);
    Device().DeleteVBO(red);
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, 64, redQuad.data(), GL_STATIC_DRAW);
    VertexChannelPointers pointers;
    std::memset(&pointers, 0, sizeof(pointers));
    // The old name is used even if glGenBuffers gave a different one, so SetupVertexAttributes
    // meets the deleted name whatever the driver does.
    pointers.buffer = name;
    for (int c : {int(kShaderChannelVertex), int(kShaderChannelColor)})
    {
        // Offsets into a buffer, passed as pointers as GL expects: 0 for position and 12 for
        // colour.
        pointers.address[c] = reinterpret_cast<const void*>(uintptr_t(c == kShaderChannelVertex ? 0 : 12));
        pointers.stride[c] = 16;
        // These values repeat the layout red was drawn with, so a remembered state that outlived
        // the delete would suppress the calls.
        pointers.components[c] = c == kShaderChannelVertex ? 3 : 4;
        pointers.type[c] = c == kShaderChannelVertex ? GL_FLOAT : GL_UNSIGNED_BYTE;
    }
    counter.Reset();
    SetupVertexAttributes(channels, pointers, 0);
    EXPECT_EQ(2, counter.Calls("VertexAttribPointer"));
    counter.Reset();
    // The second identical setup sends nothing, which shows that the first one was recorded under
    // this name.
    SetupVertexAttributes(channels, pointers, 0);
    EXPECT_EQ(0, counter.Calls("VertexAttribPointer"));
    // Forgetting a buffer's name is what its deletion does.
    ForgetVertexAttributeBuffer(name);
    counter.Reset();
    SetupVertexAttributes(channels, pointers, 0);
    EXPECT_EQ(2, counter.Calls("VertexAttribPointer"));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
    // The buffer was bound and deleted by raw GL calls, so the device's record of GL state is
    // dropped.
    Device().InvalidateState();
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}
