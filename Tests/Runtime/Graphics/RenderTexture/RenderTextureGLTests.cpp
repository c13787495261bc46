/*
 * Drives render textures through a real OpenGL ES 2 device and checks the outcome with GL queries
 * and pixels read back from the bound framebuffer. The fixture registers the runtime classes once,
 * builds textures through Make and destroys them after each test. A texture gets its GL objects
 * when it is created, made active or grabbed into, so a test sets its fields before that. The
 * active target is global state, and clears and pixel reads act on whichever target was set last.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
    const float kRed[4] = {1, 0, 0, 1};
    const float kBlue[4] = {0, 0, 1, 1};

    GLint BoundFramebuffer()
    {
        GLint binding = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
        return binding;
    }

    // Leaves the queried texture bound to GL_TEXTURE_2D on the current texture unit.
    GLint TextureParameter(int textureID, GLenum parameter)
    {
        glBindTexture(GL_TEXTURE_2D, GfxDevice::GetNativeTexture(textureID));
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
        return value;
    }

    class RenderTextureGLTest : public GLES20DeviceTest
    {
    protected:
        static void SetUpTestSuite()
        {
            // GoogleTest calls this again when a run is repeated in one process; the flag keeps
            // the registration to a single pass.
            static bool done = false;
            if (done)
                return;
            done = true;
            ExecuteRuntimeInitializations();
            RegisterAllClasses();
            Object::RunClassRegistration();
        }
        void TearDown() override
        {
            // The target goes back to the screen first, so that no texture is destroyed while it
            // is being rendered into.
            RenderTexture::SetActive(nullptr);
            // Instance IDs are kept instead of pointers, so an object that is already gone is
            // skipped by the lookup.
            for (int id : m_Made)
                if (Object* o = Object::FindLoadedObject(id))
                    Object::DestroyObject(o);
            m_Made.clear();
            GLES20DeviceTest::TearDown();
        }
        // The fields are set before the awake call and no surface is requested here, so a test can
        // still change settings on the result.
        RenderTexture* Make(int width, int height, int colorFormat = 0, int depthFormat = 2)
        {
            RenderTexture* t = static_cast<RenderTexture*>(
                Object::CreateObjectOfClass(ClassID_RenderTexture, 0, kMemTexture, kCreateObjectDefault));
            t->Reset();
            t->SetWidth(width);
            t->SetHeight(height);
            t->SetColorFormat(colorFormat);
            t->SetDepthFormat(depthFormat);
            t->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            m_Made.push_back(t->GetInstanceID());
            return t;
        }
        void Clear(const float color[4]) { Device().Clear(kGfxClearColor | kGfxClearDepth, color, 1.0f, 0); }
        std::vector<int> m_Made;
    };
}

TEST_F(RenderTextureGLTest, RenderIntoATextureAndReadItsPixelsBack)
{
    RenderTexture* t = Make(32, 16);
    ASSERT_TRUE(RenderTexture::SetActive(t));
    EXPECT_NE(GLint(m_Screen->framebuffer), BoundFramebuffer());
    EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
    int viewport[4];
    Device().GetViewport(viewport);
    EXPECT_EQ(32, viewport[2]);
    EXPECT_EQ(16, viewport[3]);
    Clear(kRed);
    // The last pixel of a 32 x 16 target, which shows that the clear reached the far corner.
    EXPECT_EQ((Pixel{255, 0, 0, 255}), ReadPixel(31, 15));

    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(GLint(m_Screen->framebuffer), BoundFramebuffer());
    Clear(kBlue);
    EXPECT_EQ((Pixel{0, 0, 255, 255}), ReadPixel(3, 3));

    // The texture kept its pixels while the screen was drawn.
    ASSERT_TRUE(RenderTexture::SetActive(t));
    EXPECT_EQ((Pixel{255, 0, 0, 255}), ReadPixel(5, 5));
}

TEST_F(RenderTextureGLTest, FormatsAndDepthTargetsMakeCompleteFramebuffers)
{
    struct Case
    {
        int colorFormat;
        int depthFormat;
    };
    const Case cases[] = {{0, 0}, {0, 1}, {0, 2}, {kRTFormatRGB565, 2}, {kRTFormatARGB4444, 1}, {kRTFormatDepth, 2}};
    // Each pair is created and made active in turn, ending on the screen so that the next texture
    // starts from the same target.
    for (const Case& c : cases)
    {
        RenderTexture* t = Make(64, 64, c.colorFormat, c.depthFormat);
        ReportCapture capture;
        ASSERT_TRUE(t->Create()) << c.colorFormat << "/" << c.depthFormat;
        EXPECT_EQ(0u, capture.Count());
        ASSERT_TRUE(RenderTexture::SetActive(t));
        EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER))
            << c.colorFormat << "/" << c.depthFormat;
        RenderTexture::SetActive(nullptr);
    }
}

TEST_F(RenderTextureGLTest, NoMultisamplingOnThisDevice)
{
    EXPECT_FALSE(gGraphicsCaps.hasMultiSample);
    RenderTexture* t = Make(32, 32);
    t->SetAntiAliasing(4);
    ASSERT_TRUE(RenderTexture::SetActive(t));
    EXPECT_EQ(nullptr, t->GetResolvedColorSurfaceHandle());
    Clear(kRed);
    EXPECT_EQ((Pixel{255, 0, 0, 255}), ReadPixel(1, 1));
    // 4 samples x 1024 pixels x 8 bytes (4 of colour, 4 of depth) gives 32768.
    EXPECT_EQ(4u * 32 * 32 * 2 * 4, t->GetOwnedMemoryBytes()) << "the estimate counts the requested samples";
}

TEST_F(RenderTextureGLTest, GrabCopiesTheCurrentTargetIntoTheTexture)
{
    RenderTexture* t = Make(16, 16);
    ASSERT_TRUE(t->Create());
    Clear(kBlue);  // the screen
    // The rectangle overhangs the 16 x 16 texture on all sides and has to be clipped; pixel (15,
    // 15) then proves the far corner was filled.
    t->GrabPixels(-4, -4, 100, 100);
    ASSERT_TRUE(RenderTexture::SetActive(t));
    EXPECT_EQ((Pixel{0, 0, 255, 255}), ReadPixel(15, 15));
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(RenderTextureGLTest, PooledTextureGoesBackToBilinearFilteringOnReuse)
{
    TempRenderTexturePool::Create();
    TempRenderTexturePool& pool = *GetTempRenderTexturePool();
    RenderTexture* t = pool.GetTempBuffer(32, 32, 0, kRTFormatARGB32, 0, 1, 1);
    // Activating the texture makes sure its GL texture exists before the filter is queried.
    ASSERT_TRUE(RenderTexture::SetActive(t));
    RenderTexture::SetActive(nullptr);
    t->SetFilterMode(0);
    EXPECT_EQ(GL_NEAREST, TextureParameter(t->GetTextureID(), GL_TEXTURE_MAG_FILTER));
    pool.ReleaseTempBuffer(t);
    // An equal request must return the same object, otherwise the check below would look at a
    // texture that never had filter mode 0.
    ASSERT_EQ(t, pool.GetTempBuffer(32, 32, 0, kRTFormatARGB32, 0, 1, 1));
    t->SetFilterMode(1);
    EXPECT_EQ(GL_LINEAR, TextureParameter(t->GetTextureID(), GL_TEXTURE_MAG_FILTER));
    // Pooled textures are not in m_Made, so the pool is emptied here before it is destroyed.
    pool.ReleaseAll();
    TempRenderTexturePool::Destroy();
}

// A device reload after a lost context releases every render texture, the active one
// included without the release warning, and each is made again on its next use.
TEST_F(RenderTextureGLTest, ReloadReleasesEveryRenderTexture)
{
    RenderTexture* active = Make(32, 32);
    RenderTexture* idle = Make(16, 16);
    ASSERT_TRUE(idle->Create());
    ASSERT_TRUE(RenderTexture::SetActive(active));
    {
        ReportCapture capture;
        Device().ReloadResources();
        EXPECT_EQ(0u, capture.Count());
    }
    EXPECT_FALSE(active->IsCreated());
    EXPECT_FALSE(idle->IsCreated());
    EXPECT_EQ(nullptr, RenderTexture::GetActive());

    // Activation alone has to create the texture again, as Create is not called after the reload.
    ASSERT_TRUE(RenderTexture::SetActive(idle));
    EXPECT_TRUE(idle->IsCreated());
    const float red[4] = {1, 0, 0, 1};
    Device().Clear(kGfxClearColor, red, 1.0f, 0);
    EXPECT_EQ((Pixel{255, 0, 0, 255}), ReadPixel(8, 8));
}
