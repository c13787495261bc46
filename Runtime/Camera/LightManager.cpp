/*
 * Tracks the enabled lights, chooses the main directional light, culls lights against a camera and
 * decides which of them shade each object. CullLights opens a camera's cull, WaitForCulling must
 * have run before the culled array is read, and EndCulling frees the results. For an object,
 * FindLightsForObject ranks the candidates, and FindForwardLights or FindVertexLitLights packs the
 * chosen ones into a record in a byte buffer, addressed by offset. The setup functions at the end
 * turn chosen lights into shader constants, keywords and device lights. Candidate arrays are
 * shared scratch: a query appends its entries and cuts the array back before it returns.
 */
#include "Runtime/Camera/LightManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Threads/JobScheduler.h"

namespace
{
    LightManager* gLightManager = nullptr;

    // The threaded cull writes here; WaitForCulling swaps it into the manager.
    dynamic_array<CulledLight>& ThreadedCulledLights()
    {
        static dynamic_array<CulledLight> lights;
        return lights;
    }

    // Normalizes a directional light projected to nine coefficients: for a normal facing the light
    // the three bands sum to 4/(16π) + 8/(16π) + 5/(16π) = 17/(16π), and this factor brings that
    // to 1.
    const float kSHDirectionalScale = 2.9567930f;  // 16π / 17
    const float kSHAmbientScale = 3.5449077f;      // 2√π
    const float kMinLightIntensity = 0.01f;
    const float kBlendWindow = 1000.0f;
    const float kBlendEpsilon = 0.001f;

    float Luminance(const ColorRGBAf& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

    // Added to a light's importance, the bias moves forced pixel lights towards the front of the
    // sorted candidates and forced vertex lights towards the back, with automatic lights ranked by
    // brightness between them.
    int RenderModeBias(int mode)
    {
        if (mode == kLightRenderModeForcePixel)
            return kLightImportanceBias;
        if (mode == kLightRenderModeForceVertex)
            return -kLightImportanceBias;
        return 0;
    }

    // Both conditions count: a light set to baked only that has not actually been lightmapped is
    // still treated as a realtime light.
    bool IsBakedOnly(const Light& light)
    {
        return light.GetActuallyLightmapped() && light.GetLightmappingMode() == kLightmappingBakedOnly;
    }

    bool IsBakedAuto(const Light& light)
    {
        return light.GetActuallyLightmapped() && light.GetLightmappingMode() == kLightmappingAuto;
    }

    // The fade of the light at position i between its neighbours; -1 when outside the window.
    float BlendFactor(const LightCandidate* c, int i)
    {
        const float d = c[i - 1].importance - c[i + 1].importance;
        // Written as a negated comparison so that a NaN difference also counts as outside the
        // window.
        if (!(d < kBlendWindow))
            return -1.0f;
        // The epsilon keeps the division defined when all three importances are equal; the fade is
        // then 0.
        float t = (c[i].importance - c[i + 1].importance) / (d + kBlendEpsilon);
        if (t < 0.0f)
            t = 0.0f;
        if (t > 1.0f)
            t = 1.0f;
        return t;
    }

    // The names set per draw are looked up once, into statics of their callers.
    void SetBuiltinVector(BuiltinShaderParamValues& values, int index, float x, float y, float z, float w)
    {
        // A negative index stands for a name without a builtin slot, and the value is dropped.
        if (index >= 0)
            values.SetVector(index, x, y, z, w);
    }

    void SetBuiltinVector(BuiltinShaderParamValues& values, const char* name, float x, float y, float z, float w)
    {
        SetBuiltinVector(values, FindBuiltinVectorParam(name), x, y, z, w);
    }

    // Returns the record's offset rather than a pointer, because a later append may move the
    // buffer. Offsets are rounded up to 8 for the light pointers in the records: with 13 bytes in
    // use, a 24-byte record starts at 16 and the buffer grows to 40.
    size_t AppendRecord(dynamic_array<UInt8>& out, size_t size)
    {
        // The padding and the record are zeroed with one memset, not byte by byte.
        const size_t start = out.size();
        const size_t offset = (start + 7) & ~size_t(7);
        const size_t end = offset + size;
        out.resize_uninitialized(end);
        if (out.size() == end)
            std::memset(out.data() + start, 0, end - start);
        return offset;
    }
}

LightManager& GetLightManager()
{
    if (gLightManager == nullptr)
        CreateLightManager();
    return *gLightManager;
}

// Null before creation and after destruction; unlike GetLightManager it does not create a manager
// as a side effect.
LightManager* GetLightManagerPtr() { return gLightManager; }

void CreateLightManager()
{
    if (gLightManager == nullptr)
        gLightManager = new LightManager();
}

void DestroyLightManager()
{
    delete gLightManager;
    gLightManager = nullptr;
}

LightManager::LightManager()
    : m_MainLight(nullptr),
      m_MainLightBrightness(0.0f),
      m_CullingActive(false),
      m_CullingThreaded(false),
      m_CullingDone(false),
      m_JobGroup(-1),
      m_CullingData(nullptr)
{
}

LightManager::~LightManager()
{
    // EndCulling waits for a job still in flight, which holds a pointer to this manager.
    if (m_CullingActive)
        EndCulling();
}

// Links the node embedded in the light, so nothing is allocated and the light stays owned by its
// creator. It has to be removed before it is destroyed.
void LightManager::AddLight(Light& light)
{
    m_Lights.push_back(light.GetListNode());
    UpdateMainLight(light);
}

void LightManager::RemoveLight(Light& light)
{
    light.GetListNode().RemoveFromList();
    // The light is already unlinked here; otherwise the rescan could pick it as main light again.
    if (m_MainLight == &light)
        RecomputeMainLight();
    // A light destroyed during a camera's render (by a script callback) must not stay among
    // the culled lights the rest of the render reads.
    if (m_CullingActive)
    {
        // A threaded cull's results reach m_CulledLights only in this call, so searching earlier
        // would miss the light.
        WaitForCulling();
        // Walks backwards so that erasing an entry does not shift the ones still to be checked.
        for (size_t i = m_CulledLights.size(); i-- > 0;)
            if (m_CulledLights[i].light == &light)
                m_CulledLights.erase(m_CulledLights.begin() + i);
    }
}

// Scores one light and lets it take over as main light if it beats the current one. It must run
// again whenever a setting that feeds the score changes, since the brightness is stored and not
// recomputed on reading.
void LightManager::UpdateMainLight(Light& light)
{
    // Stays 0 for a light that may not be main light: not directional, forced to vertex or baked
    // only.
    float x = 0.0f;
    if (light.GetType() == kLightDirectional && light.GetRenderMode() != kLightRenderModeForceVertex && !IsBakedOnly(light))
    {
        x = Luminance(light.GetColor()) * light.GetIntensity();
        // Shadows weigh heavily: a white light of intensity 0.5 scores 0.5 without them and 8 with
        // them, level with a white shadowless light of intensity 8.
        if (light.GetShadowType() != 0)
            x *= 16.0f;
    }
    // The current main light has become dimmer, so another may now beat it and the whole list is
    // rescanned. This cannot recurse, as RecomputeMainLight clears m_MainLight first and visits
    // each light once.
    if (m_MainLight == &light && x < m_MainLightBrightness)
    {
        RecomputeMainLight();
        return;
    }
    // The comparison is strict, so on a tie the present main light stays and the choice does not
    // flip between equals.
    if (m_MainLight != nullptr && !(x > m_MainLightBrightness))
        return;
    if (x > 0.0f)
    {
        m_MainLight = &light;
        m_MainLightBrightness = x;
    }
}

// Rebuilds the choice from nothing by offering each listed light in turn. With no eligible light
// the main light stays null and its brightness 0.
void LightManager::RecomputeMainLight()
{
    m_MainLight = nullptr;
    m_MainLightBrightness = 0.0f;
    for (IntrusiveListNode<Light>* n = m_Lights.empty() ? nullptr : &m_Lights.front(); n != nullptr;)
    {
        IntrusiveListNode<Light>* next = n->next;
        UpdateMainLight(*n->owner);
        // A node without an owner marks the end of the list.
        n = next->owner != nullptr ? next : nullptr;
    }
}

void* LightManager::CullJob(void* userData)
{
    LightManager& manager = *static_cast<LightManager*>(userData);
    CullLightsForCamera(*manager.m_CullingData, manager, ThreadedCulledLights());
    return nullptr;
}

// Begins the cull for one camera. Without threading the results are ready on return; with it they
// arrive in WaitForCulling.
void LightManager::CullLights(const CameraShadowData& data, bool threaded)
{
    // Finishes the previous camera's cull before any field is overwritten. This also empties
    // m_CulledLights, to which the cull on this thread appends.
    if (m_CullingActive)
        EndCulling();
    m_CullingActive = true;
    m_CullingThreaded = threaded;
    // Only the address is kept, so the caller's data must stay alive and unchanged while a job may
    // read it.
    m_CullingData = &data;

    // The job reads only the lights' cached matrices: refreshing a transform's own caches
    // from a worker would race the main thread.
    for (IntrusiveListNode<Light>* n = m_Lights.empty() ? nullptr : &m_Lights.front(); n != nullptr && n->owner != nullptr;
         n = n->next)
        n->owner->CacheTransform();

    if (threaded)
    {
        JobScheduler* scheduler = GetJobSchedulerIfCreated();
        m_JobGroup = scheduler != nullptr ? scheduler->BeginGroup(1) : -1;
        if (m_JobGroup != -1)
        {
            // The cull appends to its output, so entries left from before have to go first.
            ThreadedCulledLights().clear();
            scheduler->SubmitJob(m_JobGroup, &LightManager::CullJob, this, nullptr);
            // The job does not touch this flag; WaitForCulling sets it on the thread that collects
            // the results.
            m_CullingDone = false;
            return;
        }
    }
    // No scheduler or no free group: cull here.
    CullLightsForCamera(data, *this, m_CulledLights);
    m_CullingDone = true;
}

// Brings the threaded results into m_CulledLights. Once the flag is set, further calls return at
// once, so each reader of the array may call it first.
void LightManager::WaitForCulling()
{
    if (m_CullingDone)
        return;
    if (m_JobGroup != -1)
    {
        GetJobScheduler().WaitForGroup(m_JobGroup);
        m_JobGroup = -1;
        // Swapping exchanges the storage without copying the entries, and may only happen once the
        // group has finished, since the job writes to the static array.
        m_CulledLights.swap(ThreadedCulledLights());
    }
    m_CullingDone = true;
}

void LightManager::EndCulling()
{
    // A job still running would write into the arrays freed below.
    if (m_CullingActive && !m_CullingDone)
        WaitForCulling();
    m_CullingThreaded = false;
    m_CullingData = nullptr;
    // Swapping with an empty temporary releases the memory, where clearing could keep the
    // capacity.
    dynamic_array<CulledLight>().swap(ThreadedCulledLights());
    m_CullingActive = false;
    m_CullingDone = false;
    dynamic_array<CulledLight>().swap(m_CulledLights);
}

// Appends an entry for each light that passes the first filter, even if it turns out not to be
// visible: such a light can still reach an object as a vertex or harmonics light. Writes the
// screen rectangle of each light it enters.
void LightManager::CullLightsForCamera(const CameraShadowData& data, LightManager& manager, dynamic_array<CulledLight>& out)
{
    const Vector3f& P = data.position;
    const Vector3f& V = data.viewDir;
    // Subtracting w turns a projection onto the view direction into depth from the camera. With
    // the camera at z = 10 looking along +Z, a light at z = 25 has depth 25 - 10 = 15.
    const float w = Dot(V, P);
    const float farPlane = data.projectionFar;
    // Shadows cannot reach past the far plane, so the smaller distance applies.
    const float shadowDistance = data.shadowDistance < farPlane ? data.shadowDistance : farPlane;
    const bool shadowsPossible = shadowDistance > 0.0f;
    const float inf = std::numeric_limits<float>::infinity();

    IntrusiveList<Light>& lights = manager.m_Lights;
    for (IntrusiveListNode<Light>* n = lights.empty() ? nullptr : &lights.front(); n != nullptr && n->owner != nullptr;
         n = n->next)
    {
        Light& light = *n->owner;
        // Lights filtered here get no entry at all, so the per-object queries do not see them and
        // their screen rectangle keeps its earlier value.
        if (light.GetType() == kLightArea || IsBakedOnly(light) || light.GetCullingMask() == 0 ||
            light.GetIntensity() < kMinLightIntensity)
            continue;

        CulledLight culled;
        culled.light = &light;
        if (light.GetType() == kLightDirectional)
        {
            // A directional light has no position or extent to test: it covers the whole screen,
            // gets unbounded limits and has a depth below that of any positioned light.
            light.SetScreenRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
            culled.inShadowRange = true;
            culled.visible = true;
            culled.viewDepth = -inf;
            culled.bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(inf, inf, inf));
            out.push_back(culled);
            continue;
        }

        const Matrix4x4f& matrix = light.GetLocalToWorldMatrixNoScale();
        const Vector3f p = matrix.GetPosition();
        float r = light.GetRange();
        // Widens the sphere around the apex to reach the rim of the cone's base: at a 60 degree
        // angle, range 10 becomes 10 / cos 30° = 11.55.
        if (light.GetType() == kLightSpot)
            r *= light.GetInvCosHalfSpotAngle();
        const float depth = Dot(V, p) - w;
        bool visible = IntersectSpherePlanes(p, r, data.cameraPlanes, 6);

        float nearDepth;
        if (light.GetType() == kLightSpot)
        {
            Vector3f corners[5];
            CalculateSpotLightCorners(light, matrix, corners);
            MinMaxAABB box;
            nearDepth = inf;
            for (const Vector3f& c : corners)
            {
                nearDepth = std::min(nearDepth, Dot(V, c) - w);
                box.Encapsulate(c);
            }
            // Both the nearest corner and the sphere's front bound the light's nearest depth from
            // below, so the larger value is the tighter bound.
            nearDepth = std::max(nearDepth, depth - r);
            if (nearDepth > farPlane)
                visible = false;
            culled.bounds = AABB(box);
        }
        else
        {
            nearDepth = depth - r;
            culled.bounds = AABB(p, Vector3f(r, r, r));
        }

        // The nearest point of the light decides, not its centre: a point light at depth 50 with
        // range 15 starts at 35 and still counts for a shadow distance of 40.
        bool inShadowRange = shadowsPossible && nearDepth < shadowDistance;
        if (inShadowRange && data.useSphere)
        {
            // Squared lengths are compared to avoid a square root. This coarse sphere test comes
            // before the test on the light's bounds.
            const float reach = data.sphereRadius + r;
            if (SqrMagnitude(data.sphereCenter - p) > reach * reach)
                inShadowRange = false;
            else if (!IsWithinShadowRange(data, culled.bounds))
                inShadowRange = false;
        }
        // A light baked in automatic mode acts as a realtime light within the shadow range only;
        // beyond it the light is not drawn for this camera.
        if (IsBakedAuto(light) && !inShadowRange)
            visible = false;

        Rectf rect;
        if (visible)
        {
            CalculateLightScreenRect(data, light, matrix, rect);
            // Rejects lights that cover next to nothing on screen; the negated comparisons also
            // reject a NaN size.
            if (!(rect.width > 0.00001f) || !(rect.height > 0.00001f))
                visible = false;
        }
        // Stored for invisible lights too, so that no rectangle from an earlier camera remains.
        light.SetScreenRect(rect);

        culled.inShadowRange = inShadowRange;
        culled.visible = visible;
        culled.viewDepth = depth;
        out.push_back(culled);
    }
}

// Appends the lights that reach the object, most important first, and returns how many it added.
// Reads m_CulledLights directly, so the cull must have been collected. Cheap tests on flags, masks
// and world boxes come before the exact ones in the object's own space.
int LightManager::FindLightsForObject(const LightManager& manager, const AABB& worldAABB, const AABB& localAABB,
                                      const Matrix4x4f& worldMatrix, float invScale, UInt32 layerMask,
                                      dynamic_array<LightCandidate>& candidates, bool bakedLit, bool dualLightmaps)
{
    const size_t start = candidates.size();
    const Vector3f center = worldAABB.GetCenter();
    for (const CulledLight& culled : manager.m_CulledLights)
    {
        const Light& light = *culled.light;
        const int type = light.GetType();
        // The baked lighting already contains this light, so adding it again would count it twice.
        // With dual lightmaps it is kept.
        if (type != kLightArea && IsBakedAuto(light) && bakedLit && !dualLightmaps)
            continue;
        if ((light.GetCullingMask() & layerMask) == 0 || !light.IsValidToRender())
            continue;

        if (type == kLightSpot)
        {
            if (!IntersectAABBAABB(worldAABB, culled.bounds))
                continue;
            const float range = light.GetRange();
            Matrix4x4f projection, flip, view, toObject, clip;
            // The near plane follows the range but has a floor: range 100 gives 0.001, while range
            // 5 would give 0.00005 and is raised to 0.0001.
            projection.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), std::max(range * 0.00001f, 0.0001f), range);
            // The light shines along its local +Z while the projection looks down -Z, hence the
            // mirrored axis.
            flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
            MultiplyMatrices4x4(flip, light.GetWorldToLocalMatrix(), view);
            MultiplyMatrices4x4(view, worldMatrix, toObject);
            MultiplyMatrices4x4(projection, toObject, clip);
            Plane planes[6];
            // The combined matrix takes points from object space to the light's clip space, so the
            // planes come out in object space and can be tested against the local box, which fits
            // a rotated object more closely than the world box.
            ExtractShadowProjectionPlanes(clip, planes);
            if (!IntersectAABBPlanes(localAABB, planes, 6))
                continue;
        }
        else if (type == kLightPoint)
        {
            if (!IntersectAABBAABB(worldAABB, culled.bounds))
                continue;
            // Multiplying by the transposed matrix undoes the rotation but applies the scale once
            // more, so the result is scaled by invScale twice. With scale 2, a world offset of 6
            // along an axis becomes 12, then 12 * 0.25 = 3 in local units. This relies on a
            // uniform scale.
            const Vector3f d = light.GetWorldPosition() - worldMatrix.GetPosition();
            const Vector3f local(worldMatrix.Get(0, 0) * d.x + worldMatrix.Get(1, 0) * d.y + worldMatrix.Get(2, 0) * d.z,
                                 worldMatrix.Get(0, 1) * d.x + worldMatrix.Get(1, 1) * d.y + worldMatrix.Get(2, 1) * d.z,
                                 worldMatrix.Get(0, 2) * d.x + worldMatrix.Get(1, 2) * d.y + worldMatrix.Get(2, 2) * d.z);
            if (!IntersectAABBSphere(localAABB, Sphere(local * (invScale * invScale), light.GetRange() * invScale)))
                continue;
        }

        // Brightness at the object: a spot or point light is weakened by its attenuation at the
        // squared distance to the centre of the world box.
        float importance = Luminance(light.GetColor()) * light.GetIntensity();
        if (type == kLightDirectional)
        {
            // The same factor as in UpdateMainLight, so directional lights rank here as they do
            // there.
            if (light.GetShadowType() != 0)
                importance *= 16.0f;
        }
        else if (type != kLightArea)
            importance *= light.AttenuationAt(SqrMagnitude(center - light.GetWorldPosition()));
        importance += float(RenderModeBias(light.GetRenderMode()));

        LightCandidate candidate = {culled.light, importance, culled.visible};
        candidates.push_back(candidate);
    }
    // Sorts just the entries added by this call and leaves those before start alone. Lights of
    // equal importance may come out in either order.
    std::sort(candidates.begin() + start, candidates.end(),
              [](const LightCandidate& a, const LightCandidate& b) { return a.importance > b.importance; });
    return int(candidates.size() - start);
}

// Spreads an object's lights over the forward passes: one main light, pixel lights drawn
// additively, a few vertex lights, and the rest folded into spherical harmonics. Lights on the
// border between two groups are faded so that a change of rank is gradual. The chosen set is
// appended to out, and the returned offset addresses it.
size_t LightManager::FindForwardLights(LightManager& manager, const LightObjectInfo& object, bool dualLightmaps,
                                       bool vertexOnly, int pixelLightLimit, bool noAdditivePass,
                                       const ColorRGBAf& ambient, dynamic_array<UInt8>& out,
                                       dynamic_array<LightCandidate>& candidates)
{
    // Masking with 31 keeps the shift within the word; layer 8 gives 0x100.
    const UInt32 layerMask = UInt32(1) << (object.layer & 31);
    LightProbes* probes = object.useLightProbes && !object.intermediate && object.renderer != nullptr ? GetLightProbes() : nullptr;
    const bool probesUsed = probes != nullptr;
    // With dual lightmaps, automatic baked lights remain realtime candidates, so the probes do not
    // exclude them.
    const bool probeLit = probesUsed && !dualLightmaps;

    const size_t start = candidates.size();
    const int count = FindLightsForObject(manager, object.worldAABB, object.localAABB, object.worldMatrix,
                                          object.invScale, layerMask, candidates, probeLit || object.lightmapped,
                                          dualLightmaps);
    // Stays valid because nothing is appended to candidates until the function cuts the array
    // back.
    const LightCandidate* c = candidates.data() + start;

    ObjectLightSet set;
    // Clears the padding as well, because the struct is later copied into the buffer byte by byte.
    // Fades of 1 mean no blending.
    std::memset(&set, 0, sizeof(set));
    set.pixelFade = 1.0f;
    set.vertexFade = 1.0f;

    Light* vertexLights[kMaxVertexLitLights];
    // Pixel lights need a growing array, since lights forced to pixel ignore the limit. The array
    // belongs to the manager, so calls on one manager must not overlap.
    dynamic_array<Light*>& pixelLights = manager.m_PixelScratch;
    pixelLights.clear();

    if (vertexOnly)
    {
        // Bounded by the local array, by what the device supports and by the lights found. In this
        // mode the harmonics stay zero and no main light is set.
        const int n = std::min(std::min(int(kMaxVertexLitLights), GetGraphicsCaps().maxLights), count);
        for (int i = 0; i < n; ++i)
            vertexLights[i] = c[i].light;
        set.vertexLightCount = n;
    }
    else
    {
        // The manager's main light is taken even if it is not among the candidates, provided it
        // lights the object's layer, has no cookie and is not already contained in the probes.
        Light* main = manager.m_MainLight;
        if (main != nullptr && (main->GetCullingMask() & layerMask) != 0 && main->GetCookie() == nullptr &&
            !(probeLit && IsBakedAuto(*main)))
            set.mainLight = main;

        // Cancels the factor 1 / (2√π) that SetSHConstants puts on the constant term: ambient 0.2
        // is stored as 0.709 and reaches the shader as 0.2 again.
        set.sh[0] = ambient.r * kSHAmbientScale;
        set.sh[1] = ambient.g * kSHAmbientScale;
        set.sh[2] = ambient.b * kSHAmbientScale;

        int blendIndex = -1;
        for (int i = 0; i < count; ++i)
        {
            Light& light = *c[i].light;
            const int mode = light.GetRenderMode();
            // A lightmapped object lacks the light of a realtime light in its lightmap. Such a
            // light is not absorbed by the base pass here but goes on to the pixel test, even when
            // it is the main light.
            const bool relit = light.GetType() != kLightArea &&
                               (!light.GetActuallyLightmapped() || light.GetLightmappingMode() == kLightmappingRealtimeOnly) &&
                               object.lightmapped;
            if (&light == set.mainLight && !relit)
                continue;
            // Stands in when the manager's main light does not suit the object. The candidates are
            // sorted, so the first directional light that qualifies is the most important one.
            if (set.mainLight == nullptr && light.GetType() == kLightDirectional && mode != kLightRenderModeForceVertex &&
                light.GetCookie() == nullptr && !relit)
            {
                set.mainLight = &light;
                continue;
            }
            // Forced pixel lights ignore the limit but count towards it, so with a limit of 4 and
            // one forced light ahead of them, three automatic lights still fit.
            const bool toPixel = !noAdditivePass && (mode == kLightRenderModeForcePixel ||
                                                     (mode == kLightRenderModeAuto && set.pixelLightCount < pixelLightLimit));
            if (toPixel)
            {
                // An invisible light is dropped without using up a pixel slot, and it does not
                // move on to the vertex lights either.
                if (c[i].visible)
                {
                    pixelLights.push_back(&light);
                    ++set.pixelLightCount;
                    // Remembers the automatic light that fills the last slot, as it is the next to
                    // be demoted.
                    if (set.pixelLightCount == pixelLightLimit && mode != kLightRenderModeForcePixel)
                        blendIndex = i;
                }
            }
            else if (!object.lightmapped)
            {
                if (light.GetType() == kLightDirectional || set.vertexLightCount == kMaxForwardVertexLights)
                    AddLightToSH(1.0f, object.worldAABB, object.localAABB, object.invScale, light, set.sh);
                else
                    vertexLights[set.vertexLightCount++] = &light;
            }
        }

        int k = set.pixelLightCount + set.vertexLightCount - 1;
        // BlendFactor reads both neighbours, so the first and last candidates are not blended.
        if (blendIndex >= 1 && blendIndex < count - 1)
        {
            const float t = BlendFactor(c, blendIndex);
            if (t >= 0.0f)
            {
                // The pixel pass gets the share t and the remainder goes to the cheaper path
                // below: with t = 0.3, a directional light adds 0.7 of itself to the harmonics.
                set.pixelFade = t;
                if (!object.lightmapped)
                {
                    Light& light = *c[blendIndex].light;
                    if (light.GetType() == kLightDirectional)
                        AddLightToSH(1.0f - t, object.worldAABB, object.localAABB, object.invScale, light, set.sh);
                    else
                    {
                        // Makes room at the front. When all slots are taken, the shift overwrites
                        // the last and least important light; otherwise the count grows by one.
                        const bool drops = set.vertexLightCount == kMaxForwardVertexLights;
                        const int moved = drops ? set.vertexLightCount - 1 : set.vertexLightCount;
                        for (int v = moved; v > 0; --v)
                            vertexLights[v] = vertexLights[v - 1];
                        // The first slot is the one SetupForwardBaseLights scales by 1 -
                        // pixelFade, so the light has to sit there to get its remainder.
                        vertexLights[0] = &light;
                        if (drops)
                            --k;
                        else
                            ++set.vertexLightCount;
                    }
                }
            }
        }

        if (set.vertexLightCount > 0)
        {
            set.vertexFade = 1.0f;
            if (k >= 1 && k < count - 1)
            {
                const float t = BlendFactor(c, k);
                if (t >= 0.0f)
                    set.vertexFade = t;
            }
        }
        if (probesUsed)
        {
            // Nine coefficients for each of three colour channels, laid out like set.sh, so the
            // probes simply add to the ambient and the folded lights.
            float interpolated[27];
            int cell = -1;
            Vector4f weights;
            const Vector3f position = object.renderer->GetLightProbeInterpolationPosition(&object.worldAABB);
            LightProbes::InterpolateProbes(*probes, position, object.renderer, interpolated, cell, weights);
            for (int i = 0; i < 27; ++i)
                set.sh[i] += interpolated[i];
        }
    }

    // The light pointers follow the header directly, pixel lights first and then vertex lights.
    // The main light is not counted, as the header holds its pointer.
    const int lightCount = set.pixelLightCount + set.vertexLightCount;
    const size_t offset = AppendRecord(out, ObjectLightSet::RecordSize(lightCount));
    std::memcpy(out.data() + offset, &set, sizeof(set));
    Light** lights = reinterpret_cast<Light**>(out.data() + offset + sizeof(ObjectLightSet));
    for (int i = 0; i < set.pixelLightCount; ++i)
        lights[i] = pixelLights[i];
    for (int i = 0; i < set.vertexLightCount; ++i)
        lights[set.pixelLightCount + i] = vertexLights[i];

    // Gives the scratch entries back; the pointer c must not be used after this.
    candidates.resize_uninitialized(start);
    return offset;
}

// The simpler query for vertex-lit passes: the most important lights up to the device's limit,
// with no main light, harmonics or fading. With no lights the record is just its header.
size_t LightManager::FindVertexLitLights(LightManager& manager, const LightObjectInfo& object, bool lightmapped,
                                         dynamic_array<UInt8>& out, dynamic_array<LightCandidate>& candidates,
                                         bool dualLightmaps)
{
    const UInt32 layerMask = UInt32(1) << (object.layer & 31);
    const size_t start = candidates.size();
    const int count = FindLightsForObject(manager, object.worldAABB, object.localAABB, object.worldMatrix,
                                          object.invScale, layerMask, candidates, lightmapped, dualLightmaps);
    const int n = std::min(std::min(int(kMaxVertexLitLights), GetGraphicsCaps().maxLights), count);
    const size_t offset = AppendRecord(out, sizeof(VertexLitLightList) + sizeof(Light*) * size_t(n));
    VertexLitLightList header = {n, 0};
    std::memcpy(out.data() + offset, &header, sizeof(header));
    Light** lights = reinterpret_cast<Light**>(out.data() + offset + sizeof(VertexLitLightList));
    for (int i = 0; i < n; ++i)
        lights[i] = candidates[start + i].light;
    candidates.resize_uninitialized(start);
    return offset;
}

LightObjectInfo LightObjectInfoFromRenderer(BaseRenderer& renderer, const TransformInfo& transform)
{
    LightObjectInfo info;
    info.worldAABB = transform.worldAABB;
    info.localAABB = transform.localAABB;
    info.worldMatrix = transform.worldMatrix;
    info.invScale = transform.invScale;
    info.layer = renderer.GetLayer();
    info.lightmapped = renderer.IsLightmapped();
    info.intermediate = renderer.GetRendererType() == kRendererIntermediate;
    // Null for a renderer that is not a component; such a renderer takes no part in probe
    // lighting, which is why the flag below tests the pointer first.
    info.renderer = CastToRenderer(&renderer);
    info.useLightProbes = info.renderer != nullptr && info.renderer->GetUseLightProbes();
    return info;
}

namespace
{
    // Compares the bits rather than the values, so a NaN matches itself and the record can still
    // be reused, while 0 and -0 merely cause a new record.
    bool SameBits(const ColorRGBAf& a, const ColorRGBAf& b)
    {
        static_assert(sizeof(ColorRGBAf) == 16, "four floats");
        UInt32 x[4], y[4];
        std::memcpy(x, &a, sizeof(x));
        std::memcpy(y, &b, sizeof(y));
        return x[0] == y[0] && x[1] == y[1] && x[2] == y[2] && x[3] == y[3];
    }
}

// Has to run after the cull has been collected and before the first object, since it drops the
// record remembered from earlier. An empty list counts as directional only: with no positioned
// light, an object's place does not matter.
void ForwardLightReuse::Begin(const dynamic_array<CulledLight>& culled)
{
    valid = false;
    directionalOnly = true;
    for (const CulledLight& c : culled)
        if (c.light->GetType() != kLightDirectional)
        {
            directionalOnly = false;
            break;
        }
}

size_t LightManager::FindForwardLights(LightManager& manager, BaseRenderer& renderer, const TransformInfo& transform,
                                       bool objectLightmapped, bool dualLightmaps, bool vertexOnly, int pixelLightLimit,
                                       bool noAdditivePass, const ColorRGBAf& ambient, dynamic_array<UInt8>& out,
                                       dynamic_array<LightCandidate>& candidates, ForwardLightReuse* reuse)
{
    // Directional lights reach every object alike, with an importance of their own; only the
    // probes' colour (read when the object is probe-lit, as FindForwardLights decides it) and
    // the layer, lightmapping and pass choices tell two records apart.
    bool reusable = false;
    if (reuse != nullptr && reuse->directionalOnly)
    {
        Renderer* component = CastToRenderer(&renderer);
        reusable = component == nullptr || !component->GetUseLightProbes() ||
                   renderer.GetRendererType() == kRendererIntermediate || GetLightProbes() == nullptr;
    }
    UInt32 layerMask = 0;
    if (reusable)
    {
        layerMask = UInt32(1) << (renderer.GetLayer() & 31);
        const ForwardLightReuse& r = *reuse;
        // Each input that can alter the record is compared. The offset test turns down a record
        // whose buffer has since been emptied or cut short.
        if (r.valid && r.layerMask == layerMask && r.lightmapped == objectLightmapped && r.dualLightmaps == dualLightmaps &&
            r.vertexOnly == vertexOnly && r.noAdditivePass == noAdditivePass && r.pixelLightLimit == pixelLightLimit &&
            SameBits(r.ambient, ambient) && r.offset < out.size())
            return r.offset;
    }
    LightObjectInfo info = LightObjectInfoFromRenderer(renderer, transform);
    // The caller's choice replaces the renderer's own flag, and it is also the value remembered
    // for reuse.
    info.lightmapped = objectLightmapped;
    const size_t offset = FindForwardLights(manager, info, dualLightmaps, vertexOnly, pixelLightLimit, noAdditivePass,
                                            ambient, out, candidates);
    if (reusable)
    {
        ForwardLightReuse& r = *reuse;
        r.valid = true;
        r.layerMask = layerMask;
        r.lightmapped = objectLightmapped;
        r.dualLightmaps = dualLightmaps;
        r.vertexOnly = vertexOnly;
        r.noAdditivePass = noAdditivePass;
        r.pixelLightLimit = pixelLightLimit;
        r.ambient = ambient;
        r.offset = offset;
    }
    return offset;
}

size_t LightManager::FindVertexLitLights(LightManager& manager, BaseRenderer& renderer, const TransformInfo& transform,
                                         bool lightmapped, dynamic_array<UInt8>& out,
                                         dynamic_array<LightCandidate>& candidates, bool dualLightmaps)
{
    return FindVertexLitLights(manager, LightObjectInfoFromRenderer(renderer, transform), lightmapped, out, candidates,
                               dualLightmaps);
}

// Adds one light, seen from the centre of the object, to the nine coefficients of each channel.
// The weight is 1 for a whole light, or the part left over from a fade.
void AddLightToSH(float weight, const AABB& worldAABB, const AABB& localAABB, float invScale, const Light& light,
                  float sh[27])
{
    const ColorRGBAf authored = LightColorToWorkingSpace(light.GetColor());
    Vector3f n;
    float scale;
    if (light.GetType() == kLightDirectional)
    {
        // The projection needs the direction towards the light, the reverse of the way it shines.
        n = light.GetWorldForward() * -1.0f;
        scale = light.GetIntensity();
    }
    else
    {
        const Vector3f v = light.GetWorldPosition() - worldAABB.GetCenter();
        const float length = Magnitude(v);
        // A light at the centre has no direction. With n zero, just the constant term and y[6]
        // remain non-zero.
        n = length > 0.00001f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
        // Squared radius of the object in world units: a local extent of (1, 1, 1) at scale 2 has
        // invScale 0.5, giving (2, 2, 2) and R = 12.
        const float R = SqrMagnitude(localAABB.GetExtent() / invScale);
        const float range2 = light.GetRange() * light.GetRange();
        float intensity = light.GetIntensity();
        // A light smaller than the object cannot light all of it, so it is dimmed by the ratio of
        // the squares: range 2 against R = 12 gives 4 / 12, a third.
        if (range2 < R)
            intensity *= range2 / R;
        // A light inside the object's radius is attenuated as if it were on its edge, so it does
        // not flare up as it nears the centre.
        const float d2 = std::max(length * length, R);
        scale = intensity * light.AttenuationAt(d2);
    }
    // The doubling matches the one applied to vertex lights in SetupForwardBaseLights, so a light
    // keeps its strength when it moves between the two.
    const float s = scale * 2.0f * weight * kSHDirectionalScale;
    const float color[3] = {authored.r * s, authored.g * s, authored.b * s};
    // The basis of bands 0 to 2 evaluated at n. The negative signs are undone in SetSHConstants,
    // which negates the same terms, so the two must change together.
    const float y[9] = {0.28209479f,
                        -0.48860252f * n.y,
                        0.48860252f * n.z,
                        -0.48860252f * n.x,
                        1.0925485f * n.x * n.y,
                        -1.0925485f * n.y * n.z,
                        0.9461747f * (n.z * n.z - 1.0f / 3.0f),
                        -1.0925485f * n.x * n.z,
                        0.54627424f * (n.x * n.x - n.y * n.y)};
    // Channels are interleaved: coefficient k of channel ch sits at 3 * k + ch, so green of
    // coefficient 2 is sh[7].
    for (int k = 0; k < 9; ++k)
        for (int ch = 0; ch < 3; ++ch)
            sh[3 * k + ch] += color[ch] * y[k];
}

// Folds the nine coefficients per channel into seven vectors, so that a shader gets the sum from a
// few dot products with the normal and its products.
void SetSHConstants(const float sh[27], BuiltinShaderParamValues& values)
{
    const float A = std::sqrt(kPI);
    const float c1 = std::sqrt(3.0f) / (3.0f * A);
    const float c2 = 1.0f / (2.0f * A);
    const float c3 = std::sqrt(5.0f) / (16.0f * A);
    const float c4 = std::sqrt(15.0f) / (8.0f * A);
    static const int kA[3] = {FindBuiltinVectorParam("vireo_SHAr"), FindBuiltinVectorParam("vireo_SHAg"),
                              FindBuiltinVectorParam("vireo_SHAb")};
    static const int kB[3] = {FindBuiltinVectorParam("vireo_SHBr"), FindBuiltinVectorParam("vireo_SHBg"),
                              FindBuiltinVectorParam("vireo_SHBb")};
    static const int kC = FindBuiltinVectorParam("vireo_SHC");
    for (int ch = 0; ch < 3; ++ch)
    {
        const float* L = sh + ch;
        auto l = [L](int k) { return L[3 * k]; };
        // The linear terms and the constant. The -c3 part belongs to the z² term in the next
        // vector: together they form c3 * (3z² - 1).
        SetBuiltinVector(values, kA[ch], -c1 * l(3), -c1 * l(1), c1 * l(2), c2 * l(0) - c3 * l(6));
        SetBuiltinVector(values, kB[ch], c4 * l(4), -c4 * l(5), 3.0f * c3 * l(6), -c4 * l(7));
    }
    // The last coefficient, for x² - y², is the same for all channels in form, so its three values
    // share one vector.
    SetBuiltinVector(values, kC, c4 * 0.5f * sh[24], c4 * 0.5f * sh[25], c4 * 0.5f * sh[26], 1.0f);
}

namespace
{
    void SetMainLightValues(BuiltinShaderParamValues& values, Light& light, float fade, bool directionalOnly)
    {
        static const int position = FindBuiltinVectorParam("_WorldSpaceLightPos0");
        static const int lightMatrix = FindBuiltinMatrixParam("_LightMatrix0");
        // The fourth component tells the shader what it gets: 0 for a direction towards the light,
        // 1 for a position.
        if (directionalOnly || light.GetType() == kLightDirectional)
        {
            const Vector3f d = light.GetWorldForward() * -1.0f;
            SetBuiltinVector(values, position, d.x, d.y, d.z, 0.0f);
        }
        else
        {
            const Vector3f& p = light.GetWorldPosition();
            SetBuiltinVector(values, position, p.x, p.y, p.z, 1.0f);
        }
        Matrix4x4f matrix;
        matrix.SetIdentity();
        light.ComputeLightMatrix(light.GetWorldToLocalMatrix(), matrix);
        // Copies straight into the value array, so a missing parameter with a negative index must
        // be skipped here.
        if (lightMatrix >= 0)
            std::memcpy(values.matrices[lightMatrix], matrix.GetPtr(), sizeof(float) * 16);
        light.SetLightKeyword();
        light.SetLightColorAndTexture(fade);
    }
}

// Loads the base pass of one object: harmonics, vertex lights and the main light. Builtin values
// persist from object to object, so each call sets or switches off what the last one may have
// left.
void SetupForwardBaseLights(const ObjectLightSet& set)
{
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    SetSHConstants(set.sh, values);

    const int count = std::min(set.vertexLightCount, int(kMaxForwardVertexLights));
    if (count > 0)
    {
        float px[4] = {0, 0, 0, 0}, py[4] = {0, 0, 0, 0}, pz[4] = {0, 0, 0, 0}, atten[4] = {1, 1, 1, 1};
        ColorRGBAf colors[4];
        Light* const* lights = set.GetVertexLights();
        for (int k = 0; k < count; ++k)
        {
            const Light& light = *lights[k];
            float e = light.GetIntensity() * 2.0f;
            // With a single vertex light that is both first and last, a pixel fade takes
            // precedence and vertexFade is not applied on top.
            if (k == 0 && set.pixelFade != 1.0f)
                e *= 1.0f - set.pixelFade;
            else if (k == count - 1)
                e *= set.vertexFade;
            colors[k] = LightColorToWorkingSpace(light.GetColor()) * e;
            atten[k] = QuadraticAttenuation(light.GetRange());
            const Vector3f& p = light.GetWorldPosition();
            px[k] = p.x, py[k] = p.y, pz[k] = p.z;
        }
        SetBuiltinVector(values, "vireo_4LightPosX0", px[0], px[1], px[2], px[3]);
        SetBuiltinVector(values, "vireo_4LightPosY0", py[0], py[1], py[2], py[3]);
        SetBuiltinVector(values, "vireo_4LightPosZ0", pz[0], pz[1], pz[2], pz[3]);
        SetBuiltinVector(values, "vireo_4LightAtten0", atten[0], atten[1], atten[2], atten[3]);
        static const char* const kColors[4] = {"vireo_LightColor0", "vireo_LightColor1", "vireo_LightColor2",
                                               "vireo_LightColor3"};
        for (int k = 0; k < 4; ++k)
            SetBuiltinVector(values, kColors[k], colors[k].r, colors[k].g, colors[k].b, colors[k].a);
        // The keyword stays set until changed, so the other branch has to turn it off for objects
        // without vertex lights.
        g_ShaderKeywords.Enable(kKeywordVertexLightOn);
    }
    else
        g_ShaderKeywords.Disable(kKeywordVertexLightOn);

    if (set.mainLight == nullptr)
    {
        static const int color = FindBuiltinVectorParam("_LightColor0");
        // A black colour cancels the main light of the object drawn before; its position and
        // matrix may stay as they were.
        SetBuiltinVector(values, color, 0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    SetMainLightValues(values, *set.mainLight, 1.0f, true);
}

void SetupForwardAddLight(Light& light, float fade)
{
    SetMainLightValues(GetGfxDevice().GetBuiltinParamValues(), light, fade, false);
}

// Fills the device's light slots from 0 upwards and passes on the number filled, so that lights of
// an earlier object do not linger. A negative count is treated as none.
void SetupVertexLights(int count, Light* const* lights)
{
    const int n = std::min(count, GetGraphicsCaps().maxLights);
    for (int i = 0; i < n; ++i)
        lights[i]->SetDeviceLight(i);
    GetGfxDevice().DisableLights(n < 0 ? 0 : n);
}
