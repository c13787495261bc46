/*
 * Draws through the GLES 1.1 device on a live context and checks meshes, dynamic chunks, texture
 * uploads and render targets by pixels read back, frame statistics and GL queries. The fixture
 * first puts the device into a plain state with identity matrices and a black screen, so tests
 * give positions straight in clip space. To see which texture levels reach GL, a scoped recorder
 * swaps two entries of the global table gGL11 and logs into a global list. Several tests overwrite
 * gGraphicsCaps to choose a code path, and rely on the base fixture's TearDown to put it back.
 */
#include <gtest/gtest.h>

#include <EGL/egl.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengles11/DynamicVBOGLES11.h"
#include "Runtime/GfxDevice/opengles11/GLES11Functions.h"
#include "Runtime/GfxDevice/opengles11/RenderSurfaceGLES11.h"
#include "Runtime/GfxDevice/opengles11/VBOGLES11.h"
#include "Runtime/Graphics/Image.h"
#include "Tests/Runtime/GfxDevice/GLES11/GLES11TestSupport.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
const float kIdentityMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Records the level, size and pixel source of every glTexImage2D and glCompressedTexImage2D.
struct TexImageCall
{
    int level, width, height;
    bool compressed;
};
std::vector<TexImageCall> gTexImageCalls;
// The hooks below forward through this copy of the table. Calling gGL11 there would lead back into
// the hook itself without end.
GLES11Functions gSaved;

void GL_APIENTRY RecordTexImage(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border,
                                GLenum format, GLenum type, const void* pixels)
{
    gTexImageCalls.push_back({level, w, h, false});
    gSaved.TexImage2D(target, level, internal, w, h, border, format, type, pixels);
}

void GL_APIENTRY RecordCompressed(GLenum target, GLint level, GLenum internal, GLsizei w, GLsizei h, GLint border,
                                  GLsizei size, const void* data)
{
    gTexImageCalls.push_back({level, w, h, true});
    gSaved.CompressedTexImage2D(target, level, internal, w, h, border, size, data);
}

// Hooks both upload entries for the length of a scope. Only one may live at a time: a second would
// save the hooked table into gSaved, and the hooks would then call themselves. The list is cleared
// on construction only, so it can still be read after the scope ends.
struct TexImageRecorder
{
    TexImageRecorder()
    {
        gSaved = gGL11;
        gTexImageCalls.clear();
        gGL11.TexImage2D = &RecordTexImage;
        gGL11.CompressedTexImage2D = &RecordCompressed;
    }
    // Restores the whole table, so any other entry changed during the scope is undone as well.
    ~TexImageRecorder() { gGL11 = gSaved; }
};

class BuffersGLES11Test : public GLES11DeviceTest
{
protected:
    void SetUp() override
    {
        // The base creates the device that the calls below configure, so it has to run first.
        GLES11DeviceTest::SetUp();
        Device().SetViewport(0, 0, 64, 64);
        // With projection and view both identity, x and y from -1 to 1 span the 64x64 viewport: x
        // = -1 is the left edge, and x = 0 falls at pixel 32.
        Device().SetProjectionMatrix(kIdentityMatrix);
        Device().SetViewMatrix(kIdentityMatrix);
        GfxDepthState noDepth;
        // Only colour is cleared at the end of this method, so no draw may depend on what the
        // depth buffer holds.
        noDepth.depthFunc = kFuncDisabled;
        Device().SetDepthState(Device().CreateDepthState(noDepth));
        Device().SetBlendState(Device().CreateBlendState(GfxBlendState()), 0.0f);
        GfxRasterState noCull;
        // Without culling, the winding of the quads and of converted index lists does not decide
        // whether they show.
        noCull.cullMode = kCullOff;
        Device().SetRasterState(Device().CreateRasterState(noCull));
        Device().SetTextureCombiners(0, nullptr, nullptr);
        const float black[4] = {0, 0, 0, 1};
        Device().Clear(kGfxClearColor, black, 1.0f, 0);
    }

    // A full-screen quad of position and colour, as four vertices of one stream.
    struct Vertex
    {
        // Three floats take bytes 0 to 11 and the colour bytes 12 to 15. QuadVertices repeats this
        // layout as plain numbers, offset 12 and stride 16, so both must change together.
        float x, y, z;
        uint8_t rgba[4];
    };
    // Fills the caller's vector and returns a descriptor that points into it. The vector must
    // therefore outlive the use of the descriptor and must not be resized in between.
    VertexBufferDesc QuadVertices(std::vector<Vertex>& v, uint8_t r, uint8_t g, uint8_t b, uint8_t usage = 0)
    {
        v = {{-1, -1, 0, {r, g, b, 255}}, {1, -1, 0, {r, g, b, 255}}, {1, 1, 0, {r, g, b, 255}}, {-1, 1, 0, {r, g, b, 255}}};
        VertexBufferDesc desc;
        // Only two channels and one stream are filled in below; the rest must read as zero and not
        // as stack garbage.
        std::memset(&desc, 0, sizeof(desc));
        desc.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        desc.channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 4};
        desc.streams[0] = {kChannelVertexBit | kChannelColorBit, 0, 16, 0, 0};
        desc.data = v.data();
        // 4 vertices of 16 bytes give 64, the upload size that the static mesh test expects.
        desc.dataSize = uint32_t(v.size() * sizeof(Vertex));
        desc.vertexCount = uint32_t(v.size());
        (void)usage;
        return desc;
    }
};

TEST_F(BuffersGLES11Test, StaticMeshUsesOneBufferAndTheCallersIndices)
{
    std::vector<Vertex> vertices;
    VBO* vbo = Device().CreateVBO();
    GLESVBO& es = static_cast<GLESVBO&>(*vbo);
    // Resetting just before the upload makes the counts below cover this one mesh and nothing from
    // SetUp.
    Device().ResetFrameStats();
    vbo->SetVertexData(QuadVertices(vertices, 0, 255, 0));
    EXPECT_NE(es.GetVertexBuffer(), 0u);
    EXPECT_EQ(Device().GetFrameStats().vertexBufferUploads, 1);
    EXPECT_EQ(Device().GetFrameStats().vertexBufferUploadBytes, 64);
    EXPECT_TRUE(vbo->DrawsFromClientIndices());
    EXPECT_FALSE(vbo->DrawsFromClientVertices());

    // Indices are expected to be drawn from client memory, so this array stays in scope until the
    // draw has run.
    const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    vbo->SetIndexData({triangles, 6, 1});
    const VertexChannelMap channels = VertexChannelMap::NaturalFor(kChannelVertexBit | kChannelColorBit);
    vbo->DrawIndexRange(channels, 0, 6, kTopologyTriangles, 0, 4);
    Pixel p = ReadPixel(32, 32);
    EXPECT_EQ(p, (Pixel{0, 255, 0, 255})) << ToString(p);
    EXPECT_EQ(es.GetCachedVAOCount(), 0u) << "no vertex array objects where the context's refuse their calls";

    // Quads convert through a temporary triangle list.
    const float black[4] = {0, 0, 0, 1};
    // The first draw left the screen green. Clearing it to black means that the green read below
    // can only come from the quad draw.
    Device().Clear(kGfxClearColor, black, 1.0f, 0);
    const uint16_t quad[4] = {0, 1, 2, 3};
    vbo->SetIndexData({quad, 4, 4});
    Device().ResetFrameStats();
    vbo->DrawIndexRange(channels, 0, 4, kTopologyQuads, 0, 4);
    p = ReadPixel(32, 32);
    EXPECT_EQ(p, (Pixel{0, 255, 0, 255})) << ToString(p);
    // Four quad indices make one quad, which is counted as the two triangles it was converted to.
    EXPECT_EQ(Device().GetFrameStats().triangles, 2);
    Device().DeleteVBO(vbo);
}

// Runs the same dynamic mesh with the Adreno flag off and on. A vertex buffer object is expected
// only with the flag on; without it GetVertexBuffer stays 0, yet the quad must still appear, drawn
// from memory.
TEST_F(BuffersGLES11Test, DynamicStreamDrawsTheCpuCopyOffAdreno)
{
    struct Case
    {
        bool adreno;
        bool buffer;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases)
    {
        // Set before the VBO is created and filled, so that the choice of storage sees this pass's
        // value.
        gGraphicsCaps.es1IsAdreno = c.adreno;
        std::vector<Vertex> vertices;
        VBO* vbo = Device().CreateVBO();
        vbo->SetStreamUsage(0, kStreamUsageDynamic);
        vbo->SetVertexData(QuadVertices(vertices, 255, 0, 0));
        EXPECT_EQ(static_cast<GLESVBO*>(vbo)->GetVertexBuffer() != 0, c.buffer) << c.adreno;
        EXPECT_FALSE(vbo->NeedsVertexReupload());
        const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
        vbo->SetIndexData({triangles, 6, 1});
        vbo->DrawIndexRange(VertexChannelMap::NaturalFor(kChannelVertexBit | kChannelColorBit), 0, 6,
                            kTopologyTriangles, 0, 4);
        EXPECT_EQ(ReadPixel(10, 10), (Pixel{255, 0, 0, 255}));
        Device().DeleteVBO(vbo);
    }
}

// Takes the shared dynamic VBO through reserve, fill, commit and render. Each reservation that
// succeeds is closed by a commit before the next one, with zero counts when nothing is to be
// drawn; the two that fail are followed directly by another reservation.
TEST_F(BuffersGLES11Test, DynamicChunksReserveAndDrawByMode)
{
    DynamicGLESVBO& dynamic = static_cast<DynamicGLESVBO&>(Device().GetDynamicVBO());
    // Stride 20 (position and colour... here position and two texture coordinates): an odd
    // multiple of 4 gains 4 bytes.
    void* vertices = nullptr;
    void* indices = nullptr;
    const uint32_t mask = kChannelVertexBit | kChannelColorBit | kChannelTexCoord0Bit;
    // The strides add up from 12 bytes of position, 4 of colour and 8 of texture coordinates: 12 +
    // 4 + 8 = 24, and 12 + 8 = 20 without colour.
    ASSERT_EQ(DefaultStrideForChannels(mask), 24u);
    const uint32_t twenty = kChannelVertexBit | kChannelTexCoord0Bit;
    ASSERT_EQ(DefaultStrideForChannels(twenty), 20u);
    // The odd vertex count matters: 20 x 1639 is 4 x 8195, an odd multiple of 4, whereas an even
    // count would already be a multiple of 8 and show no padding.
    ASSERT_TRUE(dynamic.ReserveChunk(twenty, 1639, 0, kDrawTriangleStrip, &vertices, &indices));
    EXPECT_EQ(dynamic.GetVertexCapacity(), 32784u) << "20 x 1639 = 32780 is reserved as 32784";
    dynamic.CommitChunk(0, 0);

    // Mode 2 with 8 vertices draws 12 indices of the quad list and charges 4 primitives.
    ASSERT_TRUE(dynamic.ReserveChunk(kChannelVertexBit | kChannelColorBit, 8, 0, kDrawQuads, &vertices, &indices));
    // Written straight into the reserved memory, so its 16 bytes must match the default layout for
    // position and colour.
    struct V
    {
        float x, y, z;
        uint8_t c[4];
    };
    V* v = static_cast<V*>(vertices);
    // The x range of each quad: the first covers the left half of the screen, the second the
    // right. Pixel 16 of 64 thus lies in the first and pixel 48 in the second, and their different
    // shades show that both quads were drawn from the right vertices.
    const float xs[2][2] = {{-1, 0}, {0, 1}};
    for (int q = 0; q < 2; ++q)
    {
        const uint8_t shade = q == 0 ? 255 : 128;
        v[q * 4 + 0] = {xs[q][0], -1, 0, {shade, 0, 0, 255}};
        v[q * 4 + 1] = {xs[q][1], -1, 0, {shade, 0, 0, 255}};
        v[q * 4 + 2] = {xs[q][1], 1, 0, {shade, 0, 0, 255}};
        v[q * 4 + 3] = {xs[q][0], 1, 0, {shade, 0, 0, 255}};
    }
    dynamic.CommitChunk(8, 0);
    Device().ResetFrameStats();
    dynamic.RenderChunk(VertexChannelMap::NaturalFor(kChannelVertexBit | kChannelColorBit));
    EXPECT_EQ(Device().GetFrameStats().triangles, 4);
    EXPECT_EQ(ReadPixel(16, 32), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(ReadPixel(48, 32), (Pixel{128, 0, 0, 255}));
    // Quad q uses 4q + {1, 2, 0, 2, 3, 0}, so the second quad starts at 5, 6, 4. Both triangles of
    // a quad end on its first vertex.
    const uint16_t expected[12] = {1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4};
    EXPECT_EQ(std::memcmp(dynamic.GetQuadIndices(), expected, sizeof(expected)), 0);

    // Nothing is drawn for an empty commit or for an indexed chunk without indices.
    ASSERT_TRUE(dynamic.ReserveChunk(kChannelVertexBit, 3, 3, kDrawIndexedTriangles, &vertices, &indices));
    // Room for 3 indices was reserved but 0 are committed. It is the committed count that decides
    // whether RenderChunk draws.
    dynamic.CommitChunk(3, 0);
    Device().ResetFrameStats();
    dynamic.RenderChunk(VertexChannelMap::NaturalFor(kChannelVertexBit));
    EXPECT_EQ(Device().GetFrameStats().drawCalls, 0);

    // A failed growth, of vertices or of indices, fails the reservation.
    DynamicGLESVBO::FailNextAllocationForTests(true, false);
    EXPECT_FALSE(dynamic.ReserveChunk(kChannelVertexBit, 100000, 0, kDrawTriangleStrip, &vertices, &indices));
    DynamicGLESVBO::FailNextAllocationForTests(false, true);
    EXPECT_FALSE(dynamic.ReserveChunk(kChannelVertexBit, 3, 100000, kDrawIndexedTriangles, &vertices, &indices));
    // Clears both flags, so the same index request that just failed now has to succeed.
    DynamicGLESVBO::FailNextAllocationForTests(false, false);
    EXPECT_TRUE(dynamic.ReserveChunk(kChannelVertexBit, 3, 100000, kDrawIndexedTriangles, &vertices, &indices));
    // Capacity is in bytes: 100000 indices of 2 bytes each.
    EXPECT_EQ(dynamic.GetIndexCapacity(), 200000u);
    dynamic.CommitChunk(0, 0);
}

TEST_F(BuffersGLES11Test, OversizedAndCappedLevelsAreLeftOut)
{
    // Levels that are kept are numbered from 0 again. A 1024 texture has 11 levels; a limit of 512
    // drops the largest, leaving 10 uploads that start at width 512. Skipping two starts at 1024
    // >> 2 = 256 and leaves 9. A 4x4 texture has only the sizes 4, 2 and 1, so two of the 5 levels
    // asked for are not uploaded.
    struct Case
    {
        const char* name;
        int maxSize, size, mips, skip;
        std::vector<int> levels;  // GL level of each upload
        int firstWidth;
    } cases[] = {
        {"1024 on a 512 limit", 512, 1024, 11, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 512},
        {"two skipped levels", 16384, 1024, 11, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 256},
        {"more levels than the limit allows", 4, 4, 5, 0, {0, 1, 2}, 4},
    };
    for (const Case& c : cases)
    {
        gGraphicsCaps.maxTextureSize = c.maxSize;
        // Twice the base level is room enough for all mips, since a full chain adds only about a
        // third. Even the 4x4 case with 5 levels needs 16 + 4 + 1 + 1 + 1 = 23 pixels out of 32.
        std::vector<uint8_t> pixels(size_t(c.size) * size_t(c.size) * 4 * 2, 255);
        const int id = GfxDevice::CreateTextureID();
        {
            TexImageRecorder recorder;
            Device().UploadTexture2D(id, kTexDim2D, pixels.data(), c.size, c.size, kTexFormatRGBA32, c.mips, c.skip, 0);
            std::vector<int> levels;
            for (const TexImageCall& call : gTexImageCalls)
                levels.push_back(call.level);
            EXPECT_EQ(levels, c.levels) << c.name;
            // Stops the test here if nothing was uploaded, because the next line reads the first
            // element.
            ASSERT_FALSE(gTexImageCalls.empty());
            EXPECT_EQ(gTexImageCalls[0].width, c.firstWidth) << c.name;
        }
        Device().DeleteTexture(id);
    }
}

TEST_F(BuffersGLES11Test, DXT5WithoutTheExtensionDecodesKeepingRGBA)
{
    InstallTextureDecoders();
    // One 4x4 block: alpha 128 everywhere, colour pure red (5:6:5 0xF800) everywhere.
    const uint8_t block[16] = {128, 128, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    ConsoleCapture console;
    const int id = GfxDevice::CreateTextureID();
    {
        TexImageRecorder recorder;
        Device().UploadTexture2D(id, kTexDim2D, block, 4, 4, 12, 1, 0, 0);
        ASSERT_EQ(gTexImageCalls.size(), 1u);
        // An upload through glTexImage2D shows that the block was decoded on the CPU before it
        // reached GL.
        EXPECT_FALSE(gTexImageCalls[0].compressed);
    }
    EXPECT_TRUE(console.Contains("WARNING: DXT texture format is not supported, decompressing texture"));
    EXPECT_TRUE(console.Contains("swapping DXT channels"));
    Device().SetTextureParams(id, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false, 0.0f);
    Device().SetTexture(kShaderFragment, 0, 0, id, kTexDim2D, 0.0f);
    // GL_REPLACE outputs the texel with its own alpha and ignores the vertex colour, so the pixel
    // read back is the decoded one.
    gGL11.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    Device().ImmediateBegin(kPrimitiveQuads);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners)
    {
        // Maps a corner from -1..1 to texture range 0..1: -1 gives 0 and 1 gives 1.
        Device().ImmediateTexCoordAll(c[0] * 0.5f + 0.5f, c[1] * 0.5f + 0.5f, 0);
        Device().ImmediateVertex(c[0], c[1], 0);
    }
    Device().ImmediateEnd();
    const Pixel p = ReadPixel(32, 32);
    EXPECT_NEAR(p.r, 255, 2) << ToString(p);
    EXPECT_NEAR(p.g, 0, 2) << ToString(p);
    EXPECT_NEAR(p.b, 0, 2) << ToString(p);
    EXPECT_NEAR(p.a, 128, 2) << "alpha stays alpha: " << ToString(p);
    Device().DeleteTexture(id);
    // The decoder is global, so it is removed here and not left in place for later tests.
    SetTextureImageDecoder(nullptr);
}

// Renders into a texture, returns to the screen and samples that texture, with counters and GL
// queries checking each switch.
TEST_F(BuffersGLES11Test, RenderTargetsSwitchOnChangeOnly)
{
    const int texture = GfxDevice::CreateTextureID();
    RenderSurfaceHandle color = Device().CreateRenderColorSurface(texture, 64, 64, 1, kTexDim2D, kRTFormatARGB32, 0);
    RenderSurfaceHandle depth = Device().CreateRenderDepthSurface(0, 64, 64, 1, kDepthFormat24, 0);
    ASSERT_NE(color, nullptr);
    ASSERT_NE(depth, nullptr);
    EXPECT_NE(depth->renderBuffer, 0u);
    Device().ResetFrameStats();
    Device().SetRenderTargets(1, &color, depth, 0, 0);
    Device().SetRenderTargets(1, &color, depth, 0, 0);
    EXPECT_EQ(Device().GetFrameStats().renderTargetChanges, 1) << "the same surfaces again change nothing";
    EXPECT_EQ(Device().GetActiveRenderColorSurface(0), color);
    GLint status = gGL11.CheckFramebufferStatusOES(GL_FRAMEBUFFER_OES);
    EXPECT_EQ(status, GL_FRAMEBUFFER_COMPLETE_OES);

    // Draw green into the texture, go back to the screen and sample it there.
    const float green[4] = {0, 1, 0, 1}, black[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
    Device().Clear(kGfxClearColor | kGfxClearDepth, green, 1.0f, 0);
    RenderSurfaceHandle none = nullptr;
    // A null colour surface selects the screen, which in these tests is the fixture's framebuffer
    // object and not framebuffer 0.
    Device().SetRenderTargets(1, &none, nullptr, 0, -1);
    GLint bound = -1;
    gGL11.GetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    EXPECT_EQ(GLuint(bound), m_Screen->framebuffer);
    // Black on the screen means that green can only arrive through the texture.
    Device().Clear(kGfxClearColor, black, 1.0f, 0);
    Device().SetColor(white);
    Device().SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false, 0.0f);
    Device().SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, 0.0f);
    // Texel times the white set above leaves the texel unchanged.
    gGL11.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    Device().ImmediateBegin(kPrimitiveQuads);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners)
    {
        Device().ImmediateTexCoordAll(c[0] * 0.5f + 0.5f, c[1] * 0.5f + 0.5f, 0);
        Device().ImmediateVertex(c[0], c[1], 0);
    }
    Device().ImmediateEnd();
    EXPECT_EQ(ReadPixel(32, 32), (Pixel{0, 255, 0, 255}));

    Device().DestroyRenderSurface(color);
    Device().DestroyRenderSurface(depth);
}

TEST_F(BuffersGLES11Test, DepthAndRenderbufferTargetsFollowTheRules)
{
    // A 24-bit request without "GL_OES_depth24" gets 16 bits.
    gGraphicsCaps.es1HasDepth24 = false;
    RenderSurfaceHandle depth = Device().CreateRenderDepthSurface(0, 8, 8, 1, kDepthFormat24, 0);
    ASSERT_NE(depth, nullptr);
    // The parameter query below reads the renderbuffer that is bound, so the depth surface's own
    // is bound first.
    gGL11.BindRenderbufferOES(GL_RENDERBUFFER_OES, depth->renderBuffer);
    GLint bits = 0;
    gGL11.GetIntegerv(GL_DEPTH_BITS, &bits);
    PFNGLGETRENDERBUFFERPARAMETERIVOESPROC getParameter = reinterpret_cast<PFNGLGETRENDERBUFFERPARAMETERIVOESPROC>(
        eglGetProcAddress("glGetRenderbufferParameterivOES"));
    GLint size = 0;
    getParameter(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_DEPTH_SIZE_OES, &size);
    EXPECT_EQ(size, 16);

    // A colour surface over a renderbuffer (as the shell's) is attached, and detached as one.
    GLuint colorBuffer = 0;
    gGL11.GenRenderbuffersOES(1, &colorBuffer);
    gGL11.BindRenderbufferOES(GL_RENDERBUFFER_OES, colorBuffer);
    gGL11.RenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_RGBA8_OES, 8, 8);
    RenderSurfaceHandle color = CreateShellColorSurfaceGLES11(nullptr, 0, colorBuffer, 8, 8, true);
    Device().SetRenderTargets(1, &color, depth, 0, 0);
    GLint type = 0;
    gGL11.GetFramebufferAttachmentParameterivOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES,
                                                 GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_OES, &type);
    EXPECT_EQ(type, GL_RENDERBUFFER_OES);
    // The name is kept because the framebuffer is bound by hand below: attachment queries only see
    // the bound one, and by then the device has gone back to the screen.
    const GLuint framebuffer = Device().GetRenderTextureFramebuffer();
    RenderSurfaceHandle none = nullptr;
    Device().SetRenderTargets(1, &none, nullptr, 0, -1);
    gGL11.BindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
    // Starting from -1 keeps a query that writes nothing from passing as the expected 0.
    type = -1;
    gGL11.GetFramebufferAttachmentParameterivOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES,
                                                 GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_OES, &type);
    EXPECT_EQ(type, 0) << "detached";
    // The binding above bypassed the device, so the screen's framebuffer is put back before the
    // device is used again.
    gGL11.BindFramebufferOES(GL_FRAMEBUFFER_OES, m_Screen->framebuffer);
    DestroyShellSurfaceGLES11(color);
    // The test generated this renderbuffer and deletes it itself, after the surface that wraps it
    // is gone.
    gGL11.DeleteRenderbuffersOES(1, &colorBuffer);
    Device().DestroyRenderSurface(depth);
}
}  // namespace
