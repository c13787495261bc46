/*
 * Turns a render texture's settings into device colour, depth and resolve surfaces and makes them
 * the drawing target. Setters and AwakeAfterLoad prepare the settings; SetActive then reaches
 * Create through EnsureCreated, and Release drops the surfaces but keeps the object, so the next
 * activation builds them again. Setters that shape the surfaces refuse changes while these exist.
 * Awake textures sit in one global linked list, which ReleaseAll walks, and share a byte total.
 * The list, counters and host pointer have no locking, so calls must be kept to one thread at a
 * time.
 */
#include "Runtime/Graphics/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Math/ColorConversions.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_CLASS(RenderTexture)
IMPLEMENT_OBJECT_SERIALIZE(RenderTexture)

namespace
{
    // Used while no host is set: there is no camera, and the back buffer takes the screen's size,
    // or 0 by 0 without a screen manager.
    class NullRenderTargetHost : public IRenderTargetHost
    {
    public:
        bool GetCurrentCameraPixelRect(Rectf&) override { return false; }
        void GetBackBufferViewport(int viewport[4]) override
        {
            const ScreenManager* screen = GetScreenManager();
            viewport[0] = viewport[1] = 0;
            viewport[2] = screen != nullptr ? screen->GetWidth() : 0;
            viewport[3] = screen != nullptr ? screen->GetHeight() : 0;
        }
    };

    NullRenderTargetHost gNullHost;
    IRenderTargetHost* gHost = &gNullHost;

    // The list of every render texture that went through AwakeAfterLoad, oldest first.
    RenderTexture* gFirst = nullptr;
    RenderTexture* gLast = nullptr;
    int gListedCount = 0;

    // Create adds a texture's bytes and DestroySurfaces takes the same amount off again.
    int64_t gRenderTextureBytes = 0;
    int gRenderTextureChanges = 0;

    const int kMaxColorTargets = 8;
    const int kMaxAntiAliasing = 8;

    // Bytes per pixel of the colour formats 0 to 19.
    const int kColorBytesPerPixel[20] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8, 16, 8, 4, 4, 2, 1, 16, 8, 4};
    const int kDepthBytesPerPixel[3] = {0, 2, 4};

    bool IsPow2(int v)
    {
        return v > 0 && (v & (v - 1)) == 0;
    }

    bool IsValidAntiAliasing(int samples)
    {
        return samples == 1 || samples == 2 || samples == 4 || samples == 8;
    }

    // The depth buffer is stored in the texture itself: no colour storage is made for it.
    bool IsDepthTextureFormatOnDevice(int colorFormat)
    {
        // Both cases depend on the device: without the native capability the same format gets
        // ordinary colour storage and is counted as such.
        return (colorFormat == kRTFormatShadowMap && gGraphicsCaps.hasNativeShadowMap) ||
               (colorFormat == kRTFormatDepth && gGraphicsCaps.hasNativeDepthTexture);
    }

    void ReportError(const char* message, const Object* object)
    {
        ErrorStringObject(message, object);
    }

    bool Refuse(const char* message, const Object* object)
    {
        ReportError(message, object);
        return false;
    }
}  // namespace

IRenderTargetHost& GetRenderTargetHost()
{
    return *gHost;
}

void SetRenderTargetHost(IRenderTargetHost* host)
{
    // The pointer is kept, not owned: a host has to outlive its registration, and passing null
    // before it dies brings the built-in one back.
    gHost = host != nullptr ? host : &gNullHost;
}

int64_t EstimateRenderTextureMemory(int width, int height, int volumeDepth, int colorFormat, int depthFormat,
                                    int dimension, bool mipMap)
{
    // Widened before multiplying, since 65536 by 65536 no longer fits 32 bits.
    const int64_t pixels = int64_t(width) * int64_t(height);
    int64_t colorBpp = colorFormat >= 0 && colorFormat < 20 ? kColorBytesPerPixel[colorFormat] : 0;
    if (IsDepthTextureFormatOnDevice(colorFormat))
        colorBpp = 0;
    int64_t colorBytes = colorBpp * pixels;
    // Only colour is multiplied by faces or slices; depth is counted once.
    if (dimension == kTexDimCUBE)
        colorBytes *= 6;
    else if (dimension == kTexDim3D)
        colorBytes *= volumeDepth;
    // A full mip chain adds about a third: 256 by 256 at 4 bytes is 262144, and 87381 for the
    // smaller levels makes 349525.
    if (mipMap && gGraphicsCaps.hasRenderTextureMips)
        colorBytes += colorBytes / 3;
    const int64_t depthBpp = depthFormat >= 0 && depthFormat < 3 ? kDepthBytesPerPixel[depthFormat] : 0;
    return colorBytes + depthBpp * pixels;
}

// The secondary texture ID is reserved for the object's whole life, while surfaces wait for
// Create; the destructor hands the ID back.
RenderTexture::RenderTexture(MemLabelId label)
    : Texture(label)
    , m_Width(256)
    , m_Height(256)
    , m_AntiAliasing(1)
    , m_VolumeDepth(1)
    , m_ColorFormat(kRTFormatARGB32)
    , m_DepthFormat(kDepthFormat24)
    , m_Dimension(kTexDim2D)
    , m_MipMap(false)
    , m_SRGB(false)
    , m_SecondaryTexID(GfxDevice::CreateTextureID())
    , m_ColorHandle(nullptr)
    , m_ResolvedColorHandle(nullptr)
    , m_DepthHandle(nullptr)
    , m_Prev(nullptr)
    , m_Next(nullptr)
    , m_SecondaryTexIDUsed(false)
    , m_CreatedBytes(0)
{
    m_TextureSettings.m_WrapMode = 1;
}

RenderTexture::~RenderTexture()
{
    Release();
    UnlinkFromList();
    GfxDevice::FreeTextureID(m_SecondaryTexID);
}

void RenderTexture::LinkToList()
{
    // Waking a second time moves the texture to the end instead of linking it twice.
    UnlinkFromList();
    m_Prev = gLast;
    m_Next = nullptr;
    if (gLast != nullptr)
        gLast->m_Next = this;
    else
        gFirst = this;
    gLast = this;
    ++gListedCount;
}

void RenderTexture::UnlinkFromList()
{
    // A null m_Prev belongs either to the first entry or to an unlisted texture; only the
    // comparison with gFirst tells them apart, and an unlisted one must not lower the count.
    if (gFirst != this && m_Prev == nullptr)
        return;
    if (m_Prev != nullptr)
        m_Prev->m_Next = m_Next;
    else
        gFirst = m_Next;
    if (m_Next != nullptr)
        m_Next->m_Prev = m_Prev;
    else
        gLast = m_Prev;
    m_Prev = m_Next = nullptr;
    --gListedCount;
}

int RenderTexture::GetListedCount()
{
    return gListedCount;
}

void RenderTexture::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Loaded values bypass the setters, so they are brought into range here: a width of 0 becomes
    // 1, 16 samples become 8.
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    m_VolumeDepth = std::max(m_VolumeDepth, 1);
    m_AntiAliasing = std::min(std::max(m_AntiAliasing, 1), kMaxAntiAliasing);
    if (IsDepthRTFormat(m_ColorFormat))
        m_MipMap = false;
    if (m_Dimension == kTexDimCUBE)
        m_Height = m_Width;
    if ((!IsPow2(m_Width) || !IsPow2(m_Height)) && m_TextureSettings.m_WrapMode == 0)
        m_TextureSettings.m_WrapMode = 1;
    if (IsDepthRTFormat(m_ColorFormat))
        m_TextureSettings.m_WrapMode = 1;
    if (IsHalfFloatFilterRTFormat(m_ColorFormat) && !gGraphicsCaps.hasHalfFloatLinearFilter)
        m_TextureSettings.m_FilterMode = 0;
    LinkToList();
    UpdateTexelSize();
}

uint32_t RenderTexture::GetOwnedMemoryBytes() const
{
    // Each sample is counted as a full copy. A 16384 by 16384 texture at 4 bytes with 4 samples
    // and no depth is 4294967296 bytes, one more than 32 bits hold; a plain cast would give 0.
    const int64_t bytes = EstimateRenderTextureMemory(m_Width, m_Height, m_VolumeDepth, m_ColorFormat, m_DepthFormat,
                                                      m_Dimension, m_MipMap) *
                          int64_t(m_AntiAliasing);
    // The object interface counts in 32 bits; the render-texture statistic keeps the full figure.
    return bytes > int64_t(std::numeric_limits<uint32_t>::max()) ? std::numeric_limits<uint32_t>::max()
                                                                  : uint32_t(bytes);
}

bool RenderTexture::IsDepthTextureCase() const
{
    return IsDepthTextureFormatOnDevice(m_ColorFormat);
}

void RenderTexture::UpdateTexelSize()
{
    SetUVScale(1.0f, 1.0f);
    NotifyUVScaleChanged();
    // Setters call this before AwakeAfterLoad has clamped the sizes, so a side may still be 0 and
    // must not be divided by. A width of 256 gives 0.00390625.
    if (m_Width != 0 && m_Height != 0)
        SetTexelSize(1.0f / float(m_Width), 1.0f / float(m_Height));
}

void RenderTexture::ApplySettings()
{
    m_SettingsUnapplied = false;
    // Anisotropy is dropped when either texture carries depth, and the second texture then gets
    // the same settings so both sample alike.
    if (IsDepthRTFormat(m_ColorFormat) || m_SecondaryTexIDUsed)
        m_TextureSettings.m_Aniso = 0;
    const int colorSpace = GetActiveTextureColorSpace();
    m_TextureSettings.Apply(GetTextureID(), GetDimension(), HasMipMap(), colorSpace);
    if (m_SecondaryTexIDUsed)
        m_TextureSettings.Apply(m_SecondaryTexID, GetDimension(), HasMipMap(), colorSpace);
    NotifyMipBiasChanged();
}

bool RenderTexture::IsEnabled()
{
    return gGraphicsCaps.hasRenderToTexture && HasGfxDevice();
}

bool RenderTexture::Create()
{
    if (!IsEnabled())
        return false;
    // Creating again replaces the old surfaces, which also takes their bytes off the total before
    // new ones are added.
    DestroySurfaces();
    GfxDevice& device = GetGfxDevice();
    const GfxCaps& caps = gGraphicsCaps;

    if (m_Width < 1 || m_Height < 1)
        return Refuse("RenderTexture.Create failed: width & height must be larger than 0", this);
    if (m_Dimension == kTexDimCUBE && (!IsPow2(m_Width) || !IsPow2(m_Height) || m_Width != m_Height))
        return Refuse("RenderTexture.Create failed: cube maps must be power of two and width must match height", this);
    // Halves both sides until the device agrees: with a limit of 4096 per side, 16384 by 8192 goes
    // to 8192 by 4096 and then 4096 by 2048. The smaller size is written back to the texture, so
    // later reads see the real one.
    while (!device.IsRenderTargetSizeSupported(m_Width, m_Height))
    {
        if (!IsPow2(m_Width) || !IsPow2(m_Height))
            return Refuse("RenderTexture.Create failed: requested size is too large.", this);
        if (caps.maxRenderTextureSize <= 3)
            return Refuse("RenderTexture.Create failed: maxRenderTextureSize is too small", this);
        const int width = std::max(m_Width / 2, 4);
        const int height = std::max(m_Height / 2, 4);
        // A device refusing even the smallest size would halve forever.
        if (width == m_Width && height == m_Height)
            return Refuse("RenderTexture.Create failed: requested size is too large.", this);
        m_Width = width;
        m_Height = height;
    }
    if (m_ColorFormat < 0 || m_ColorFormat >= kRTFormatTableSize || !caps.supportsRenderTextureFormat[m_ColorFormat])
        return Refuse("RenderTexture.Create failed: format unsupported.", this);
    const bool pow2 = IsPow2(m_Width) && IsPow2(m_Height);
    if (!pow2 && caps.npotRenderTextureSupport <= 0)
        return Refuse("RenderTexture.Create failed: non-power-of-two sizes not supported.", this);
    if (m_Dimension == kTexDimCUBE &&
        (!caps.hasCubeTextures || !caps.hasRenderToCubemap || IsDepthRTFormat(m_ColorFormat)))
        return Refuse("RenderTexture.Create failed: cubemap not supported.", this);
    // No device of this engine renders into volume textures beyond having them.
    if (m_Dimension == kTexDim3D && !caps.has3DTextures)
        return Refuse("RenderTexture.Create failed: volume texture not supported.", this);

    const bool mipWanted = m_MipMap && caps.hasRenderTextureMips;
    // Multisampling is silently dropped for cubes, volumes and devices lacking it, while
    // m_AntiAliasing keeps the requested count.
    int samples = std::min(std::max(int(m_AntiAliasing), 1), 8);
    if (!caps.hasMultiSample || m_Dimension != kTexDim2D)
        samples = 1;
    // Mips are left out without an error for non-power-of-two or multisampled surfaces.
    const bool makeMips = mipWanted && pow2 && samples == 1;
    // Drawing then goes to a multisampled surface without a texture ID, and a second,
    // single-sample one takes the resolved result.
    const bool resolveNeeded = samples >= 2 && !caps.hasMultisampledRenderToTexture;

    int colorTexID = 0, resolveTexID = 0, depthTexID = 0;
    m_SecondaryTexIDUsed = false;
    if (IsDepthTextureCase())
        depthTexID = GetTextureID();
    else
    {
        // The texture ID goes to whichever surface shaders will read: the resolve surface if there
        // is one, else the colour surface.
        if (resolveNeeded)
            resolveTexID = GetTextureID();
        else
            colorTexID = GetTextureID();
        // A readable depth buffer: the depth surface goes onto the second texture.
        if (m_Dimension == kTexDim2D && m_DepthFormat != kDepthFormatNone && samples == 1 &&
            caps.hasNativeDepthTexture)
        {
            depthTexID = m_SecondaryTexID;
            m_SecondaryTexIDUsed = true;
        }
    }

    uint32_t colorFlags = 0;
    if (makeMips)
        colorFlags |= kSurfaceCreateMipmap;
    if (m_SRGB)
        colorFlags |= kSurfaceCreateSRGB;
    if (colorTexID == 0 && samples == 1)
        colorFlags |= 64;
    const uint32_t depthFlags = m_ColorFormat == kRTFormatShadowMap ? uint32_t(kSurfaceCreateShadowmap) : 0u;

    m_ColorHandle = device.CreateRenderColorSurface(colorTexID, m_Width, m_Height, samples,
                                                    TextureDimension(m_Dimension), m_ColorFormat, colorFlags);
    if (resolveNeeded)
        m_ResolvedColorHandle = device.CreateRenderColorSurface(resolveTexID, m_Width, m_Height, 1,
                                                                TextureDimension(m_Dimension), m_ColorFormat,
                                                                colorFlags);
    m_DepthHandle = device.CreateRenderDepthSurface(depthTexID, m_Width, m_Height, samples, m_DepthFormat, depthFlags);
    if (m_ColorHandle == nullptr && m_DepthHandle == nullptr)
    {
        if (m_ResolvedColorHandle != nullptr)
            device.DestroyRenderSurface(m_ResolvedColorHandle);
        m_SecondaryTexIDUsed = false;
        return Refuse("RenderTexture.Create failed", this);
    }

    // Remembered so that DestroySurfaces subtracts exactly what was added, whatever the estimate
    // would give by then.
    m_CreatedBytes = int64_t(GetOwnedMemoryBytes());
    gRenderTextureBytes += m_CreatedBytes;
    SetColorSpaceNoApply(m_SRGB ? 1 : 0);
    ApplySettings();
    // The size may have been halved above, so the texel size is worked out again.
    UpdateTexelSize();
    return true;
}

RenderTexture* RenderTexture::EnsureCreated()
{
    if (!IsEnabled())
        return nullptr;
    if (IsCreated())
        return this;
    Create();
    // Create may have refused, so the result is read from the state, and null tells the caller
    // there is nothing to draw into.
    return IsCreated() ? this : nullptr;
}

void RenderTexture::Release()
{
    if (HasGfxDevice() && GetActive() == this)
    {
        ReportError("Releasing render texture that is set to be RenderTexture.active!", this);
        // Off to the back buffer first, so the device never holds a surface that is gone.
        SetActive(nullptr, -1, 0);
        GetGfxDevice().SetActiveRenderTexture(nullptr);
    }
    DestroySurfaces();
}

void RenderTexture::DestroySurfaces()
{
    if (!IsCreated() && m_ResolvedColorHandle == nullptr)
        return;
    gRenderTextureBytes -= m_CreatedBytes;
    m_CreatedBytes = 0;
    if (!HasGfxDevice())
    {
        // With the device gone there is nobody to destroy the surfaces through; the stale handles
        // are only forgotten.
        m_ColorHandle = m_ResolvedColorHandle = m_DepthHandle = nullptr;
        return;
    }
    GfxDevice& device = GetGfxDevice();
    if (m_ColorHandle != nullptr)
        device.DestroyRenderSurface(m_ColorHandle);
    if (m_ResolvedColorHandle != nullptr)
        device.DestroyRenderSurface(m_ResolvedColorHandle);
    if (m_DepthHandle != nullptr)
        device.DestroyRenderSurface(m_DepthHandle);
}

bool RenderTexture::SetActive(RenderTexture* texture, int face, uint32_t flags)
{
    // Building happens on demand here. If it fails, target is null and the back buffer becomes
    // active instead.
    RenderTexture* target = texture != nullptr ? texture->EnsureCreated() : nullptr;
    if (target != nullptr)
    {
        RenderSurfaceHandle color = target->m_ColorHandle;
        return SetActiveSurfaces(1, &color, target->m_DepthHandle, target, target->m_Width, target->m_Height, face,
                                 flags);
    }
    RenderSurfaceHandle none = nullptr;
    return SetActiveSurfaces(1, &none, nullptr, nullptr, 0, 0, face, flags);
}

bool RenderTexture::SetActiveSurfaces(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                      RenderTexture* texture, int width, int height, int face, uint32_t flags)
{
    if (!HasGfxDevice())
        return false;
    GfxDevice& device = GetGfxDevice();
    // Keeps the loop inside the fixed array; a count of 0 is treated as 1, so colors needs at
    // least one entry unless it is null.
    count = std::min(std::max(count, 1), kMaxColorTargets);
    RenderSurfaceHandle targets[kMaxColorTargets];
    const bool enabled = IsEnabled();
    for (int i = 0; i < count; ++i)
        targets[i] = enabled && colors != nullptr ? colors[i] : nullptr;
    if (!enabled)
        depth = nullptr;

    RenderSurfaceHandle previousColor = device.GetActiveRenderColorSurface(0);
    // The outgoing texture is resolved before the switch, while it is still the active one;
    // staying on the same surface skips this unless kFlagForceResolve asks for it.
    if (previousColor != targets[0] || (flags & kFlagForceResolve))
    {
        RenderTexture* active = GetActive();
        if (active != nullptr && active->m_AntiAliasing >= 2)
            active->ResolveAntiAliasedSurface();
    }
    RenderSurfaceHandle previousDepth = device.GetActiveRenderDepthSurface();
    // The OpenGL ES devices take no hint bits.
    device.SetRenderTargets(count, targets, depth, 0, face);
    // The targets have been sent anyway, so a new face still reaches the device, but the viewport
    // is left alone and false reports no change. A null colour target never counts as unchanged,
    // so going to the back buffer sets its viewport again.
    if (previousColor == targets[0] && previousDepth == depth && targets[0] != nullptr)
        return false;

    device.SetActiveRenderTexture(texture);
    if (!(flags & kFlagDontSetViewport))
    {
        // A depth surface alone is still an off-screen target and takes the passed size; only with
        // neither does the host supply the viewport.
        if (targets[0] != nullptr || depth != nullptr)
            device.SetViewport(0, 0, width, height);
        else
        {
            int viewport[4] = {0, 0, 0, 0};
            GetRenderTargetHost().GetBackBufferViewport(viewport);
            device.SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        }
    }
    // Both devices of this engine use OpenGL texture coordinates: targets are never flipped.
    return true;
}

RenderTexture* RenderTexture::GetActive()
{
    return HasGfxDevice() ? static_cast<RenderTexture*>(GetGfxDevice().GetActiveRenderTexture()) : nullptr;
}

void RenderTexture::ReleaseAll()
{
    // Back to the back buffer first, so no release finds itself active; when it is current
    // already the target and viewport stay as they are.
    if (GetActive() != nullptr)
        SetActive(nullptr, -1, 0);
    // Release leaves the list links alone, so m_Next is still good after it; the objects stay
    // listed and can be created again.
    for (RenderTexture* t = gFirst; t != nullptr; t = t->m_Next)
        t->Release();
}

void RenderTexture::ReloadDeviceDependentResources(int flags)
{
    if (flags & GfxDevice::kReloadTextures)
        Texture::ReloadAll();
    if (flags & GfxDevice::kReloadShaders)
        Shader::ReloadAll();
    // Released only; a texture gets its surfaces back when EnsureCreated next runs for it.
    if (flags & GfxDevice::kReloadRenderTextures)
        ReleaseAll();
}

void RenderTexture::ResolveAntiAliasedSurface()
{
    // Does nothing when the device renders multisampled straight into the texture, since no
    // resolve surface exists then.
    if (m_ResolvedColorHandle != nullptr && m_ColorHandle != nullptr && HasGfxDevice())
        GetGfxDevice().ResolveColorSurface(m_ColorHandle, m_ResolvedColorHandle);
}

void RenderTexture::GrabPixels(int x, int y, int width, int height)
{
    if (!IsCreated())
        Create();
    // Without multisampling there is no resolve surface: the colour surface takes the grab.
    RenderSurfaceHandle destination =
        m_AntiAliasing > 1 && m_ResolvedColorHandle != nullptr ? m_ResolvedColorHandle : m_ColorHandle;
    if (destination == nullptr)
        return;
    if (x < 0)
    {
        // The part left of the source is cut off: x -10 with width 100 becomes x 0 with width 90.
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    width = std::min(width, int(m_Width));
    height = std::min(height, int(m_Height));
    if (width <= 0 || height <= 0)
        return;
    GetGfxDevice().GrabIntoRenderTexture(destination, m_DepthHandle, x, y, width, height);
    ++gRenderTextureChanges;
}

void RenderTexture::DiscardContents(bool color, bool depth)
{
    if (!IsCreated() || !HasGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    if (color)
    {
        if (m_ColorHandle != nullptr)
            device.DiscardContents(m_ColorHandle);
        if (m_ResolvedColorHandle != nullptr)
            device.DiscardContents(m_ResolvedColorHandle);
    }
    if (depth && m_DepthHandle != nullptr)
        device.DiscardContents(m_DepthHandle);
}

void RenderTexture::SetSRGBWriteForTarget(const RenderTexture* texture)
{
    if (!HasGfxDevice())
        return;
    // A null texture means the back buffer, which counts as wanting sRGB writes; outside colour
    // space 1 they are switched off for both.
    const bool write = GetActiveColorSpace() == 1 && (texture == nullptr || texture->m_SRGB);
    GetGfxDevice().SetSRGBWrite(write);
}

void RenderTexture::FlipTexelOffsetY(bool upright)
{
    if (!HasGfxDevice() || GetGfxDevice().UsesOpenGLTextureCoords())
        return;
    // Taking the absolute value first makes repeated calls settle on the same sign.
    // UpdateTexelSize writes a positive value again, so a flip must come after it.
    const float y = std::fabs(m_TexelSizeY);
    m_TexelSizeY = upright ? y : -y;
}

void RenderTexture::SetWidth(int width)
{
    // The surfaces have the old size, so a change is refused until Release; the same holds for the
    // other setters guarded by IsCreated.
    if (IsCreated())
    {
        ReportError("Resizing of render texture that is loaded not supported!", this);
        return;
    }
    m_Width = width;
    UpdateTexelSize();
}

void RenderTexture::SetHeight(int height)
{
    if (IsCreated())
    {
        ReportError("Resizing of render texture that is loaded not supported!", this);
        return;
    }
    m_Height = height;
    UpdateTexelSize();
}

void RenderTexture::SetDepthFormat(int format)
{
    if (IsCreated())
    {
        ReportError("Setting depth of render texture that is loaded not supported!", this);
        return;
    }
    m_DepthFormat = format;
}

void RenderTexture::SetColorFormat(int format)
{
    if (IsCreated())
    {
        ReportError("Changing format of render texture that is loaded not supported!", this);
        return;
    }
    // The default is resolved now, so the stored format is a concrete one and comparisons with it
    // work.
    if (format == kRTFormatDefault)
        format = HasGfxDevice() ? GetGfxDevice().GetDefaultRTFormat() : kRTFormatARGB32;
    m_ColorFormat = format;
    if (IsDepthRTFormat(format))
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetDimension(int dimension)
{
    if (dimension == m_Dimension)
        return;
    if (IsCreated())
    {
        ReportError("Setting dimension of already created render texture is not supported!", this);
        return;
    }
    m_Dimension = dimension;
}

void RenderTexture::SetAntiAliasing(int samples)
{
    if (samples == m_AntiAliasing)
        return;
    // Rejected counts leave the old value in place: 3 or 16 changes nothing.
    if (!IsValidAntiAliasing(samples))
    {
        ReportError("Invalid antiAliasing value (must be 1, 2, 4 or 8)", this);
        return;
    }
    if (IsCreated())
    {
        ReportError("Setting anti-aliasing of already created render texture is not supported!", this);
        return;
    }
    m_AntiAliasing = samples;
}

void RenderTexture::SetSRGB(bool wanted)
{
    if (IsCreated())
    {
        ReportError("Changing srgb mode of render texture that is loaded not supported!", this);
        return;
    }
    // Depends on the colour format set at that moment, so SetColorFormat has to come first; a
    // later format change does not revisit m_SRGB.
    const int hdrFormat = HasGfxDevice() ? GetGfxDevice().GetDefaultHDRRTFormat() : kRTFormatARGBHalf;
    m_SRGB = wanted && GetActiveColorSpace() == 1 && m_ColorFormat != hdrFormat;
}

int64_t RenderTexture::GetRenderTextureBytes()
{
    return gRenderTextureBytes;
}

int RenderTexture::GetRenderTextureChanges()
{
    return gRenderTextureChanges;
}

void RenderTexture::ResetRenderTextureChanges()
{
    gRenderTextureChanges = 0;
}

template<class TransferFunction>
void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Only plain values follow, no object references, so a pass that remaps references can stop
    // after the base class.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        // The quoted names identify the stored fields, so renaming one cuts it off from data saved
        // earlier.
        transfer.TransferWithTypeString(m_Width, "m_Width", "int");
        transfer.TransferWithTypeString(m_Height, "m_Height", "int");
        transfer.TransferWithTypeString(m_AntiAliasing, "m_AntiAliasing", "int");
        transfer.TransferWithTypeString(m_DepthFormat, "m_DepthFormat", "int");
        transfer.TransferWithTypeString(m_ColorFormat, "m_ColorFormat", "int");
        transfer.Transfer(m_MipMap, "m_MipMap");
        transfer.Transfer(m_SRGB, "m_SRGB");
        transfer.Align();
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    }
}

void SetGlobalTextureProperty(Texture* texture, FastPropertyName name)
{
    Glazework::PropertySheet& sheet = Glazework::GetGlobalProperties();
    sheet.SetTexture(name, texture);
    // A transform left from the previous texture would otherwise apply to the new one; the lookup
    // can come back null, so it is tested.
    if (Glazework::TexEnv* env = sheet.FindTexEnv(name))
        env->ResetTransform();
}
