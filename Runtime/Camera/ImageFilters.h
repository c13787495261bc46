#pragma once

#include "Runtime/Utilities/dynamic_array.h"

class Camera;
namespace Vireo { class Component; }
using Vireo::Component;
class RenderTexture;
class Texture;
struct RenderSurfaceBase;
namespace Vireo { class Material; }

// Invokes a behaviour's "OnRenderImage" with (source, destination).
typedef void (*ImageFilterFunction)(Component* behaviour, RenderTexture* source, RenderTexture* destination);

// One registered filter. Two filters are the same when behaviour and call are equal.
struct ImageFilter
{
    Component* behaviour;
    ImageFilterFunction call;
    bool transformsToLDR;
    bool afterOpaque;

    ImageFilter(Component* b = nullptr, ImageFilterFunction f = nullptr, bool toLDR = false, bool opaque = false)
        : behaviour(b), call(f), transformsToLDR(toLDR), afterOpaque(opaque)
    {
    }
    bool operator==(const ImageFilter& o) const { return behaviour == o.behaviour && call == o.call; }
};

// A camera's image filters: the chain run right after the opaque queues, the chain run when the
// camera has finished, and the intermediate targets the chains read and write.
class ImageFilters
{
public:
    typedef dynamic_array<ImageFilter> Filters;

    ImageFilters();
    ~ImageFilters();
    ImageFilters(const ImageFilters&) = delete;
    ImageFilters& operator=(const ImageFilters&) = delete;

    void AddImageFilter(const ImageFilter& filter);
    void RemoveImageFilter(const ImageFilter& filter);
    const Filters& GetAfterOpaqueFilters() const { return m_AfterOpaque; }
    const Filters& GetFinalFilters() const { return m_Final; }
    bool HasAnyFilters() const { return !m_AfterOpaque.empty() || !m_Final.empty(); }

    // forceTargets: the camera wants an intermediate target even without filters.
    void Prepare(bool forceTargets, bool hdr, int antiAliasing);
    // destination: the camera's target texture, null for the back buffer.
    void DoRender(RenderTexture* destination, bool intermediateNeeded, bool afterOpaquePass, bool sourceGrabbed,
                  bool hdr);

    RenderTexture* GetFirstTarget() const { return m_FirstTarget; }
    RenderTexture* GetSecondTarget() const { return m_SecondTarget; }
    RenderTexture* GetLastTarget() const { return m_LastTarget; }
    RenderTexture* GetSourceTarget(bool intermediateNeeded, bool sourceGrabbed) const;

    // Draws source into destination (null: the back buffer) with every pass of the material
    // (pass -1) or one pass.
    static void Blit(Texture* source, RenderTexture* destination, Vireo::Material* material, int pass,
                     bool setTarget);
    static void BlitCopy(Texture* source, RenderTexture* destination);
    // The colour and depth surfaces a filter draws into: the chain's final destination borrows
    // the source's depth while a filter is being called and the sizes match.
    static void GetTargetSurfaces(RenderTexture* texture, RenderSurfaceBase*& color, RenderSurfaceBase*& depth);
    static void DrawBlitQuad(bool flipped);
    // The process-wide "can't use image filters" error may be reported again (tests).
    static void ResetUnsupportedReport();

private:
    static RenderTexture* GetTemporaryTarget(bool withDepth, bool hdr, bool linear, int antiAliasing);
    void SwitchToLDRTarget(RenderTexture*& spare);
    void ReleaseTarget(RenderTexture* texture);
    bool IsChainTemporary(RenderTexture* texture, RenderTexture* destination, RenderTexture* finalDestination) const;

    Filters m_AfterOpaque;
    Filters m_Final;
    RenderTexture* m_FirstTarget;
    RenderTexture* m_SecondTarget;
    RenderTexture* m_LastTarget;
};

// The camera's filter set, kept here until the camera's render-loop state holds it. The set
// exists from the first registration until the camera is released.
ImageFilters& GetCameraImageFilters(const Camera& camera);
ImageFilters* FindCameraImageFilters(const Camera& camera);
void ReleaseCameraImageFilters(const Camera& camera);
// Removes the filter from every camera's set.
void RemoveImageFilterFromAllCameras(const ImageFilter& filter);
