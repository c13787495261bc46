#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/IntrusiveList.h"
#include "Runtime/Serialize/SerializeTypes.h"
#include "Runtime/Utilities/dynamic_array.h"

class BaseRenderer;
class Light;
class Renderer;
struct CameraShadowData;
struct TransformInfo;
struct BuiltinShaderParamValues;

// One light that passed culling for the current camera.
struct CulledLight
{
    Light* light;
    bool inShadowRange;
    bool visible;
    // Along the view direction from the camera plane; minus infinity for directional lights.
    float viewDepth;
    AABB bounds;
};

// A light that may light one object, while its lights are chosen.
struct LightCandidate
{
    Light* light;
    float importance;
    bool visible;
};

// What the per-object selection reads of a renderer.
struct LightObjectInfo
{
    AABB worldAABB;
    AABB localAABB;
    Matrix4x4f worldMatrix;
    float invScale = 1.0f;
    int layer = 0;
    // The renderer's lightmap index is below 254.
    bool lightmapped = false;
    bool useLightProbes = false;
    // A one-frame renderer, never probe-lit.
    bool intermediate = false;
    // The renderer that remembers its probe cell and gives the probe sampling position; null
    // for objects that are no Renderer component.
    Renderer* renderer = nullptr;
};

// While every culled light is directional, an object's forward light record depends on its
// layer, lightmapping and pass choices alone, unless light probes light it: objects equal in
// these share one record. Begin with the culled lights of one draw list.
struct ForwardLightReuse
{
    bool directionalOnly = false;
    bool valid = false;
    UInt32 layerMask = 0;
    bool lightmapped = false;
    bool dualLightmaps = false;
    bool vertexOnly = false;
    bool noAdditivePass = false;
    int pixelLightLimit = 0;
    ColorRGBAf ambient;
    size_t offset = 0;

    void Begin(const dynamic_array<CulledLight>& culled);
};

// The object as a renderer at its cached placement gives it. A one-frame renderer is no
// Renderer component, so its probe setting is not read (it is never probe-lit).
LightObjectInfo LightObjectInfoFromRenderer(BaseRenderer& renderer, const TransformInfo& transform);

// The lights of one object in the forward loop. Records sit back to back in a byte buffer,
// each followed by its pixel lights then its vertex lights and padded to 8 bytes.
struct ObjectLightSet
{
    // Coefficient k of channel c at 3k + c.
    float sh[27];
    Light* mainLight;
    int pixelLightCount;
    int vertexLightCount;
    float pixelFade;
    float vertexFade;

    Light* const* GetLights() const { return reinterpret_cast<Light* const*>(this + 1); }
    Light* const* GetPixelLights() const { return GetLights(); }
    Light* const* GetVertexLights() const { return GetLights() + pixelLightCount; }
    size_t GetSize() const { return RecordSize(pixelLightCount + vertexLightCount); }
    static size_t RecordSize(int lightCount) { return (sizeof(ObjectLightSet) + sizeof(Light*) * size_t(lightCount) + 7) & ~size_t(7); }
};

// The lights of one object in the vertex-lit loop, back to back as ObjectLightSet.
struct VertexLitLightList
{
    int count;
    int padding;
    Light* const* GetLights() const { return reinterpret_cast<Light* const*>(this + 1); }
    size_t GetSize() const { return sizeof(VertexLitLightList) + sizeof(Light*) * size_t(count); }
};

// The registry of the lights that can affect the scene, the brightest directional light, and
// each camera's culled lights. Main thread, except the light-culling job.
class LightManager
{
public:
    LightManager();
    ~LightManager();

    void AddLight(Light& light);
    void RemoveLight(Light& light);
    void UpdateMainLight(Light& light);
    void RecomputeMainLight();
    void LightTransformChanged(Light&) {}

    Light* GetMainLight() const { return m_MainLight; }
    float GetMainLightBrightness() const { return m_MainLightBrightness; }
    IntrusiveList<Light>& GetAllLights() { return m_Lights; }

    // Threaded: culls on a job (the caller must WaitForCulling before reading); otherwise at
    // once, and also when there is no scheduler or no free job group. The lights' transforms
    // are cached here, on the calling (main) thread. data must live until EndCulling.
    void CullLights(const CameraShadowData& data, bool threaded);
    void WaitForCulling();
    // Waits for a job still running, then frees both arrays.
    void EndCulling();
    bool IsCullingActive() const { return m_CullingActive; }
    bool IsCullingDone() const { return m_CullingDone; }
    const dynamic_array<CulledLight>& GetCulledLights() const { return m_CulledLights; }

    static void CullLightsForCamera(const CameraShadowData& data, LightManager& manager, dynamic_array<CulledLight>& out);

    // Appends the candidates for the object, sorted by decreasing importance; answers how many.
    static int FindLightsForObject(const LightManager& manager, const AABB& worldAABB, const AABB& localAABB,
                                   const Matrix4x4f& worldMatrix, float invScale, UInt32 layerMask,
                                   dynamic_array<LightCandidate>& candidates, bool bakedLit, bool dualLightmaps);
    // Appends one ObjectLightSet to out (at its end, 8-aligned); answers its offset.
    static size_t FindForwardLights(LightManager& manager, const LightObjectInfo& object, bool dualLightmaps,
                                    bool vertexOnly, int pixelLightLimit, bool noAdditivePass,
                                    const ColorRGBAf& ambient, dynamic_array<UInt8>& out,
                                    dynamic_array<LightCandidate>& candidates);
    // Appends one VertexLitLightList; answers its offset.
    static size_t FindVertexLitLights(LightManager& manager, const LightObjectInfo& object, bool lightmapped,
                                      dynamic_array<UInt8>& out, dynamic_array<LightCandidate>& candidates,
                                      bool dualLightmaps);
    // The same for a culled renderer; objectLightmapped as the render loop decides it. With a
    // reuse record (begun for the culled lights of this draw list) an object whose record
    // cannot differ from the last one's answers that record's offset and appends nothing.
    static size_t FindForwardLights(LightManager& manager, BaseRenderer& renderer, const TransformInfo& transform,
                                    bool objectLightmapped, bool dualLightmaps, bool vertexOnly, int pixelLightLimit,
                                    bool noAdditivePass, const ColorRGBAf& ambient, dynamic_array<UInt8>& out,
                                    dynamic_array<LightCandidate>& candidates, ForwardLightReuse* reuse = nullptr);
    static size_t FindVertexLitLights(LightManager& manager, BaseRenderer& renderer, const TransformInfo& transform,
                                      bool lightmapped, dynamic_array<UInt8>& out,
                                      dynamic_array<LightCandidate>& candidates, bool dualLightmaps);

private:
    static void* CullJob(void* userData);

    IntrusiveList<Light> m_Lights;
    dynamic_array<CulledLight> m_CulledLights;
    Light* m_MainLight;
    float m_MainLightBrightness;
    bool m_CullingActive;
    bool m_CullingThreaded;
    bool m_CullingDone;
    int m_JobGroup;
    const CameraShadowData* m_CullingData;
    // The per-object search's pixel lights; reused from object to object.
    dynamic_array<Light*> m_PixelScratch;
};

// Made when the render settings' class starts, destroyed at its clean-up; made on first use
// when asked for before that (the render loops read it without a check).
LightManager& GetLightManager();
LightManager* GetLightManagerPtr();
void CreateLightManager();
void DestroyLightManager();

// Adds the light's contribution to nine SH coefficients (27 floats).
void AddLightToSH(float weight, const AABB& worldAABB, const AABB& localAABB, float invScale, const Light& light,
                  float sh[27]);
// Writes "vireo_SHAr" … "vireo_SHC" into the built-in vectors.
void SetSHConstants(const float sh[27], BuiltinShaderParamValues& values);
void SetupForwardBaseLights(const ObjectLightSet& set);
void SetupForwardAddLight(Light& light, float fade);
void SetupVertexLights(int count, Light* const* lights);

enum
{
    kLightImportanceBias = 1000,
    kMaxForwardVertexLights = 4,
    kMaxVertexLitLights = 8
};
