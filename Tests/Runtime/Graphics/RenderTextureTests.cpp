/*
 * Checks render texture logic against a device that merely records what it is asked to do, so
 * sizes, flags, sample counts and error messages can be compared exactly. A typical test builds a
 * texture with MakeRT, adjusts the global capabilities or the texture's fields, triggers creation
 * through Create, SetActive or GrabPixels, and then looks at the recorded requests. Capabilities
 * are read at creation, so they have to be changed before it. Reports are counted by a
 * ReportCapture that lives in the scope under test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/ColorConversions.h"
#include "Tests/Runtime/Graphics/RenderTextureTestSupport.h"
#include "Tests/Support/ReportCapture.h"
#include "Tests/Support/TypeTreeLines.h"

// Every row breaks a requirement on an otherwise valid 256 x 256 texture and expects creation to
// fail with exactly one error and no surface left over.
TEST_F(RenderTextureTest, CreateRefusesEachUnmetRequirementWithItsMessage)
{
    struct Case
    {
        const char* what;
        // Applied after the texture's awake call, which would otherwise repair some of these
        // settings, such as a zero width or a cube whose sides differ.
        std::function<void(RenderTexture&)> setUp;
        const char* message;
    };
    const Case cases[] = {
        {"zero width", [](RenderTexture& t) { t.SetWidth(0); },
         "RenderTexture.Create failed: width & height must be larger than 0"},
        {"cube not square",
         [](RenderTexture& t) {
             // Both sides are powers of two, so it is the mismatch between them that gets refused.
             t.SetWidth(128);
             t.SetHeight(64);
             t.SetDimension(kTexDimCUBE);
         },
         "RenderTexture.Create failed: cube maps must be power of two and width must match height"},
        {"non-power-of-two beyond the limit",
         [](RenderTexture& t) {
             // A power-of-two size over the limit would be halved until it fits; 1000 x 600 is not
             // one and is refused instead.
             gGraphicsCaps.maxRenderTextureSize = 512;
             t.SetWidth(1000);
             t.SetHeight(600);
         },
         "RenderTexture.Create failed: requested size is too large."},
        {"limit below 4",
         [](RenderTexture&) { gGraphicsCaps.maxRenderTextureSize = 3; },
         "RenderTexture.Create failed: maxRenderTextureSize is too small"},
        {"format without device support",
         [](RenderTexture& t) {
             // Switches off a single entry of the support table, which the fixture fills with
             // true.
             gGraphicsCaps.supportsRenderTextureFormat[kRTFormatRGB565] = false;
             t.SetColorFormat(kRTFormatRGB565);
         },
         "RenderTexture.Create failed: format unsupported."},
        {"format past the device's table", [](RenderTexture& t) { t.SetColorFormat(17); },
         "RenderTexture.Create failed: format unsupported."},
        {"non-power-of-two unsupported",
         [](RenderTexture& t) {
             // Only the width becomes 100; the height stays at 256, so one odd side is enough for
             // the refusal.
             gGraphicsCaps.npotRenderTextureSupport = 0;
             t.SetWidth(100);
         },
         "RenderTexture.Create failed: non-power-of-two sizes not supported."},
        {"no cube targets",
         [](RenderTexture& t) {
             gGraphicsCaps.hasRenderToCubemap = false;
             t.SetDimension(kTexDimCUBE);
         },
         "RenderTexture.Create failed: cubemap not supported."},
        {"depth cube",
         [](RenderTexture& t) {
             // Cube targets are supported here, yet a depth format cannot be combined with them
             // and gives the same message as a device without cubes.
             t.SetColorFormat(kRTFormatDepth);
             t.SetDimension(kTexDimCUBE);
         },
         "RenderTexture.Create failed: cubemap not supported."},
        {"volume", [](RenderTexture& t) { t.SetDimension(kTexDim3D); },
         "RenderTexture.Create failed: volume texture not supported."},
        {"device makes no surface", [this](RenderTexture&) { surfaces.refuseSurfaces = true; },
         "RenderTexture.Create failed"},
    };
    for (const Case& c : cases)
    {
        // The rows change global capabilities, so these are saved here and put back at the end of
        // the pass; a row never sees the changes of the one before.
        const GfxCaps caps = gGraphicsCaps;
        surfaces.refuseSurfaces = false;
        RenderTexture* t = MakeRT(256, 256);
        c.setUp(*t);
        // Capturing starts after the row's set-up, so what is counted comes from Create and the
        // getters alone.
        ReportCapture capture;
        EXPECT_FALSE(t->Create()) << c.what;
        EXPECT_FALSE(t->IsCreated()) << c.what;
        // Stops the test unless there is exactly one report, which makes the index 0 below valid.
        ASSERT_EQ(1u, capture.Count()) << c.what;
        EXPECT_EQ(c.message, capture.Reports()[0].message) << c.what;
        EXPECT_EQ(LogType_Error, capture.Reports()[0].type) << c.what;
        EXPECT_EQ(0, surfaces.liveSurfaces) << c.what;
        gGraphicsCaps = caps;
    }
}

TEST_F(RenderTextureTest, OversizedPowerOfTwoRequestIsHalvedUntilTheDeviceTakesIt)
{
    // With the fixture's limit of 1024, one halving of both sides is enough: 2048 x 1024 becomes
    // 1024 x 512 and the aspect ratio is kept.
    RenderTexture* t = MakeRT(2048, 1024);
    ReportCapture capture;
    ASSERT_TRUE(t->Create());
    EXPECT_EQ(0u, capture.Count());
    // The reduced size is written back to the texture, so callers that ask for its width
    // afterwards see the real one.
    EXPECT_EQ(1024, t->GetWidth());
    EXPECT_EQ(512, t->GetHeight());
    ASSERT_EQ(1u, surfaces.colorRequests.size());
    EXPECT_EQ(1024, surfaces.colorRequests[0].width);
    EXPECT_EQ(512, surfaces.colorRequests[0].height);
    // The texel size follows the reduced height of 512, not the 1024 that was asked for.
    EXPECT_FLOAT_EQ(1.0f / 512.0f, t->GetTexelSizeY());
}

TEST_F(RenderTextureTest, ZeroSizedTextureRendersIntoTheBackBuffer)
{
    FakeRenderTargetHost host;
    // The host supplies the window viewport that is expected when rendering falls back to the back
    // buffer.
    SetRenderTargetHost(&host);
    RenderTexture* t = MakeRT(256, 256);
    t->SetWidth(0);  // after loading, as a script could
    ReportCapture capture;
    // The result is true although creation failed, because a target was still switched in, namely
    // the back buffer.
    EXPECT_TRUE(RenderTexture::SetActive(t));
    EXPECT_EQ(1, capture.Count("RenderTexture.Create failed: width & height must be larger than 0"));
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    EXPECT_EQ(nullptr, surfaces.boundColor);
    ASSERT_FALSE(surfaces.viewports.empty());
    EXPECT_EQ((std::vector<int>{0, 0, 320, 200}), surfaces.viewports.back());
    // The host is a local variable, so the global pointer to it is cleared before it goes out of
    // scope.
    SetRenderTargetHost(nullptr);
}

TEST_F(RenderTextureTest, MemoryEstimate)
{
    RenderTexture* t = MakeRT(256, 256);
    // 65536 pixels x 8 bytes: 4 for the colour and 4 for depth format 2.
    EXPECT_EQ(524288u, t->GetOwnedMemoryBytes());
    t->SetAntiAliasing(4);
    // Colour and depth are both multiplied by the sample count: 524288 x 4.
    EXPECT_EQ(2097152u, t->GetOwnedMemoryBytes());
    RenderTexture* cube = MakeRT(256, 256);
    cube->SetDimension(kTexDimCUBE);
    // Six colour faces share one depth buffer: 65536 x (6 x 4 + 4) bytes.
    EXPECT_EQ(1835008u, cube->GetOwnedMemoryBytes());

    // The depth part is not multiplied for a volume; mips add a third when the device makes them.
    EXPECT_EQ(4 * 64 * 64 * 3 + 2 * 64 * 64, EstimateRenderTextureMemory(64, 64, 3, 0, 1, kTexDim3D, false));
    // Mips are requested but the device does not render them, so nothing is added to the 16384
    // bytes.
    EXPECT_EQ(4 * 64 * 64, EstimateRenderTextureMemory(64, 64, 1, 0, 0, kTexDim2D, true));
    gGraphicsCaps.hasRenderTextureMips = true;
    // Integer division rounds the extra third down: 16384 + 5461 = 21845.
    EXPECT_EQ(4 * 64 * 64 + 4 * 64 * 64 / 3, EstimateRenderTextureMemory(64, 64, 1, 0, 0, kTexDim2D, true));
    // A depth texture has no colour storage.
    gGraphicsCaps.hasNativeDepthTexture = true;
    EXPECT_EQ(4 * 64 * 64, EstimateRenderTextureMemory(64, 64, 1, kRTFormatDepth, 2, kTexDim2D, false));
    // 16384 x 16384 four-float with 24-bit depth: 20 bytes a pixel, past 32 bits.
    EXPECT_EQ(5368709120LL, EstimateRenderTextureMemory(16384, 16384, 1, kRTFormatARGBFloat, 2, kTexDim2D, false));
}

TEST_F(RenderTextureTest, CreatedSurfacesChargeTheStatisticUntilReleased)
{
    // The statistic is shared by all render textures, so the test compares differences from this
    // starting value.
    const int64_t before = RenderTexture::GetRenderTextureBytes();
    RenderTexture* t = MakeRT(256, 256);
    ASSERT_TRUE(t->Create());
    EXPECT_EQ(before + 524288, RenderTexture::GetRenderTextureBytes());
    ASSERT_TRUE(t->Create()) << "a second creation starts from nothing";
    EXPECT_EQ(before + 524288, RenderTexture::GetRenderTextureBytes());
    // One colour and one depth surface; the first pair was destroyed by the second Create, or
    // there would be four.
    EXPECT_EQ(2, surfaces.liveSurfaces);
    t->Release();
    EXPECT_EQ(before, RenderTexture::GetRenderTextureBytes());
    EXPECT_EQ(0, surfaces.liveSurfaces);
    EXPECT_FALSE(t->IsCreated());
}

// Once surfaces exist, a changed setting would no longer describe them, so the setters report an
// error and leave the field alone.
TEST_F(RenderTextureTest, SettersRefuseOnceCreatedAndKeepTheField)
{
    struct Case
    {
        std::function<void(RenderTexture&)> set;
        // Returns each property as an int, so that one comparison serves enums and bools as well.
        std::function<int(const RenderTexture&)> get;
        const char* message;
    };
    const Case cases[] = {
        {[](RenderTexture& t) { t.SetWidth(64); }, [](const RenderTexture& t) { return t.GetWidth(); },
         "Resizing of render texture that is loaded not supported!"},
        {[](RenderTexture& t) { t.SetHeight(64); }, [](const RenderTexture& t) { return t.GetHeight(); },
         "Resizing of render texture that is loaded not supported!"},
        {[](RenderTexture& t) { t.SetDepthFormat(0); }, [](const RenderTexture& t) { return t.GetDepthFormat(); },
         "Setting depth of render texture that is loaded not supported!"},
        {[](RenderTexture& t) { t.SetColorFormat(4); }, [](const RenderTexture& t) { return t.GetColorFormat(); },
         "Changing format of render texture that is loaded not supported!"},
        {[](RenderTexture& t) { t.SetDimension(kTexDimCUBE); },
         [](const RenderTexture& t) { return int(t.GetDimension()); },
         "Setting dimension of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetAntiAliasing(2); }, [](const RenderTexture& t) { return t.GetAntiAliasing(); },
         "Setting anti-aliasing of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetSRGB(true); }, [](const RenderTexture& t) { return int(t.GetSRGB()); },
         "Changing srgb mode of render texture that is loaded not supported!"},
    };
    RenderTexture* t = MakeRT(128, 128);
    ASSERT_TRUE(t->Create());
    for (const Case& c : cases)
    {
        // Read before the setter runs, so the check does not depend on the texture's default
        // values.
        const int before = c.get(*t);
        ReportCapture capture;
        c.set(*t);
        ASSERT_EQ(1u, capture.Count()) << c.message;
        EXPECT_EQ(c.message, capture.Reports()[0].message);
        // The report names the texture it concerns, which lets a user find the object behind the
        // message.
        EXPECT_EQ(t->GetInstanceID(), capture.Reports()[0].instanceID);
        EXPECT_EQ(before, c.get(*t)) << c.message;
    }
    ReportCapture quiet;
    t->SetDimension(kTexDim2D);
    t->SetAntiAliasing(1);
    EXPECT_EQ(0u, quiet.Count()) << "unchanged values are accepted on a created texture";
}

TEST_F(RenderTextureTest, SetterValueRules)
{
    RenderTexture* t = MakeRT(64, 64);
    {
        // A capture in its own block counts just the reports of the call beside it.
        ReportCapture capture;
        t->SetAntiAliasing(3);
        EXPECT_EQ(1, capture.Count("Invalid antiAliasing value (must be 1, 2, 4 or 8)"));
        EXPECT_EQ(1, t->GetAntiAliasing());
    }
    ASSERT_TRUE(t->Create());
    {
        ReportCapture capture;
        t->SetAntiAliasing(3);
        EXPECT_EQ(1, capture.Count("Invalid antiAliasing value (must be 1, 2, 4 or 8)")) << "also when created";
    }

    RenderTexture* f = MakeRT(64, 64, kRTFormatRGB565);
    // The default is resolved when it is set, so the getter returns a concrete format from then
    // on.
    f->SetColorFormat(kRTFormatDefault);
    EXPECT_EQ(kRTFormatARGB32, f->GetColorFormat()) << "the device's default, not 7";
    // Choosing a depth format also resets the anisotropy level to 0.
    f->SetColorFormat(kRTFormatDepth);
    EXPECT_EQ(0, f->GetAnisoLevel());

    RenderTexture* s = MakeRT(64, 64);
    s->SetSRGB(true);
    EXPECT_FALSE(s->GetSRGB()) << "gamma colour space";
    // Colour space 1 is the linear one, where the same request is accepted; TearDown puts back the
    // space saved in SetUp.
    SetActiveColorSpace(1);
    s->SetSRGB(true);
    EXPECT_TRUE(s->GetSRGB());
    // The flag was true just before; after the change to a half-float format, asking for it again
    // must leave it false.
    s->SetColorFormat(kRTFormatARGBHalf);
    s->SetSRGB(true);
    EXPECT_FALSE(s->GetSRGB()) << "the high-dynamic-range default stays linear";
}

TEST_F(RenderTextureTest, AwakeAfterLoadNormalisesLoadedSettings)
{
    // Uses Make instead of MakeRT, so that the awake call comes after the test has put its own
    // values in.
    RenderTexture* t = Make<RenderTexture>(ClassID_RenderTexture);
    t->SetWidth(0);
    // A negative size is treated like zero and raised to 1.
    t->SetHeight(-5);
    t->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(1, t->GetWidth());
    EXPECT_EQ(1, t->GetHeight());

    // A loaded sample count of 3 stays and is the one used; 20 is capped at 8.
    RenderTexture* aa = Make<RenderTexture>(ClassID_RenderTexture);
    std::vector<UInt8> bytes = WriteObject(*aa);
    // Offset 12 holds for an object without a name; the characters of a name would follow its
    // length and move every later field.
    const size_t antiAliasingField = 4 + 4 + 4;  // name length, width, height
    const int32_t three = 3;
    // Patching the serialized bytes gets a 3 past SetAntiAliasing, which rejects it.
    std::memcpy(bytes.data() + antiAliasingField, &three, 4);
    ASSERT_TRUE(ReadObject(*aa, bytes));
    aa->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(3, aa->GetAntiAliasing());
    // The size is the untouched default, so one sample costs 524288 bytes and three cost 1572864.
    EXPECT_EQ(524288u * 3, aa->GetOwnedMemoryBytes());
    const int32_t twenty = 20;
    std::memcpy(bytes.data() + antiAliasingField, &twenty, 4);
    ASSERT_TRUE(ReadObject(*aa, bytes));
    aa->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(8, aa->GetAntiAliasing());

    RenderTexture* cube = Make<RenderTexture>(ClassID_RenderTexture);
    cube->SetWidth(64);
    cube->SetHeight(32);
    cube->SetDimension(kTexDimCUBE);
    // The height is made equal to the width, so a 64 x 32 cube wakes as 64 x 64.
    cube->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(64, cube->GetHeight());

    RenderTexture* npot = Make<RenderTexture>(ClassID_RenderTexture);
    // A width of 100 is not a power of two, so wrap mode 0 is changed to 1 even on a device that
    // supports such sizes.
    npot->SetWidth(100);
    npot->SetWrapMode(0);
    npot->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(1, npot->GetWrapMode());

    RenderTexture* half = MakeRT(64, 64, kRTFormatARGBHalf);
    EXPECT_EQ(0, half->GetFilterMode()) << "half-float targets are point-filtered without half-float filtering";
    RenderTexture* depth = Make<RenderTexture>(ClassID_RenderTexture);
    depth->SetColorFormat(kRTFormatDepth);
    // Mips and wrap mode 0 are both set on purpose, to show that the awake call takes them away
    // from a depth texture.
    depth->SetMipMap(true);
    depth->SetWrapMode(0);
    depth->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_FALSE(depth->HasMipMap());
    EXPECT_EQ(1, depth->GetWrapMode());

    // The texture was listed by its first awake call, so the count is taken with it already
    // included.
    const int listed = RenderTexture::GetListedCount();
    depth->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(listed, RenderTexture::GetListedCount()) << "a second awake moves, not adds";
}

// Capabilities are switched on step by step and stay on for the later parts. Every Create adds its
// requests at the end of the lists, so the last entry belongs to the texture made just before.
TEST_F(RenderTextureTest, SurfaceRequestsFollowTheDeviceAndFormat)
{
    // Plain colour: the texture's own ID on the colour surface, no depth texture.
    RenderTexture* plain = MakeRT(64, 64);
    ASSERT_TRUE(plain->Create());
    EXPECT_EQ(plain->GetTextureID(), surfaces.colorRequests.back().textureID);
    EXPECT_EQ(0u, surfaces.colorRequests.back().flags);
    EXPECT_EQ(0, surfaces.depthRequests.back().textureID);
    EXPECT_EQ(2, surfaces.depthFormats.back());

    // Readable depth buffer on the second texture ID.
    gGraphicsCaps.hasNativeDepthTexture = true;
    RenderTexture* withDepth = MakeRT(64, 64);
    ASSERT_TRUE(withDepth->Create());
    EXPECT_EQ(withDepth->GetSecondaryTextureID(), surfaces.depthRequests.back().textureID);
    EXPECT_TRUE(withDepth->IsSecondaryTextureIDUsed());
    // A texture with a readable depth buffer loses anisotropic filtering, like one with a depth
    // format.
    EXPECT_EQ(0, withDepth->GetAnisoLevel());

    // Depth texture: the depth surface takes the texture, the colour one is a dummy (flag 64).
    RenderTexture* depth = MakeRT(64, 64, kRTFormatDepth);
    ASSERT_TRUE(depth->Create());
    EXPECT_EQ(0, surfaces.colorRequests.back().textureID);
    EXPECT_EQ(64u, surfaces.colorRequests.back().flags);
    EXPECT_EQ(depth->GetTextureID(), surfaces.depthRequests.back().textureID);
    EXPECT_FALSE(depth->IsSecondaryTextureIDUsed());

    // Shadow map with native comparison: depth flag 8.
    gGraphicsCaps.hasNativeShadowMap = true;
    // Native depth textures are still enabled from above, so the shadow map differs from the depth
    // texture in its flag, not in where the texture ID goes.
    RenderTexture* shadow = MakeRT(64, 64, kRTFormatShadowMap);
    ASSERT_TRUE(shadow->Create());
    EXPECT_EQ(8u, surfaces.depthRequests.back().flags);

    // Mips (flag 2) only when the device renders them; sRGB storage is flag 4.
    gGraphicsCaps.hasRenderTextureMips = true;
    SetActiveColorSpace(1);
    RenderTexture* mips = MakeRT(64, 64);
    mips->SetMipMap(true);
    // Has to follow the switch to the linear colour space, as the request is ignored in the gamma
    // one.
    mips->SetSRGB(true);
    ASSERT_TRUE(mips->Create());
    // The two flags combine to 2 + 4 = 6, with no other bit set.
    EXPECT_EQ(uint32_t(kSurfaceCreateMipmap | kSurfaceCreateSRGB), surfaces.colorRequests.back().flags);
    EXPECT_EQ(1, mips->GetColorSpace());
}

// The requested and the used sample count are kept apart: the field stays at 4 while the device is
// asked for 1, and so no resolve surface is made.
TEST_F(RenderTextureTest, MultisamplingUsesOneSampleWithoutDeviceSupport)
{
    RenderTexture* t = MakeRT(64, 64);
    t->SetAntiAliasing(4);
    ASSERT_TRUE(t->Create());
    EXPECT_EQ(1, surfaces.colorRequests.back().samples);
    EXPECT_EQ(nullptr, t->GetResolvedColorSurfaceHandle());
    EXPECT_EQ(4, t->GetAntiAliasing()) << "the requested count stays";
    t->GrabPixels(0, 0, 64, 64);
    ASSERT_EQ(1u, surfaces.grabs.size()) << "the colour surface takes the grab";
    EXPECT_EQ(t->GetColorSurfaceHandle(), surfaces.grabs[0].color);
}

TEST_F(RenderTextureTest, AntiAliasedTargetIsResolvedWhenTheColourSurfaceChanges)
{
    // Must be set before Create, where the number of samples and the need for a resolve surface
    // are decided.
    gGraphicsCaps.hasMultiSample = true;
    RenderTexture* aa = MakeRT(64, 64);
    aa->SetAntiAliasing(4);
    RenderTexture* other = MakeRT(64, 64);
    ASSERT_TRUE(aa->Create());
    // Both requests come from the one texture created so far: first the multisampled surface, then
    // the one it is resolved into.
    ASSERT_EQ(2u, surfaces.colorRequests.size());
    EXPECT_EQ(4, surfaces.colorRequests[0].samples);
    EXPECT_EQ(1, surfaces.colorRequests[1].samples) << "the resolve surface";
    ASSERT_NE(nullptr, aa->GetResolvedColorSurfaceHandle());
    EXPECT_EQ(0, surfaces.colorRequests[0].textureID) << "the multisampled surface has no texture";
    EXPECT_EQ(aa->GetTextureID(), surfaces.colorRequests[1].textureID);

    RenderTexture::SetActive(aa);
    // Activating the same target again keeps the colour surface bound, so its samples are not
    // resolved yet.
    RenderTexture::SetActive(aa);
    EXPECT_TRUE(surfaces.resolves.empty()) << "same colour surface";
    RenderSurfaceHandle sameColor = aa->GetColorSurfaceHandle();
    RenderTexture::SetActiveSurfaces(1, &sameColor, nullptr, aa, 64, 64, -1, 0);
    EXPECT_TRUE(surfaces.resolves.empty()) << "a new depth surface alone does not resolve";
    // The colour surface is again the same, so this resolve comes from the flag alone.
    RenderTexture::SetActiveSurfaces(1, &sameColor, aa->GetDepthSurfaceHandle(), aa, 64, 64, -1,
                                     RenderTexture::kFlagForceResolve);
    EXPECT_EQ(1u, surfaces.resolves.size()) << "forced";
    // Leaving the anti-aliased target triggers the second resolve, from its multisampled surface
    // into the one that carries the texture ID.
    RenderTexture::SetActive(other);
    ASSERT_EQ(2u, surfaces.resolves.size());
    EXPECT_EQ(aa->GetColorSurfaceHandle(), surfaces.resolves[1].first);
    EXPECT_EQ(aa->GetResolvedColorSurfaceHandle(), surfaces.resolves[1].second);
}

// SetActive returns whether it switched a target. Repeating a texture does nothing, while the back
// buffer is set afresh on each call.
TEST_F(RenderTextureTest, SwitchingTargetsSetsTheViewportOnlyOnChange)
{
    FakeRenderTargetHost host;
    SetRenderTargetHost(&host);
    RenderTexture* t = MakeRT(128, 64);
    EXPECT_TRUE(RenderTexture::SetActive(t));
    EXPECT_EQ(t, RenderTexture::GetActive());
    EXPECT_FALSE(RenderTexture::SetActive(t)) << "nothing changed";
    ASSERT_EQ(1u, surfaces.viewports.size());
    EXPECT_EQ((std::vector<int>{0, 0, 128, 64}), surfaces.viewports[0]);

    EXPECT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_TRUE(RenderTexture::SetActive(nullptr)) << "the back buffer always goes on";
    // One viewport for the texture and one for each of the two back buffer calls.
    ASSERT_EQ(3u, surfaces.viewports.size());
    EXPECT_EQ((std::vector<int>{0, 0, 320, 200}), surfaces.viewports[2]);
    EXPECT_EQ(nullptr, RenderTexture::GetActive());

    // This is a real switch from the back buffer to the texture, but the flag leaves the viewport
    // to the caller, so the count stays at 3.
    EXPECT_TRUE(RenderTexture::SetActive(t, -1, RenderTexture::kFlagDontSetViewport));
    EXPECT_EQ(3u, surfaces.viewports.size());
    SetRenderTargetHost(nullptr);
}

TEST_F(RenderTextureTest, ReleasingTheActiveTextureFallsBackToTheBackBuffer)
{
    RenderTexture* t = MakeRT(64, 64);
    ASSERT_TRUE(RenderTexture::SetActive(t));
    ReportCapture capture;
    // Releasing the active texture is reported as an error, yet it still completes: the back
    // buffer becomes the target and the surfaces are destroyed.
    t->Release();
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("Releasing render texture that is set to be RenderTexture.active!", capture.Reports()[0].message);
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    EXPECT_EQ(nullptr, surfaces.boundColor);
    EXPECT_FALSE(t->IsCreated());
    // Re-created with the same settings on next use.
    ASSERT_TRUE(RenderTexture::SetActive(t));
    EXPECT_TRUE(t->IsCreated());

    RenderTexture* other = MakeRT(32, 32);
    // Created but not active, so ReleaseAll has to reach it through the list of textures and not
    // through the current target.
    ASSERT_TRUE(other->Create());
    ReportCapture quiet;
    RenderTexture::ReleaseAll();
    EXPECT_EQ(0u, quiet.Count()) << "the active target is reset first";
    EXPECT_FALSE(t->IsCreated());
    EXPECT_FALSE(other->IsCreated());
    EXPECT_EQ(0, surfaces.liveSurfaces);
}

TEST_F(RenderTextureTest, GrabClipsTheRectangleToTheTexture)
{
    RenderTexture* t = MakeRT(64, 64);
    // Resets the shared counter, so the 1 expected below comes from this grab.
    RenderTexture::ResetRenderTextureChanges();
    // The rectangle spans -10 to 90 on both axes and is cut to 0 to 64.
    t->GrabPixels(-10, -10, 100, 100);
    EXPECT_TRUE(t->IsCreated()) << "grabbing creates";
    ASSERT_EQ(1u, surfaces.grabs.size());
    EXPECT_EQ(0, surfaces.grabs[0].x);
    EXPECT_EQ(0, surfaces.grabs[0].y);
    EXPECT_EQ(64, surfaces.grabs[0].width);
    EXPECT_EQ(64, surfaces.grabs[0].height);
    EXPECT_EQ(1, RenderTexture::GetRenderTextureChanges());

    // Spans x from -100 to -50, entirely left of the texture, so the device is not called at all.
    t->GrabPixels(-100, 0, 50, 10);
    EXPECT_EQ(1u, surfaces.grabs.size()) << "nothing left to grab";
    // The new texture cannot be created, and a grab without a surface to write to must be dropped.
    surfaces.refuseSurfaces = true;
    RenderTexture* none = MakeRT(64, 64);
    // Takes in the creation error that this grab causes.
    ReportCapture capture;
    none->GrabPixels(0, 0, 8, 8);
    EXPECT_EQ(1u, surfaces.grabs.size());
}

TEST_F(RenderTextureTest, SRGBWritesOnlyInTheLinearSpaceForTheBackBufferOrAnSRGBTarget)
{
    RenderTexture* linearTarget = MakeRT(16, 16);
    RenderTexture* srgbTarget = MakeRT(16, 16);
    // Asked while the colour space is still gamma, so even the back buffer gets no sRGB writes:
    // the first false in the expected list.
    RenderTexture::SetSRGBWriteForTarget(nullptr);
    SetActiveColorSpace(1);
    // Set after the switch to linear, since the flag would not be accepted in the gamma space.
    srgbTarget->SetSRGB(true);
    RenderTexture::SetSRGBWriteForTarget(nullptr);
    RenderTexture::SetSRGBWriteForTarget(linearTarget);
    RenderTexture::SetSRGBWriteForTarget(srgbTarget);
    EXPECT_EQ((std::vector<bool>{false, true, false, true}), surfaces.srgbWrites);
}

TEST_F(RenderTextureTest, TexelOffsetKeepsItsSignOnOpenGLCoordinates)
{
    RenderTexture* t = MakeRT(64, 32);
    // With false the offset stays positive, 1/32 for a height of 32.
    t->FlipTexelOffsetY(false);
    // Both devices use OpenGL texture coordinates (the recording device is a null device).
    EXPECT_FLOAT_EQ(1.0f / 32.0f, t->GetTexelSizeY());
}

TEST_F(RenderTextureTest, TypeTreeAndRoundTrip)
{
    // The settings are chosen to differ from the usual ones, so a field lost on the way shows up
    // in the copy.
    RenderTexture* t = MakeRT(128, 64, kRTFormatRGB565, 1);
    t->SetName("Mirror");
    t->SetAntiAliasing(2);
    t->SetMipMap(true);
    t->SetFilterMode(2);
    // Each line gives the field name, type, byte size and flags, with -1 for a size that varies.
    // The indentation shows nesting, and the order is the order in the stream.
    const std::vector<std::string> expected = {
        "Base RenderTexture -1 0x8000",
        "  m_Name string -1 0x8000",
        "    Array Array -1 0x4001",
        "      size SInt32 4 0x1",
        "      data char 1 0x1",
        "  m_Width int 4 0x0",
        "  m_Height int 4 0x0",
        "  m_AntiAliasing int 4 0x0",
        "  m_DepthFormat int 4 0x0",
        "  m_ColorFormat int 4 0x0",
        "  m_MipMap bool 1 0x0",
        "  m_SRGB bool 1 0x4000",
        "  m_TextureSettings GLTextureSettings 16 0x0",
        "    m_FilterMode int 4 0x0",
        "    m_Aniso int 4 0x0",
        "    m_MipBias float 4 0x0",
        "    m_WrapMode int 4 0x0",
    };
    EXPECT_EQ(expected, TypeTreeLines(*t));

    const std::vector<UInt8> bytes = WriteObject(*t);
    // 4 bytes of length and the 6 letters of the name padded to 8, five ints, the padded bools and
    // 16 bytes of texture settings: 52 in all.
    EXPECT_EQ(size_t(4 + 8) + 5 * 4 + 4 + 16, bytes.size()) << "two bools padded to four bytes";
    RenderTexture* copy = Make<RenderTexture>(ClassID_RenderTexture);
    // The copy is not woken, so its getters show the values just as they were read.
    ASSERT_TRUE(ReadObject(*copy, bytes));
    EXPECT_STREQ("Mirror", copy->GetName());
    EXPECT_EQ(128, copy->GetWidth());
    EXPECT_EQ(64, copy->GetHeight());
    EXPECT_EQ(2, copy->GetAntiAliasing());
    EXPECT_EQ(1, copy->GetDepthFormat());
    EXPECT_EQ(kRTFormatRGB565, copy->GetColorFormat());
    EXPECT_TRUE(copy->HasMipMap());
    EXPECT_EQ(2, copy->GetFilterMode());
    // Writing the copy again also covers fields without a check above, such as the anisotropy
    // level and the wrap mode.
    EXPECT_EQ(bytes, WriteObject(*copy));
}
