#include <gtest/gtest.h>

#include "Runtime/Graphics/RenderTexture.h"
#include "Tests/Runtime/Camera/Rendering/CameraSceneTestSupport.h"

using Vireo::Material;

namespace
{
// Draws its texture as it is.
const char* kTexturedShader = R"(Shader "Test/Textured" {
Properties { _MainTex ("Base", 2D) = "white" {} }
SubShader { Pass { Lighting Off SetTexture [_MainTex] { combine texture } } }
})";

const int kOffscreenLayer = 8;
const int kScreenLayer = 9;

class OffscreenCameraTest : public CameraSceneTest
{
protected:
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr);
        CameraSceneTest::TearDown();
    }
    RenderTexture& MakeTarget(int width, int height)
    {
        RenderTexture* t = Keep(static_cast<RenderTexture*>(
            Object::CreateObjectOfClass(ClassID_RenderTexture, 0, kMemTexture, kCreateObjectDefault)));
        t->Reset();
        t->SetWidth(width);
        t->SetHeight(height);
        t->SetColorFormat(0);
        t->SetDepthFormat(1);
        t->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return *t;
    }
    // The class messages are not set up in this process, so the renderer hears of its new
    // layer directly.
    static void PutInLayer(MeshRenderer& renderer, int layer)
    {
        renderer.GetGameObject().SetLayer(layer);
        renderer.LayerChanged();
    }
    // The player's order: the cameras with a target texture first, then the screen's.
    void RenderFrame()
    {
        RenderManager& manager = GetRenderManager();
        manager.RenderOffscreenCameras();
        manager.RenderCameras();
        RenderTexture::SetActive(nullptr);
    }
};
}  // namespace

// An off-screen camera draws a green quad over the left half of a red background into its
// render texture; the screen camera shows that texture on a quad over the left half of a white
// screen. Each camera sees only its own layer.
TEST_F(OffscreenCameraTest, ScreenCameraSamplesWhatTheOffscreenCameraDrewThisFrame)
{
    Material* green = MakeMaterial(MakeShader(ColorShaderText("Test/Green", "")));
    green->SetColor(FastPropertyName("_Color"), ColorRGBAf(0, 1, 0, 1));
    PutInLayer(MakeQuad(*green, -1, -1, 0, 1, 0), kOffscreenLayer);

    RenderTexture& target = MakeTarget(16, 16);
    Camera& offscreen = MakeCamera(2, ColorRGBAf(1, 0, 0, 1));
    offscreen.SetCullingMask(1u << kOffscreenLayer);
    offscreen.SetTargetTexture(&target);

    Material* shown = MakeMaterial(MakeShader(kTexturedShader));
    shown->SetTexture(FastPropertyName("_MainTex"), &target);
    PutInLayer(MakeQuad(*shown, -1, -1, 0, 1, 0), kScreenLayer);
    Camera& screen = MakeCamera(2, ColorRGBAf(1, 1, 1, 1));
    screen.SetCullingMask(1u << kScreenLayer);
    Renderer::FlushPendingSceneUpdates();

    ASSERT_EQ(1u, GetRenderManager().GetOffscreenCameras().size());
    ASSERT_EQ(1u, GetRenderManager().GetOnscreenCameras().size());

    RenderFrame();
    EXPECT_TRUE(target.IsCreated());
    ExpectPixelWithin(0, 255, 0, ReadPixel(8, 32), 2, "texture's left half: the off-screen camera's quad");
    ExpectPixelWithin(255, 0, 0, ReadPixel(24, 32), 2, "texture's right half: the off-screen camera's background");
    ExpectPixelWithin(255, 255, 255, ReadPixel(48, 32), 2, "screen camera's background");

    // The next frame shows the off-screen camera's new background.
    offscreen.SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    RenderFrame();
    ExpectPixelWithin(0, 0, 255, ReadPixel(24, 32), 2, "new off-screen background");
    ExpectPixelWithin(0, 255, 0, ReadPixel(8, 32), 2, "quad still there");
}
