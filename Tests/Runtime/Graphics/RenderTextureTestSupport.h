#pragma once

#include <vector>

#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Rect.h"
#include "Tests/Runtime/Graphics/TextureTestSupport.h"

// A device whose render surfaces are plain records: what creation asked for, which targets are
// bound, the viewports, resolves and grabs.
class SurfaceRecordingDevice : public RecordingGfxDevice
{
public:
    struct Grab
    {
        RenderSurfaceHandle color;
        int x, y, width, height;
    };

    ~SurfaceRecordingDevice() override;
    RenderSurfaceHandle CreateRenderColorSurface(int textureID, int width, int height, int samples,
                                                 TextureDimension dim, int format, uint32_t flags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(int textureID, int width, int height, int samples, int depthFormat,
                                                 uint32_t flags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    void SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                          int face) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override { return index == 0 ? boundColor : nullptr; }
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override { return boundDepth; }
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override
    {
        resolves.push_back({source, destination});
    }
    void DiscardContents(RenderSurfaceHandle& surface) override { discarded.push_back(surface); }
    void SetViewport(int x, int y, int width, int height) override { viewports.push_back({x, y, width, height}); }
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width,
                               int height) override
    {
        grabs.push_back({color, x, y, width, height});
    }
    void SetSRGBWrite(bool enable) override { srgbWrites.push_back(enable); }
    // Both kinds of surface come back null.
    bool refuseSurfaces = false;

    std::vector<RenderSurfaceBase> colorRequests;
    std::vector<int> colorFormats;
    std::vector<RenderSurfaceBase> depthRequests;
    std::vector<int> depthFormats;
    std::vector<std::pair<RenderSurfaceHandle, RenderSurfaceHandle> > resolves;
    std::vector<RenderSurfaceHandle> discarded;
    std::vector<std::vector<int> > viewports;
    std::vector<Grab> grabs;
    std::vector<bool> srgbWrites;
    RenderSurfaceHandle boundColor = nullptr;
    RenderSurfaceHandle boundDepth = nullptr;
    int liveSurfaces = 0;
};

// Capabilities of a device that renders into textures of every format up to 1024 pixels, with
// non-power-of-two and cube targets, no multisampling, no depth textures.
class RenderTextureTest : public TextureTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    RenderTexture* MakeRT(int width, int height, int colorFormat = 0, int depthFormat = 2);

    SurfaceRecordingDevice surfaces;
    int savedColorSpace = -1;
};

// A stand-in for the cameras: an optional current camera rectangle and a window viewport.
class FakeRenderTargetHost : public IRenderTargetHost
{
public:
    bool GetCurrentCameraPixelRect(Rectf& rect) override
    {
        rect = cameraRect;
        return hasCamera;
    }
    void GetBackBufferViewport(int viewport[4]) override
    {
        for (int i = 0; i < 4; ++i)
            viewport[i] = window[i];
    }
    bool hasCamera = false;
    Rectf cameraRect;
    int window[4] = {0, 0, 320, 200};
};
