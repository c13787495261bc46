/*
 * Runs the image filter chain and the blit helpers on a GL device and checks them by recorded
 * calls and read-back pixels. Prepare takes the first and second targets from the temporary pool,
 * DoRender passes them through the filters, and after the final DoRender no temporary may still be
 * taken. The test filters append to gCalls and fill their destination with a fixed colour, which
 * shows both the order of the textures and which filter wrote last. The fixture sets up the host,
 * script mapper and pool that the chain reaches through globals.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "External/glazework/Library/ShaderAssetParser.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tests/Runtime/Shaders/Builtin/BuiltinShaderTestSupport.h"
#include "Tests/Runtime/Shaders/ShaderTestSupport.h"
#include "Tests/Support/ReportCapture.h"

using Vireo::Material;

namespace
{
    const int kCameraWidth = 64;
    const int kCameraHeight = 32;

    // A current camera of 64 x 32 pixels, so the chain's temporaries have a size.
    class CameraSizedHost : public IRenderTargetHost
    {
    public:
        bool GetCurrentCameraPixelRect(Rectf& rect) override
        {
            rect = Rectf(0, 0, kCameraWidth, kCameraHeight);
            return true;
        }
        void GetBackBufferViewport(int viewport[4]) override
        {
            viewport[0] = 0;
            viewport[1] = 0;
            viewport[2] = 64;
            viewport[3] = 64;
        }
    };

    struct FilterCall
    {
        int filter;
        RenderTexture* source;
        RenderTexture* destination;
        // The depth surface found for the destination while the filter ran; it can belong to
        // another texture.
        RenderSurfaceBase* depthDrawnInto;
    };
    // Shared by the filters, which are plain function pointers with no object to record into.
    // SetUp empties it.
    std::vector<FilterCall> gCalls;

    // Each filter fills its destination with its own colour.
    template<int kIndex> void FillFilter(Component*, RenderTexture* source, RenderTexture* destination)
    {
        static const float kColors[3][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
        RenderSurfaceBase* color = nullptr;
        RenderSurfaceBase* depth = nullptr;
        // Asks which surfaces drawing into the destination uses, since its depth may be borrowed
        // from the source.
        ImageFilters::GetTargetSurfaces(destination, color, depth);
        gCalls.push_back({kIndex, source, destination, depth});
        RenderTexture::SetActive(destination);
        GetGfxDevice().Clear(kGfxClearColor, kColors[kIndex], 1.0f, 0);
    }

    // Blend One One adds a pass to what the target holds, so over black both passes give red +
    // green = yellow and pass 1 alone gives green. The colours are constants, and the depth and
    // cull states let the quad through whatever the depth buffer holds.
    const char kTwoAddingPasses[] =
        "Shader \"Test/TwoPasses\" {\n"
        "  Properties { _A (\"A\", Color) = (1,0,0,1) _B (\"B\", Color) = (0,1,0,1) }\n"
        "  SubShader {\n"
        "    Pass { ZTest Always Cull Off ZWrite Off Blend One One SetTexture [_Dummy] { constantColor [_A] combine constant } }\n"
        "    Pass { ZTest Always Cull Off ZWrite Off Blend One One SetTexture [_Dummy] { constantColor [_B] combine constant } }\n"
        "  }\n"
        "}\n";

    class ImageFiltersGLTest : public ShaderGLTest
    {
    protected:
        static void SetUpTestSuite() { RegisterShaderAssetModelOnce(); }
        void SetUp() override
        {
            ShaderGLTest::SetUp();
            m_Mapper = InstallTestScriptMapper();
            SetRenderTargetHost(&m_Host);
            TempRenderTexturePool::Create();
            // The unsupported message is given once until reset, so a test that expects it must
            // not depend on which test ran before.
            ImageFilters::ResetUnsupportedReport();
            gCalls.clear();
        }
        void TearDown() override
        {
            // The active target is cleared before the textures go, and the pool is emptied before
            // it is destroyed.
            RenderTexture::SetActive(nullptr);
            GetTempRenderTexturePool()->ReleaseAll();
            TempRenderTexturePool::Destroy();
            // Newest first, so a material goes before the shader it was made from. IDs whose
            // object is already gone are skipped.
            for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
                if (Object* o = Object::FindLoadedObject(*it))
                    Object::DestroyObject(o);
            m_Made.clear();
            SetRenderTargetHost(nullptr);
            // The table entry is cleared before the mapper it points to is destroyed.
            SetManagerInTable(ManagerContext::kScriptMapper, nullptr);
            Object::DestroyObject(m_Mapper);
            SetShaderTextParser(nullptr);
            ShaderGLTest::TearDown();
        }
        RenderTexture* Make(int width, int height)
        {
            RenderTexture* t = static_cast<RenderTexture*>(
                Object::CreateObjectOfClass(ClassID_RenderTexture, 0, kMemTexture, kCreateObjectDefault));
            t->Reset();
            t->SetWidth(width);
            t->SetHeight(height);
            t->SetColorFormat(0);
            t->SetDepthFormat(0);
            t->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            m_Made.push_back(t->GetInstanceID());
            return t;
        }
        Shader* NewShader(const std::string& text)
        {
            Shader* shader = static_cast<Shader*>(
                Object::AssignNewInstanceID(Shader::Produce(kMemShader, kCreateObjectDefault)));
            m_Made.push_back(shader->GetInstanceID());
            shader->SetScript(text);
            // Registered by name so that code asking the mapper can find it. SetScript comes first
            // because nothing else here gives the shader a name.
            m_Mapper->AddShader(shader, shader->GetName());
            return shader;
        }
        Pixel PixelOf(RenderTexture* texture, int x, int y)
        {
            // Leaves the texture active, which ReadPixel needs and later drawing inherits.
            RenderTexture::SetActive(texture);
            return ReadPixel(x, y);
        }
        size_t TakenTemporaries() const { return GetTempRenderTexturePool()->GetTakenCount(); }

        CameraSizedHost m_Host;
        ScriptMapper* m_Mapper = nullptr;
        std::vector<int> m_Made;
    };

    const Pixel kRedPixel{255, 0, 0, 255};
    const Pixel kBluePixel{0, 0, 255, 255};
}

TEST_F(ImageFiltersGLTest, AFinalChainPingPongsThroughTemporariesIntoTheCameraTarget)
{
    RenderTexture* destination = Make(kCameraWidth, kCameraHeight);
    ImageFilters filters;
    filters.AddImageFilter(ImageFilter(nullptr, &FillFilter<0>));
    filters.AddImageFilter(ImageFilter(nullptr, &FillFilter<1>));
    filters.AddImageFilter(ImageFilter(nullptr, &FillFilter<2>));
    ReportCapture capture;
    filters.Prepare(false, false, 1);
    RenderTexture* first = filters.GetFirstTarget();
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, filters.GetSecondTarget());
    EXPECT_EQ(kCameraWidth, first->GetWidth());
    EXPECT_EQ(2, first->GetDepthFormat());
    EXPECT_EQ(0, filters.GetSecondTarget()->GetDepthFormat());

    // The path is first, a temporary, first again, then the destination, filled red, green and
    // blue in turn. The blue pixel below therefore proves that the last filter wrote the
    // destination.
    filters.DoRender(destination, false, false, false, false);
    ASSERT_EQ(3u, gCalls.size());
    EXPECT_EQ(first, gCalls[0].source);
    EXPECT_NE(first, gCalls[0].destination);
    EXPECT_EQ(gCalls[0].destination, gCalls[1].source);
    // The first target is free again after the first filter: the second writes into it.
    EXPECT_EQ(first, gCalls[1].destination);
    EXPECT_EQ(gCalls[1].destination, gCalls[2].source);
    EXPECT_EQ(destination, gCalls[2].destination);
    // The final destination, of the chain source's size, borrows the source's depth.
    EXPECT_EQ(first->GetDepthSurfaceHandle(), gCalls[2].depthDrawnInto);
    EXPECT_EQ(gCalls[0].destination->GetDepthSurfaceHandle(), gCalls[0].depthDrawnInto);

    EXPECT_EQ(destination, filters.GetLastTarget());
    EXPECT_EQ(nullptr, filters.GetFirstTarget());
    EXPECT_EQ(nullptr, filters.GetSecondTarget());
    EXPECT_EQ(0u, TakenTemporaries());
    EXPECT_EQ(kBluePixel, PixelOf(destination, 10, 10));
    EXPECT_EQ(0u, capture.Count());
}

TEST_F(ImageFiltersGLTest, AnAfterOpaqueFilterWritesTheSecondTargetWhichTheFinalPassCopiesOut)
{
    // The final pass draws its copy with this shader, so it has to be registered before DoRender.
    NewShader(ReadBuiltinShaderSource("Internal-BlitCopy.shader"));
    RenderTexture* destination = Make(kCameraWidth, kCameraHeight);
    ImageFilters filters;
    filters.AddImageFilter(ImageFilter(nullptr, &FillFilter<0>, false, true));
    filters.Prepare(false, false, 1);
    RenderTexture* first = filters.GetFirstTarget();
    RenderTexture* second = filters.GetSecondTarget();

    // The third argument selects the after-opaque filters. With an intermediate, the second
    // argument, the result stays in the second target, which then becomes the source for what
    // follows.
    filters.DoRender(destination, true, true, false, false);
    ASSERT_EQ(1u, gCalls.size());
    EXPECT_EQ(first, gCalls[0].source);
    EXPECT_EQ(second, gCalls[0].destination);
    EXPECT_EQ(second, filters.GetSourceTarget(true, false));
    EXPECT_EQ(second, filters.GetLastTarget());

    // The final pass has no filter left to run, so the call count stays at 1 and the second target
    // is copied to the destination.
    filters.DoRender(destination, true, false, false, false);
    EXPECT_EQ(1u, gCalls.size());
    EXPECT_EQ(destination, filters.GetLastTarget());
    EXPECT_EQ(kRedPixel, PixelOf(destination, 5, 20));
    EXPECT_EQ(0u, TakenTemporaries());
}

TEST_F(ImageFiltersGLTest, WithoutAnIntermediateTheAfterOpaqueFilterWritesTheCameraTarget)
{
    RenderTexture* destination = Make(kCameraWidth, kCameraHeight);
    ImageFilters filters;
    filters.AddImageFilter(ImageFilter(nullptr, &FillFilter<0>, false, true));
    filters.Prepare(false, false, 1);
    // Without an intermediate the filter's output goes straight to the destination, and the first
    // target stays the source.
    filters.DoRender(destination, false, true, false, false);
    ASSERT_EQ(1u, gCalls.size());
    EXPECT_EQ(destination, gCalls[0].destination);
    EXPECT_EQ(filters.GetFirstTarget(), filters.GetSourceTarget(false, false));

    // Again no filter is left. The red from the first call must survive in the destination, and
    // the targets go back to the pool.
    filters.DoRender(destination, false, false, false, false);
    EXPECT_EQ(1u, gCalls.size());
    EXPECT_EQ(kRedPixel, PixelOf(destination, 1, 1));
    EXPECT_EQ(0u, TakenTemporaries());
}

TEST_F(ImageFiltersGLTest, ATransformsToLDRFilterMakesTheFollowingTemporariesLDR)
{
    const int ldr = GetGfxDevice().GetDefaultRTFormat();
    const int hdr = GetGfxDevice().GetDefaultHDRRTFormat();
    if (!gGraphicsCaps.supportsRenderTextureFormat[hdr])
        GTEST_SKIP() << "no HDR render textures in this context";
    RenderTexture* destination = Make(kCameraWidth, kCameraHeight);
    ImageFilters filters;
    // The third argument marks a filter whose output is LDR. The first target is HDR, so this
    // filter reads HDR and writes LDR, and the next temporary follows it.
    filters.AddImageFilter(ImageFilter(nullptr, &FillFilter<0>, true, false));
    filters.AddImageFilter(ImageFilter(nullptr, &FillFilter<1>));
    filters.AddImageFilter(ImageFilter(nullptr, &FillFilter<2>));
    ReportCapture capture;
    filters.Prepare(false, true, 1);
    ASSERT_NE(nullptr, filters.GetFirstTarget());
    EXPECT_EQ(hdr, filters.GetFirstTarget()->GetColorFormat());
    filters.DoRender(destination, false, false, false, true);
    ASSERT_EQ(3u, gCalls.size());
    EXPECT_EQ(ldr, gCalls[0].destination->GetColorFormat());
    EXPECT_EQ(ldr, gCalls[1].destination->GetColorFormat());
    // The HDR source went back to the pool after the first filter, so it is not written again.
    EXPECT_NE(gCalls[0].source, gCalls[1].destination);
    EXPECT_EQ(0u, TakenTemporaries());
    EXPECT_EQ(0u, capture.Count());
}

TEST_F(ImageFiltersGLTest, WithoutNonPowerOfTwoTargetsFiltersReportOnceAndDoNothing)
{
    RenderTexture* destination = Make(kCameraWidth, kCameraHeight);
    ImageFilters filters;
    // An empty chain takes no target, even before the support is switched off below.
    filters.Prepare(false, false, 1);
    EXPECT_EQ(nullptr, filters.GetFirstTarget());
    filters.AddImageFilter(ImageFilter(nullptr, &FillFilter<0>));
    // The camera is 64 x 32, both powers of two, so the refusal follows from the capability and
    // not from the size.
    gGraphicsCaps.npotRenderTextureSupport = 0;
    ReportCapture capture;
    filters.Prepare(false, false, 1);
    filters.Prepare(true, false, 1);
    // This is the third call without support, yet only one message is expected.
    filters.DoRender(destination, false, false, false, false);
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("can't use image filters (npot-RT are not supported or RT are disabled completely)",
              capture.Messages()[0]);
    EXPECT_EQ(nullptr, filters.GetFirstTarget());
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(ImageFiltersGLTest, BlitDrawsEveryPassOrTheChosenOneAndRefusesABadPass)
{
    Material* material = Material::CreateMaterial(NewShader(kTwoAddingPasses), 0);
    m_Made.push_back(material->GetInstanceID());
    ASSERT_EQ(2, material->GetPassCount());
    RenderTexture* destination = Make(16, 16);
    const float kBlack[4] = {0, 0, 0, 1};
    struct Case
    {
        int pass;
        Pixel expected;
        const char* error;
    };
    // -1 draws both passes; otherwise the pass must be 0 or 1. Pass 2 equals the pass count and -2
    // is not the special negative value, so both are reported and the target stays black.
    const Case cases[] = {{-1, {255, 255, 0, 255}, nullptr},
                          {1, {0, 255, 0, 255}, nullptr},
                          {2, {0, 0, 0, 255}, "Invalid pass number for Graphics.Blit"},
                          {-2, {0, 0, 0, 255}, "Invalid pass number for Graphics.Blit"}};
    for (const Case& c : cases)
    {
        // The passes add to what is there, so without this clear a case would keep the colour of
        // the one before.
        RenderTexture::SetActive(destination);
        GetGfxDevice().Clear(kGfxClearColor, kBlack, 1.0f, 0);
        ReportCapture capture;
        // The source can be null because the passes draw constants.
        ImageFilters::Blit(nullptr, destination, material, c.pass, true);
        EXPECT_EQ(c.expected, PixelOf(destination, 8, 8)) << c.pass;
        if (c.error != nullptr)
        {
            ASSERT_EQ(1u, capture.Count()) << c.pass;
            EXPECT_EQ(c.error, capture.Messages()[0]);
        }
        else
            EXPECT_EQ(0u, capture.Count()) << c.pass;
    }
}

TEST_F(ImageFiltersGLTest, BlitCopyCopiesATextureIntoTheTarget)
{
    NewShader(ReadBuiltinShaderSource("Internal-BlitCopy.shader"));
    RenderTexture* source = Make(32, 32);
    RenderTexture* destination = Make(32, 32);
    const float kBlue[4] = {0, 0, 1, 1};
    RenderTexture::SetActive(source);
    GetGfxDevice().Clear(kGfxClearColor, kBlue, 1.0f, 0);
    ImageFilters::BlitCopy(source, destination);
    // BlitCopy leaves its destination active, so ReadPixel can read it without PixelOf.
    EXPECT_EQ(destination, RenderTexture::GetActive());
    EXPECT_EQ(kBluePixel, ReadPixel(3, 30));
}
