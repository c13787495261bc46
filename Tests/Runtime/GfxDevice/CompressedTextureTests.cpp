#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/EngineClassList.h"
#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageDecoders.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureClasses.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
const GLenum kGLFormats[3] = {0x9274, 0x9276, 0x9278};  // ETC2 RGB8, RGB8 punch-through A1, RGBA8 EAC

const char* const kVertex =
    "attribute vec2 position;\n"
    "varying vec2 uv;\n"
    "void main() { uv = position * 0.5 + 0.5; gl_Position = vec4(position, 0.0, 1.0); }\n";
const char* const kFragment =
    "precision mediump float;\n"
    "uniform sampler2D tex;\n"
    "varying vec2 uv;\n"
    "void main() { gl_FragColor = texture2D(tex, uv); }\n";

GLuint Compile(GLenum type, const char* source)
{
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// Draws a texture point-sampled over a size x size framebuffer and reads every texel back,
// framebuffer row y being texture row y.
std::vector<uint8_t> DrawAndRead(GLuint texture, int size)
{
    TestFramebuffer target(size, size);
    GLuint program = glCreateProgram();
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertex), fs = Compile(GL_FRAGMENT_SHADER, kFragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glBindAttribLocation(program, 0, "position");
    glLinkProgram(program);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "tex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    static const GLfloat quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
    glEnableVertexAttribArray(0);
    glDisable(GL_BLEND);
    glViewport(0, 0, size, size);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(0);
    std::vector<uint8_t> pixels(size_t(size) * size_t(size) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glUseProgram(0);
    glDeleteShader(vs);
    glDeleteShader(fs);
    glDeleteProgram(program);
    return pixels;
}

// Which way a colour block decodes: 0 individual, 1 differential, 2 T, 3 H, 4 planar.
int ColorBlockMode(const uint8_t* b, bool punchThrough)
{
    if (!punchThrough && !(b[3] & 2))
        return 0;
    for (int k = 0; k < 3; ++k)
    {
        const int c = b[k] >> 3, d = (b[k] & 7) >= 4 ? (b[k] & 7) - 8 : (b[k] & 7);
        if (c + d < 0 || c + d > 31)
            return 2 + k;
    }
    return 1;
}

class CompressedTextureTest : public GLES20DeviceTest
{
protected:
    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        static bool once = false;
        if (!once)
        {
            once = true;
            ExecuteRuntimeInitializations();
            RegisterTextureClasses();
            RegisterEngineClassList();
            Object::RunClassRegistration();
        }
        InstallTextureDecoders();
    }
    void TearDown() override
    {
        SetTextureImageDecoder(nullptr);
        GLES20DeviceTest::TearDown();
    }
};

// Random blocks, with enough of them that every mode of every format turns up, decode to the
// texels Mesa's own decoder gives the same blocks.
TEST_F(CompressedTextureTest, ETC2BlocksOfEveryModeDecodeAsMesaDoes)
{
    if (TestGLContextMajorVersion() < 3)
        GTEST_SKIP() << "ETC2 needs the ES 3 context";
    const int size = 128, blocks = (size / 4) * (size / 4);
    std::mt19937 random(1234);
    for (int f = 45; f <= 47; ++f)
    {
        SCOPED_TRACE(f);
        const size_t blockBytes = f == 47 ? 16 : 8;
        std::vector<uint8_t> data(size_t(blocks) * blockBytes);
        for (uint8_t& byte : data)
            byte = uint8_t(random());
        int modes[5] = {}, transparentBlocks = 0, alphaTables[16] = {};
        for (int i = 0; i < blocks; ++i)
        {
            const uint8_t* color = data.data() + size_t(i) * blockBytes + (f == 47 ? 8 : 0);
            ++modes[ColorBlockMode(color, f == 46)];
            transparentBlocks += f == 46 && !(color[3] & 2);
            if (f == 47)
                ++alphaTables[data[size_t(i) * 16 + 1] & 15];
        }
        for (int m = f == 46 ? 1 : 0; m < 5; ++m)
            EXPECT_GT(modes[m], 0) << "mode " << m;
        if (f == 46)
        {
            EXPECT_GT(transparentBlocks, 0);
        }
        for (int t = 0; f == 47 && t < 16; ++t)
            EXPECT_GT(alphaTables[t], 0) << "alpha table " << t;

        std::vector<uint8_t> ours(size_t(size) * size * 4, 0);
        ASSERT_TRUE(DecodeETC2Image(f, size, size, data.data(), data.size(), size, size, ours.data()));

        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, kGLFormats[f - 45], size, size, 0, GLsizei(data.size()), data.data());
        ASSERT_EQ(GLenum(GL_NO_ERROR), glGetError());
        const std::vector<uint8_t> mesa = DrawAndRead(texture, size);
        glDeleteTextures(1, &texture);
        int differing = 0;
        for (size_t i = 0; i < ours.size(); i += 4)
            if (std::memcmp(&ours[i], &mesa[i], 4) != 0 && differing++ < 5)
            {
                const size_t t = i / 4;
                ADD_FAILURE() << "texel (" << t % size << ", " << t / size << "): ours " << int(ours[i]) << ","
                              << int(ours[i + 1]) << "," << int(ours[i + 2]) << "," << int(ours[i + 3]) << " Mesa "
                              << int(mesa[i]) << "," << int(mesa[i + 1]) << "," << int(mesa[i + 2]) << ","
                              << int(mesa[i + 3]);
            }
        EXPECT_EQ(0, differing);
    }
    Device().InvalidateState();
}

// The image's texels are written, the destination's others kept; a short buffer is reported
// and leaves zeros; 45 is opaque whatever its colours.
TEST_F(CompressedTextureTest, ETC2WritesOnlyTheImageAndRefusesShortData)
{
    std::mt19937 random(7);
    uint8_t data[32];
    for (uint8_t& b : data)
        b = uint8_t(random());
    std::vector<uint8_t> dst(8 * 4 * 4, 0xAB);
    ASSERT_TRUE(DecodeETC2Image(45, 5, 3, data, 16, 8, 4, dst.data()));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const uint8_t* t = &dst[size_t(y * 8 + x) * 4];
            if (x < 5 && y < 3)
                EXPECT_EQ(255, t[3]) << x << "," << y;
            else
                EXPECT_EQ(0xAB, t[0] & t[1] & t[2] & t[3]) << x << "," << y;
        }

    ReportCapture reports;
    std::vector<uint8_t> shortDst(8 * 8 * 4, 0xAB);
    EXPECT_TRUE(DecodeETC2Image(47, 8, 8, data, 32, 8, 8, shortDst.data()));
    EXPECT_EQ(std::vector<uint8_t>(shortDst.size(), 0), shortDst);
    EXPECT_FALSE(DecodeETC2Image(34, 4, 4, data, 8, 4, 4, shortDst.data()));
}

// One 4 bpp PVRTC block: modulation word, then the colour word.
void PutBlock(std::vector<uint8_t>& data, uint32_t index, uint32_t modulation, uint16_t colorA, uint16_t colorB)
{
    const uint32_t color = uint32_t(colorA) | uint32_t(colorB) << 16;
    for (int i = 0; i < 4; ++i)
    {
        data[index * 8 + i] = uint8_t(modulation >> (8 * i));
        data[index * 8 + 4 + i] = uint8_t(color >> (8 * i));
    }
}

// An opaque colour A (5-5-4 bits, mode flag) and colour B (5-5-5).
uint16_t OpaqueA(int r, int g, int b4, bool modeFlag)
{
    return uint16_t(0x8000 | r << 10 | g << 5 | b4 << 1 | (modeFlag ? 1 : 0));
}
uint16_t OpaqueB(int r, int g, int b)
{
    return uint16_t(0x8000 | r << 10 | g << 5 | b);
}

// A 5-bit channel of one colour taken at full weight, widened as the decoder does.
int Widen5(int c)
{
    const int v = 16 * c;
    return (v >> 6) + (v >> 1);
}

// The texel at (x, y) of an RGBA32 image w texels wide.
std::vector<int> At(const std::vector<uint8_t>& image, int w, int x, int y)
{
    const uint8_t* t = &image[size_t(y * w + x) * 4];
    return {t[0], t[1], t[2], t[3]};
}

// Black A and white B in every block, so each texel is (255 x weight) >> 3 of its modulation.
TEST_F(CompressedTextureTest, PVRTCModulationWeightsOfBothRatesAndModes)
{
    const uint16_t black = OpaqueA(0, 0, 0, false), blackFlag = OpaqueA(0, 0, 0, true), white = OpaqueB(31, 31, 31);
    auto grey = [](int w) { return (255 * w) >> 3; };
    {
        // 4 bpp, 8 x 8 = 2 x 2 blocks: values 0..3 along each row give 0, 3, 5, 8 eighths.
        std::vector<uint8_t> data(32);
        for (uint32_t i = 0; i < 4; ++i)
            PutBlock(data, i, 0xE4E4E4E4u, black, white);
        std::vector<uint8_t> out(8 * 8 * 4);
        ASSERT_TRUE(DecodePVRTCImage(33, 8, 8, data.data(), data.size(), out.data()));
        const int weights[4] = {0, 3, 5, 8};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ((std::vector<int>{grey(weights[x % 4]), grey(weights[x % 4]), grey(weights[x % 4]), 255}),
                          At(out, 8, x, y))
                    << x << "," << y;
        // The mode flag: 0, 4, 4, 8, value 2 punching alpha through.
        for (uint32_t i = 0; i < 4; ++i)
            PutBlock(data, i, 0xE4E4E4E4u, blackFlag, white);
        ASSERT_TRUE(DecodePVRTCImage(32, 8, 8, data.data(), data.size(), out.data()));
        const int flagged[4] = {0, 4, 4, 8};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ((std::vector<int>{grey(flagged[x % 4]), grey(flagged[x % 4]), grey(flagged[x % 4]),
                                            x % 4 == 2 ? 0 : 255}),
                          At(out, 8, x, y))
                    << x << "," << y;
    }
    {
        // 2 bpp, 16 x 8 = 2 x 2 blocks. Direct: one bit per texel, 0 or 8 eighths.
        std::vector<uint8_t> data(32);
        for (uint32_t i = 0; i < 4; ++i)
            PutBlock(data, i, 0x0000FF0Fu, black, white);
        std::vector<uint8_t> out(16 * 8 * 4);
        ASSERT_TRUE(DecodePVRTCImage(31, 16, 8, data.data(), data.size(), out.data()));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const int bit = (y % 4) * 8 + x % 8;
                EXPECT_EQ(grey(((0x0000FF0Fu >> bit) & 1) ? 8 : 0), At(out, 16, x, y)[0]) << x << "," << y;
            }
        // Interpolated, both neighbour pairs (bit 0 clear): the chessboard texels hold 2-bit
        // values, here all 3 (8 eighths) except the first (bits 0-1: bit 0 copies bit 1 = 0);
        // each other texel averages its four neighbours, (a + b + c + d + 2) / 4.
        for (uint32_t i = 0; i < 4; ++i)
            PutBlock(data, i, 0xFFFFFFFCu, blackFlag, white);
        ASSERT_TRUE(DecodePVRTCImage(30, 16, 8, data.data(), data.size(), out.data()));
        // In every block texel (0, 0) is 0 and the other stored texels 8; texel (1, 0) has
        // neighbours (0, 0) = 0, (2, 0) = 8, (1, 3) of the block above = 8 and (1, 1) = 8.
        EXPECT_EQ(grey(8), At(out, 16, 2, 0)[0]);
        EXPECT_EQ(grey(0), At(out, 16, 0, 0)[0]);
        EXPECT_EQ(grey((0 + 8 + 8 + 8 + 2) / 4), At(out, 16, 1, 0)[0]);
        EXPECT_EQ(grey(8), At(out, 16, 3, 0)[0]);
        // Bit 0 set, bit 20 clear: left and right only; texel (1, 0) averages 0 and 8.
        for (uint32_t i = 0; i < 4; ++i)
            PutBlock(data, i, 0xFFEFFFFDu & ~0x2u, blackFlag, white);
        ASSERT_TRUE(DecodePVRTCImage(30, 16, 8, data.data(), data.size(), out.data()));
        EXPECT_EQ(grey((0 + 8 + 1) / 2), At(out, 16, 1, 0)[0]);
        // Bit 20 set as well: above and below only; texel (0, 1) averages (0, 0) = 0 and (0, 2).
        for (uint32_t i = 0; i < 4; ++i)
            PutBlock(data, i, 0xFFFFFFFDu & ~0x2u, blackFlag, white);
        ASSERT_TRUE(DecodePVRTCImage(30, 16, 8, data.data(), data.size(), out.data()));
        EXPECT_EQ(grey((0 + 8 + 1) / 2), At(out, 16, 0, 1)[0]);
        EXPECT_EQ(grey(8), At(out, 16, 1, 0)[0]);
    }
}

// At each block's centre a texel takes that block's own colour, which finds the blocks through
// the twiddled order on square and wide grids; colours are bilinear between the centres.
TEST_F(CompressedTextureTest, PVRTCBlocksAreTwiddledAndColoursUpscaled)
{
    struct Case
    {
        int width, height;
        std::vector<std::pair<int, int>> blocks;  // block (x, y) for twiddled index i
    };
    const Case cases[] = {
        {8, 8, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {16, 8, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}}},
        {8, 16, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        std::vector<uint8_t> data(c.blocks.size() * 8);
        for (uint32_t i = 0; i < c.blocks.size(); ++i)
            PutBlock(data, i, 0, OpaqueA(int(i) * 4, 31 - int(i) * 4, 15, false), OpaqueB(31, 31, 31));
        std::vector<uint8_t> out(size_t(c.width * c.height) * 4);
        ASSERT_TRUE(DecodePVRTCImage(32, c.width, c.height, data.data(), data.size(), out.data()));
        for (uint32_t i = 0; i < c.blocks.size(); ++i)
        {
            const int x = c.blocks[i].first * 4 + 2, y = c.blocks[i].second * 4 + 2;
            EXPECT_EQ((std::vector<int>{Widen5(int(i) * 4), Widen5(31 - int(i) * 4), Widen5(31), 255}),
                      At(out, c.width, x, y))
                << "block " << i;
        }
        // Half way between block 0 (red 0) and block (1, 0), twiddled index 2 (red 8) on every
        // grid here: weights 8 and 8 of 16.
        const int v = 8 * 0 + 8 * 8;
        EXPECT_EQ((v >> 6) + (v >> 1), At(out, c.width, 4, 2)[0]);
    }
    // Translucent colours: 3 bits of alpha, widened from 4 bits; 1 x 1 writes one texel only.
    std::vector<uint8_t> data(32);
    for (uint32_t i = 0; i < 4; ++i)
        PutBlock(data, i, 0, uint16_t(3 << 12 | 0xF << 8), uint16_t(3 << 12 | 0xF << 8));
    uint8_t one[8];
    std::memset(one, 0xCD, sizeof one);
    ASSERT_TRUE(DecodePVRTCImage(33, 1, 1, data.data(), data.size(), one));
    EXPECT_EQ((16 * 6 >> 4) + 16 * 6, one[3]);
    EXPECT_EQ(Widen5(31), one[0]);
    EXPECT_EQ(0xCD, one[4]);
}

TEST_F(CompressedTextureTest, PVRTCRefusesNonPowerOfTwoSidesAndShortData)
{
    std::vector<uint8_t> data(64, 0x55);
    for (const auto& size : {std::pair<int, int>{12, 8}, std::pair<int, int>{8, 6}})
    {
        ReportCapture reports;
        std::vector<uint8_t> out(size_t(size.first * size.second) * 4, 0xAB);
        EXPECT_TRUE(DecodePVRTCImage(33, size.first, size.second, data.data(), data.size(), out.data()));
        EXPECT_EQ(std::vector<uint8_t>(out.size(), 0), out);
    }
    std::vector<uint8_t> out(16 * 16 * 4, 0xAB);
    EXPECT_TRUE(DecodePVRTCImage(33, 16, 16, data.data(), 64, out.data()));
    EXPECT_EQ(std::vector<uint8_t>(out.size(), 0), out);
    EXPECT_EQ(32u, PVRTCLevelBytes(33, 8, 8));
    EXPECT_EQ(32u, PVRTCLevelBytes(31, 16, 8));
    EXPECT_EQ(32u, PVRTCLevelBytes(31, 1, 1));
}

// Through a real texture and the device: a PVRTC texture is decoded for upload with the warning
// and draws its colour; its pixel read decodes the same way, a narrow mip level included.
TEST_F(CompressedTextureTest, PVRTCAndETC2TexturesUploadDecodedAndReadBack)
{
    Texture2D* t = static_cast<Texture2D*>(Object::CreateObjectOfClass(ClassID_Texture2D, 0, kMemTexture, kCreateObjectDefault));
    t->Reset();
    ASSERT_TRUE(t->InitTexture(8, 8, 33, Texture2D::kMipmapMask));
    uint8_t* raw = t->GetRawImageData();
    // Level 0 (32 bytes), 1 (4 x 4: 32), 2 (2 x 2: 32), 3 (1 x 1: 32): all red, opaque.
    std::vector<uint8_t> level(32);
    for (uint32_t i = 0; i < 4; ++i)
        PutBlock(level, i, 0, OpaqueA(31, 0, 0, false), OpaqueB(31, 0, 0));
    for (int l = 0; l < 4; ++l)
        std::memcpy(raw + 32 * l, level.data(), 32);
    t->GetSettings().m_FilterMode = 0;
    ConsoleCapture console;
    t->Apply(false, false);
    EXPECT_TRUE(console.Contains("WARNING: PVRTC texture format is not supported, decompressing texture\n"));
    const std::vector<uint8_t> drawn = DrawAndRead(GfxDevice::GetNativeTexture(t->GetTextureID()), 8);
    EXPECT_EQ((std::vector<int>{255, 0, 0, 255}), At(drawn, 8, 3, 3));
    std::vector<ColorRGBA32> texels(4);
    ASSERT_TRUE(t->GetPixels32(2, texels.data()));
    for (const ColorRGBA32& c : texels)
        EXPECT_EQ((std::vector<int>{255, 0, 0, 255}), (std::vector<int>{c.r, c.g, c.b, c.a}));
    Object::DestroyObject(t);

    // ETC2 colour: a differential block of one colour (no modifier: table 0, value 0 is +2).
    Texture2D* e = static_cast<Texture2D*>(Object::CreateObjectOfClass(ClassID_Texture2D, 0, kMemTexture, kCreateObjectDefault));
    e->Reset();
    ASSERT_TRUE(e->InitTexture(4, 4, 45, 0));
    const uint8_t block[8] = {0x80, 0x40, 0x00, 0x02, 0, 0, 0, 0};
    std::memcpy(e->GetRawImageData(), block, 8);
    e->GetSettings().m_FilterMode = 0;
    e->Apply(false, false);
    const std::vector<uint8_t> etc = DrawAndRead(GfxDevice::GetNativeTexture(e->GetTextureID()), 4);
    EXPECT_EQ((std::vector<int>{132 + 2, 66 + 2, 2, 255}), At(etc, 4, 1, 1));
    ColorRGBA32 readBack[16];
    ASSERT_TRUE(e->GetPixels32(0, readBack));
    EXPECT_EQ(134, readBack[5].r);
    EXPECT_EQ(255, readBack[5].a);
    Object::DestroyObject(e);
    Device().InvalidateState();
}
}  // namespace
