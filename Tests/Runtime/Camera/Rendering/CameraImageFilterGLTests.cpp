#include <gtest/gtest.h>

#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Tests/Runtime/Camera/Rendering/CameraSceneTestSupport.h"
#include "Tests/Support/ReportCapture.h"

using Vireo::Material;

namespace
{
// Multiplies the source by (0.5, 1, 1).
const char* kTintShader = R"(Shader "Test/Tint" {
Properties { _MainTex ("Source", 2D) = "white" {} }
SubShader { Pass {
	ZTest Always Cull Off ZWrite Off Fog { Mode Off }
	SetTexture [_MainTex] { constantColor (0.5, 1, 1, 1) combine texture * constant }
} }
})";

Material* gTint = nullptr;
int gFilterCalls = 0;
void TintFilter(Component*, RenderTexture* source, RenderTexture* destination)
{
    ++gFilterCalls;
    ImageFilters::Blit(source, destination, gTint, -1, true);
}

class CameraImageFilterTest : public CameraSceneTest
{
protected:
    void SetUp() override
    {
        CameraSceneTest::SetUp();
        TempRenderTexturePool::Create();
        ImageFilters::ResetUnsupportedReport();
        BuiltinShader("Internal-BlitCopy.shader");
        gTint = MakeMaterial(MakeShader(kTintShader));
        gFilterCalls = 0;
    }
    void TearDown() override
    {
        if (m_Camera != nullptr)
            ReleaseCameraImageFilters(*m_Camera);
        gTint = nullptr;
        RenderTexture::SetActive(nullptr);
        GetTempRenderTexturePool()->ReleaseAll();
        TempRenderTexturePool::Destroy();
        CameraSceneTest::TearDown();
    }
    // A white background, an orange opaque quad on the left and a red transparent strip at the
    // bottom right.
    Camera& MakeScene(int clearFlags)
    {
        Material* opaque = MakeMaterial(MakeShader(ColorShaderText("Test/Opaque", "")));
        opaque->SetColor(FastPropertyName("_Color"), ColorRGBAf(1, 0.5f, 0, 1));
        MakeQuad(*opaque, -1, -1, 0, 1, 0);
        Material* transparent = MakeMaterial(MakeShader(ColorShaderText("Test/Transparent", "\"Queue\" = \"Transparent\"")));
        transparent->SetColor(FastPropertyName("_Color"), ColorRGBAf(1, 0, 0, 1));
        MakeQuad(*transparent, 0, -1, 1, -0.5f, 0);
        m_Camera = &MakeCamera(clearFlags, ColorRGBAf(1, 1, 1, 1));
        return *m_Camera;
    }
    // Renders the scene with one tint filter over a back buffer cleared to green and checks
    // the screen.
    void ExpectFilteredScreen(int clearFlags, bool afterOpaque, const int background[3], const int transparent[3])
    {
        Camera& camera = MakeScene(clearFlags);
        GetCameraImageFilters(camera).AddImageFilter(ImageFilter(nullptr, &TintFilter, false, afterOpaque));
        EXPECT_EQ(afterOpaque, camera.NeedsIntermediateTarget());
        Clear(0, 1, 0);
        ReportCapture capture;
        RenderCamera(camera);
        EXPECT_EQ(1, gFilterCalls);
        EXPECT_EQ(0u, capture.Count());
        ExpectPixelWithin(128, 128, 0, ReadPixel(16, 32), 2, "opaque quad, tinted");
        ExpectPixelWithin(background[0], background[1], background[2], ReadPixel(48, 48), 2, "background");
        ExpectPixelWithin(transparent[0], transparent[1], transparent[2], ReadPixel(48, 8), 2, "transparent");
        EXPECT_EQ(0u, GetTempRenderTexturePool()->GetTakenCount());
    }
    Camera* m_Camera = nullptr;
};
}  // namespace

// A final filter tints the whole finished image on its way to the screen.
TEST_F(CameraImageFilterTest, FinalFilterTintsTheFinishedImage)
{
    const int background[3] = {128, 255, 255}, transparent[3] = {128, 0, 0};
    ExpectFilteredScreen(Camera::kSolidColor, false, background, transparent);
}

// An after-opaque filter tints the opaque image only: the transparent strip drawn after it
// keeps its colour, and the intermediate target is copied to the screen at the end.
TEST_F(CameraImageFilterTest, AfterOpaqueFilterRunsBeforeTheTransparentQueue)
{
    const int background[3] = {128, 255, 255}, transparent[3] = {255, 0, 0};
    ExpectFilteredScreen(Camera::kSolidColor, true, background, transparent);
}

// A camera that keeps the back buffer's content (depth-only clear) draws there and its chain
// starts from a copy of it: the green the back buffer held shows through the tint.
TEST_F(CameraImageFilterTest, BackBufferCameraFiltersACopyOfTheBackBuffer)
{
    const int background[3] = {0, 255, 0}, transparent[3] = {128, 0, 0};
    ExpectFilteredScreen(Camera::kDepthOnly, false, background, transparent);
}
