/*
 * Lends out render textures and takes them back, tracking them by instance ID while lent and by
 * release frame while free. GetTempBuffer turns default formats and camera-sized sides into
 * concrete values, then hands over a matching free texture or builds a new one; ReleaseTempBuffer
 * moves it back to the free list. CollectUnused advances the frame counter that ages are measured
 * with, so it has to run once per frame. Create must come before the first lookup, and ReleaseAll
 * before Destroy if the textures are to go too.
 */
#include "Runtime/Graphics/RenderBufferManager.h"

#include <cmath>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/ColorConversions.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    TempRenderTexturePool* gPool = nullptr;

    bool IsPow2(int v)
    {
        // Clearing the lowest set bit leaves 0 only for a power of two: 64 & 63 is 0, 96 & 95 is
        // 64. Zero would pass that test too, hence v > 0.
        return v > 0 && (v & (v - 1)) == 0;
    }

    // A camera side in whole pixels; the rectangle may be empty or negative.
    int PixelSide(float side)
    {
        const float rounded = side + 0.5f;
        // The negated comparison sends NaN to 0 along with negative sides; 639.5 goes on as 640.
        if (!(rounded > 0.0f))
            return 0;
        if (rounded >= 2147483647.0f)
            return 2147483647;
        return int(unsigned(rounded));
    }

    void DestroyTexture(int instanceID)
    {
        if (Object* object = Object::FindLoadedObject(instanceID))
            Object::DestroyObject(object);
    }
}  // namespace

TempRenderTexturePool* GetTempRenderTexturePool()
{
    return gPool;
}

void TempRenderTexturePool::Create()
{
    if (gPool == nullptr)
        gPool = new TempRenderTexturePool();
}

void TempRenderTexturePool::Destroy()
{
    delete gPool;
    gPool = nullptr;
}

RenderTexture* TempRenderTexturePool::GetTempBuffer(int width, int height, int depthFormat, int colorFormat,
                                                    uint32_t flags, int readWriteMode, int antiAliasing)
{
    const int defaultFormat = HasGfxDevice() ? GetGfxDevice().GetDefaultRTFormat() : kRTFormatARGB32;
    const int defaultHDRFormat = HasGfxDevice() ? GetGfxDevice().GetDefaultHDRRTFormat() : kRTFormatARGBHalf;
    // Pooled textures hold concrete formats, so the placeholders have to be replaced before the
    // search compares them.
    if (colorFormat == kRTFormatDefault)
        colorFormat = defaultFormat;
    if (colorFormat == kRTFormatDefaultHDR)
        colorFormat = defaultHDRFormat;
    const bool cube = (flags & kTempBufferCubemap) != 0;
    const int dimension = cube ? kTexDimCUBE : kTexDim2D;

    bool sRGB = false;
    if (readWriteMode == kReadWriteSRGB)
        sRGB = colorFormat != defaultHDRFormat;
    else if (readWriteMode == kReadWriteDefault)
        sRGB = GetActiveColorSpace() == 1 && colorFormat != defaultHDRFormat;

    if (width < 1 || height < 1)
    {
        if (cube)
            return nullptr;
        Rectf rect;
        if (!GetRenderTargetHost().GetCurrentCameraPixelRect(rect))
            return nullptr;
        if (width == -1)
            width = PixelSide(rect.width);
        if (height == -1)
            height = PixelSide(rect.height);
    }
    if (cube && (!IsPow2(width) || width != height))
        return nullptr;
    // SetAntiAliasing would refuse such a count and keep the old one, so it is turned down before
    // a texture exists.
    if (antiAliasing != 1 && antiAliasing != 2 && antiAliasing != 4 && antiAliasing != 8)
        return nullptr;

    for (auto it = m_Free.begin(); it != m_Free.end(); ++it)
    {
        RenderTexture* t = it->texture;
        // The texture was destroyed elsewhere; its entry stays until CollectUnused ages it out.
        if (t == nullptr)
            continue;
        if (t->GetDepthFormat() != depthFormat || t->GetColorFormat() != colorFormat ||
            int(t->GetDimension()) != dimension || t->GetSRGB() != sRGB || t->GetAntiAliasing() != antiAliasing ||
            t->GetWidth() != width || t->GetHeight() != height)
            continue;
        m_Taken.insert(t->GetInstanceID());
        m_Free.erase(it);
        // The reset reaches the device before the texture is used: a previous user may have
        // left other filtering on it, and a later setter asking for the reset value must still
        // send it. It is held back until then, so a user setting its own filtering right away
        // changes the device's sampler state once rather than twice (each change costs a
        // software rasteriser a flush).
        t->GetSettings().Reset();
        t->GetSettings().m_WrapMode = 1;
        t->MarkSettingsUnapplied();
        if (flags & kTempBufferDiscardContents)
            t->DiscardContents(true, true);
        return t;
    }

    ++m_CreatedCount;
    RenderTexture* t = static_cast<RenderTexture*>(
        Object::CreateObjectOfClass(ClassID_RenderTexture, 0, kMemTexture, kCreateObjectDefault));
    if (t == nullptr)
        return nullptr;
    t->Reset();
    t->SetHideFlags(kDontSave);
    t->SetName(FormatString("TempBuffer %d", m_CreatedCount).c_str());
    t->SetWidth(width);
    t->SetHeight(height);
    // The format goes in before SetSRGB, which reads it to rule out the HDR format.
    t->SetColorFormat(colorFormat);
    t->SetDepthFormat(depthFormat);
    t->SetDimension(dimension);
    t->SetSRGB(sRGB);
    t->SetAntiAliasing(antiAliasing);
    // Clamps the sizes and links the texture into the global list, so it follows the setters;
    // device surfaces are only made later, by RenderTexture::Create.
    t->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    m_Taken.insert(t->GetInstanceID());
    return t;
}

void TempRenderTexturePool::ReleaseTempBuffer(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    auto found = m_Taken.find(texture->GetInstanceID());
    // A second release of the same texture ends here as well, so it cannot be queued twice.
    if (found == m_Taken.end())
    {
        ErrorStringWithInstanceID("Attempting to release RenderTexture that were not gotten as a temp buffer",
                                  texture->GetInstanceID());
        return;
    }
    m_Taken.erase(found);
    m_Free.push_back(FreeEntry{m_FrameCounter, PPtr<RenderTexture>(texture)});
}

void TempRenderTexturePool::CollectUnused()
{
    // The counter wraps instead of overflowing; entries from before the wrap lie ahead of it.
    m_FrameCounter = int(uint32_t(m_FrameCounter) + 1u);
    for (auto it = m_Free.begin(); it != m_Free.end();)
    {
        const int64_t age = int64_t(m_FrameCounter) - int64_t(it->releaseFrame);
        // Released at counter 10, an entry survives 25 (age 15) and goes at 26; a negative age
        // means the counter has wrapped.
        if (age > kMaxUnusedFrames || age < 0)
        {
            DestroyTexture(it->texture.GetInstanceID());
            it = m_Free.erase(it);
        }
        else
            ++it;
    }
}

void TempRenderTexturePool::ReleaseAll()
{
    // Each container is emptied before its textures are destroyed, so the loops run over local
    // copies that later pool calls cannot change.
    const std::set<int> taken = m_Taken;
    m_Taken.clear();
    for (int id : taken)
        DestroyTexture(id);
    std::list<FreeEntry> free;
    free.swap(m_Free);
    for (const FreeEntry& entry : free)
        DestroyTexture(entry.texture.GetInstanceID());
}
