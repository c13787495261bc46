#include <gtest/gtest.h>

#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Runtime/Camera/Rendering/CameraSceneTestSupport.h"
#include "Tests/Support/ReportCapture.h"

using Vireo::Material;

namespace
{
// Stand-ins for the depth shaders: "Opaque" objects draw green.
std::string DepthShaderText(const char* name)
{
    return std::string("Shader \"") + name +
           "\" { SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { Lighting Off Color (0,1,0,1) } } }";
}

// What the camera's depth textures are while its opaque queue draws.
struct DepthTextureProbe : Renderable
{
    Camera* camera = nullptr;
    RenderTexture* depth = nullptr;
    RenderTexture* depthNormals = nullptr;
    bool softParticles = false;
    void RenderRenderable(bool) override
    {
        depth = camera->GetDepthTexture();
        depthNormals = camera->GetDepthNormalsTexture();
        softParticles = g_ShaderKeywords.IsEnabled(ShaderKeywords::GetOrCreate("SOFTPARTICLES_ON"));
    }
};

bool IsGlobalTexture(const char* name, RenderTexture* texture)
{
    Glazework::TexEnv* env = Glazework::GetGlobalProperties().FindTexEnv(FastPropertyName(name));
    return env != nullptr && env->GetTextureObject() == texture;
}

class DepthTextureTest : public CameraSceneTest
{
protected:
    void SetUp() override
    {
        CameraSceneTest::SetUp();
        TempRenderTexturePool::Create();
    }
    void TearDown() override
    {
        GetRenderManager().RemoveCameraRenderable(&m_Probe);
        RenderTexture::SetActive(nullptr);
        GetTempRenderTexturePool()->ReleaseAll();
        TempRenderTexturePool::Destroy();
        CameraSceneTest::TearDown();
    }
    // An "Opaque" quad on the left half, an untagged one on the right.
    Camera& MakeScene(int depthMode)
    {
        const char* tags[2] = {"\"RenderType\" = \"Opaque\"", ""};
        for (int i = 0; i < 2; ++i)
        {
            Material* m = MakeMaterial(MakeShader(ColorShaderText("Test/Red" + std::to_string(i), tags[i])));
            m->SetColor(FastPropertyName("_Color"), ColorRGBAf(1, 0, 0, 1));
            MakeQuad(*m, i == 0 ? -1.0f : 0.0f, -1, i == 0 ? 0.0f : 1.0f, 1, 0);
        }
        Camera& camera = MakeCamera(Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
        camera.SetDepthTextureMode(depthMode);
        m_Probe.camera = &camera;
        GetRenderManager().AddCameraRenderable(2000, &m_Probe);
        return camera;
    }
    Pixel PixelOf(RenderTexture* texture, int x, int y)
    {
        RenderTexture::SetActive(texture);
        const Pixel p = ReadPixel(x, y);
        RenderTexture::SetActive(nullptr);
        return p;
    }
    DepthTextureProbe m_Probe;
};
}  // namespace

// The depth-normals texture is cleared to (0.5, 0.5, 1) and holds what the replacement
// shader drew of the "Opaque" objects; it is the global texture while the camera renders and
// goes back to the pool after.
TEST_F(DepthTextureTest, DepthNormalsTextureDrawsTheTaggedObjectsWithTheReplacementShader)
{
    MakeShader(DepthShaderText("Hidden/Camera-DepthNormalTexture"));
    Camera& camera = MakeScene(Camera::kDepthTexDepthNormalsBit);
    RenderCamera(camera);
    ASSERT_NE(nullptr, m_Probe.depthNormals);
    EXPECT_EQ(nullptr, m_Probe.depth);
    EXPECT_EQ(0, m_Probe.depthNormals->GetColorFormat());
    EXPECT_EQ(64, m_Probe.depthNormals->GetWidth());
    EXPECT_TRUE(IsGlobalTexture("_CameraDepthNormalsTexture", m_Probe.depthNormals));
    EXPECT_EQ(nullptr, camera.GetDepthNormalsTexture());
    EXPECT_EQ(0u, GetTempRenderTexturePool()->GetTakenCount());

    ExpectPixelWithin(0, 255, 0, PixelOf(m_Probe.depthNormals, 16, 32), 2, "tagged object");
    ExpectPixelWithin(128, 128, 255, PixelOf(m_Probe.depthNormals, 48, 32), 2, "untagged: the clear colour");
    // The camera's own image is drawn with the objects' shaders.
    ExpectPixelWithin(255, 0, 0, ReadPixel(16, 32), 2, "screen");
}

// The depth texture is a depth-format texture; with soft particles on the keyword is set for
// the frame. Without the depth shader nothing is made and nothing is reported.
TEST_F(DepthTextureTest, DepthTextureSetsTheSoftParticleKeywordAndSkipsAMissingShader)
{
    if (!GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatDepth])
        GTEST_SKIP() << "no depth render textures";
    Camera& camera = MakeScene(Camera::kDepthTexDepthBit);
    m_Frame.softParticles = true;
    {
        ReportCapture capture;
        RenderCamera(camera);
        EXPECT_EQ(nullptr, m_Probe.depth);
        EXPECT_TRUE(m_Probe.softParticles);
        EXPECT_EQ(0u, capture.Count());
    }

    MakeShader(DepthShaderText("Hidden/Camera-DepthTexture"));
    RenderCamera(camera);
    ASSERT_NE(nullptr, m_Probe.depth);
    EXPECT_EQ(kRTFormatDepth, m_Probe.depth->GetColorFormat());
    EXPECT_TRUE(IsGlobalTexture("_CameraDepthTexture", m_Probe.depth));
    EXPECT_TRUE(m_Probe.softParticles);

    // No depth bit: no texture, and the keyword is off.
    camera.SetDepthTextureMode(0);
    RenderCamera(camera);
    EXPECT_EQ(nullptr, m_Probe.depth);
    EXPECT_FALSE(m_Probe.softParticles);
}
