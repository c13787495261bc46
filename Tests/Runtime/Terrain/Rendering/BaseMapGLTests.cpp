// The base map as the device holds it: computed, uploaded, and drawn over a quad in the test
// context (run in the ES 3.2 and in a true ES 2.0 context).
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <vector>
#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Tests/Support/EngineClassModel.h"

namespace
{
    // Maps clip space to texture space, -1 to 0 and 1 to 1, so a full-screen quad shows the
    // texture exactly once.
    const char* const kVertex =
        "attribute vec2 position;\n"
        "varying vec2 uv;\n"
        "void main() { uv = position * 0.5 + 0.5; gl_Position = vec4(position, 0.0, 1.0); }\n";
    // Alpha is forced to 1; the comparison in the test reads the three colour channels alone.
    const char* const kFragment =
        "precision mediump float;\n"
        "uniform sampler2D tex;\n"
        "varying vec2 uv;\n"
        "void main() { gl_FragColor = vec4(texture2D(tex, uv).rgb, 1.0); }\n";

    // Returns the shader without asking for its compile status; a source that does not compile
    // shows up at the link check in the test.
    GLuint Compile(GLenum type, const char* source)
    {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    }

    class BaseMapGLTest : public GLES20DeviceTest
    {
    protected:
        void SetUp() override
        {
            GLES20DeviceTest::SetUp();
            // Static, so the class model is started by the first test of the process that gets
            // here and not again for later ones.
            static bool started = false;
            if (!started)
            {
                started = true;
                StartEngineClassModel([] {}, [] { Object::RunClassInitializers(); });
            }
        }
        // Creates, resets and records an object. What is made here is destroyed by TearDown, so a
        // test does not delete it itself.
        template<class T>
        T* Make()
        {
            T* o = static_cast<T*>(Object::CreateObjectOfClass(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
            o->Reset();
            made.push_back(o);
            return o;
        }
        Texture2D* MakeTexture(int side, const std::vector<ColorRGBA32>& texels)
        {
            Texture2D* t = Make<Texture2D>();
            t->InitTexture(side, side, kTexFormatRGBA32, 0, 1);
            // Copies four bytes per entry of texels, which must hold no more than side * side
            // entries.
            std::memcpy(t->GetRawImageData(), texels.data(), texels.size() * 4);
            return t;
        }
        void TearDown() override
        {
            // Destroys in reverse order of creation, so the terrain, made first, goes after the
            // textures it refers to.
            for (auto it = made.rbegin(); it != made.rend(); ++it)
                Object::DestroyObject(*it);
            made.clear();
            // The test drives GL directly, so the device is told to forget its state before the
            // base fixture goes on.
            Device().InvalidateState();
            GLES20DeviceTest::TearDown();
        }
        std::vector<Object*> made;
    };
}

TEST_F(BaseMapGLTest, UploadedBaseMapDrawsAsItsMipZero)
{
    // Two splats of 8 x 8 texels, each tiled four times across, weighted by a 4 x 4 alpha map.
    std::vector<ColorRGBA32> stripes, checks, weights;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            // Red rises with x from 0 to 210 and green falls with y from 255 to 45, so a flipped
            // or swapped axis would change the picture.
            stripes.push_back(ColorRGBA32(UInt8(x * 30), UInt8(255 - y * 30), 60, 255));
            checks.push_back((x + y) % 2 ? ColorRGBA32(250, 250, 10, 255) : ColorRGBA32(10, 40, 200, 255));
        }
    for (int i = 0; i < 16; ++i)
        weights.push_back(ColorRGBA32(UInt8(i * 16), UInt8(255 - i * 16), 0, 0));
    TerrainData* terrain = Make<TerrainData>();
    Heightmap& map = terrain->GetHeightmap();
    // Two samples a side span one cell of 32 units, and tiles of 8 units then repeat 32 / 8 = 4
    // times.
    map.m_Width = map.m_Height = 2;
    map.m_Scale = Vector3f(32, 1, 32);
    map.m_Heights.assign(4, 0);
    SplatDatabase& splats = terrain->GetSplatDatabase();
    // 64 texels a side match the 64 x 64 viewport below, so one pixel shows one texel and the
    // bytes can be compared directly.
    splats.m_BaseMapResolution = 64;
    splats.m_AlphamapResolution = 4;
    for (Texture2D* t : {MakeTexture(8, stripes), MakeTexture(8, checks)})
    {
        SplatPrototype s;
        s.texture = t;
        s.tileSize = Vector2f(8, 8);
        splats.GetSplatPrototypes().push_back(s);
    }
    splats.GetAlphaTextures().push_back(MakeTexture(4, weights));
    // The argument true asks for the upload as well; the checks below need the texture on the
    // device.
    splats.RecalculateBaseMap(true);
    Texture2D* base = splats.GetBaseMap();
    ASSERT_NE(nullptr, base);
    ASSERT_TRUE(base->IsUploaded());
    // The device's texture ID is turned into the GL name, which the direct GL calls below can
    // bind.
    const GLuint name = GfxDevice::GetNativeTexture(base->GetTextureID());
    ASSERT_NE(0u, name);

    GLuint program = glCreateProgram();
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertex), fs = Compile(GL_FRAGMENT_SHADER, kFragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Attribute locations take effect at link time, so the binding must come before glLinkProgram.
    glBindAttribLocation(program, 0, "position");
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_TRUE(linked);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "tex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    // With no buffer bound, the pointer given to glVertexAttribPointer is read as client memory;
    // with one bound it would be taken as an offset.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Strip order: bottom left, bottom right, top left, top right.
    static const GLfloat quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
    glEnableVertexAttribArray(0);
    glViewport(0, 0, 64, 64);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(0);
    std::vector<UInt8> screen(64 * 64 * 4);
    glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, screen.data());

    // Row 0 of the texture is the bottom row of the framebuffer.
    const UInt8* mip0 = base->GetRawImageData();
    // Tracks the largest difference over the colour channels, and counts the texels whose red
    // differs from the first one. The count keeps a uniformly coloured map from passing merely
    // because the screen has the same colour.
    int worst = 0, distinct = 0;
    for (int i = 0; i < 64 * 64; ++i)
    {
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(int(screen[size_t(i) * 4 + size_t(c)]) - int(mip0[size_t(i) * 4 + size_t(c)])));
        distinct += mip0[size_t(i) * 4] != mip0[0];
    }
    EXPECT_LE(worst, 1) << "every texel within 1/255";
    EXPECT_GT(distinct, 1000) << "a picture, not a flat colour";

    glUseProgram(0);
    glDeleteShader(vs);
    glDeleteShader(fs);
    glDeleteProgram(program);
}
