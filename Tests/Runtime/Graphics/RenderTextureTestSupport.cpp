/*
 * Implements a graphics device that renders nothing and records requests, together with the
 * fixture that installs it. Each surface is a small heap record, handed out on creation and
 * deleted by DestroyRenderSurface, with a live count that must return to zero. SetUp fixes the
 * device capabilities and colour space that the tests start from, and a test then changes single
 * values before it creates a texture.
 */
#include "Tests/Runtime/Graphics/RenderTextureTestSupport.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/Math/ColorConversions.h"

SurfaceRecordingDevice::~SurfaceRecordingDevice()
{
    // Runs with the fixture's destruction, after TearDown, so a surface that nobody destroyed by
    // then fails the test.
    EXPECT_EQ(0, liveSurfaces) << "surfaces left behind";
}

RenderSurfaceHandle SurfaceRecordingDevice::CreateRenderColorSurface(int textureID, int width, int height, int samples,
                                                                     TextureDimension, int format, uint32_t flags)
{
    if (refuseSurfaces)
        return nullptr;
    RenderSurfaceBase* s = new RenderSurfaceBase();
    s->textureID = textureID;
    s->width = width;
    s->height = height;
    s->samples = samples;
    s->flags = flags;
    s->colorSurface = true;
    // A copy is stored, so the request can still be inspected after the surface itself has been
    // deleted.
    colorRequests.push_back(*s);
    colorFormats.push_back(format);
    ++liveSurfaces;
    return s;
}

RenderSurfaceHandle SurfaceRecordingDevice::CreateRenderDepthSurface(int textureID, int width, int height, int samples,
                                                                     int depthFormat, uint32_t flags)
{
    if (refuseSurfaces)
        return nullptr;
    RenderSurfaceBase* s = new RenderSurfaceBase();
    s->textureID = textureID;
    s->width = width;
    s->height = height;
    s->samples = samples;
    s->flags = flags;
    depthRequests.push_back(*s);
    depthFormats.push_back(depthFormat);
    ++liveSurfaces;
    return s;
}

void SurfaceRecordingDevice::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    if (surface == nullptr)
        return;
    // A destroyed surface must not stay bound, or the getters would hand out a dangling pointer.
    if (boundColor == surface)
        boundColor = nullptr;
    if (boundDepth == surface)
        boundDepth = nullptr;
    delete surface;
    // The caller's handle is cleared through the reference, which makes a second destroy with it a
    // no-op.
    surface = nullptr;
    --liveSurfaces;
}

void SurfaceRecordingDevice::SetRenderTargets(int, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int, int)
{
    // Only the first colour target is recorded, so the array needs at least one entry.
    boundColor = colors[0];
    boundDepth = depth;
}

void RenderTextureTest::SetUp()
{
    TextureTest::SetUp();
    SetGfxDevice(&surfaces);
    gGraphicsCaps.hasRenderToTexture = true;
    gGraphicsCaps.hasRenderToCubemap = true;
    gGraphicsCaps.hasCubeTextures = true;
    gGraphicsCaps.has3DTextures = false;
    gGraphicsCaps.maxRenderTextureSize = 1024;
    gGraphicsCaps.npotRenderTextureSupport = 1;
    gGraphicsCaps.hasMultiSample = false;
    gGraphicsCaps.hasMultisampledRenderToTexture = false;
    gGraphicsCaps.hasNativeDepthTexture = false;
    gGraphicsCaps.hasNativeShadowMap = false;
    gGraphicsCaps.hasRenderTextureMips = false;
    gGraphicsCaps.hasHalfFloatLinearFilter = false;
    for (bool& supported : gGraphicsCaps.supportsRenderTextureFormat)
        supported = true;
    savedColorSpace = GetActiveColorSpace();
    SetActiveColorSpace(0);
}

void RenderTextureTest::TearDown()
{
    // The active target is global and would otherwise outlast the texture it points to.
    RenderTexture::SetActive(nullptr);
    TextureTest::TearDown();
    SetActiveColorSpace(savedColorSpace);
}

// The awake call raises sizes below 1 to 1, so a test that needs a zero width sets it on the
// returned texture.
RenderTexture* RenderTextureTest::MakeRT(int width, int height, int colorFormat, int depthFormat)
{
    RenderTexture* t = Make<RenderTexture>(ClassID_RenderTexture);
    t->SetWidth(width);
    t->SetHeight(height);
    t->SetColorFormat(colorFormat);
    t->SetDepthFormat(depthFormat);
    t->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return t;
}
