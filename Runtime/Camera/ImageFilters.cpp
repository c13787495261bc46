#include "Runtime/Camera/ImageFilters.h"

#include <map>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/ColorConversions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

using Vireo::Material;

namespace
{
    // The running chain, read by GetTargetSurfaces while a filter draws.
    RenderTexture* gChainSource = nullptr;
    RenderTexture* gChainDestination = nullptr;
    bool gInsideFilterCall = false;
    bool gUnsupportedReported = false;
    Material* gBlitCopyMaterial = nullptr;

    // Never destroyed: cameras released during static destruction still find it.
    std::map<int, ImageFilters*>& CameraFilterSets()
    {
        static std::map<int, ImageFilters*>* sets = new std::map<int, ImageFilters*>();
        return *sets;
    }
    const int kLinearColorSpaceValue = 1;

    bool ImageFiltersUsable()
    {
        return gGraphicsCaps.npotRenderTextureSupport > 0 && RenderTexture::IsEnabled();
    }

    int ComponentPosition(Component* behaviour)
    {
        GameObject* go = behaviour != nullptr ? behaviour->GetGameObjectPtr() : nullptr;
        return go != nullptr ? go->GetComponentIndex(behaviour) : -1;
    }

    void InsertByComponentOrder(ImageFilters::Filters& list, const ImageFilter& filter)
    {
        const int position = ComponentPosition(filter.behaviour);
        size_t at = 0;
        for (size_t i = list.size(); i-- > 0;)
        {
            if (ComponentPosition(list[i].behaviour) <= position)
            {
                at = i + 1;
                break;
            }
        }
        list.insert(list.begin() + at, filter);
    }

    void RemoveAll(ImageFilters::Filters& list, const ImageFilter& filter)
    {
        for (size_t i = list.size(); i-- > 0;)
            if (list[i] == filter)
                list.erase(list.begin() + i);
    }

    void ReleaseToPool(RenderTexture* texture)
    {
        if (texture == nullptr)
            return;
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->ReleaseTempBuffer(texture);
    }

    void SetBlitTarget(RenderTexture* destination)
    {
        RenderTexture* previous = RenderTexture::GetActive();
        RenderSurfaceHandle color = nullptr;
        RenderSurfaceHandle depth = nullptr;
        ImageFilters::GetTargetSurfaces(destination, color, depth);
        const int width = destination != nullptr ? destination->GetWidth() : 0;
        const int height = destination != nullptr ? destination->GetHeight() : 0;
        const uint32_t flags =
            previous != nullptr && previous->GetAntiAliasing() > 1 ? uint32_t(RenderTexture::kFlagForceResolve) : 0u;
        RenderTexture::SetActiveSurfaces(1, &color, depth, destination, width, height, -1, flags);
        RenderTexture::SetSRGBWriteForTarget(destination);
    }
}

ImageFilters::ImageFilters() : m_FirstTarget(nullptr), m_SecondTarget(nullptr), m_LastTarget(nullptr) {}

ImageFilters::~ImageFilters()
{
    ReleaseTarget(m_FirstTarget);
    ReleaseTarget(m_SecondTarget);
}

void ImageFilters::AddImageFilter(const ImageFilter& filter)
{
    InsertByComponentOrder(filter.afterOpaque ? m_AfterOpaque : m_Final, filter);
}

void ImageFilters::RemoveImageFilter(const ImageFilter& filter)
{
    RemoveAll(m_AfterOpaque, filter);
    RemoveAll(m_Final, filter);
}

void ImageFilters::ResetUnsupportedReport()
{
    gUnsupportedReported = false;
}

RenderTexture* ImageFilters::GetTemporaryTarget(bool withDepth, bool hdr, bool linear, int antiAliasing)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    const int readWrite = linear && !hdr ? TempRenderTexturePool::kReadWriteSRGB : TempRenderTexturePool::kReadWriteLinear;
    RenderTexture* texture = pool->GetTempBuffer(-1, -1, withDepth ? 2 : 0,
                                                 hdr ? device.GetDefaultHDRRTFormat() : device.GetDefaultRTFormat(), 0,
                                                 readWrite, antiAliasing);
    if (texture != nullptr)
        texture->FlipTexelOffsetY(true);
    return texture;
}

void ImageFilters::ReleaseTarget(RenderTexture* texture)
{
    ReleaseToPool(texture);
}

void ImageFilters::Prepare(bool forceTargets, bool hdr, int antiAliasing)
{
    if (!HasAnyFilters() && !forceTargets)
        return;
    if (!ImageFiltersUsable())
    {
        if (!gUnsupportedReported)
        {
            gUnsupportedReported = true;
            ErrorString("can't use image filters (npot-RT are not supported or RT are disabled completely)");
        }
        return;
    }
    const bool linear = GetActiveColorSpace() == kLinearColorSpaceValue;
    // A target still held from an unfinished frame goes back before new ones are taken.
    ReleaseTarget(m_FirstTarget);
    ReleaseTarget(m_SecondTarget);
    m_FirstTarget = GetTemporaryTarget(true, hdr, linear, antiAliasing);
    for (const ImageFilter& f : m_AfterOpaque)
        if (f.transformsToLDR)
            hdr = false;
    m_SecondTarget = GetTemporaryTarget(false, hdr, linear, antiAliasing);
}

RenderTexture* ImageFilters::GetSourceTarget(bool intermediateNeeded, bool sourceGrabbed) const
{
    if (!m_AfterOpaque.empty() && (!m_Final.empty() || intermediateNeeded) && (!sourceGrabbed || intermediateNeeded))
        return m_SecondTarget;
    return m_FirstTarget;
}

void ImageFilters::SwitchToLDRTarget(RenderTexture*& spare)
{
    const bool linear = GetActiveColorSpace() == kLinearColorSpaceValue;
    RenderTexture* fresh = GetTemporaryTarget(false, false, linear, 1);
    if (spare != nullptr)
    {
        if (spare == m_FirstTarget)
            m_FirstTarget = fresh;
        else if (spare == m_SecondTarget)
            m_SecondTarget = fresh;
        ReleaseTarget(spare);
    }
    spare = fresh;
}

bool ImageFilters::IsChainTemporary(RenderTexture* texture, RenderTexture* destination,
                                    RenderTexture* finalDestination) const
{
    return texture != nullptr && texture != m_FirstTarget && texture != m_SecondTarget && texture != destination &&
           texture != finalDestination;
}

void ImageFilters::DoRender(RenderTexture* destination, bool intermediateNeeded, bool afterOpaquePass,
                            bool sourceGrabbed, bool hdr)
{
    if (!ImageFiltersUsable())
        return;
    m_LastTarget = RenderTexture::GetActive();

    RenderTexture* source;
    RenderTexture* finalDestination;
    if (afterOpaquePass)
    {
        source = m_FirstTarget;
        finalDestination =
            (!m_Final.empty() && !sourceGrabbed) || intermediateNeeded ? m_SecondTarget : destination;
    }
    else
    {
        source = GetSourceTarget(intermediateNeeded, sourceGrabbed);
        finalDestination = destination;
    }
    gChainSource = source;
    gChainDestination = finalDestination;

    // The list is copied: a filter may add or remove filters while it runs.
    const Filters filters = afterOpaquePass ? m_AfterOpaque : m_Final;
    const bool linear = GetActiveColorSpace() == kLinearColorSpaceValue;
    RenderTexture* spare = nullptr;
    bool hdrState = hdr;
    GfxDevice& device = GetGfxDevice();
    const size_t n = filters.size();
    // The last filter's source, still held after the loop (the spare is not its target).
    RenderTexture* lastSource = nullptr;
    for (size_t i = 0; i < n; ++i)
    {
        const ImageFilter& filter = filters[i];
        const bool last = i + 1 == n;
        RenderTexture* target;
        if (last)
            target = finalDestination;
        else
        {
            if (filter.transformsToLDR && hdrState)
            {
                SwitchToLDRTarget(spare);
                hdrState = false;
            }
            if (spare == nullptr)
                spare = GetTemporaryTarget(false, hdrState, linear, 1);
            target = spare;
        }

        gInsideFilterCall = true;
        RenderSurfaceHandle color = nullptr;
        RenderSurfaceHandle depth = nullptr;
        GetTargetSurfaces(target, color, depth);
        if (color != nullptr)
            device.DiscardContents(color);
        if (depth != nullptr && (source == nullptr || depth != source->GetDepthSurfaceHandle()))
            device.DiscardContents(depth);
        if (filter.call != nullptr)
            filter.call(filter.behaviour, source, target);
        gInsideFilterCall = false;

        if (filter.transformsToLDR && hdr && !hdrState)
        {
            // The HDR image is not read again.
            if (source == m_FirstTarget)
                m_FirstTarget = nullptr;
            else if (source == m_SecondTarget)
                m_SecondTarget = nullptr;
            if (source != destination && source != finalDestination)
                ReleaseTarget(source);
            if (!last)
                spare = nullptr;
        }
        else if (last)
            lastSource = source;
        else
        {
            spare = source;
            if (spare != nullptr)
                spare->FlipTexelOffsetY(true);
        }
        source = target;
    }

    if (!afterOpaquePass && intermediateNeeded && m_Final.empty())
    {
        BlitCopy(source, destination);
        m_LastTarget = destination;
    }
    else if (n != 0)
        m_LastTarget = finalDestination;

    if (IsChainTemporary(spare, destination, finalDestination))
        ReleaseTarget(spare);
    if (lastSource != spare && IsChainTemporary(lastSource, destination, finalDestination))
        ReleaseTarget(lastSource);

    if (!afterOpaquePass)
    {
        if (m_LastTarget == m_SecondTarget && m_SecondTarget != nullptr)
            m_LastTarget = nullptr;
        ReleaseTarget(m_FirstTarget);
        ReleaseTarget(m_SecondTarget);
        m_FirstTarget = nullptr;
        m_SecondTarget = nullptr;
    }
    gChainSource = nullptr;
    gChainDestination = nullptr;
    device.SetSRGBWrite(false);
}

void ImageFilters::GetTargetSurfaces(RenderTexture* texture, RenderSurfaceBase*& color, RenderSurfaceBase*& depth)
{
    color = nullptr;
    depth = nullptr;
    if (texture == nullptr)
        return;
    if (!texture->IsCreated())
        texture->Create();
    color = texture->GetColorSurfaceHandle();
    depth = texture->GetDepthSurfaceHandle();
    if (gInsideFilterCall && texture == gChainDestination && gChainSource != nullptr &&
        texture->GetWidth() == gChainSource->GetWidth() && texture->GetHeight() == gChainSource->GetHeight())
        depth = gChainSource->GetDepthSurfaceHandle();
}

void ImageFilters::DrawBlitQuad(bool flipped)
{
    GfxDevice& device = GetGfxDevice();
    const float bottom = flipped ? 1.0f : 0.0f;
    const float top = flipped ? 0.0f : 1.0f;
    device.ImmediateBegin(kPrimitiveQuads);
    device.ImmediateColor(1, 1, 1, 1);
    device.ImmediateTexCoordAll(0, bottom, 0);
    device.ImmediateVertex(0, 0, 0.1f);
    device.ImmediateTexCoordAll(0, top, 0);
    device.ImmediateVertex(0, 1, 0.1f);
    device.ImmediateTexCoordAll(1, top, 0);
    device.ImmediateVertex(1, 1, 0.1f);
    device.ImmediateTexCoordAll(1, bottom, 0);
    device.ImmediateVertex(1, 0, 0.1f);
    device.ImmediateEnd();
}

void ImageFilters::Blit(Texture* source, RenderTexture* destination, Material* material, int pass, bool setTarget)
{
    RenderTexture* active = RenderTexture::GetActive();
    if ((active != nullptr && active->GetAntiAliasing() > 1) || setTarget)
        SetBlitTarget(destination);
    if (material == nullptr)
        return;

    bool flipped = false;
    if (source != nullptr)
    {
        const FastPropertyName mainTex("_MainTex");
        if (material->HasProperty(mainTex))
            material->SetTexture(mainTex, source);
        flipped = source->GetTexelSizeY() < 0.0f;
    }

    DeviceMatrixState saved;
    LoadFullScreenOrthoMatrix(-1.0f, 100.0f, false);
    const int passCount = material->GetPassCount();
    if (pass == -1)
    {
        for (int p = 0; p < passCount; ++p)
        {
            material->SetPass(p);
            DrawBlitQuad(flipped);
        }
    }
    else if (pass >= 0 && pass < passCount)
    {
        material->SetPass(pass);
        DrawBlitQuad(flipped);
    }
    else
        ErrorString("Invalid pass number for Graphics.Blit");
}

void ImageFilters::BlitCopy(Texture* source, RenderTexture* destination)
{
    // The material outlives any one set of built-in resources: when its shader was unloaded
    // (a new set of resources), it takes the one the script mapper names now.
    if (gBlitCopyMaterial == nullptr || gBlitCopyMaterial->GetShaderReference() == nullptr)
    {
        Shader* shader = GetScriptMapperPtr() != nullptr ? GetScriptMapper().FindShader("Hidden/BlitCopy") : nullptr;
        if (shader != nullptr && gBlitCopyMaterial == nullptr)
            gBlitCopyMaterial = Material::CreateMaterial(shader, 13);
        else if (shader != nullptr)
            gBlitCopyMaterial->SetShader(shader);
    }
    // Without the shader the target is still made current, so a following draw lands there.
    Blit(source, destination, gBlitCopyMaterial, -1, true);
}

ImageFilters& GetCameraImageFilters(const Camera& camera)
{
    ImageFilters*& filters = CameraFilterSets()[camera.GetInstanceID()];
    if (filters == nullptr)
        filters = new ImageFilters();
    return *filters;
}

ImageFilters* FindCameraImageFilters(const Camera& camera)
{
    std::map<int, ImageFilters*>::iterator it = CameraFilterSets().find(camera.GetInstanceID());
    return it != CameraFilterSets().end() ? it->second : nullptr;
}

void ReleaseCameraImageFilters(const Camera& camera)
{
    std::map<int, ImageFilters*>::iterator it = CameraFilterSets().find(camera.GetInstanceID());
    if (it == CameraFilterSets().end())
        return;
    delete it->second;
    CameraFilterSets().erase(it);
}

void RemoveImageFilterFromAllCameras(const ImageFilter& filter)
{
    for (std::map<int, ImageFilters*>::value_type& entry : CameraFilterSets())
        entry.second->RemoveImageFilter(filter);
}
