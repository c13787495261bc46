/*
 * Draws a camera's objects by light pre-pass. RenderLoopPrePass sorts the objects once, then the
 * base pass, the lights and the final pass run in that order over shared state in the loop. The
 * base pass fills a screen texture and tags each pixel's stencil; each light tests those tags
 * against the target's depth and stencil and adds to a light buffer; the final pass draws the
 * objects again with that buffer bound. Objects whose shader has no pre-pass sub-shader go to
 * leftovers for the caller. RenderDepthTexturesAfterPrePass is a separate entry that adds further
 * objects to the depth textures.
 */
#include "Runtime/Camera/PrePassRenderLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/ReplacementRendering.h"
#include "Runtime/Camera/ScreenShadows.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Camera/ShadowKeywords.h"
#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorConversions.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/MurmurHash.h"

namespace
{
    // The hash only brings equal states together in the sort, so the seed's value has no meaning
    // beyond being the same for the records compared with each other.
    const UInt32 kStateHashSeed = 0x9747b28c;
    const int kPrePassSubShaderSlot = 3;
    const int kHiddenMaterialFlags = 13;
    const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // The light, collector and combine materials live for the process, made on first use; one
    // is made again when its shader was replaced (a reload) or it was destroyed.
    struct HiddenMaterialSlot
    {
        // Instance IDs are kept instead of pointers, so a material destroyed elsewhere shows up as
        // a failed lookup and not as a dangling pointer. Zero means none made yet.
        int materialID = 0;
        int shaderID = 0;
    };
    // Returns the slot's material while it is still loaded and was made from this very shader.
    // Otherwise the old one is destroyed and a new one made. A null shader returns null and leaves
    // the slot as it was, so a later call with the shader available can still reuse the material.
    Vireo::Material* ResolveHiddenMaterial(HiddenMaterialSlot& slot, Shader* shader)
    {
        if (shader == nullptr)
            return nullptr;
        Object* existing = slot.materialID != 0 ? Object::FindLoadedObject(slot.materialID) : nullptr;
        if (existing != nullptr && slot.shaderID == shader->GetInstanceID())
            return static_cast<Vireo::Material*>(existing);
        if (existing != nullptr)
            Object::DestroyObject(existing);
        Vireo::Material* material = Vireo::Material::CreateMaterial(shader, kHiddenMaterialFlags);
        // A failed creation stores 0, so the next call finds no existing material and tries again,
        // although shaderID already matches.
        slot.materialID = material != nullptr ? material->GetInstanceID() : 0;
        slot.shaderID = shader->GetInstanceID();
        return material;
    }
    Vireo::Material* HiddenMaterial(HiddenMaterialSlot& slot, const char* shaderName)
    {
        ScriptMapper* mapper = GetScriptMapperPtr();
        return ResolveHiddenMaterial(slot, mapper != nullptr ? mapper->FindShader(shaderName) : nullptr);
    }
    HiddenMaterialSlot gLightMaterial;
    HiddenMaterialSlot gCollectorMaterial;
    HiddenMaterialSlot gCombineMaterial;

    // The lookup result may be null, which ResolveHiddenMaterial turns into a null material; the
    // caller then leaves out the depth-normals texture.
    Vireo::Material* GetCombineMaterial()
    {
        Object* found = FindBuiltinResource(ClassID_Shader, "Internal-CombineDepthNormals.shader");
        return ResolveHiddenMaterial(gCombineMaterial, static_cast<Shader*>(found));
    }

    // A vector lives in one of two places: names with a built-in slot go to the device's parameter
    // block, others to the global property sheet. The name decides, so callers need not know which
    // kind they set.
    void SetGlobalVector(const char* name, float x, float y, float z, float w)
    {
        FastPropertyName property(name);
        if (property.IsBuiltinVector())
            GetGfxDevice().GetBuiltinParamValues().SetVector(property.BuiltinIndex(), x, y, z, w);
        else
            Glazework::GetGlobalProperties().SetVector(property, x, y, z, w);
    }
    // Unlike SetGlobalVector there is no fallback: a name without a built-in matrix slot is
    // ignored without a message, so a new matrix passed here needs such a slot. The sixteen floats
    // are copied in the order Matrix4x4f stores them.
    void SetBuiltinMatrix(const char* name, const Matrix4x4f& m)
    {
        FastPropertyName property(name);
        if (property.IsBuiltinMatrix())
            std::memcpy(GetGfxDevice().GetBuiltinParamValues().matrices[property.BuiltinIndex()], m.GetPtr(),
                        sizeof(float) * 16);
    }

    // Without render settings the ambient is black with zero alpha, so callers can add or publish
    // the result without a check of their own.
    ColorRGBAf AmbientForColorSpace()
    {
        RenderSettings* settings = GetRenderSettingsPtr();
        const ColorRGBAf ambient = settings != nullptr ? settings->GetAmbientLight() : ColorRGBAf(0, 0, 0, 0);
        return LightColorToWorkingSpace(ambient);
    }

    // A screen-size temporary colour texture without depth, registered with the render loop.
    RenderTexture* TakeScreenTexture(int colorFormat)
    {
        TempRenderTexturePool* pool = GetTempRenderTexturePool();
        if (pool == nullptr)
            return nullptr;
        // The function only takes the texture from the pool. The caller has to pass it on to
        // AddTemporaryTexture or give it back with ReleaseTempBuffer, and has to handle null when
        // there is no pool or no buffer.
        RenderTexture* t = pool->GetTempBuffer(-1, -1, 0, colorFormat, 0, TempRenderTexturePool::kReadWriteLinear, 1);
        if (t == nullptr)
            return nullptr;
        t->SetFilterMode(0);
        t->EnsureCreated();
        return t;
    }

    // The colour of texture with the depth (and stencil) of target.
    void BindWithTargetDepth(RenderTexture* texture, RenderTexture* target, uint32_t flags)
    {
        RenderSurfaceHandle color = texture->GetColorSurfaceHandle();
        // Sharing the target's depth surface is what lets the base pass write stencil tags that
        // the light pass, drawing into another colour texture, can test. With a null target the
        // depth handle is null too.
        RenderSurfaceHandle depth = target != nullptr ? target->GetDepthSurfaceHandle() : nullptr;
        RenderTexture::SetActiveSurfaces(1, &color, depth, texture, texture->GetWidth(), texture->GetHeight(), -1, flags);
    }

    // Clears colour alone. The light buffer is bound together with the target's depth and stencil,
    // and clearing those here would wipe the tags that the base pass has just written.
    void ClearColor(float r, float g, float b, float a)
    {
        const float rgba[4] = {r, g, b, a};
        GetGfxDevice().Clear(kGfxClearColor, rgba, 1.0f, 0);
    }

    // Strict ordering for std::sort: queue first, as it must not be broken up, then the state hash
    // so equal states become neighbours, then the larger sortDistance first. Two different states
    // with the same hash merely end up mixed, because the passes compare the real values before
    // they reuse a set-up.
    bool PrePassOrderLess(const PrePassOrderRecord& a, const PrePassOrderRecord& b, const RenderObjectList& objects)
    {
        const RenderObjectRecord& oa = objects[size_t(a.objectIndex)];
        const RenderObjectRecord& ob = objects[size_t(b.objectIndex)];
        if (oa.queue != ob.queue)
            return oa.queue < ob.queue;
        if (a.stateHash != b.stateHash)
            return a.stateHash < b.stateHash;
        return oa.sortDistance > ob.sortDistance;
    }

    // An index stored on the object wins; -1 means the shader is asked. The result can still be
    // -1, which marks the object as one the pre-pass cannot draw.
    int SubShaderOf(const RenderObjectRecord& o)
    {
        return o.subshaderIndex != -1 ? o.subshaderIndex : GetPrePassSubShader(o.shader);
    }

    void Grow(MinMaxAABB& bounds, const AABB& box)
    {
        bounds.Encapsulate(box.GetMin());
        bounds.Encapsulate(box.GetMax());
    }

    // Batchable renderers are only collected here and reach the device at a later Flush, so any
    // change of pass, stencil or properties has to flush first. Null channels, as left by a pass
    // set-up that returned none, skip the draw.
    void DrawObject(BatchRenderer& batcher, const RenderObjectRecord& o, const VertexChannelMap* channels)
    {
        if (channels == nullptr)
            return;
        BaseRenderer& renderer = *o.node->renderer;
        const TransformInfo& info = o.node->transformInfo;
        if (BatchRenderable* batchable = renderer.GetBatchRenderable())
            batcher.Add(batchable, o.subsetIndex, channels, info.worldMatrix.GetPtr(), int(info.transformType));
        else
        {
            // Collected draws go out before this one, both to keep the sorted order and because
            // the next call changes the object matrix.
            batcher.Flush();
            SetupObjectMatrix(info.worldMatrix, int(info.transformType));
            renderer.Render(o.subsetIndex, *channels);
        }
    }

    // What consecutive draws of a static batch must share to reuse one pass set-up.
    struct PassState
    {
        UInt32 transformType = 0;
        const Vireo::Material* material = nullptr;
        const Shader* shader = nullptr;
        int subShader = -1;
        int lightmapIndex = -1;
        Vector4f scaleOffset;
        float inverseScale = 0.0f;
        float lodFade = 0.0f;
        bool valid = false;
    };

    // Fills the normals texture and the stencil tags, sends objects without a pre-pass sub-shader
    // to leftovers in sorted order, and grows receiverBounds, which later decides whether lights
    // cast shadows at all. Returns null when no texture could be had; nothing is drawn then and
    // the caller has to fall back. The texture returned is already registered with the render
    // loop.
    RenderTexture* RenderPrePassBase(PrePassRenderLoop& loop, RenderTexture* target, const LayerStencilBits& bits,
                                     RenderObjectList& leftovers, MinMaxAABB& receiverBounds)
    {
        RenderLoopContext& context = *loop.context;
        Camera& camera = *context.camera;
        GfxDevice& device = GetGfxDevice();
        device.SetNormalizationBackface(kNormalizationDisabled, false);
        GfxStencilState stencil;
        stencil.stencilEnable = 1;
        stencil.readMask = 0xFF;
        // Bit 0 is left out of the write mask, so whatever it holds survives this pass. The tags
        // use bits 1 to 7.
        stencil.writeMask = 0xFE;
        stencil.stencilFuncFront = stencil.stencilFuncBack = kFuncAlways;
        stencil.stencilPassOpFront = stencil.stencilPassOpBack = kStencilOpReplace;
        stencil.stencilFailOpFront = stencil.stencilFailOpBack = kStencilOpKeep;
        stencil.stencilZFailOpFront = stencil.stencilZFailOpBack = kStencilOpKeep;
        DeviceStencilState* stencilState = device.CreateStencilState(stencil);

        RenderTexture* base = TakeScreenTexture(kRTFormatARGB32);
        if (base == nullptr)
            return nullptr;
        // A camera that clears nothing keeps the depth already in the target, so only colour is
        // cleared. Otherwise stencil becomes 0 as well: a pixel that no pre-pass object covers
        // lacks 0x80 and fails the test of each light.
        const bool clearNothing = camera.GetClearFlags() == Camera::kDontClear;
        BindWithTargetDepth(base, target, clearNothing ? 4 : 12);
        context.renderLoop->AddTemporaryTexture(base);
        const float black[4] = {0, 0, 0, 0};
        device.Clear(clearNothing ? kGfxClearColor : kGfxClearAll, black, 1.0f, 0);
        device.SetViewMatrix(context.worldToCamera.GetPtr());

        const LightmapSettings* lightmaps = GetLightmapSettings();
        // With dual lightmaps an object lit by probes is not tagged as baked on that account; only
        // a lightmapped one is.
        const bool probeLighting =
            GetLightProbes() != nullptr && (lightmaps == nullptr || lightmaps->GetLightmapsMode() != kDualLightmapsMode);
        const float* m = context.worldToCamera.GetPtr();
        const float shadowDistance = context.shadowData->shadowDistance;
        const RenderObjectList& objects = *loop.objects;
        BatchRenderer& batcher = loop.batcher;
        PassState previous;
        int batchCount = 0;
        int previousPass = -1, previousRef = -1;
        // Outlives the loop body on purpose: an object that reuses the previous pass set-up draws
        // with the channels returned by that set-up.
        const VertexChannelMap* channels = nullptr;
        for (const PrePassOrderRecord& record : loop.order)
        {
            const RenderObjectRecord& o = objects[size_t(record.objectIndex)];
            BaseRenderer& renderer = *o.node->renderer;
            const TransformInfo& info = o.node->transformInfo;
            const int subShader = SubShaderOf(o);
            bool inShadowRange = o.viewDepth <= shadowDistance;
            if (!inShadowRange)
            {
                const Vector3f& e = info.worldAABB.GetExtent();
                // The sum is half the box's size along the view axis, from the absolute values of
                // the matrix's z row. An object whose centre is too far still counts when its near
                // side is in range: with a shadow distance of 50, a centre at depth 53 and an
                // extent of 4 along the view axis, 53 - 4 = 49 passes.
                inShadowRange = o.viewDepth - (std::fabs(m[2]) * e.x + std::fabs(m[6]) * e.y + std::fabs(m[10]) * e.z) <=
                                shadowDistance;
            }
            if (subShader < 0)
            {
                // A leftover is not drawn here but can still receive shadows later, so it has to
                // widen the receiver box now, before the shadow maps are fitted to it.
                if (inShadowRange && renderer.GetReceiveShadows())
                    Grow(receiverBounds, info.worldAABB);
                leftovers.push_back(o);
                continue;
            }
            // Only objects of a static batch may continue a run; others reset it. Fade levels up
            // to 1/16 apart are accepted here, while the final pass demands near equality.
            if (o.staticBatchIndex != 0 && previous.valid && previous.transformType == info.transformType &&
                previous.material == o.material && previous.shader == o.shader && previous.subShader == subShader &&
                std::fabs(previous.inverseScale - info.invScale) <= 1e-6f &&
                std::fabs(previous.lodFade - o.node->lodFade) <= 0.0625f)
                ++batchCount;
            else
            {
                batcher.Flush();
                previous.valid = true;
                previous.transformType = info.transformType;
                previous.material = o.material;
                previous.shader = o.shader;
                previous.subShader = subShader;
                previous.inverseScale = info.invScale;
                previous.lodFade = o.node->lodFade;
                batchCount = 0;
            }
            SetObjectScaleAndLODFade(device, o.node->lodFade, info.invScale);
            // Draws already collected belong to the properties of earlier objects, so they are
            // sent off before this object's own are applied.
            if (renderer.GetCustomProperties() != nullptr)
                batcher.Flush();
            if (renderer.ApplyCustomProperties(*o.material, o.shader, subShader))
            {
                batchCount = 0;
                // The applied properties now differ from what the material alone would give.
                // Clearing the remembered material makes the next object start a new run, since
                // its own material is not null.
                previous.material = nullptr;
            }
            const Renderer* probeRenderer = CastToRenderer(&renderer);
            const bool baked = renderer.IsLightmapped() ||
                               (probeLighting && probeRenderer != nullptr && probeRenderer->GetUseLightProbes());
            const int layerBit = bits.GetBit(renderer.GetLayer() & 31);
            // The tag: 0x80 for pixels of this pass, 0x40 when not baked, 0x20 when beyond the
            // shadow distance, and one of bits 1 to 4 for a layer some light leaves out. An
            // unbaked near object on a layer with bit 4 gives 0xC0 | 0x10 = 0xD0; a baked far one
            // without a layer bit gives 0x80 | 0x20 = 0xA0.
            const int ref = (baked ? 0x80 : 0xC0) | (inShadowRange ? 0 : 0x20) | (layerBit >= 0 ? (1 << layerBit) : 0);
            Glazework::SubShader& ss = o.shader->GetShaderLabShader()->GetSubShader(subShader);
            for (int j = 0; j < ss.GetPassCount(); ++j)
            {
                if (ss.GetPass(j)->GetClassifiedLightMode() != Glazework::kLightModePrePassBase)
                    continue;
                // A run reuses its set-up from its third object on: the first has count 0 and the
                // second 1, and both set the pass again; the third has 2 and joins the second's
                // batch. A different pass or stencil reference also resets the count, because one
                // batch can carry only one reference.
                if (j != previousPass || ref != previousRef || batchCount < 2)
                {
                    batcher.Flush();
                    if (j != previousPass || ref != previousRef)
                        batchCount = 0;
                    device.SetWorldMatrix(kIdentity);
                    device.SetStencilState(stencilState, ref);
                    channels = o.material->SetPassWithShader(j, o.shader, subShader);
                    previousPass = j;
                    previousRef = ref;
                }
                // Objects drawn by the pre-pass widen the box whatever their receive flag or
                // distance, in contrast to the leftovers above.
                Grow(receiverBounds, info.worldAABB);
                DrawObject(batcher, o, channels);
            }
        }
        batcher.Flush();
        return base;
    }

    // Draws rect, in viewport units from 0 to 1, as one quad whose normals carry a ray per corner
    // for the shader to interpolate. With farPlaneRays the rays reach the far plane and depth is
    // ignored; otherwise they are camera-space points at the given depth. Corners and rays share
    // their index, so both must keep the same winding.
    void DrawScreenQuad(Camera& camera, const Rectf& rect, float depth, bool farPlaneRays)
    {
        GfxDevice& device = GetGfxDevice();
        DeviceViewProjectionState saved;
        const Vector2f corners[4] = {{rect.x, rect.y}, {rect.x, rect.y + rect.height},
                                     {rect.x + rect.width, rect.y + rect.height}, {rect.x + rect.width, rect.y}};
        Vector3f rays[4];
        if (farPlaneRays)
        {
            // The far-plane point in the camera transform's space (+Z forward).
            for (int i = 0; i < 4; ++i)
            {
                const Vector3f world = camera.ViewportToWorldPoint(Vector3f(corners[i].x, corners[i].y, camera.GetFar()));
                const Vector3f view = camera.GetWorldToCameraMatrix().MultiplyPoint3(world);
                rays[i] = Vector3f(view.x, view.y, -view.z);
            }
        }
        else
            for (int i = 0; i < 4; ++i)
                rays[i] = camera.ViewportToCameraPoint(Vector3f(corners[i].x, corners[i].y, depth));
        LoadFullScreenOrthoMatrix(farPlaneRays ? -1.0f : 0.0f, farPlaneRays ? 100.0f : camera.GetFar(), !farPlaneRays);
        device.ImmediateBegin(kPrimitiveQuads);
        for (int i = 0; i < 4; ++i)
        {
            device.ImmediateTexCoordAll(corners[i].x, corners[i].y, 0.0f);
            device.ImmediateNormal(rays[i].x, rays[i].y, rays[i].z);
            device.ImmediateVertex(corners[i].x, corners[i].y, farPlaneRays ? 0.1f : 0.0f);
        }
        device.ImmediateEnd();
    }

    // Adds one light to the light buffer and returns the main light's shadow texture, if it has
    // one, for the caller to register. Null also covers a light with no area on screen, a missing
    // buffer or a missing material. The steps depend on order: the buffer is bound first, shadow
    // rendering then switches targets, and the buffer has to be bound again before the light is
    // drawn.
    RenderTexture* RenderPrePassLight(PrePassRenderLoop& loop, PrePassLightsInput& in, const CulledLight& culled, bool isMain)
    {
        RenderLoopContext& context = *loop.context;
        Camera& camera = *context.camera;
        GfxDevice& device = GetGfxDevice();
        Light& light = *culled.light;
        const int type = light.GetType();
        const bool hdr = camera.IsUsingHDR();
        // Zero means the light was not baked and is drawn on baked and unbaked pixels alike. Other
        // values select the stencil tests further down.
        const int bakedKind = light.GetActuallyLightmapped() ? light.GetLightmappingMode() : 0;

        int shadowType = 0;
        // No shadow map is made when the light is out of shadow range or the receiver box is
        // empty, as nothing could show the shadow. Soft shadows, type 2, drop to type 1 when they
        // are switched off.
        if (culled.inShadowRange && !in.receiverBounds->IsEmpty() && light.GetShadowType() != 0)
        {
            shadowType = light.GetShadowType();
            if (shadowType == 2 && !AreSoftShadowsEnabled())
                shadowType = 1;
        }
        Rectf rect;
        CalculateLightScreenRect(in.shadowData, light, light.GetLocalToWorldMatrixNoScale(), rect);
        // Leaving before the buffer is created means that a light with no visible area does not
        // cost a screen-size texture.
        if (rect.width <= 1e-5f || rect.height <= 1e-5f)
            return nullptr;

        // The buffer is made by the first light that gets this far; later lights add to it without
        // clearing. An empty buffer is black with HDR and white without, the same pair
        // RenderPrePassFinal uses when it has no buffer, so both places must change together.
        if (*in.lightBuffer == nullptr)
        {
            RenderTexture* buffer = TakeScreenTexture(hdr ? device.GetDefaultHDRRTFormat() : kRTFormatARGB32);
            if (buffer == nullptr)
                return nullptr;
            *in.lightBuffer = buffer;
            BindWithTargetDepth(buffer, in.target, 4);
            if (hdr)
                ClearColor(0, 0, 0, 0);
            else
                ClearColor(1, 1, 1, 1);
        }

        Vireo::Material* material = HiddenMaterial(gLightMaterial, "Hidden/Internal-PrePassLighting");
        if (material == nullptr)
            return nullptr;
        light.SetLightKeyword();
        ColorRGBAf c = light.GetColor();
        if (GetActiveColorSpace() == 1)
        {
            // The colour is converted before the intensity is applied, since the conversion is not
            // linear and scaling first would give another result. Alpha is not converted.
            c.r = GammaToLinearSpace(c.r);
            c.g = GammaToLinearSpace(c.g);
            c.b = GammaToLinearSpace(c.b);
        }
        // An intensity of 0.5 therefore passes the colour through unchanged, and 1 doubles it.
        const float k = light.GetIntensity() * 2.0f;
        c = ColorRGBAf(c.r * k, c.g * k, c.b * k, c.a * k);

        const Matrix4x4f& worldToLight = light.GetWorldToLocalMatrix();
        Texture* cookie = light.GetCookie();
        if (type == kLightSpot)
        {
            // The product is translate · perspective · scale · worldToLight, so a world point is
            // taken into light space first. The halves in the scale and the translation turn the
            // cone's cross-section from -1..1 into texture coordinates 0..1. The variables a and b
            // take turns as result, because the product is built step by step.
            Matrix4x4f t, p, s, a, b;
            t.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
            p.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), 0.0f, light.GetRange());
            s.SetScale(Vector3f(-0.5f, -0.5f, 1.0f));
            MultiplyMatrices4x4(t, p, a);
            MultiplyMatrices4x4(a, s, b);
            MultiplyMatrices4x4(b, worldToLight, a);
            SetBuiltinMatrix("_LightMatrix0", a);
        }
        else if (cookie != nullptr && type == kLightDirectional)
        {
            Matrix4x4f t, s, a, b;
            t.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
            // One cookie covers the cookie size in world units, centred on the light's axis. With
            // a size of 10, a point 5 units to the side maps to 5 · 0.1 + 0.5 = 1, the cookie's
            // edge. The zero z scale drops the distance along the light.
            const float size = 1.0f / light.GetCookieSize();
            s.SetScale(Vector3f(size, size, 0.0f));
            MultiplyMatrices4x4(t, s, a);
            MultiplyMatrices4x4(a, worldToLight, b);
            SetBuiltinMatrix("_LightMatrix0", b);
        }
        else if (cookie != nullptr)
            SetBuiltinMatrix("_LightMatrix0", worldToLight);

        static const FastPropertyName lightTexture("_LightTexture0");
        static const FastPropertyName lightTextureB("_LightTextureB0");
        static const FastPropertyName shadowMapName("_ShadowMapTexture");
        Texture* texture = cookie;
        // Only a spot light gets a default cookie; the other types set a null texture here, which
        // also removes the cookie left in the shared material by an earlier light.
        if (texture == nullptr && type == kLightSpot)
        {
            if (RenderSettings* settings = GetRenderSettingsPtr())
                texture = settings->GetDefaultSpotCookie();
        }
        material->SetTexture(lightTexture, texture);
        const Vector3f position = light.GetWorldPosition();
        const float range = light.GetRange();
        // The fourth component is the reciprocal of the squared range: 0.01 for a range of 10.
        SetGlobalVector("_LightPos", position.x, position.y, position.z, 1.0f / (range * range));
        const Vector3f forward = light.GetWorldForward();
        SetGlobalVector("_LightDir", forward.x, forward.y, forward.z, 0.0f);
        SetGlobalVector("_LightColor", c.r, c.g, c.b, c.a);
        material->SetTexture(lightTextureB, GetBuiltinAttenuationTexture());

        // This is the share of light left inside the shadow, the reverse of the setting: a
        // strength of 1 gives 0, a strength of 0.3 gives 0.7.
        const float shadowStrength = 1.0f - light.GetShadowSettings().m_Strength;
        RenderTexture* shadowTexture = nullptr;
        TempRenderTexturePool* pool = GetTempRenderTexturePool();
        if (shadowType != 0 && in.qualityShadows != 0)
        {
            SelectShadowKeywords(type, shadowType, false, true);
            device.SetViewMatrix(camera.GetWorldToCameraMatrix().GetPtr());
            // The previous light left its equality test on the device, which would reject shadow
            // casters, so the test is switched off before the map is drawn.
            device.SetStencilState(in.disabledStencil, 0);
            Matrix4x4f matrices[4];
            // The array starts as identity, so entries that the shadow code does not fill are
            // still valid matrices when they are published as cascades.
            for (Matrix4x4f& m : matrices)
                m.SetIdentity();
            RenderTexture* map = RenderLightShadowMap(in.shadowData, *in.receiverBounds, false, light, matrices);
            if (map == nullptr)
                ClearShadowKeywords();
            else
            {
                SetGlobalVector("_LightShadowData", shadowStrength, 0, 0, 0);
                if (type == kLightSpot || type == kLightDirectional)
                    SetBuiltinMatrix("_World2Shadow", matrices[0]);
                if (type == kLightPoint)
                    SetGlobalVector("_LightPositionRange", position.x, position.y, position.z, 1.0f / range);
                shadowTexture = map;
                // A directional light's cascades are first resolved into a screen-size texture,
                // which then replaces the map for the light pass. The keywords change twice: one
                // set for the collecting draw, another for the light that reads the collected
                // result.
                if (type == kLightDirectional)
                {
                    Vireo::Material* collector = HiddenMaterial(gCollectorMaterial, "Hidden/Internal-PrePassCollectShadows");
                    RenderTexture* collect = collector != nullptr ? TakeScreenTexture(kRTFormatARGB32) : nullptr;
                    if (collect != nullptr)
                    {
                        PublishCascadeParams(matrices, in.shadowData.splitDistances, in.shadowData.splitSpheres);
                        SelectShadowKeywords(kLightDirectional, shadowType, false, false);
                        RenderTexture::SetActive(collect);
                        ClearColor(1, 0, 1, 0);
                        collector->SetTexture(shadowMapName, map);
                        collector->SetPassWithShader(0, collector->GetShader(), 0);
                        DrawScreenQuad(camera, Rectf(0, 0, 1, 1), 0.0f, true);
                        // The map has been read by the quad above and is not needed again, so it
                        // returns to the pool here. From this point the collected texture is the
                        // one to release or hand on.
                        pool->ReleaseTempBuffer(map);
                        SelectShadowKeywords(kLightDirectional, shadowType, true, true);
                        const ShadowSettings& settings = light.GetShadowSettings();
                        // The blur's result takes the place of the collected texture, so it is the
                        // returned one that is released or handed on below.
                        if (shadowType == 2 && AreSoftShadowsEnabled())
                            collect = BlurScreenShadows(collect, camera.GetFar(), settings.m_Softness, settings.m_SoftnessFade);
                        shadowTexture = collect;
                    }
                    else
                    {
                        // Without the collector the light is drawn unshadowed.
                        pool->ReleaseTempBuffer(map);
                        shadowTexture = nullptr;
                        ClearShadowKeywords();
                    }
                }
                if (shadowTexture != nullptr)
                {
                    // The four offsets reach half a texel towards each diagonal neighbour. For a
                    // texture 1024 wide, hw is 0.5 / 1024 = 0.00048828.
                    const float hw = 0.5f / float(shadowTexture->GetDataWidth());
                    const float hh = 0.5f / float(shadowTexture->GetDataHeight());
                    SetGlobalVector("_ShadowOffsets0", -hw, -hh, 0, 0);
                    SetGlobalVector("_ShadowOffsets1", hw, -hh, 0, 0);
                    SetGlobalVector("_ShadowOffsets2", -hw, hh, 0, 0);
                    SetGlobalVector("_ShadowOffsets3", hw, hh, 0, 0);
                    material->SetTexture(shadowMapName, shadowTexture);
                }
                // Drawing the shadow map, and the collecting quad where there is one, has changed
                // the render target and the camera's matrices. Without this block the light would
                // be drawn into the last shadow texture.
                BindWithTargetDepth(*in.lightBuffer, in.target, 0);
                camera.SetupRender(0);
                device.SetViewMatrix(camera.GetWorldToCameraMatrix().GetPtr());
                SetCameraWorldClipPlanes();
                device.SetNormalizationBackface(kNormalizationDisabled, false);
            }
        }
        else
            ClearShadowKeywords();

        // Baked lights light the unbaked pixels, and with dual lightmaps also the baked ones
        // inside the shadow distance.
        int extras[2] = {0, 0};
        int passCount = 1;
        // Mode 1 outside dual lightmaps gets one pass, on unbaked pixels only, because its light
        // is already in the lightmaps. The other baked cases add a second pass for baked pixels
        // within the shadow distance.
        if (bakedKind == 1 && in.lightmapsMode != kDualLightmapsMode)
            extras[0] = 0x40;
        else if (bakedKind != 0)
        {
            extras[0] = 0x40;
            extras[1] = 0;
            passCount = 2;
        }
        const Vector4f& fade = in.fade;
        for (int pass = 0; pass < passCount; ++pass)
        {
            // The two passes swap places with the last two fade values: the first gives them to
            // the shadow data, the second to the lightmap fade, with zeros in the other.
            if (pass == 0 || bakedKind == 0)
            {
                SetGlobalVector("vireo_LightmapFade", fade.x, fade.y, 0, 0);
                SetGlobalVector("_LightShadowData", shadowStrength, fade.y, fade.z, fade.w);
            }
            else
            {
                SetGlobalVector("vireo_LightmapFade", fade.x, fade.y, fade.z, fade.w);
                SetGlobalVector("_LightShadowData", shadowStrength, fade.y, 0, 0);
            }
            if (Glazework::TexEnv* env = material->GetProperties()->FindTexEnv(lightTexture))
                env->SetMipBias(-8.0f);
            const float nearDepth = camera.GetNear() * 1.001f;
            // A sphere is only used when the camera is clearly outside it, as the near plane would
            // otherwise cut a hole. The margin is the range times about √3: for a range of 10 and
            // a near plane of 0.3 the limit is 17.321 + 0.3003, so a light at depth 15 is drawn as
            // a quad and one at 20 as a sphere.
            const bool asQuad = type == kLightDirectional || culled.viewDepth <= range * 1.7321f + nearDepth;
            material->SetPassWithShader(material->GetPassCount() >= 2 && hdr ? 1 : 0, material->GetShader(), 0);

            GfxStencilState stencil;
            stencil.stencilEnable = 1;
            stencil.stencilFuncFront = stencil.stencilFuncBack = kFuncEqual;
            stencil.writeMask = 0xFF;
            // With mask 0xC0 and reference 0xC0, an unbaked tag 0xE0 matches and a baked 0x80 does
            // not. The second pass has mask 0xE0 and reference 0x80: it accepts the near baked
            // 0x80 and rejects the far baked 0xA0.
            int readMask = bakedKind != 0 ? 0xC0 : 0x80;
            if (pass == 1)
                readMask |= 0x20;
            // A culling mask of 0 counts as all layers, as in BuildLayerStencilBits. Each excluded
            // layer with a stencil bit joins the read mask while the reference keeps that bit at
            // 0, so pixels tagged with it fail the test.
            const UInt32 excluded = ~(light.GetCullingMask() == 0 ? ~0u : light.GetCullingMask());
            for (int layer = 0; layer < 32; ++layer)
                if ((excluded & (1u << layer)) && in.bits->GetBit(layer) >= 0)
                    readMask |= 1 << in.bits->GetBit(layer);
            stencil.readMask = UInt8(readMask);
            device.SetStencilState(device.CreateStencilState(stencil), 0x80 + extras[pass]);

            if (asQuad)
                DrawScreenQuad(camera, rect, nearDepth, false);
            else
                device.DrawImmediateSphere(position.x, position.y, position.z, range);
        }

        // Other lights give their texture back at once, so the next light can reuse it. The main
        // light's has to outlive this call and goes to the caller instead.
        if (shadowTexture != nullptr && !isMain && pool != nullptr)
        {
            pool->ReleaseTempBuffer(shadowTexture);
            shadowTexture = nullptr;
        }
        return isMain ? shadowTexture : nullptr;
    }

}  // namespace

// Runs the visible lights against the tags of the base pass, which must therefore be finished. The
// input is copied, but lightBuffer points to the caller's variable, so a buffer created here
// reaches the caller. mainShadow stays null when the main light is hidden or has no shadow.
void RenderPrePassLights(PrePassRenderLoop& loop, const PrePassLightsInput& input, RenderTexture*& mainShadow)
{
    PrePassLightsInput in = input;
    RenderLoopContext& context = *loop.context;
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    mainShadow = nullptr;
    MinMaxAABB bounds = *in.receiverBounds;
    if (!bounds.IsEmpty())
    {
        // A flat receiver would give a box without volume; the margin makes a plane 0.02 thick.
        // The padded box is local, so in.receiverBounds is valid only during this call.
        const Vector3f pad(0.01f, 0.01f, 0.01f);
        bounds.m_Min = bounds.m_Min - pad;
        bounds.m_Max = bounds.m_Max + pad;
    }
    in.receiverBounds = &bounds;

    // When the target's depth can be read as a texture, it serves directly as the camera's depth
    // texture. The size vector comes from the base texture: 1/width, 1/height, width, height.
    if (GetGraphicsCaps().hasNativeDepthTexture && in.target != nullptr && in.target->IsSecondaryTextureIDUsed())
    {
        const float texel[4] = {1.0f / float(in.baseTexture->GetWidth()), 1.0f / float(in.baseTexture->GetHeight()),
                                float(in.baseTexture->GetWidth()), float(in.baseTexture->GetHeight())};
        Glazework::GetGlobalProperties().SetTextureID(FastPropertyName("_CameraDepthTexture"),
                                                      in.target->GetSecondaryTextureID(), texel, 1.0f, 1.0f);
    }
    SetGlobalTextureProperty(in.baseTexture, FastPropertyName("_CameraNormalsTexture"));

    device.SetNormalizationBackface(kNormalizationDisabled, false);
    GfxStencilState disabled;
    disabled.stencilEnable = 0;
    disabled.stencilFuncFront = disabled.stencilFuncBack = kFuncAlways;
    in.disabledStencil = device.CreateStencilState(disabled);
    {
        DeviceMatrixState savedMatrices;
        device.SetWorldMatrix(kIdentity);

        LightManager& lights = GetLightManager();
        // The culled list is read right below, so culling has to be finished first.
        lights.WaitForCulling();
        Light* mainLight = lights.GetMainLight();
        const CulledLight* main = nullptr;
        for (const CulledLight& culled : lights.GetCulledLights())
        {
            if (!culled.visible)
                continue;
            if (culled.light == mainLight)
            {
                // The main light is only remembered here and drawn after the others, so no other
                // light overwrites the shader values set for it. The pointer refers into the
                // culled list, which must not change during the loop.
                main = &culled;
                continue;
            }
            RenderPrePassLight(loop, in, culled, false);
        }
        if (main != nullptr)
            if (RenderTexture* shadow = RenderPrePassLight(loop, in, *main, true))
            {
                context.renderLoop->AddTemporaryTexture(shadow);
                mainShadow = shadow;
            }

        // Puts back what the last light changed: shadow keywords, the fade values and the stencil
        // test, which would otherwise stay active for the drawing that follows.
        ClearShadowKeywords();
        const bool dual = in.lightmapsMode == kDualLightmapsMode;
        SetGlobalVector("vireo_LightmapFade", in.fade.x, in.fade.y, dual ? in.fade.z : 1.0f, dual ? in.fade.w : 1.0f);
        device.SetStencilState(in.disabledStencil, 0);

        // When no light created a buffer, a 16 by 16 one in the empty colour is enough, because
        // every pixel reads the same value.
        if (*in.lightBuffer == nullptr)
        {
            TempRenderTexturePool* pool = GetTempRenderTexturePool();
            RenderTexture* buffer =
                pool != nullptr ? pool->GetTempBuffer(16, 16, 0, kRTFormatARGB32, 0,
                                                      TempRenderTexturePool::kReadWriteLinear, 1)
                                : nullptr;
            if (buffer != nullptr)
            {
                *in.lightBuffer = buffer;
                RenderTexture::SetActive(buffer);
                if (camera.IsUsingHDR())
                    ClearColor(0, 0, 0, 0);
                else
                    ClearColor(1, 1, 1, 1);
            }
        }
    }
}

namespace
{
    // Draws the same sorted objects a second time, now into the target and with their own
    // materials, reading the light buffer. Objects without a pre-pass sub-shader are skipped here,
    // as the base pass has already put them in leftovers.
    void RenderPrePassFinal(PrePassRenderLoop& loop, RenderTexture* target, RenderTexture* lightBuffer, bool hdr,
                            bool linear)
    {
        RenderLoopContext& context = *loop.context;
        Camera& camera = *context.camera;
        GfxDevice& device = GetGfxDevice();
        device.SetNormalizationBackface(kNormalizationDisabled, false);
        RenderTexture::SetActive(target);
        camera.SetupRender(0);
        device.SetViewMatrix(context.worldToCamera.GetPtr());
        // The device converts to sRGB only for linear rendering without HDR, into the back buffer
        // or an sRGB texture. The state is switched off at the end so that it does not leak into
        // later drawing.
        device.SetSRGBWrite(!hdr && linear && (target == nullptr || target->GetSRGB()));
        camera.Clear(true);

        static const FastPropertyName lightBufferName("_LightBuffer");
        if (lightBuffer != nullptr)
            SetGlobalTextureProperty(lightBuffer, lightBufferName);
        else
            SetGlobalTextureProperty(hdr ? static_cast<Texture*>(GetBuiltinBlackTexture())
                                         : static_cast<Texture*>(GetBuiltinWhiteTexture()),
                                     lightBufferName);
        const int hdrKeyword = kKeywordHDRLightPrepassOn;
        if (hdr)
            g_ShaderKeywords.Enable(hdrKeyword);
        else
            g_ShaderKeywords.Disable(hdrKeyword);

        const ColorRGBAf ambient = AmbientForColorSpace();
        // This equals 2·√π, the reciprocal of the constant spherical-harmonics basis function
        // 0.2820948. An ambient of 0.2 is added as 0.70898, which that function evaluates to 0.2
        // again.
        const float kAmbientSH = 3.5449077f;
        const LightmapSettings* lightmaps = GetLightmapSettings();
        LightProbes* probes = GetLightProbes();
        const RenderObjectList& objects = *loop.objects;
        BatchRenderer& batcher = loop.batcher;
        PassState previous;
        int batchCount = 0;
        int previousPass = -1;
        const VertexChannelMap* channels = nullptr;
        for (const PrePassOrderRecord& record : loop.order)
        {
            const RenderObjectRecord& o = objects[size_t(record.objectIndex)];
            const int subShader = SubShaderOf(o);
            if (subShader < 0)
                continue;
            BaseRenderer& renderer = *o.node->renderer;
            const TransformInfo& info = o.node->transformInfo;
            // Draws of a static batch use neutral tiling, so a difference between their renderers'
            // own values does not split the run.
            const Vector4f scaleOffset = o.staticBatchIndex != 0 ? Vector4f(1, 1, 0, 0) : renderer.GetLightmapTilingOffset();
            if (o.staticBatchIndex != 0 && previous.valid && previous.transformType == info.transformType &&
                previous.material == o.material && previous.shader == o.shader && previous.subShader == subShader &&
                previous.lightmapIndex == o.lightmapIndex && previous.scaleOffset == scaleOffset &&
                std::fabs(previous.inverseScale - info.invScale) <= 1e-6f &&
                std::fabs(previous.lodFade - o.node->lodFade) <= 1e-6f)
                ++batchCount;
            else
            {
                batcher.Flush();
                previous.valid = true;
                previous.transformType = info.transformType;
                previous.material = o.material;
                previous.shader = o.shader;
                previous.subShader = subShader;
                previous.lightmapIndex = o.lightmapIndex;
                previous.scaleOffset = scaleOffset;
                previous.inverseScale = info.invScale;
                previous.lodFade = o.node->lodFade;
                batchCount = 0;
                // Resetting the pass index forces a full set-up for the new state even when its
                // pass has the same number as the last one.
                previousPass = -1;
            }
            SetObjectScaleAndLODFade(device, o.node->lodFade, info.invScale);
            if (renderer.GetCustomProperties() != nullptr)
                batcher.Flush();
            if (renderer.ApplyCustomProperties(*o.material, o.shader, subShader))
            {
                batchCount = 0;
                previous.material = nullptr;
                previousPass = -1;
            }
            Glazework::SubShader& ss = o.shader->GetShaderLabShader()->GetSubShader(subShader);
            for (int j = 0; j < ss.GetPassCount(); ++j)
            {
                if (ss.GetPass(j)->GetClassifiedLightMode() != Glazework::kLightModePrePassFinal)
                    continue;
                if (j != previousPass || batchCount < 2)
                {
                    batcher.Flush();
                    if (j != previousPass)
                        batchCount = 0;
                    device.SetWorldMatrix(kIdentity);
                    SetupLightmaps(lightmaps, o.lightmapIndex, scaleOffset, false);
                    // Starts at zero, so an object without probes ends up with the ambient term
                    // alone.
                    float sh[27] = {};
                    Renderer* probeRenderer = CastToRenderer(&renderer);
                    if (probes != nullptr && probeRenderer != nullptr && probeRenderer->GetUseLightProbes())
                    {
                        // With -1 and a renderer given, the search starts from the cell the
                        // renderer remembers, which keeps the walk short for an object that moves
                        // little.
                        int cell = -1;
                        Vector4f weights;
                        LightProbes::InterpolateProbes(*probes, probeRenderer->GetLightProbeInterpolationPosition(&info.worldAABB),
                                                       probeRenderer, sh, cell, weights);
                    }
                    // Coefficients are stored as RGB triples with the constant term first, so the
                    // first three floats are the ones that take a light equal from all directions.
                    sh[0] += ambient.r * kAmbientSH;
                    sh[1] += ambient.g * kAmbientSH;
                    sh[2] += ambient.b * kAmbientSH;
                    SetSHConstants(sh, device.GetBuiltinParamValues());
                    channels = o.material->SetPassWithShader(j, o.shader, subShader);
                    previousPass = j;
                }
                DrawObject(batcher, o, channels);
            }
        }
        batcher.Flush();
        device.SetSRGBWrite(false);
    }
}  // namespace

// The caller owns the loop and ends it with DeletePrePassRenderLoop. Its order list and batcher
// are used again by each run.
PrePassRenderLoop* CreatePrePassRenderLoop()
{
    return new PrePassRenderLoop();
}

void DeletePrePassRenderLoop(PrePassRenderLoop* loop)
{
    delete loop;
}

// Returns -1 for a null shader or one without a compiled part, the same value that means no
// sub-shader, so callers have one case to test.
int GetPrePassSubShader(Shader* shader)
{
    Glazework::IntShader* s = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    return s != nullptr ? s->renderPathSubShader[kPrePassSubShaderSlot] : -1;
}

// Gives stencil bits 4 down to 1 to the first four layers that at least one light leaves out. With
// a single mask lacking layer 8, excluded is 0x100, layer 8 gets bit 4 and the count is 1. Layers
// past the fourth get -1, like those no light excludes, and carry no tag. Without any mask nothing
// is excluded.
void BuildLayerStencilBits(const UInt32* cullingMasks, int count, LayerStencilBits& out)
{
    UInt32 all = ~0u;
    for (int i = 0; i < count; ++i)
        all &= cullingMasks[i] == 0 ? ~0u : cullingMasks[i];
    const UInt32 excluded = ~all;
    // Layout of the array: the excluded mask at 0, the bit of layer n at 1 + n, and the number of
    // bits given at 33.
    out.values[0] = int(excluded);
    int given = 0;
    for (int layer = 0; layer < 32; ++layer)
    {
        out.values[1 + layer] = -1;
        if ((excluded & (1u << layer)) && given < 4)
            out.values[1 + layer] = 4 - given++;
    }
    out.values[33] = given;
}

// Runs the whole pre-pass for one camera. The outputs are reset first, so they are null or empty
// on the early way out too. The loop keeps pointers to context and objects, which must outlive the
// call, and objects must not change during it because the sorted records refer to it by index.
void RenderLoopPrePass(PrePassRenderLoop& loop, RenderLoopContext& context, RenderObjectList& objects,
                       RenderObjectList& leftovers, RenderTexture*& baseTexture, RenderTexture*& depthNormalsTexture,
                       RenderTexture*& mainShadowTexture, bool linear)
{
    baseTexture = nullptr;
    depthNormalsTexture = nullptr;
    mainShadowTexture = nullptr;
    leftovers.resize_uninitialized(0);
    loop.context = &context;
    loop.objects = &objects;
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();

    loop.order.resize_uninitialized(0);
    for (size_t i = 0; i < objects.size(); ++i)
    {
        const RenderObjectRecord& o = objects[i];
        BaseRenderer& renderer = *o.node->renderer;
        // The call is made for its effect on the cached transform, whose fields are hashed just
        // below; stale values would put the object in the wrong run.
        if (renderer.IsTransformDirty() || renderer.IsBoundsDirty())
            renderer.GetTransformInfo();
        const TransformInfo& info = o.node->transformInfo;
        UInt32 words[7];
        // These seven words are the state that lets neighbours share a set-up. Floats enter as raw
        // bits, so only identical values hash alike, which is stricter than the tolerances in the
        // passes.
        words[0] = info.transformType;
        std::memcpy(&words[1], &info.invScale, 4);
        std::memcpy(&words[2], &o.node->lodFade, 4);
        words[3] = UInt32(o.material->GetInstanceID());
        words[4] = UInt32(o.shader != nullptr ? o.shader->GetInstanceID() : 0);
        words[5] = UInt32(GetPrePassSubShader(o.shader));
        words[6] = o.staticBatchIndex;
        PrePassOrderRecord record = {int(i), ComputeMurmurHash2(words, sizeof(words), kStateHashSeed)};
        loop.order.push_back(record);
    }
    // Small index records are sorted in place of the objects, so the caller's list keeps its
    // order.
    std::sort(loop.order.begin(), loop.order.end(), [&](const PrePassOrderRecord& a, const PrePassOrderRecord& b) {
        return PrePassOrderLess(a, b, objects);
    });

    Vector4f fade, fadeCenter;
    ComputeShadowFadeParams(camera, 1.0f, fade, fadeCenter);
    SetGlobalVector("vireo_LightmapFade", fade.x, fade.y, fade.z, fade.w);
    SetGlobalVector("vireo_ShadowFadeCenterAndType", fadeCenter.x, fadeCenter.y, fadeCenter.z, fadeCenter.w);
    const ColorRGBAf ambient = AmbientForColorSpace();
    SetGlobalVector("vireo_Ambient", ambient.r, ambient.g, ambient.b, ambient.a);

    RenderTexture* target = static_cast<RenderTexture*>(camera.GetCurrentTargetTexture());
    if (target != nullptr && !target->IsCreated())
        target->Create();

    LayerStencilBits bits;
    {
        dynamic_array<UInt32> masks;
        // All lights count, not just the visible ones: the tags are written in the base pass,
        // before culling is waited for in the light pass.
        for (Light& light : GetLightManager().GetAllLights())
            masks.push_back(light.GetCullingMask());
        BuildLayerStencilBits(masks.data(), int(masks.size()), bits);
    }

    // Turned off while the base and light passes set the stencil themselves. Both ways out of this
    // part have to turn it on again.
    Glazework::g_PassStencilEnabled = false;
    MinMaxAABB receiverBounds;
    receiverBounds.Init();
    baseTexture = RenderPrePassBase(loop, target, bits, leftovers, receiverBounds);
    if (baseTexture == nullptr)
    {
        Glazework::g_PassStencilEnabled = true;
        // Without a base texture nothing was drawn, so the complete list goes to the caller to be
        // drawn as leftovers.
        leftovers = objects;
        return;
    }

    const GfxCaps& caps = GetGraphicsCaps();
    LightManager& lights = GetLightManager();
    Light* mainLight = lights.GetMainLight();
    const bool wantsDepth = (camera.GetDepthTextureMode() & Camera::kDepthTexDepthBit) != 0;
    // Leftovers are missing from the target's depth so far. It has to hold them before the lights
    // run if the main light's shadows are collected on screen or the camera wants a depth texture,
    // since the light pass binds that same depth.
    if (caps.hasNativeDepthTexture && !leftovers.empty() &&
        ((mainLight != nullptr && mainLight->GetType() == kLightDirectional && mainLight->GetShadowType() != 0) ||
         wantsDepth))
        if (Shader* depthShader = camera.GetDepthTextureShader())
        {
            RenderObjectList casting;
            if (wantsDepth)
                casting = leftovers;
            else
                for (const RenderObjectRecord& o : leftovers)
                {
                    // When the camera does not ask for depth, only leftovers that receive shadows
                    // and have the sub-shader tested here are drawn, to spare the rest.
                    Glazework::IntShader* s = o.shader != nullptr ? o.shader->GetShaderLabShader() : nullptr;
                    if (o.node->renderer->GetReceiveShadows() && s != nullptr && s->renderPathSubShader[2] != -1)
                        casting.push_back(o);
                }
            if (!casting.empty() && target != nullptr)
            {
                RenderSurfaceHandle color = baseTexture->GetColorSurfaceHandle();
                RenderTexture::SetActiveSurfaces(1, &color, target->GetDepthSurfaceHandle(), baseTexture,
                                                 target->GetWidth(), target->GetHeight(), -1, 0);
                RenderObjectsShaderReplacement(casting, depthShader, "RenderType");
            }
        }

    RenderTexture* lightBuffer = nullptr;
    PrePassLightsInput in;
    in.target = target;
    in.baseTexture = baseTexture;
    in.lightBuffer = &lightBuffer;
    in.fade = fade;
    in.bits = &bits;
    in.receiverBounds = &receiverBounds;
    in.shadowData = *context.shadowData;
    in.qualityShadows = GetLightingQuality().shadows;
    const LightmapSettings* lightmaps = GetLightmapSettings();
    in.lightmapsMode = lightmaps != nullptr ? lightmaps->GetLightmapsMode() : 0;
    in.disabledStencil = nullptr;
    RenderPrePassLights(loop, in, mainShadowTexture);

    Glazework::g_PassStencilEnabled = true;
    RenderPrePassFinal(loop, target, lightBuffer, camera.IsUsingHDR(), linear);
    if (lightBuffer != nullptr)
        context.renderLoop->AddTemporaryTexture(lightBuffer);

    if (camera.GetDepthTextureMode() & Camera::kDepthTexDepthNormalsBit)
        if (Vireo::Material* combine = GetCombineMaterial())
            if (RenderTexture* dn = TakeScreenTexture(kRTFormatARGB32))
            {
                RenderTexture::SetActive(dn);
                ClearColor(0.5f, 0.5f, 1.0f, 1.0f);
                ImageFilters::Blit(nullptr, dn, combine, 0, false);
                context.renderLoop->AddTemporaryTexture(dn);
                SetGlobalTextureProperty(dn, FastPropertyName("_CameraDepthNormalsTexture"));
                depthNormalsTexture = dn;
                // The blit left the new texture active, so the camera's target is bound again for
                // the drawing that follows.
                RenderTexture::SetActive(target);
            }

    device.SetViewMatrix(context.worldToCamera.GetPtr());
    device.SetNormalizationBackface(kNormalizationDisabled, false);
}

// Draws list into the depth and depth-normals textures, using the target's depth so the new
// objects are tested against the scene. It does nothing without a base texture, objects or a
// target. The first call leaves out plain depth, because RenderLoopPrePass already draws its
// leftovers there when the camera wants depth.
void RenderDepthTexturesAfterPrePass(Camera& camera, RenderTexture* baseTexture, RenderTexture* depthNormalsTexture,
                                     RenderObjectList& list, bool firstCall)
{
    if (baseTexture == nullptr || list.empty())
        return;
    RenderTexture* target = static_cast<RenderTexture*>(camera.GetCurrentTargetTexture());
    if (target == nullptr)
        return;
    const int flags = firstCall ? 2 : 18;
    if (!firstCall && GetGraphicsCaps().hasNativeDepthTexture && (camera.GetDepthTextureMode() & Camera::kDepthTexDepthBit))
        if (Shader* shader = camera.GetDepthTextureShader())
        {
            RenderSurfaceHandle color = baseTexture->GetColorSurfaceHandle();
            RenderTexture::SetActiveSurfaces(1, &color, target->GetDepthSurfaceHandle(), baseTexture, target->GetWidth(),
                                             target->GetHeight(), -1, 0);
            RenderObjectsShaderReplacement(list, shader, "RenderType");
            // Each replacement draw has switched the render target, so the camera's set-up is
            // applied again after each of the two blocks that ran.
            camera.SetupRender(flags);
        }
    if (depthNormalsTexture != nullptr && (camera.GetDepthTextureMode() & Camera::kDepthTexDepthNormalsBit))
        if (Shader* shader = camera.GetDepthNormalsTextureShader())
        {
            RenderSurfaceHandle color = depthNormalsTexture->GetColorSurfaceHandle();
            RenderTexture::SetActiveSurfaces(1, &color, target->GetDepthSurfaceHandle(), depthNormalsTexture,
                                             target->GetWidth(), target->GetHeight(), -1, 0);
            RenderObjectsShaderReplacement(list, shader, "RenderType");
            camera.SetupRender(flags);
        }
}
