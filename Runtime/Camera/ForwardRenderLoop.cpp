/*
 * Draws the visible objects with forward lighting. RenderLoopForward finds each object's
 * subshader, lights and usable passes, writes one record per pass, sorts the records and passes
 * them to RenderForwardPasses. That function renders the shadow maps needed, then walks the
 * records, setting up a pass when the state changes and giving draws of equal state to the
 * batcher. Light records, object records and pass records live in arrays of the ForwardRenderLoop
 * and refer to each other by index or offset, so they are valid for the current call alone.
 * Directional shadows may be collected into a screen-size texture before the objects sample them.
 */
#include "Runtime/Camera/ForwardRenderLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/ShadowKeywords.h"
#include "Runtime/Camera/ScreenShadows.h"
#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/MurmurHash.h"

namespace
{
    const UInt32 kStateHashSeed = 0x9747b28c;

    // Packs the leading sort criteria into one number that is sorted from high to low. Queue and
    // lightmap index are inverted, so smaller ones come first, and the flag puts an object's first
    // pass ahead of its later ones within a queue. Queue 2000, first pass, lightmap 0 gives
    // 0xF82F01FF; the same at queue 3000 gives a smaller key and follows.
    UInt32 PassKey(const ForwardPassRecord& p, const RenderObjectRecord& o)
    {
        return (UInt32(0xFFFF - o.queue) << 16) | ((p.passWord & kForwardPassFirst) ? 0x100u : 0u) |
               (0xFFu - (UInt32(o.lightmapIndex) & 0xFFu));
    }

    // Slots of the shader's per-path subshader table.
    enum
    {
        kSubShaderVertex = 0,
        kSubShaderVertexLightmapped = 1,
        kSubShaderForward = 2
    };

    // The forward subshader, else (fallback) the vertex-lit one for the object's lightmapping.
    int ChooseSubShader(Shader& shader, bool lightmapped, bool& fallback)
    {
        fallback = false;
        Glazework::IntShader* s = shader.GetShaderLabShader();
        if (s == nullptr)
            return -1;
        if (s->renderPathSubShader[kSubShaderForward] != -1)
            return s->renderPathSubShader[kSubShaderForward];
        fallback = true;
        return s->renderPathSubShader[lightmapped ? kSubShaderVertexLightmapped : kSubShaderVertex];
    }


    // Calls the camera renderables of queues up to the limit, from it on.
    void CallRenderables(RenderManager::Renderables::const_iterator& it, RenderManager::Renderables::const_iterator end,
                         int queueLimit, bool inclusive, bool hasReplacementShader)
    {
        for (; it != end && (inclusive ? it->first <= queueLimit : it->first < queueLimit); ++it)
            it->second->RenderRenderable(hasReplacementShader);
    }
}

// The caller owns the loop and gives it back to DeleteForwardRenderLoop. The light buffer gets
// room at once to spare the first calls repeated growth.
ForwardRenderLoop* CreateForwardRenderLoop()
{
    ForwardRenderLoop* loop = new ForwardRenderLoop();
    loop->lightData.reserve(8192);
    return loop;
}

void DeleteForwardRenderLoop(ForwardRenderLoop* loop)
{
    delete loop;
}

// Each record's sort values are read once: pass key and state hash as one number, then the
// object's queue and distance. The sort makes the same comparisons with the same answers as
// one through the two order functions, so the records end in the same order. The opaque
// order needs no queue: its entries carry the record's place instead of the record.
void SortForwardPassRecords(ForwardRenderLoop& loop, const RenderObjectList& objects, bool opaquePass)
{
    const size_t count = loop.passRecords.size();
    if (opaquePass)
    {
        dynamic_array<ForwardOpaqueSortEntry>& keys = loop.opaqueSortEntries;
        keys.resize_uninitialized(count);
        for (size_t i = 0; i < count; ++i)
        {
            const ForwardPassRecord& p = loop.passRecords[i];
            const RenderObjectRecord& o = objects[p.objectIndex];
            // The pass key sits above the state hash, so one 64-bit comparison covers both: the
            // hash decides only between equal pass keys.
            keys[i].key = (UInt64(PassKey(p, o)) << 32) | p.stateHash;
            keys[i].sortDistance = o.sortDistance;
            keys[i].record = UInt32(i);
        }
        // Larger keys first, then larger sort distances. Entries equal in both may end in either
        // order, since std::sort is not stable.
        std::sort(keys.begin(), keys.end(), [](const ForwardOpaqueSortEntry& a, const ForwardOpaqueSortEntry& b) {
            if (a.key != b.key)
                return a.key > b.key;
            return a.sortDistance > b.sortDistance;
        });
        // The records are gathered from a copy: writing them in place would overwrite records that
        // a later entry still has to read. For an order of 2, 0, 1, slot 0 is overwritten before
        // slot 1 asks for it.
        loop.unsortedPassRecords.assign(loop.passRecords.begin(), loop.passRecords.end());
        for (size_t i = 0; i < count; ++i)
            loop.passRecords[i] = loop.unsortedPassRecords[keys[i].record];
        return;
    }
    // The array was resized without initialising, so the loop has to fill every field of every
    // entry.
    dynamic_array<ForwardPassSortEntry>& entries = loop.passSortEntries;
    entries.resize_uninitialized(count);
    for (size_t i = 0; i < count; ++i)
    {
        const ForwardPassRecord& p = loop.passRecords[i];
        const RenderObjectRecord& o = objects[p.objectIndex];
        ForwardPassSortEntry& e = entries[i];
        e.key = (UInt64(PassKey(p, o)) << 32) | p.stateHash;
        e.sortDistance = o.sortDistance;
        e.queue = o.queue;
        e.pass = p;
    }
    // Transparent objects have to blend in depth order, so queue and distance come before state
    // here, and equal state is grouped only among objects at the same distance. Distance runs the
    // opposite way from the opaque order.
    std::sort(entries.begin(), entries.end(), [](const ForwardPassSortEntry& a, const ForwardPassSortEntry& b) {
        if (a.queue != b.queue)
            return a.queue < b.queue;
        if (a.sortDistance != b.sortDistance)
            return a.sortDistance < b.sortDistance;
        return a.key > b.key;
    });
    for (size_t i = 0; i < count; ++i)
        loop.passRecords[i] = entries[i].pass;
}

// With a fallback subshader the lightmapping decides between the two vertex modes: a lightmapped
// object uses VertexLM and not Vertex. With a forward subshader the additive pass is left out when
// the object has no pixel lights, as it would have nothing to loop over.
bool IsForwardPassUsable(int lightMode, bool lightmapped, bool fallback, bool hasPixelLights)
{
    // Neither GLES device reports RGBM lightmaps, so VERTEXLMRGBM is never used.
    if (fallback)
        return lightMode == Glazework::kLightModeAlways || (lightMode == Glazework::kLightModeVertex && !lightmapped) ||
               (lightMode == Glazework::kLightModeVertexLM && lightmapped);
    if (lightMode == Glazework::kLightModeAlways || lightMode == Glazework::kLightModeForwardBase)
        return true;
    return lightMode == Glazework::kLightModeForwardAdd && hasPixelLights;
}

// The opaque order stated on records. SortForwardPassRecords compares the same values from its
// packed entries, so a change to one has to be made in the other.
bool ForwardPassLessOpaque(const ForwardPassRecord& a, const ForwardPassRecord& b, const RenderObjectList& objects)
{
    const RenderObjectRecord& oa = objects[a.objectIndex];
    const RenderObjectRecord& ob = objects[b.objectIndex];
    const UInt32 ka = PassKey(a, oa), kb = PassKey(b, ob);
    if (ka != kb)
        return ka > kb;
    if (a.stateHash != b.stateHash)
        return a.stateHash > b.stateHash;
    return oa.sortDistance > ob.sortDistance;
}

// The transparent order stated on records, matching the second comparison in
// SortForwardPassRecords.
bool ForwardPassLessTransparent(const ForwardPassRecord& a, const ForwardPassRecord& b, const RenderObjectList& objects)
{
    const RenderObjectRecord& oa = objects[a.objectIndex];
    const RenderObjectRecord& ob = objects[b.objectIndex];
    if (oa.queue != ob.queue)
        return oa.queue < ob.queue;
    if (oa.sortDistance != ob.sortDistance)
        return oa.sortDistance < ob.sortDistance;
    const UInt32 ka = PassKey(a, oa), kb = PassKey(b, ob);
    if (ka != kb)
        return ka > kb;
    return a.stateHash > b.stateHash;
}

namespace
{
    // Set as the world matrix when a new pass is set up; the batcher gets each object's own matrix
    // along with the draw.
    const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // Bypasses the batcher, so pending draws have to be flushed before this is called or they
    // would come out after it.
    void DrawAtOnce(const RenderObjectRecord& o, BaseRenderer& renderer, const VertexChannelMap& channels)
    {
        SetupObjectMatrix(o.node->transformInfo.worldMatrix, int(o.node->transformInfo.transformType));
        renderer.Render(o.subsetIndex, channels);
    }

    // Widens the box a little on each side, so that a flat receiver such as a ground plane still
    // encloses a volume.
    void Pad(MinMaxAABB& bounds)
    {
        const Vector3f pad(0.01f, 0.01f, 0.01f);
        bounds.m_Min = bounds.m_Min - pad;
        bounds.m_Max = bounds.m_Max + pad;
    }

    void Grow(MinMaxAABB& bounds, const AABB& box)
    {
        bounds.Encapsulate(box.GetMin());
        bounds.Encapsulate(box.GetMax());
    }

    // Null both for a light without an entry and for one whose map could not be made, so callers
    // draw unshadowed in either case.
    const ForwardShadowLight* FindShadowLight(const ForwardRenderLoop& loop, const Light* light)
    {
        for (const ForwardShadowLight& s : loop.shadowLights)
            if (s.light == light)
                return s.shadowMap != nullptr ? &s : nullptr;
        return nullptr;
    }

    // The drawing half: shadow maps first, then passes of equal state after one another share
    // one pass set-up and go to the batcher together.
    void RenderForwardPasses(ForwardRenderLoop& loop, Light* mainShadowLight, RenderTexture* prePassShadowMap,
                             bool restrictBatching, bool sRGBWrite, bool clearFirst)
    {
        // The context and the object list were stored in the loop by RenderLoopForward just
        // before; they are borrowed for this call.
        RenderLoopContext& context = *loop.context;
        const RenderObjectList& objects = *loop.objects;
        GfxDevice& device = GetGfxDevice();
        RenderManager& manager = GetRenderManager();
        const RenderManager::Renderables& renderables = manager.GetRenderables();
        // Each camera renderable is called once, in the pass whose queues hold its queue.
        RenderManager::Renderables::const_iterator it = renderables.lower_bound(context.queueStart);
        ClearShadowKeywords();
        // Additive lights narrow the scissor rectangle to their screen area, so the state on entry
        // is kept and restored after each such light and at the end.
        const bool scissorWasOn = device.IsScissorEnabled();
        int savedScissor[4];
        device.GetScissorRect(savedScissor);
        const bool softShadows = AreSoftShadowsEnabled();
        const CameraShadowData& shadowData = *context.shadowData;
        // Decided before the maps are rendered. It stays true if a map then fails, because the
        // camera's set-up has been disturbed by the attempt all the same.
        const bool shadowsActive = mainShadowLight != nullptr || !loop.shadowLights.empty();
        const LightmapSettings* lightmaps = GetLightmapSettings();
        const bool dualInForward = lightmaps != nullptr && lightmaps->GetUseDualLightmapsInForward();

        // A map of the forward loop's own is the depth map, read through _World2Shadow; only the
        // pre-pass loop's collected texture is read in screen space.
        RenderTexture* mainMap = prePassShadowMap;
        bool mainScreenSpace = prePassShadowMap != nullptr;
        Matrix4x4f mainMatrix;
        mainMatrix.SetIdentity();
        if (__builtin_expect(mainShadowLight != nullptr && prePassShadowMap == nullptr, 0))
        {
            // Shadow maps are fitted to the receivers collected by RenderLoopForward. If no map
            // comes back, the main light loses its shadow role and the objects are drawn
            // unshadowed.
            Pad(loop.mainReceiverBounds);
            mainMap = RenderForwardShadowMap(loop, shadowData, *mainShadowLight, mainMatrix, loop.mainReceiverBounds,
                                             softShadows, dualInForward, &mainScreenSpace);
            if (mainMap == nullptr)
                mainShadowLight = nullptr;
        }
        for (ForwardShadowLight& s : loop.shadowLights)
        {
            // A null result stays in the entry, and FindShadowLight reports it as no shadow. These
            // lights do not take part in the dual lightmap handling, hence the fixed false.
            Pad(s.receiverBounds);
            s.shadowMap = RenderForwardShadowMap(loop, shadowData, *s.light, s.worldToShadow, s.receiverBounds,
                                                 softShadows, false, &s.screenSpace);
        }
        if (__builtin_expect(shadowsActive, 0))
        {
            // Rendering the maps changed the view and the render target, so the camera has to be
            // set up again before anything is drawn or cleared.
            context.camera->SetupRender(2);
            ClearShadowKeywords();
        }

        RenderSettings* settings = GetRenderSettingsPtr();
        BatchRenderer& batcher = loop.batcher;

        int currentQueue = context.queueStart;
        device.SetViewMatrix(context.worldToCamera.GetPtr());
        device.SetSRGBWrite(sRGBWrite);
        // Has to come after the shadow maps: only from here on is the camera's own target the one
        // being drawn to.
        if (clearFirst)
            context.camera->Clear(false);

        // The state of the first draw in the running batch. batchCount is 0 when the pass has to
        // be set up for the current record and above 0 when the set-up of an earlier one still
        // holds.
        ForwardStateKey previous;
        bool hasPrevious = false;
        int batchCount = 0;
        const VertexChannelMap* channels = nullptr;

        const size_t passCount = loop.passRecords.size();
        auto passRendererAt = [&loop, &objects](size_t k) { return objects[loop.passRecords[k].objectIndex].node->renderer; };
        for (size_t passNumber = 0; passNumber < passCount; ++passNumber)
        {
            PrefetchRenderersAhead(passNumber, passCount, 16, passRendererAt, false);
            const ForwardPassRecord& p = loop.passRecords[passNumber];
            const RenderObjectRecord& o = objects[p.objectIndex];
            const ForwardObjectRecord& r = loop.objectRecords[p.objectIndex];
            // The light set is found by its offset, as the buffer could move while
            // RenderLoopForward was still adding to it. It no longer grows here, so the reference
            // holds.
            const ObjectLightSet& set = *reinterpret_cast<const ObjectLightSet*>(loop.lightData.data() + r.lightSetOffset);
            BaseRenderer& renderer = *o.node->renderer;
            // Undoes the packing of RenderLoopForward: the low byte is the pass index and the next
            // one the light mode, so 0x0402 is pass 2 in mode 4.
            const int passIndex = int(p.passWord & 0xFF);
            const int mode = int((p.passWord >> 8) & 0xFF);

            // Before the first pass of a higher queue, the camera renderables up to that queue are
            // called. With objects at 2000 and 3000, a renderable at 2500 is drawn between them.
            // Pending draws are flushed first so that they stay in front of it.
            if (__builtin_expect(o.queue > currentQueue, 0))
            {
                batcher.Flush();
                if (!context.noQueueCallbacks)
                    CallRenderables(it, renderables.end(), o.queue, true, context.hasReplacementShader);
                batchCount = 0;
                // The callbacks may have drawn with state of their own: the next draw sets its pass again.
                hasPrevious = false;
                currentQueue = o.queue;
            }

            // The range test uses the object's world box, so objects beyond the shadow distance
            // skip the shadow sampling and its keywords.
            const bool receivesShadow = shadowsActive && renderer.GetReceiveShadows() &&
                                        IsWithinShadowRange(*context.shadowData, o.node->transformInfo.worldAABB);
            ForwardStateKey key;
            key.rendererKind = int(renderer.GetRendererType());
            key.transformType = o.node->transformInfo.transformType;
            key.inverseScale = r.inverseScale;
            key.lodFade = r.lodFade;
            key.material = o.material;
            key.shader = o.shader;
            key.subshaderIndex = r.subshaderIndex;
            key.lightMode = mode;
            key.passIndex = passIndex;
            key.lightSet = &set;
            key.receivesShadows = receivesShadow;
            key.lightmapIndex = o.lightmapIndex;
            // Objects in a static batch get neutral tiling, so a difference in their own tiling
            // does not split the batch.
            const Vector4f scaleOffset = o.staticBatchIndex != 0 ? Vector4f(1, 1, 0, 0) : renderer.GetLightmapTilingOffset();
            key.lightmapScaleOffset[0] = scaleOffset.x;
            key.lightmapScaleOffset[1] = scaleOffset.y;
            key.lightmapScaleOffset[2] = scaleOffset.z;
            key.lightmapScaleOffset[3] = scaleOffset.w;

            // Objects outside a static batch are drawn one by one when they have several passes or
            // when the caller restricts batching.
            const bool forceFlush = o.staticBatchIndex == 0 && ((p.passWord & kForwardPassMulti) != 0 || restrictBatching);
            const bool castsForMain = o.staticBatchIndex == 0 && mainShadowLight != nullptr && renderer.GetCastShadows();
            // Equal state lets the draw join the batch. Otherwise the pending draws go out under
            // their own state before any of it is changed below. previous is replaced only here,
            // so later draws are compared with the start of the batch and small differences within
            // the tolerances cannot add up.
            if (!forceFlush && mode != Glazework::kLightModeForwardAdd && !castsForMain && hasPrevious && key.Equals(previous))
                ++batchCount;
            else
            {
                batcher.Flush();
                batchCount = 0;
                previous = key;
                hasPrevious = true;
            }

            if (settings != nullptr)
                settings->SetupAmbient();
            SetObjectScaleAndLODFade(device, r.lodFade, r.inverseScale);
            // Pending draws were set up with the material as it is: they go before its values change.
            if (__builtin_expect(renderer.GetCustomProperties() != nullptr, 0))
                batcher.Flush();
            // The material's values have changed, so the pass is set again for this draw. Clearing
            // the material in previous makes the next comparison fail, which keeps the following
            // object from inheriting these values.
            if (renderer.ApplyCustomProperties(*o.material, o.shader, r.subshaderIndex))
            {
                batchCount = 0;
                previous.material = nullptr;
            }

            // One draw per pixel light, added on top of the base pass. These records cannot join a
            // batch, so the flush above has already emptied the batcher.
            if (__builtin_expect(mode == Glazework::kLightModeForwardAdd, 0))
            {
                for (int l = 0; l < set.pixelLightCount; ++l)
                {
                    Light& light = *set.GetPixelLights()[l];
                    // The last light alone carries the fade: with three lights and a fade of 0.4
                    // the strengths are 1, 1 and 0.4. A light near the limit can so fade out
                    // instead of popping.
                    SetupForwardAddLight(light, l == set.pixelLightCount - 1 ? set.pixelFade : 1.0f);
                    // A directional light reaches the whole screen, so there is no smaller
                    // rectangle to limit the draw to.
                    const bool scissored = light.GetType() != kLightDirectional;
                    if (scissored)
                        SetLightScissorRect(light.GetScreenRect(), context.renderRect, false, device);
                    bool keywords = false;
                    // Needs all three: a receiver within range, a light that casts shadows and a
                    // map that was really made.
                    if (receivesShadow && light.GetShadowType() != 0)
                        if (const ForwardShadowLight* s = FindShadowLight(loop, &light))
                        {
                            SetupShadowMapSampling(*context.camera, light, s->shadowMap, s->worldToShadow, false);
                            SelectShadowKeywords(light.GetType(), light.GetShadowType(), s->screenSpace, softShadows);
                            keywords = true;
                        }
                    // Comes after the light, shadow and keyword set-up, since the pass takes its
                    // shader variant and values from them. A null result means that there is
                    // nothing to draw for this light.
                    if (const VertexChannelMap* c = o.material->SetPassWithShader(passIndex, o.shader, r.subshaderIndex))
                        DrawAtOnce(o, renderer, *c);
                    // Cleared per light, or the next one without a map would still use the
                    // shadowed variant.
                    if (keywords)
                        ClearShadowKeywords();
                    if (scissored)
                        ApplyScissorState(scissorWasOn, savedScissor, device);
                }
                // The batch path below is for the other modes; batchCount is 0 and previous holds
                // an additive key, so a record of another mode starts afresh.
                continue;
            }

            // Sets up the lighting for a new batch according to the pass's light mode. Draws that
            // join later skip this and reuse channels.
            if (batchCount == 0)
            {
                device.SetWorldMatrix(kIdentity);
                if (mode == Glazework::kLightModeForwardBase)
                {
                    SetupForwardBaseLights(set);
                    SetupLightmaps(lightmaps, o.lightmapIndex, scaleOffset, false);
                    // One main shadow light is supported per call. An object whose own main light
                    // is a different one is drawn without this map.
                    if (__builtin_expect(receivesShadow && mainShadowLight != nullptr && set.mainLight == mainShadowLight, 0))
                    {
                        SetupShadowMapSampling(*context.camera, *mainShadowLight, mainMap, mainMatrix, false);
                        SelectShadowKeywords(mainShadowLight->GetType(), mainShadowLight->GetShadowType(),
                                             mainScreenSpace, softShadows);
                    }
                }
                else if (mode == Glazework::kLightModeVertex || mode == Glazework::kLightModeVertexLM ||
                         mode == Glazework::kLightModeVertexLMRGBM)
                {
                    SetupLightmaps(lightmaps, o.lightmapIndex, scaleOffset, true);
                    SetupVertexLights(set.vertexLightCount, set.GetVertexLights());
                }
                else if (mode == Glazework::kLightModeAlways)
                {
                    // Passes in Always mode are unlit, so the lights and the 27 harmonic
                    // coefficients, nine for each colour channel, are zeroed; values from an
                    // earlier object would otherwise remain.
                    device.DisableLights(0);
                    const float zeroSH[27] = {};
                    SetSHConstants(zeroSH, device.GetBuiltinParamValues());
                    SetupLightmaps(lightmaps, o.lightmapIndex, scaleOffset, false);
                }
                // Last in the set-up, because the pass reads the keywords and values chosen above.
                channels = o.material->SetPassWithShader(passIndex, o.shader, r.subshaderIndex);
            }
            // Null when the pass could not be set; the draws sharing this set-up are then skipped
            // as well.
            if (channels != nullptr)
            {
                if (BatchRenderable* batchable = renderer.GetBatchRenderable())
                    batcher.Add(batchable, o.subsetIndex, channels, o.node->transformInfo.worldMatrix.GetPtr(),
                                int(o.node->transformInfo.transformType));
                else
                {
                    // Renderers without batch support are drawn directly. The flush before keeps
                    // the sorted order.
                    batcher.Flush();
                    DrawAtOnce(o, renderer, *channels);
                }
            }
            // The shadow keywords belong to the pass just set; the next pass set-up has to start
            // without them.
            if (mode == Glazework::kLightModeForwardBase)
                ClearShadowKeywords();
        }
        // Everything still pending needs the scissor, keywords and shadow maps in place, so it is
        // flushed before they are reset or released.
        batcher.Flush();
        ClearShadowKeywords();
        ApplyScissorState(scissorWasOn, savedScissor, device);
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        {
            // The pre-pass map belongs to the caller and is left alone; maps made in this call go
            // back to the pool.
            if (mainMap != nullptr && mainMap != prePassShadowMap)
                pool->ReleaseTempBuffer(mainMap);
            for (ForwardShadowLight& s : loop.shadowLights)
                if (s.shadowMap != nullptr)
                {
                    pool->ReleaseTempBuffer(s.shadowMap);
                    // The entry would otherwise keep pointing at a buffer that the pool may hand
                    // to someone else.
                    s.shadowMap = nullptr;
                }
        }
        // The renderables after the last object's queue, up to but not including queueEnd, which
        // is left to whoever draws the next range.
        if (!context.noQueueCallbacks)
            CallRenderables(it, renderables.end(), context.queueEnd, false, context.hasReplacementShader);
        device.SetSRGBWrite(false);
        device.SetViewMatrix(context.worldToCamera.GetPtr());
    }
}  // namespace

// Tells whether two draws can share one pass set-up. Cheap comparisons that differ often come
// first, and the light contents are compared only when the records are not the same one. A key
// without a light set equals nothing, itself included.
bool ForwardStateKey::Equals(const ForwardStateKey& o) const
{
    if (rendererKind != o.rendererKind || transformType != o.transformType || material != o.material || shader != o.shader)
        return false;
    if (lightSet == nullptr || o.lightSet == nullptr)
        return false;
    // Objects lit alike share one light record; its fades are never NaN, so it equals itself.
    if (lightSet != o.lightSet)
    {
        const ObjectLightSet& a = *lightSet;
        const ObjectLightSet& b = *o.lightSet;
        if (a.mainLight != b.mainLight || a.pixelLightCount != b.pixelLightCount || a.vertexLightCount != b.vertexLightCount)
            return false;
        // The pixel and vertex lights are compared as one run of pointers, so the same lights in a
        // different order count as different.
        const int lights = a.pixelLightCount + a.vertexLightCount;
        if (std::memcmp(a.GetLights(), b.GetLights(), sizeof(Light*) * size_t(lights)) != 0 ||
            std::memcmp(a.sh, b.sh, sizeof(a.sh)) != 0 || std::fabs(a.pixelFade - b.pixelFade) > 1e-6f ||
            std::fabs(a.vertexFade - b.vertexFade) > 1e-6f)
            return false;
    }
    if (subshaderIndex != o.subshaderIndex || lightMode != o.lightMode || passIndex != o.passIndex)
        return false;
    // The scale has to match almost exactly, while the LOD fade may differ by a sixteenth: 0.50
    // and 0.55 share a batch, 0.50 and 0.60 do not.
    if (std::fabs(inverseScale - o.inverseScale) > 1e-6f || std::fabs(lodFade - o.lodFade) > 0.0625f)
        return false;
    return receivesShadows == o.receivesShadows && lightmapIndex == o.lightmapIndex &&
           lightmapScaleOffset[0] == o.lightmapScaleOffset[0] && lightmapScaleOffset[1] == o.lightmapScaleOffset[1] &&
           lightmapScaleOffset[2] == o.lightmapScaleOffset[2] && lightmapScaleOffset[3] == o.lightmapScaleOffset[3];
}

// Gathers the pass records for the objects, then sorts and draws them. The arrays of the loop are
// emptied here and reused, so one loop cannot serve two calls at the same time, and context and
// objects have to stay alive until the call returns.
void RenderLoopForward(ForwardRenderLoop& loop, RenderLoopContext& context, RenderObjectList& objects,
                       bool opaquePass, bool linear, bool clearFirst, bool restrictBatching,
                       RenderTexture* prePassShadowMap)
{
    loop.context = &context;
    loop.objects = &objects;
    loop.objectRecords.resize_uninitialized(0);
    loop.lightData.resize_uninitialized(0);
    loop.lightCandidates.resize_uninitialized(0);
    loop.passRecords.resize_uninitialized(0);
    loop.shadowLights.resize_uninitialized(0);
    loop.receiverIndices.resize_uninitialized(0);
    loop.mainReceiverBounds.Init();

    const LightingQuality quality = GetLightingQuality();
    const int pixelLightCount = quality.pixelLightCount;
    // Transparent passes get no maps from this loop. A shadow distance of 0 turns shadows off like
    // the quality setting does.
    const bool shadowsOn = opaquePass && DeviceSupportsShadows() && quality.shadows != 0 && quality.shadowDistance > 0.0f;
    Light* mainShadowLight = nullptr;
    ColorRGBAf ambient(0, 0, 0, 0);
    if (RenderSettings* settings = GetRenderSettingsPtr())
        ambient = settings->GetAmbientLight();
    LightManager& lights = GetLightManager();
    const LightmapSettings* lightmapSettings = GetLightmapSettings();
    const bool dualLightmaps = lightmapSettings != nullptr && lightmapSettings->GetLightmapsMode() == kDualLightmapsMode;

    // What the cached list of usable passes was built for. The null subshader matches no object,
    // so the first one builds the list.
    const Glazework::SubShader* usableFor = nullptr;
    bool usableLightmapped = false, usableFallback = false, usablePixelLit = false;
    dynamic_array<ForwardUsablePass>& usablePasses = loop.usablePasses;
    usablePasses.resize_uninitialized(0);
    ForwardLightReuse lightReuse;
    lightReuse.Begin(lights.GetCulledLights());
    UInt32 hashedWords[6];
    // Matches no word count, so the first pass is hashed for certain.
    int hashedCount = -1;
    UInt32 hashed = 0;

    const size_t objectCount = objects.size();
    auto objectRendererAt = [&objects](size_t k) { return objects[k].node->renderer; };
    for (size_t i = 0; i < objectCount; ++i)
    {
        PrefetchRenderersAhead(i, objectCount, 16, objectRendererAt, true);
        const RenderObjectRecord& o = objects[i];
        // Pushed for every object, even one skipped below, so that an index into objects is also
        // the index of its record. The two -1 values mean no subshader and no light set yet.
        ForwardObjectRecord record = {o.node->transformInfo.invScale, o.node->lodFade, -1, -1};
        const int objectIndex = int(loop.objectRecords.size());
        loop.objectRecords.push_back(record);
        ForwardObjectRecord& r = loop.objectRecords.back();
        // Indices 254 and above do not refer to a lightmap.
        const bool lightmapped = o.lightmapIndex < 254;
        bool fallback = false;
        // A subshader already chosen for the object is used as it stands and counts as no
        // fallback.
        int subShader = o.subshaderIndex;
        if (subShader == -1 && o.shader != nullptr)
            subShader = ChooseSubShader(*o.shader, lightmapped, fallback);
        // No pass record is written for a skipped object, so its offset of -1 is not used to look
        // up lights.
        if (subShader < 0)
            continue;
        r.subshaderIndex = subShader;
        Glazework::SubShader& ss = o.shader->GetShaderLabShader()->GetSubShader(subShader);
        BaseRenderer& renderer = *o.node->renderer;
        // Appends the object's light set to lightData, or returns the offset of one already there
        // for objects lit alike. The call can move the buffer, so the reference below is taken
        // after it and is good until the next object's call.
        r.lightSetOffset = int(LightManager::FindForwardLights(lights, renderer, o.node->transformInfo, lightmapped, dualLightmaps,
                                                               fallback, pixelLightCount, !fallback && !ss.hasForwardAddPass, ambient,
                                                               loop.lightData, loop.lightCandidates, &lightReuse));
        const ObjectLightSet& set = *reinterpret_cast<const ObjectLightSet*>(loop.lightData.data() + r.lightSetOffset);
        const bool hasPixelLights = set.pixelLightCount > 0;

        const AABB& bounds = o.node->transformInfo.worldAABB;
        if (__builtin_expect(shadowsOn && IsWithinShadowRange(*context.shadowData, bounds), 0))
        {
            // Includes objects that do not receive shadows: the collector goes through this list
            // and leaves out those without a collector pass.
            loop.receiverIndices.push_back(objectIndex);
            if (renderer.GetReceiveShadows())
            {
                Light* main = set.mainLight;
                if (main != nullptr && main->GetShadowType() != 0)
                {
                    // The first shadowed main light found becomes the one for this call. Receivers
                    // of other main lights do not enlarge its bounds.
                    if (mainShadowLight == nullptr)
                        mainShadowLight = main;
                    if (main == mainShadowLight)
                        Grow(loop.mainReceiverBounds, bounds);
                }
                // Maps for pixel lights are worth making only when the subshader's additive pass
                // samples them.
                if (ss.forwardAddUsesShadows)
                    for (int l = 0; l < set.pixelLightCount; ++l)
                    {
                        Light* light = set.GetPixelLights()[l];
                        if (light->GetShadowType() == 0)
                            continue;
                        // One entry per light: later receivers widen its bounds instead of asking
                        // for a second map.
                        ForwardShadowLight* found = nullptr;
                        for (ForwardShadowLight& s : loop.shadowLights)
                            if (s.light == light)
                                found = &s;
                        if (found != nullptr)
                        {
                            Grow(found->receiverBounds, bounds);
                            continue;
                        }
                        if (light->GetType() != kLightDirectional)
                        {
                            const float viewZ = context.worldToCamera.MultiplyPoint3(light->GetWorldPosition()).z;
                            // View space looks down negative z, so -viewZ is the distance ahead.
                            // The light is left out when even its nearest reach is past the shadow
                            // distance: 100 ahead with range 20 and a distance of 70 leaves 80 and
                            // is skipped, while range 40 leaves 60 and is kept.
                            if (-viewZ - light->GetRange() > quality.shadowDistance)
                                continue;
                        }
                        ForwardShadowLight added;
                        added.worldToShadow.SetIdentity();
                        added.receiverBounds.Init();
                        Grow(added.receiverBounds, bounds);
                        added.light = light;
                        // Filled in by RenderForwardPasses, once the bounds have taken in all
                        // receivers.
                        added.shadowMap = nullptr;
                        added.screenSpace = false;
                        loop.shadowLights.push_back(added);
                    }
            }
        }

        // Objects one after another mostly share their subshader and lighting case: the usable
        // passes are found again only when these change.
        if (&ss != usableFor || lightmapped != usableLightmapped || fallback != usableFallback ||
            hasPixelLights != usablePixelLit)
        {
            usableFor = &ss;
            usableLightmapped = lightmapped;
            usableFallback = fallback;
            usablePixelLit = hasPixelLights;
            usablePasses.resize_uninitialized(0);
            for (int j = 0; j < ss.GetPassCount(); ++j)
            {
                const int mode = ss.GetPass(j)->GetClassifiedLightMode();
                if (IsForwardPassUsable(mode, lightmapped, fallback, hasPixelLights))
                    usablePasses.push_back(ForwardUsablePass{j, mode});
            }
        }
        // Marks all passes of such an object, so that RenderForwardPasses does not batch them
        // unless the object is in a static batch.
        const bool multiPass = usablePasses.size() >= 2;
        bool first = true;
        for (const ForwardUsablePass& usable : usablePasses)
        {
            const int j = usable.passIndex;
            const int mode = usable.lightMode;
            ForwardPassRecord p;
            p.objectIndex = objectIndex;
            // Pass index in the low byte, light mode in the next, flags on top. Pass 1 in mode 4
            // gives 0x0401 before the flags.
            p.passWord = UInt32(j) | (UInt32(mode) << 8) | (first ? UInt32(kForwardPassFirst) : 0u) |
                         (multiPass ? UInt32(kForwardPassMulti) : 0u);
            first = false;
            UInt32 words[6];
            int n = 0;
            // Opaque objects add the bits of their scale, since draws with different scales cannot
            // share a batch and are better sorted apart. This makes six words for opaque and five
            // for transparent passes, which is the size of the array.
            if (opaquePass)
                std::memcpy(&words[n++], &r.inverseScale, 4);
            words[n++] = UInt32(o.material->GetInstanceID());
            words[n++] = UInt32(subShader);
            words[n++] = UInt32(mode);
            words[n++] = UInt32(j);
            words[n++] = o.staticBatchIndex;
            // The same words as the last pass's give its hash.
            bool same = n == hashedCount;
            // Stops at the first difference. Passes that follow each other often agree in all
            // words, and comparing is cheaper than hashing.
            for (int k = 0; same && k < n; ++k)
                same = words[k] == hashedWords[k];
            if (!same)
            {
                hashedCount = n;
                std::memcpy(hashedWords, words, size_t(n) * 4);
                hashed = ComputeMurmurHash2(words, size_t(n) * 4, kStateHashSeed);
            }
            p.stateHash = hashed;
            loop.passRecords.push_back(p);
        }
    }

    // Has to wait for the last object, as the order spans all of them. The records refer to
    // objects by index, so the object list itself is not reordered.
    SortForwardPassRecords(loop, objects, opaquePass);

    RenderForwardPasses(loop, mainShadowLight, prePassShadowMap, restrictBatching, linear, clearFirst);
}

namespace
{
    // One receiver to draw into the collected texture. The low 14 bits of key are depth, the next
    // two the transform type and the upper half the mesh, so sorting by it brings equal meshes
    // together and orders them by depth.
    struct CollectorEntry
    {
        UInt32 key;
        UInt32 materialKey;
        int objectIndex;
    };

    // The directional light's shadow at every receiver pixel, drawn with the receivers'
    // collector passes into a screen-size texture that replaces the map (released here); blurred
    // for soft shadows.
    RenderTexture* CollectScreenSpaceShadows(ForwardRenderLoop& loop, const CameraShadowData& data, Light& light,
                                             RenderTexture* map, const Matrix4x4f matrices[4], bool dropFade,
                                             bool softShadows)
    {
        TempRenderTexturePool* pool = GetTempRenderTexturePool();
        // Returning the map unchanged tells the caller that nothing was collected and the depth
        // map has to be sampled directly; the same holds when no target can be had.
        if (pool == nullptr)
            return map;
        Camera& camera = *loop.context->camera;
        const RenderObjectList& objects = *loop.objects;
        // Kept between calls to reuse its memory, which means that two calls must not overlap.
        static dynamic_array<CollectorEntry> entries;
        entries.resize_uninitialized(0);
        const float* m = camera.GetWorldToClipMatrix().GetPtr();
        for (int index : loop.receiverIndices)
        {
            const RenderObjectRecord& o = objects[size_t(index)];
            const int subShader = loop.objectRecords[size_t(index)].subshaderIndex;
            Glazework::IntShader* s = o.shader != nullptr ? o.shader->GetShaderLabShader() : nullptr;
            // The collector pass may come from the shader as a whole or from the chosen subshader;
            // without either the object cannot be drawn here.
            if (s == nullptr || subShader < 0 ||
                (o.shader->GetShadowCollectorPass() == nullptr && s->GetSubShader(subShader).shadowCollectorPass == nullptr))
                continue;
            BaseRenderer& renderer = *o.node->renderer;
            const TransformInfo& info = renderer.GetTransformInfo();
            const Vector3f c = info.worldAABB.GetCenter();
            // The third and fourth rows of the column-major clip matrix, applied to the box
            // centre. The division gives normalised depth and is left out when w is 0.
            const float z = m[2] * c.x + m[6] * c.y + m[10] * c.z + m[14];
            const float w = m[3] * c.x + m[7] * c.y + m[11] * c.z + m[15];
            const UInt32 depth = ComputeShadowDepthKey(w != 0.0f ? z / w : z);
            const UInt32 key = depth | ((info.transformType & 3u) << 14) | (UInt32(renderer.GetMeshID()) << 16);
            entries.push_back(CollectorEntry{key, o.material->GetShadowCollectorHash(), index});
        }
        std::sort(entries.begin(), entries.end(), [](const CollectorEntry& a, const CollectorEntry& b) {
            return a.materialKey != b.materialKey ? a.materialKey < b.materialKey : a.key < b.key;
        });

        RenderTexture* target = static_cast<RenderTexture*>(camera.GetCurrentTargetTexture());
        // When the camera's target has a depth surface, the collected texture is made without one
        // and drawn against that surface.
        const bool sharedDepth = target != nullptr && target->GetDepthFormat() != 0;
        RenderTexture* collected = pool->GetTempBuffer(-1, -1, sharedDepth ? 0 : 1, kRTFormatARGB32, 0,
                                                       TempRenderTexturePool::kReadWriteLinear, 1);
        if (collected == nullptr)
            return map;
        if (sharedDepth)
        {
            // Both textures need their surfaces before the handles can be taken.
            target->EnsureCreated();
            collected->EnsureCreated();
            RenderSurfaceHandle color = collected->GetColorSurfaceHandle();
            RenderTexture::SetActiveSurfaces(1, &color, target->GetDepthSurfaceHandle(), collected,
                                             collected->GetWidth(), collected->GetHeight(), -1, 0);
        }
        else
            RenderTexture::SetActive(collected);
        GfxDevice& device = GetGfxDevice();
        // White in the colour channels, so pixels that no receiver covers keep the value 1.
        const float clear[4] = {1.0f, 1.0f, 1.0f, 0.0f};
        device.Clear(kGfxClearAll, clear, 1.0f, 0);
        camera.SetupRender(0);
        // Publishes the map and its first matrix; the call after it adds the matrices and splits
        // of the cascades, which the collector passes choose between.
        SetupShadowMapSampling(camera, light, map, matrices[0], dropFade);
        PublishCascadeParams(matrices, data.splitDistances, data.splitSpheres);
        light.SetLightColorAndTexture(1.0f);
        device.SetViewMatrix(camera.GetWorldToCameraMatrix().GetPtr());
        device.SetInverseScale(1.0f);

        BatchRenderer& batcher = loop.batcher;
        const VertexChannelMap* channels = nullptr;
        const CollectorEntry* previous = nullptr;
        for (const CollectorEntry& e : entries)
        {
            const RenderObjectRecord& o = objects[size_t(e.objectIndex)];
            const int subShader = loop.objectRecords[size_t(e.objectIndex)].subshaderIndex;
            BaseRenderer& renderer = *o.node->renderer;
            const TransformInfo& info = renderer.GetTransformInfo();
            if (renderer.GetCustomProperties() != nullptr)
                batcher.Flush();
            const bool changed = renderer.ApplyCustomProperties(*o.material, o.shader, subShader);
            // With changed material values, or on the shared depth surface, the object is drawn
            // alone. previous is then cleared so that the next entry sets its pass again.
            if (changed || sharedDepth)
            {
                batcher.Flush();
                if (const VertexChannelMap* c = o.material->SetShadowCollectorPass(o.shader, subShader))
                {
                    SetupObjectMatrix(info.worldMatrix, int(info.transformType));
                    renderer.Render(o.subsetIndex, *c);
                }
                previous = nullptr;
                continue;
            }
            // Equal hashes do not have to mean the same material, so the pointers are compared
            // too. The mask drops the depth bits: objects of one mesh and transform type share a
            // set-up at any depth.
            if (previous == nullptr || previous->materialKey != e.materialKey ||
                (previous->key & ~0x3FFFu) != (e.key & ~0x3FFFu) || objects[size_t(previous->objectIndex)].material != o.material)
            {
                batcher.Flush();
                channels = o.material->SetShadowCollectorPass(o.shader, subShader);
            }
            previous = &e;
            if (channels == nullptr)
                continue;
            // Same split as in the main loop: batchable renderers are queued with their matrix,
            // others are drawn at once after a flush.
            if (BatchRenderable* batchable = renderer.GetBatchRenderable())
                batcher.Add(batchable, o.subsetIndex, channels, info.worldMatrix.GetPtr(), int(info.transformType));
            else
            {
                batcher.Flush();
                SetupObjectMatrix(info.worldMatrix, int(info.transformType));
                renderer.Render(o.subsetIndex, *channels);
            }
        }
        batcher.Flush();
        // Released after the last flush, as the draws up to there sample it. The caller may still
        // compare the pointer but not use the map.
        pool->ReleaseTempBuffer(map);
        const ShadowSettings& settings = light.GetShadowSettings();
        // The blur's result takes the place of the collected texture, so it is what the caller
        // gets and releases.
        if (settings.m_Type == 2 && softShadows)
            collected = BlurScreenShadows(collected, camera.GetFar(), settings.m_Softness, settings.m_SoftnessFade);
        return collected;
    }
}  // namespace

// Renders one light's map and, for a directional light where the device supports it, turns it into
// a screen-space texture. The result is a temporary buffer that the caller gives back to the pool,
// or null. data is taken by value, so every light starts from the same camera data.
RenderTexture* RenderForwardShadowMap(ForwardRenderLoop& loop, CameraShadowData data, Light& light,
                                      Matrix4x4f& matrix, const MinMaxAABB& receiverBounds, bool softShadows,
                                      bool dualLightmapsInForward, bool* screenSpace)
{
    if (screenSpace != nullptr)
        *screenSpace = false;
    SelectShadowKeywords(light.GetType(), light.GetShadowType(), false, softShadows);
    GetGfxDevice().SetViewMatrix(data.camera->GetWorldToCameraMatrix().GetPtr());
    Matrix4x4f matrices[4];
    // The caller's matrix goes in as the first of four and is written back after rendering. The
    // others serve the cascades and are needed no further than the collector.
    matrices[0] = matrix;
    RenderTexture* map = RenderLightShadowMap(data, receiverBounds, !dualLightmapsInForward, light, matrices);
    matrix = matrices[0];
    if (GetGraphicsCaps().hasScreenSpaceShadowCollection && map != nullptr && light.GetType() == kLightDirectional)
    {
        // Selected again for the collector passes, which sample the depth map and so are not in
        // screen-space mode.
        SelectShadowKeywords(kLightDirectional, light.GetShadowType(), false, softShadows);
        RenderTexture* collected =
            CollectScreenSpaceShadows(loop, data, light, map, matrices, dualLightmapsInForward, softShadows);
        ClearShadowKeywords();
        // The same pointer back means that collecting did not happen, so the caller has to pick
        // the keywords for a depth map.
        if (screenSpace != nullptr)
            *screenSpace = collected != map;
        return collected;
    }
    ClearShadowKeywords();
    return map;
}

// Publishes what a shader needs to sample the map: texture, world-to-shadow matrix, fade values
// and filter offsets. These are global, so the call belongs right before the pass set-up that uses
// them.
void SetupShadowMapSampling(const Camera& camera, const Light& light, RenderTexture* map, const Matrix4x4f& matrix,
                            bool dropFade)
{
    static const FastPropertyName mapName("_ShadowMapTexture");
    Glazework::GetGlobalProperties().SetTexture(mapName, map);
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    // Names that are not built-in vectors on this device are passed over without effect.
    auto vector = [&values](const char* name, float x, float y, float z, float w) {
        FastPropertyName property(name);
        if (property.IsBuiltinVector())
            values.SetVector(property.BuiltinIndex(), x, y, z, w);
    };
    static const FastPropertyName world2Shadow("_World2Shadow");
    if (world2Shadow.IsBuiltinMatrix())
        std::memcpy(values.matrices[world2Shadow.BuiltinIndex()], matrix.GetPtr(), sizeof(float) * 16);
    if (light.GetType() == kLightPoint)
    {
        const Vector3f p = light.GetWorldPosition();
        // The inverse range in w lets the shader scale a distance to the light into 0 to 1 by a
        // multiplication.
        vector("_LightPositionRange", p.x, p.y, p.z, 1.0f / light.GetRange());
    }
    Vector4f data, center;
    ComputeShadowFadeParams(camera, light.GetShadowSettings().m_Strength, data, center);
    vector("vireo_LightmapFade", data.x, data.y, data.z, data.w);
    // dropFade zeroes the two fade terms here and leaves them in vireo_LightmapFade, so the
    // lightmap blend still follows the distance.
    vector("_LightShadowData", data.x, data.y, dropFade ? 0.0f : data.z, dropFade ? 0.0f : data.w);
    vector("vireo_ShadowFadeCenterAndType", center.x, center.y, center.z, center.w);
    // Half a texel of the map, giving four sample points around the centre: a width of 1024 gives
    // about 0.00049. Without a map the offsets are 0.
    const float hw = map != nullptr ? 0.5f / float(map->GetDataWidth()) : 0.0f;
    const float hh = map != nullptr ? 0.5f / float(map->GetDataHeight()) : 0.0f;
    vector("_ShadowOffsets0", -hw, -hh, 0.0f, 0.0f);
    vector("_ShadowOffsets1", hw, -hh, 0.0f, 0.0f);
    vector("_ShadowOffsets2", -hw, hh, 0.0f, 0.0f);
    vector("_ShadowOffsets3", hw, hh, 0.0f, 0.0f);
}
