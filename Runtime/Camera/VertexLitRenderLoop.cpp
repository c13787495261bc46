/*
 * Draws a list of objects with the passes of their vertex-lit subshaders. RenderLoopVertexLit
 * first fills the loop's arrays: one record per object, the light lists as raw bytes, and one
 * record per usable pass. It sorts the pass records with the opaque or the transparent comparison,
 * then RenderVertexLitPasses walks them in that order, setting up a pass only when the state key
 * changes and handing draws to the batcher. The arrays are emptied at the start of each run, and
 * the loop keeps plain pointers to the context and the object list, so both must outlive the
 * drawing.
 */
#include "Runtime/Camera/VertexLitRenderLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/MurmurHash.h"

namespace
{
    const UInt32 kStateHashSeed = 0x9747b28c;
    const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // Slots of the shader's per-path subshader table.
    enum
    {
        kSubShaderVertex = 0,
        kSubShaderVertexLightmapped = 1
    };

    // An index alone is not enough: it must lie inside the settings' table and its entry must have
    // a nonzero first texture ID. Otherwise the object takes the unlightmapped subshader and
    // passes.
    bool IsLightmapped(const LightmapSettings* settings, int lightmapIndex)
    {
        return settings != nullptr && lightmapIndex >= 0 && lightmapIndex < settings->GetLightmapTextureIDCount() &&
               settings->GetLightmapTextureIDs()[lightmapIndex].ids[0] != 0;
    }

    // The iterator is the caller's and moves on, so successive calls continue where the last one
    // stopped. With a queueStart of 2000, an object in queue 2450 first runs the renderables from
    // 2000 through 2450; the closing call, with an exclusive queueEnd of 2500, runs the rest up to
    // 2499.
    void CallRenderables(RenderManager::Renderables::const_iterator& it, RenderManager::Renderables::const_iterator end,
                         int queueLimit, bool inclusive, bool hasReplacementShader)
    {
        for (; it != end && (inclusive ? it->first <= queueLimit : it->first < queueLimit); ++it)
            it->second->RenderRenderable(hasReplacementShader);
    }

    // Compares the material instance IDs only when the materials differ; 0 when equal.
    int CompareMaterials(const RenderObjectRecord& a, const RenderObjectRecord& b)
    {
        if (a.material == b.material)
            return 0;
        // A null material counts as ID 0.
        const int ia = a.material != nullptr ? a.material->GetInstanceID() : 0;
        const int ib = b.material != nullptr ? b.material->GetInstanceID() : 0;
        return ia < ib ? -1 : (ia > ib ? 1 : 0);
    }

    // The drawing half: passes of equal state after one another share one pass set-up and go
    // to the batcher together.
    void RenderVertexLitPasses(VertexLitRenderLoop& loop, bool sRGBWrite, bool clearFirst)
    {
        RenderLoopContext& context = *loop.context;
        const RenderObjectList& objects = *loop.objects;
        GfxDevice& device = GetGfxDevice();
        RenderManager& manager = GetRenderManager();
        const RenderManager::Renderables& renderables = manager.GetRenderables();
        // Each camera renderable is called once, in the pass whose queues hold its queue.
        RenderManager::Renderables::const_iterator it = renderables.lower_bound(context.queueStart);
        const LightmapSettings* lightmaps = GetLightmapSettings();
        RenderSettings* settings = GetRenderSettingsPtr();
        BatchRenderer& batcher = loop.batcher;

        int currentQueue = context.queueStart;
        device.SetViewMatrix(context.worldToCamera.GetPtr());
        device.SetSRGBWrite(sRGBWrite);
        if (clearFirst)
            context.camera->Clear(false);
        // The cache is on only while this loop draws itself: it goes off before each round of
        // callbacks and at the end.
        EnableCombinerStateCache();

        VertexLitStateKey previous;
        bool hasPrevious = false;
        // Zero means the current record must set up its lights, lightmap and pass; above zero it
        // reuses what the first record of the run set, including channels.
        int batchCount = 0;
        const VertexChannelMap* channels = nullptr;

        for (const VertexLitPassRecord& p : loop.passRecords)
        {
            const RenderObjectRecord& o = objects[p.objectIndex];
            const ForwardObjectRecord& r = loop.objectRecords[p.objectIndex];
            const VertexLitLightList& lights =
                *reinterpret_cast<const VertexLitLightList*>(loop.lightData.data() + r.lightSetOffset);
            BaseRenderer& renderer = *o.node->renderer;
            const int passIndex = int(p.passWord & 0xFF);

            if (o.queue > currentQueue)
            {
                // Draws still waiting in the batcher belong to lower queues, so they must go out
                // before the callbacks draw.
                batcher.Flush();
                DisableCombinerStateCache();
                if (!context.noQueueCallbacks)
                    CallRenderables(it, renderables.end(), o.queue, true, context.hasReplacementShader);
                EnableCombinerStateCache();
                batchCount = 0;
                // The callbacks may have drawn with state of their own: the next draw sets its pass again.
                hasPrevious = false;
                currentQueue = o.queue;
            }

            VertexLitStateKey key;
            key.rendererKind = int(renderer.GetRendererType());
            key.transformType = o.node->transformInfo.transformType;
            key.inverseScale = r.inverseScale;
            key.lodFade = r.lodFade;
            key.material = o.material;
            key.shader = o.shader;
            key.subshaderIndex = r.subshaderIndex;
            key.passIndex = passIndex;
            key.lights = &lights;
            key.lightmapIndex = o.lightmapIndex;
            // Parts of static batches all use the neutral scale and offset, so their renderers'
            // own values cannot split a run.
            const Vector4f scaleOffset = o.staticBatchIndex != 0 ? Vector4f(1, 1, 0, 0) : renderer.GetLightmapTilingOffset();
            key.lightmapScaleOffset[0] = scaleOffset.x;
            key.lightmapScaleOffset[1] = scaleOffset.y;
            key.lightmapScaleOffset[2] = scaleOffset.z;
            key.lightmapScaleOffset[3] = scaleOffset.w;
            if (hasPrevious && key.lightmapIndex != previous.lightmapIndex)
                device.ResetTextureStageCount(0);

            // An object with several usable passes that is not in a static batch starts a new run
            // for each pass, even when the keys are equal.
            const bool multiPass = o.staticBatchIndex == 0 && (p.passWord & kVertexLitPassMulti) != 0;
            if (multiPass || !hasPrevious || !key.Equals(previous))
            {
                batcher.Flush();
                previous = key;
                hasPrevious = true;
                batchCount = 0;
            }
            else
                ++batchCount;

            // The unbatched branch below leaves an object's matrix on the device, so each record
            // starts again from the identity.
            device.SetWorldMatrix(kIdentity);
            if (settings != nullptr)
                settings->SetupAmbient();
            SetObjectScaleAndLODFade(device, r.lodFade, r.inverseScale);
            // Pending draws were set up with the material as it is: they go before its values change.
            if (renderer.GetCustomProperties() != nullptr)
                batcher.Flush();
            if (renderer.ApplyCustomProperties(*o.material, o.shader, r.subshaderIndex))
            {
                batcher.Flush();
                // The pass about to be set holds this renderer's own values. Clearing the material
                // makes the next key differ, so the next object cannot inherit them.
                previous.material = nullptr;
                batchCount = 0;
            }
            if (batchCount == 0)
            {
                SetupLightmaps(lightmaps, o.lightmapIndex, scaleOffset, true);
                SetupVertexLights(lights.count, lights.GetLights());
                channels = o.material->SetPassWithShader(passIndex, o.shader, r.subshaderIndex);
            }
            // Without a channel map nothing is drawn, and that holds for the whole run, since
            // later records of equal state do not set the pass again.
            if (channels != nullptr)
            {
                if (BatchRenderable* batchable = renderer.GetBatchRenderable())
                    batcher.Add(batchable, o.subsetIndex, channels, o.node->transformInfo.worldMatrix.GetPtr(),
                                int(o.node->transformInfo.transformType));
                else
                {
                    // Batched draws that come earlier in the sorted order must reach the device
                    // before this direct one, and before its matrix is set.
                    batcher.Flush();
                    SetupObjectMatrix(o.node->transformInfo.worldMatrix, int(o.node->transformInfo.transformType));
                    renderer.Render(o.subsetIndex, *channels);
                }
            }
        }
        // The last run has no following key change to push it out, so it is flushed here, ahead of
        // the remaining callbacks.
        batcher.Flush();
        DisableCombinerStateCache();
        device.SetSRGBWrite(false);
        device.SetViewMatrix(context.worldToCamera.GetPtr());
        if (!context.noQueueCallbacks)
            CallRenderables(it, renderables.end(), context.queueEnd, false, context.hasReplacementShader);
    }
}  // namespace

// The reserved sizes are only starting capacity. The caller owns the loop and ends it with
// DeleteVertexLitRenderLoop.
VertexLitRenderLoop* CreateVertexLitRenderLoop()
{
    VertexLitRenderLoop* loop = new VertexLitRenderLoop();
    loop->objectRecords.reserve(256);
    loop->lightData.reserve(8192);
    return loop;
}

void DeleteVertexLitRenderLoop(VertexLitRenderLoop* loop)
{
    delete loop;
}

// Lightmapped and unlightmapped objects share only the Always passes. RenderLoopVertexLit passes
// false for useRGBM, so its lightmapped objects use Always and VertexLM passes.
bool IsVertexLitPassUsable(int lightMode, bool lightmapped, bool useRGBM)
{
    switch (lightMode)
    {
    case Glazework::kLightModeAlways: return true;
    case Glazework::kLightModeVertex: return !lightmapped;
    case Glazework::kLightModeVertexLM: return lightmapped && !useRGBM;
    case Glazework::kLightModeVertexLMRGBM: return lightmapped && useRGBM;
    default: return false;
    }
}

// State comes before distance here, to keep equal passes together. The first-pass flag ranks above
// the state, so within a queue the first passes of all objects precede any later pass: objects A
// and B with two passes each draw as A0, B0, A1, B1. The object index at the end settles ties,
// because std::sort does not keep the order of equal elements.
bool VertexLitPassLessOpaque(const VertexLitPassRecord& a, const VertexLitPassRecord& b, const RenderObjectList& objects)
{
    const RenderObjectRecord& oa = objects[a.objectIndex];
    const RenderObjectRecord& ob = objects[b.objectIndex];
    if (oa.queue != ob.queue)
        return oa.queue < ob.queue;
    const bool fa = (a.passWord & kVertexLitPassFirst) != 0, fb = (b.passWord & kVertexLitPassFirst) != 0;
    if (fa != fb)
        return fa;
    if (a.stateHash != b.stateHash)
        return a.stateHash < b.stateHash;
    if (const int m = CompareMaterials(oa, ob))
        return m < 0;
    const int pa = int(a.passWord & 0xFF), pb = int(b.passWord & 0xFF);
    if (pa != pb)
        return pa < pb;
    if (oa.sortDistance != ob.sortDistance)
        return oa.sortDistance > ob.sortDistance;
    return a.objectIndex < b.objectIndex;
}

// Distance ranks directly after the queue, and in the opposite direction to the opaque order: the
// smaller sortDistance goes first. Objects at different distances therefore finish all their
// passes one after the other, as A0, A1, B0, B1, even when that costs more state changes.
bool VertexLitPassLessTransparent(const VertexLitPassRecord& a, const VertexLitPassRecord& b,
                                  const RenderObjectList& objects)
{
    const RenderObjectRecord& oa = objects[a.objectIndex];
    const RenderObjectRecord& ob = objects[b.objectIndex];
    if (oa.queue != ob.queue)
        return oa.queue < ob.queue;
    if (oa.sortDistance != ob.sortDistance)
        return oa.sortDistance < ob.sortDistance;
    const bool fa = (a.passWord & kVertexLitPassFirst) != 0, fb = (b.passWord & kVertexLitPassFirst) != 0;
    if (fa != fb)
        return fa;
    if (a.stateHash != b.stateHash)
        return a.stateHash < b.stateHash;
    if (const int m = CompareMaterials(oa, ob))
        return m < 0;
    const int pa = int(a.passWord & 0xFF), pb = int(b.passWord & 0xFF);
    if (pa != pb)
        return pa < pb;
    return a.objectIndex < b.objectIndex;
}

// Tells whether a record can join the current run. The drawing loop compares with the key that
// started the run, not with the last record, so small differences cannot add up along it.
bool VertexLitStateKey::Equals(const VertexLitStateKey& o) const
{
    if (rendererKind != o.rendererKind || transformType != o.transformType || material != o.material || shader != o.shader)
        return false;
    // Lists are compared by content, since two objects may hold the same lights at different
    // offsets in lightData. The order counts too, and a key without a list equals nothing.
    if (lights == nullptr || o.lights == nullptr || lights->count != o.lights->count ||
        std::memcmp(lights->GetLights(), o.lights->GetLights(), sizeof(Light*) * size_t(lights->count)) != 0)
        return false;
    if (subshaderIndex != o.subshaderIndex || passIndex != o.passIndex)
        return false;
    // Fades of 0.50 and 0.55 can share a run; a following 0.60 is 0.10 from the run's first key
    // and starts a new one.
    if (std::fabs(inverseScale - o.inverseScale) > 1e-6f || std::fabs(lodFade - o.lodFade) > 0.0625f)
        return false;
    return lightmapIndex == o.lightmapIndex &&
           std::memcmp(lightmapScaleOffset, o.lightmapScaleOffset, sizeof(lightmapScaleOffset)) == 0;
}

void RenderLoopVertexLit(VertexLitRenderLoop& loop, RenderLoopContext& context, RenderObjectList& objects,
                         bool opaquePass, bool linear, bool clearFirst)
{
    GetGfxDevice().ResetTextureStageCount(0);
    loop.context = &context;
    loop.objects = &objects;
    loop.objectRecords.resize_uninitialized(0);
    loop.lightData.resize_uninitialized(0);
    loop.lightCandidates.resize_uninitialized(0);
    loop.passRecords.resize_uninitialized(0);
    const bool useRGBM = false;

    LightManager& lights = GetLightManager();
    const LightmapSettings* lightmapSettings = GetLightmapSettings();
    const bool dualLightmaps = lightmapSettings != nullptr && lightmapSettings->GetLightmapsMode() == kDualLightmapsMode;

    for (size_t i = 0; i < objects.size(); ++i)
    {
        const RenderObjectRecord& o = objects[i];
        // The record is added before any object is skipped, so its index equals the object's index
        // in the list and one objectIndex serves both arrays. A skipped object keeps -1 in the
        // last two fields but gets no pass record, so the drawing never reads them.
        ForwardObjectRecord record = {o.node->transformInfo.invScale, o.node->lodFade, -1, -1};
        const int objectIndex = int(loop.objectRecords.size());
        loop.objectRecords.push_back(record);
        ForwardObjectRecord& r = loop.objectRecords.back();
        BaseRenderer& renderer = *o.node->renderer;
        const bool lightmapped = IsLightmapped(lightmapSettings, renderer.GetLightmapIndexRaw());
        int subShader = o.subshaderIndex;
        // A subshader index already chosen for the object is used as it is; -1 asks the shader's
        // table. If the table has a negative entry too, the object is not drawn.
        if (subShader == -1 && o.shader != nullptr)
            if (Glazework::IntShader* s = o.shader->GetShaderLabShader())
                subShader = s->renderPathSubShader[lightmapped ? kSubShaderVertexLightmapped : kSubShaderVertex];
        if (subShader < 0 || o.shader == nullptr || o.shader->GetShaderLabShader() == nullptr)
            continue;
        r.subshaderIndex = subShader;
        // An offset is stored rather than a pointer because lightData can move as later objects
        // add their lists. The drawing turns offsets into references once filling is over.
        r.lightSetOffset = int(LightManager::FindVertexLitLights(lights, renderer, o.node->transformInfo, lightmapped,
                                                                 loop.lightData, loop.lightCandidates, dualLightmaps));
        Glazework::SubShader& ss = o.shader->GetShaderLabShader()->GetSubShader(subShader);

        // Only one against several matters, so counting stops at two.
        int usable = 0;
        for (int j = 0; j < ss.GetPassCount() && usable < 2; ++j)
            if (IsVertexLitPassUsable(ss.GetPass(j)->GetClassifiedLightMode(), lightmapped, useRGBM))
                ++usable;
        const bool multiPass = usable >= 2;
        bool first = true;
        for (int j = 0; j < ss.GetPassCount(); ++j)
        {
            if (!IsVertexLitPassUsable(ss.GetPass(j)->GetClassifiedLightMode(), lightmapped, useRGBM))
                continue;
            VertexLitPassRecord p;
            p.objectIndex = objectIndex;
            // The pass index is read back with & 0xFF, so it must stay below 256. The first flag
            // goes to the first usable pass, not necessarily pass 0: if pass 0 has an unusable
            // light mode, pass 1 can carry it.
            p.passWord = UInt32(j) | (first ? UInt32(kVertexLitPassFirst) : 0u) | (multiPass ? UInt32(kVertexLitPassMulti) : 0u);
            first = false;
            // The hash only groups records for sorting; Equals decides what really shares a
            // set-up, so a collision cannot merge different states. For static batches the
            // material index is left out, which keeps the parts of one batch adjacent, and
            // CompareMaterials then orders them.
            const UInt32 words[4] = {UInt32(renderer.GetRendererType()), UInt32(o.lightmapIndex), o.staticBatchIndex,
                                     o.staticBatchIndex != 0 ? 0u : UInt32(o.materialIndex)};
            p.stateHash = ComputeMurmurHash2(words, sizeof(words), kStateHashSeed);
            loop.passRecords.push_back(p);
        }
    }

    std::sort(loop.passRecords.begin(), loop.passRecords.end(),
              [&](const VertexLitPassRecord& a, const VertexLitPassRecord& b) {
                  return opaquePass ? VertexLitPassLessOpaque(a, b, objects) : VertexLitPassLessTransparent(a, b, objects);
              });

    // No target texture counts as able to take sRGB writes; a render texture must say so itself,
    // and without linear the conversion stays off. The camera may be null here, but clearFirst
    // needs one.
    const RenderTexture* target =
        context.camera != nullptr ? static_cast<const RenderTexture*>(context.camera->GetTargetTexture()) : nullptr;
    RenderVertexLitPasses(loop, linear && (target == nullptr || target->GetSRGB()), clearFirst);
}
