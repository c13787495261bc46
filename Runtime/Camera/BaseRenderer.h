#pragma once

#include <cstdint>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/SerializeTypes.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/dynamic_array.h"

class BatchRenderable;
class GfxDevice;
class Shader;
class VertexChannelMap;
namespace Vireo { class Material; }

// What kind of thing a renderer draws. The batching draws of the mesh renderer are chosen for
// kRendererMesh; kRendererIntermediate is a one-frame renderer that is no Renderer component,
// so code that reads Renderer fields through a BaseRenderer excludes it first.
enum RendererType
{
    kRendererUnknown = 0,
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    kRendererParticleSystem = 8,
    kRendererIntermediate = 9
};

// The cached world placement of a renderer.
struct TransformInfo
{
    Matrix4x4f worldMatrix;
    AABB worldAABB;
    AABB localAABB;
    float invScale;
    // TransformType bits: 1 uniform scale, 2 non-uniform scale, 4 odd negative scale.
    UInt32 transformType;

    TransformInfo() : invScale(1.0f), transformType(0) { worldMatrix.SetIdentity(); }
};

// Per-renderer shader values: named entries pointing into one float array.
struct CustomProperties
{
    enum Kind
    {
        kFloatKind = 1,
        kMatrixKind = 4
    };
    struct Entry
    {
        FastPropertyName name;
        UInt8 kind;
        UInt8 columns;
        UInt32 firstValue;
    };
    dynamic_array<Entry> entries;
    dynamic_array<float> values;
};

// The face of a renderer that culling, the renderer scene and the render loops work with.
class BaseRenderer
{
public:
    explicit BaseRenderer(RendererType type);
    virtual ~BaseRenderer();

    // Draws one subset with the channel assignment of the current pass.
    virtual void Render(int subsetIndex, const VertexChannelMap& channels) = 0;
    // Recomputes the transform info; GetTransformInfo clears the dirty flags afterwards.
    virtual void UpdateTransformInfo() = 0;
    virtual void RendererBecameVisible() { m_IsVisibleInScene = true; }
    virtual void RendererBecameInvisible() { m_IsVisibleInScene = false; }
    virtual int GetLayer() const = 0;
    // Subtracted from the sort distance by the render loops.
    virtual float GetSortingFudge() const { return 0.0f; }
    virtual int GetMaterialCount() const = 0;
    virtual PPtr<Vireo::Material> GetMaterial(int index) const = 0;
    virtual int GetSubsetIndex(int materialIndex) const { return materialIndex; }
    // Nonzero when the renderer draws a part of a statically combined mesh.
    virtual int GetStaticBatchIndex() const { return 0; }
    // Equal meshes draw together: sort keys carry this in their high bits.
    virtual int GetMeshID() const { return 0; }
    // The form the device's batcher draws, for renderers whose draws can be batched; the render
    // loops cannot see the renderer classes that implement it.
    virtual BatchRenderable* GetBatchRenderable() { return nullptr; }

    // Refreshes the cache when either dirty flag is set.
    const TransformInfo& GetTransformInfo()
    {
        if (m_TransformDirty || m_BoundsDirty)
            RefreshTransformInfo();
        return m_TransformInfo;
    }
    // Starts loading the transform info and the dirty flags only, for loops that copy the
    // transform info of many renderers whose refreshes are already done.
    void PrefetchTransformInfoCopy() const
    {
        const char* p = reinterpret_cast<const char*>(&m_TransformInfo);
        const char* end = reinterpret_cast<const char*>(&m_BoundsDirty + 1);
        for (; p < end; p += 64)
            __builtin_prefetch(p);
        __builtin_prefetch(end - 1);
    }
    // The span around this face that a renderer component's fields lie in: its component
    // fields before it, its own (a mesh renderer's included) after it.
    static const size_t kComponentPrefetchBefore = 48;
    static const size_t kComponentPrefetchAfter = 400;
    // Starts loading that span, for the render loops that visit many renderers one after
    // another and read a few fields of each all over it. A smaller renderer only warms the
    // memory next to it: the addresses are hints, nothing is read through them.
    void PrefetchComponent() const
    {
        const uintptr_t face = reinterpret_cast<uintptr_t>(this);
        for (uintptr_t at = face - kComponentPrefetchBefore; at < face + kComponentPrefetchAfter; at += 64)
            __builtin_prefetch(reinterpret_cast<const void*>(at));
        __builtin_prefetch(reinterpret_cast<const void*>(face + kComponentPrefetchAfter - 1));
    }
    const AABB& GetWorldAABB() { return GetTransformInfo().worldAABB; }
    bool IsTransformDirty() const { return m_TransformDirty; }
    bool IsBoundsDirty() const { return m_BoundsDirty; }

    // 255 (none) reads as -1.
    int GetLightmapIndex() const { return m_LightmapIndex == 255 ? -1 : int(m_LightmapIndex); }
    // -1 stores 255; anything else outside 0..255 stores 255 and reports an error.
    void SetLightmapIndex(int index);
    int GetLightmapIndexRaw() const { return m_LightmapIndex; }
    bool IsLightmapped() const { return m_LightmapIndex < 254; }
    bool HasLightmapIndex() const { return m_LightmapIndex != 255; }
    const Vector4f& GetLightmapTilingOffset() const { return m_LightmapTilingOffset; }
    void SetLightmapTilingOffset(const Vector4f& st) { m_LightmapTilingOffset = st; }

    RendererType GetRendererType() const { return RendererType(m_RendererType); }
    bool GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(bool cast)
    {
        m_CastShadows = cast;
        CullingFlagsChanged();
    }
    bool GetReceiveShadows() const { return m_ReceiveShadows; }
    void SetReceiveShadows(bool receive) { m_ReceiveShadows = receive; }
    bool IsVisibleInScene() const { return m_IsVisibleInScene; }

    CustomProperties* GetCustomProperties() const { return m_CustomProperties; }
    // Takes ownership; null frees the current block.
    void SetCustomProperties(CustomProperties* properties);
    // Writes the block's values that the subshader's passes use into the material; false
    // without a block. The render loops flush their pending batch on true.
    bool ApplyCustomProperties(Vireo::Material& material, Shader* shader, int subShaderIndex);

protected:
    // The cast-shadows switch or the lightmap index changed: a renderer in the renderer scene
    // updates its node's culling record.
    virtual void CullingFlagsChanged() {}
    // Inline: every moving renderer's refresh goes through it.
    void RefreshTransformInfo()
    {
        UpdateTransformInfo();
        m_TransformDirty = false;
        m_BoundsDirty = false;
    }

    Vector4f m_LightmapTilingOffset;
    TransformInfo m_TransformInfo;
    CustomProperties* m_CustomProperties;
    // Last: a change notification reads and writes the dirty flags together with the first
    // fields of a derived renderer (its scene handle).
    UInt8 m_RendererType;
    UInt8 m_LightmapIndex;
    bool m_CastShadows;
    bool m_ReceiveShadows;
    bool m_IsVisibleInScene;
    bool m_TransformDirty;
    bool m_BoundsDirty;
};

// The LOD fade at which an object is not fading: the keyword is off only for this value.
const float kLODFadeOff = 0.999f;

// Per drawn object: the device's inverse scale and the vector (0, 0, lodFade, inverseScale),
// and the keyword "ENABLE_LOD_FADE" on unless lodFade is exactly kLODFadeOff.
void SetObjectScaleAndLODFade(GfxDevice& device, float lodFade, float inverseScale);
