/*
 * Draws a small texture through raw GL calls and reads pixels back, to check that texels set on a
 * Texture2D reach GL in the right place and order. SetUp registers the engine's classes, so the
 * test can create the texture as an engine object and upload it with Apply. The test then takes
 * the texture's GL name from the device and uses its own program and quad, leaving the device out
 * of the draw itself. The state those raw calls changed is dropped from the device at the end.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/EngineClassList.h"
#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureClasses.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestSupport.h"

namespace
{
// Clip coordinates of -1 to 1 become texture coordinates of 0 to 1, so one attribute feeds both.
const char* const kVertex =
    "attribute vec2 position;\n"
    "varying vec2 uv;\n"
    "void main() { uv = position * 0.5 + 0.5; gl_Position = vec4(position, 0.0, 1.0); }\n";
const char* const kFragment =
    "precision mediump float;\n"
    "uniform sampler2D tex;\n"
    "varying vec2 uv;\n"
    "void main() { gl_FragColor = texture2D(tex, uv); }\n";

// Compile errors are not read here; they surface as a failed link in the test.
GLuint Compile(GLenum type, const char* source)
{
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

class TextureDrawTest : public GLES20DeviceTest
{
protected:
    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        // The static flag keeps the registration to one run per process, however many tests use
        // the fixture.
        static bool once = false;
        if (!once)
        {
            once = true;
            ExecuteRuntimeInitializations();
            RegisterTextureClasses();
            RegisterEngineClassList();
            Object::RunClassRegistration();
        }
        // The device's own tests run without the image side's converter and decoder.
        SetTextureImageConverter(nullptr);
        SetTextureImageDecoder(nullptr);
    }
};
}  // namespace

// A 2x2 texture drawn over a 64x64 framebuffer with point sampling shows its four texels, row 0
// at the bottom.
TEST_F(TextureDrawTest, TwoByTwoTextureReadsBackItsTexels)
{
    Texture2D* t = static_cast<Texture2D*>(Object::CreateObjectOfClass(ClassID_Texture2D, 0, kMemTexture, kCreateObjectDefault));
    t->Reset();
    ASSERT_TRUE(t->InitTexture(2, 2, kTexFormatRGBA32));
    const UInt8 texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::memcpy(t->GetRawImageData(), texels, 16);
    t->GetSettings().m_FilterMode = 0;
    t->GetSettings().m_WrapMode = 1;
    t->Apply(false, false);
    ASSERT_TRUE(t->IsUploaded());
    const GLuint name = GfxDevice::GetNativeTexture(t->GetTextureID());
    ASSERT_NE(0u, name);

    GLuint program = glCreateProgram();
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertex), fs = Compile(GL_FRAGMENT_SHADER, kFragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // An attribute location takes effect at the next link, so it is bound before glLinkProgram.
    glBindAttribLocation(program, 0, "position");
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_TRUE(linked);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "tex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    // With no array buffer bound, the pointer below is a client memory address and not an offset
    // into a buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    static const GLfloat quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
    glEnableVertexAttribArray(0);
    glViewport(0, 0, 64, 64);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(0);

    // Pixel 16 samples at 16.5 / 64 = 0.26, in the first texel, and pixel 48 at 48.5 / 64 = 0.76,
    // in the second.
    EXPECT_EQ((Pixel{255, 0, 0, 255}), ReadPixel(16, 16)) << ToString(ReadPixel(16, 16));
    EXPECT_EQ((Pixel{0, 255, 0, 255}), ReadPixel(48, 16)) << ToString(ReadPixel(48, 16));
    EXPECT_EQ((Pixel{0, 0, 255, 255}), ReadPixel(16, 48)) << ToString(ReadPixel(16, 48));
    EXPECT_EQ((Pixel{255, 255, 255, 255}), ReadPixel(48, 48)) << ToString(ReadPixel(48, 48));

    glUseProgram(0);
    glDeleteShader(vs);
    glDeleteShader(fs);
    glDeleteProgram(program);
    Object::DestroyObject(t);
    Device().InvalidateState();
}
