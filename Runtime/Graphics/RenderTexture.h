#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/Texture.h"

struct Rectf;
struct FastPropertyName;

// What a render texture needs of the cameras and the render manager, which sit above this
// library: the pixel rectangle of the camera being rendered and the viewport of the back
// buffer. The camera area installs its form; the null form has no current camera and gives
// the screen's size as the back buffer's viewport.
class IRenderTargetHost
{
public:
    // False without a current camera.
    virtual bool GetCurrentCameraPixelRect(Rectf& rect) = 0;
    // The render manager's window rectangle clipped to the screen, as x, y, width, height.
    virtual void GetBackBufferViewport(int viewport[4]) = 0;

protected:
    ~IRenderTargetHost() {}
};

IRenderTargetHost& GetRenderTargetHost();
// Null restores the null form.
void SetRenderTargetHost(IRenderTargetHost* host);

// A texture the device renders into: colour and depth surfaces made on first use from plain
// settings, which freeze once the surfaces exist. Also the bookkeeping of the current render
// target (resolve of anti-aliased targets, viewport of a new target) and the list of all render
// textures, so every surface can be released at once.
class RenderTexture : public Texture
{
    REGISTER_DERIVED_CLASS(RenderTexture, Texture)
    DECLARE_OBJECT_SERIALIZE()
public:
    // Flags of SetActiveSurfaces.
    enum
    {
        kFlagDontSetViewport = 1,
        kFlagForceResolve = 2
    };

    explicit RenderTexture(MemLabelId label);
    ~RenderTexture() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    uint32_t GetOwnedMemoryBytes() const override;

    TextureDimension GetDimension() const override { return TextureDimension(m_Dimension); }
    bool ExtractImage(ImageReference*, int = 0) const override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipMap; }
    int CountMipmaps() const override { return 1; }
    void ApplySettings() override;
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}

    bool Create();
    RenderTexture* EnsureCreated();
    void Release();
    void DestroySurfaces();
    bool IsCreated() const { return m_ColorHandle != nullptr || m_DepthHandle != nullptr; }
    void GrabPixels(int x, int y, int width, int height);
    void DiscardContents(bool color, bool depth);
    void ResolveAntiAliasedSurface();
    void FlipTexelOffsetY(bool upright);

    void SetWidth(int width);
    void SetHeight(int height);
    void SetDepthFormat(int format);
    void SetColorFormat(int format);
    void SetDimension(int dimension);
    void SetAntiAliasing(int samples);
    void SetSRGB(bool wanted);
    void SetMipMap(bool mipMap) { m_MipMap = mipMap; }
    void SetVolumeDepth(int depth) { m_VolumeDepth = depth; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetDepthFormat() const { return m_DepthFormat; }
    int GetColorFormat() const { return m_ColorFormat; }
    int GetAntiAliasing() const { return m_AntiAliasing; }
    int GetVolumeDepth() const { return m_VolumeDepth; }
    bool GetSRGB() const { return m_SRGB; }
    int GetSecondaryTextureID() const { return m_SecondaryTexID; }
    bool IsSecondaryTextureIDUsed() const { return m_SecondaryTexIDUsed; }
    RenderSurfaceHandle GetColorSurfaceHandle() const { return m_ColorHandle; }
    RenderSurfaceHandle GetResolvedColorSurfaceHandle() const { return m_ResolvedColorHandle; }
    RenderSurfaceHandle GetDepthSurfaceHandle() const { return m_DepthHandle; }

    static bool IsEnabled();
    static bool SetActive(RenderTexture* texture, int face = -1, uint32_t flags = 0);
    static bool SetActiveSurfaces(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                  RenderTexture* texture, int width, int height, int face, uint32_t flags);
    static RenderTexture* GetActive();
    static void ReleaseAll();
    // The device's reload of what depends on it (GfxDevice::ReloadDependentResources flags):
    // textures uploaded again, shaders parsed again, render textures released to be made anew
    // on their next use.
    static void ReloadDeviceDependentResources(int flags);
    static void SetSRGBWriteForTarget(const RenderTexture* texture);
    // Render textures that went through AwakeAfterLoad.
    static int GetListedCount();

    // The render-texture statistics: bytes of the created surfaces and target switches by grabs.
    static int64_t GetRenderTextureBytes();
    static int GetRenderTextureChanges();
    static void ResetRenderTextureChanges();

private:
    void UpdateTexelSize();
    bool IsDepthTextureCase() const;
    void LinkToList();
    void UnlinkFromList();

    SInt32 m_Width;
    SInt32 m_Height;
    SInt32 m_AntiAliasing;
    SInt32 m_VolumeDepth;
    SInt32 m_ColorFormat;
    SInt32 m_DepthFormat;
    SInt32 m_Dimension;
    bool m_MipMap;
    bool m_SRGB;
    int m_SecondaryTexID;
    RenderSurfaceHandle m_ColorHandle;
    RenderSurfaceHandle m_ResolvedColorHandle;
    RenderSurfaceHandle m_DepthHandle;
    RenderTexture* m_Prev;
    RenderTexture* m_Next;
    bool m_SecondaryTexIDUsed;
    // What creation added to the byte statistic, taken off again exactly when the surfaces go.
    int64_t m_CreatedBytes;
};

// Bytes of a render texture's surfaces. 64-bit: sizes up to the device's limit (16384 on Mesa)
// overflow a 32-bit count.
int64_t EstimateRenderTextureMemory(int width, int height, int volumeDepth, int colorFormat, int depthFormat,
                                    int dimension, bool mipMap);

// A texture on the global property sheet, with its scale and offset reset.
void SetGlobalTextureProperty(Texture* texture, FastPropertyName name);
