/*
 * Picks a light's shadow casters, draws them into a temporary depth or cube map and returns that
 * map with the matrices receivers need. RenderLightShadowMap drives it: it sets up the cascades,
 * sizes the map to the memory budget, takes it from the pool, culls casters and hands over to the
 * point, spot or directional pass. Those passes set view and projection and share
 * RenderShadowCasterList, which sorts and batches the parts. Culling fills two parallel arrays,
 * caster records and their material parts, which must stay unchanged until the draws are done.
 * Cascade layout and split spheres travel back through CameraShadowData.
 */
#include "Runtime/Camera/ShadowMaps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/ShadowKeywords.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Frustum.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
    // Null means no terrain hook is set; CullShadowCasters tests for that before it calls.
    CullAllTerrainsShadowCasterFunction gCullTerrainsShadowCaster = nullptr;
    int gShadowCasterDraws = 0;

    // A zero vector comes back unchanged, which keeps the division from producing NaN axes.
    Vector3f NormalizeSafe(const Vector3f& v)
    {
        const float length = Magnitude(v);
        return length > 0.0f ? v / length : v;
    }

    // The matrix is stored by columns, so a[12] to a[14] hold the translation. The result is not
    // divided by w; that is left to the caller.
    Vector4f MultiplyVector4(const Matrix4x4f& m, const Vector4f& v)
    {
        const float* a = m.GetPtr();
        return Vector4f(a[0] * v.x + a[4] * v.y + a[8] * v.z + a[12] * v.w, a[1] * v.x + a[5] * v.y + a[9] * v.z + a[13] * v.w,
                        a[2] * v.x + a[6] * v.y + a[10] * v.z + a[14] * v.w, a[3] * v.x + a[7] * v.y + a[11] * v.z + a[15] * v.w);
    }

    // Rounds up and leaves exact powers alone: 960 gives 1024 and 1024 stays 1024. Zero and
    // negative values give 1, and the stop at 1 << 30 keeps the shift from overflowing.
    int NextPowerOfTwo(int v)
    {
        int p = 1;
        while (p < v && p < (1 << 30))
            p <<= 1;
        return p;
    }

    // A name that is not a built-in vector is silently ignored, so a misspelled name shows up as a
    // value that never changes.
    void SetBuiltinVector(const char* name, float x, float y, float z, float w)
    {
        FastPropertyName property(name);
        if (property.IsBuiltinVector())
            GetGfxDevice().GetBuiltinParamValues().SetVector(property.BuiltinIndex(), x, y, z, w);
    }

    // Copies all 16 floats straight into the device's built-in table; a name that is no built-in
    // matrix changes nothing.
    void SetBuiltinMatrix(const char* name, const Matrix4x4f& m)
    {
        FastPropertyName property(name);
        if (property.IsBuiltinMatrix())
            std::memcpy(GetGfxDevice().GetBuiltinParamValues().matrices[property.BuiltinIndex()], m.GetPtr(),
                        sizeof(float) * 16);
    }

    // Near goes into y and far into z. The name is looked up once and kept, since this runs for
    // each cube face and cascade.
    void SetProjectionParams(float zNear, float zFar)
    {
        static const FastPropertyName name("_ShadowProjectionParams");
        Glazework::GetGlobalProperties().SetVector(name, 0.0f, zNear, zFar, 0.0f);
    }

    // Maps clip coordinates to 0..1 in x, y and z.
    Matrix4x4f TextureScaleMatrix()
    {
        Matrix4x4f m;
        m.SetIdentity();
        // Halving and then adding a half takes -1 to 0, 0 to 0.5 and 1 to 1.
        m.Get(0, 0) = m.Get(1, 1) = m.Get(2, 2) = 0.5f;
        m.Get(0, 3) = m.Get(1, 3) = m.Get(2, 3) = 0.5f;
        return m;
    }

    // The product applies b first and a second, so chains below read from right to left.
    Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
    {
        Matrix4x4f out;
        MultiplyMatrices4x4(a, b, out);
        return out;
    }

    // The spot light's view: its world-to-local matrix without scale, looking down its +Z.
    Matrix4x4f SpotViewMatrix(const Light& light)
    {
        // The light looks along +Z but the projection looks along -Z, so z is negated after the
        // world-to-local step: a point 5 units ahead of the light ends at view z = -5.
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        return Multiply(flip, light.GetWorldToLocalMatrix());
    }

    // One material slot of a caster that has a shadow pass. The shader is stored beside the
    // material because a replacement shader can differ from the material's own.
    struct ShadowCasterPart
    {
        int subsetIndex;
        int subShaderIndex;
        Shader* shader;
        Vireo::Material* material;
    };

    // A caster owns the parts from firstPart up to but not including endPart. Bit i of cascadeMask
    // lets it be drawn in cascade i.
    struct ShadowCasterRecord
    {
        BaseRenderer* renderer;
        AABB bounds;
        int firstPart;
        int endPart;
        UInt32 cascadeMask;
    };

    // words[0] packs mesh, transform type and depth, words[1] is the material's shadow hash, and
    // words[2] and words[3] are the indices of the caster and the part. Only the first two take
    // part in the sort.
    struct ShadowCasterSortKey
    {
        UInt32 words[4];
    };

    // What the cull callbacks share through the void pointer. The pointers refer to the arrays and
    // bounds of CullShadowCasters's caller, so the context must not outlive that call.
    struct CasterCullContext
    {
        const CameraShadowData* data;
        dynamic_array<ShadowCasterRecord>* casters;
        dynamic_array<ShadowCasterPart>* parts;
        MinMaxAABB* casterBounds;
        bool excludeLightmapped;
        UInt32 mask;
        // The last material met and what it casts with: neighbouring renderers mostly share
        // their material, so most slots skip the look-ups.
        int lastMaterialID = 0;
        // Its subsetIndex is a placeholder: each slot that reuses the part writes its own.
        ShadowCasterPart lastPart = {};
        bool lastCasts = false;
        Plane spotPlanes[6];
        Matrix4x4f spotWorldToClip;
    };

    // The tests shared by the three light types: casting switched on, lightmap exclusion, layer
    // mask and the layer's cull distance. The light's own shape is tested by the callbacks.
    bool IsShadowCasterCandidate(const CasterCullContext& c, const RendererSceneNode& node, const AABB& bounds)
    {
        BaseRenderer& renderer = *node.renderer;
        if (!renderer.GetCastShadows())
            return false;
        if (c.excludeLightmapped && renderer.HasLightmapIndex())
            return false;
        // The scene node keeps the renderer's layer.
        const int layer = node.layer;
        if ((c.mask & (UInt32(1) << (layer & 31))) == 0)
            return false;
        // A distance of 0 means the layer has no limit of its own.
        const float distance = c.data->layerCullDistances[layer & 31];
        if (distance != 0.0f)
        {
            // The spherical limit compares squares and looks at the centre of the bounds, so a
            // large caster drops out when its centre passes the distance even if its edge is still
            // nearer.
            if (c.data->layerCullSpherical)
                return SqrMagnitude(bounds.GetCenter() - c.data->position) <= distance * distance;
            // Otherwise a copy of the far shadow plane is moved to the layer's distance, and the
            // whole box is tested against this one plane.
            Plane far = c.data->shadowPlanes[5];
            far.d = c.data->baseFarDistance + distance;
            return IntersectAABBPlanes(bounds, &far, 1);
        }
        return true;
    }

    // Whether the camera sees the caster matters only for growing the caster bounds, so the
    // camera's planes are tested only when the bounds would grow by it.
    bool GrowsCasterBounds(const MinMaxAABB& grown, const AABB& bounds)
    {
        const Vector3f minimum = bounds.GetMin(), maximum = bounds.GetMax();
        // True as soon as one side sticks out: with grown bounds of 0 to 10 on an axis, a caster
        // from 8 to 12 grows them and one from 2 to 9 does not.
        return !(minimum.x >= grown.m_Min.x && minimum.y >= grown.m_Min.y && minimum.z >= grown.m_Min.z &&
                 maximum.x <= grown.m_Max.x && maximum.y <= grown.m_Max.y && maximum.z <= grown.m_Max.z);
    }

    // With testCamera the caster bounds grow by a caster the camera sees.
    // A renderer component's materials and subsets are read from its lists directly; a
    // one-frame renderer's through its virtual face.
    struct CasterMaterials
    {
        // Held by reference, so this helper must not outlive the renderer it was made for.
        BaseRenderer& renderer;
        const Renderer* component;

        explicit CasterMaterials(BaseRenderer& r) : renderer(r), component(CastToRenderer(&r)) {}
        int Count() const { return component != nullptr ? int(component->GetMaterialArray().size()) : renderer.GetMaterialCount(); }
        PPtr<Vireo::Material> Material(int i) const
        {
            return component != nullptr ? component->GetMaterialArray()[size_t(i)] : renderer.GetMaterial(i);
        }
        int Subset(int i) const
        {
            if (component == nullptr)
                return renderer.GetSubsetIndex(i);
            const Renderer::SubsetIndexArray& subsets = component->GetSubsetIndices();
            // An empty subset list means that material slot i draws subset i.
            return subsets.empty() ? i : int(subsets[size_t(i)]);
        }
    };

    // Appends the renderer's casting parts and then one record that spans them. Since the record
    // stores a range, parts of two casters must never be interleaved.
    void AddShadowCaster(BaseRenderer& renderer, const AABB& bounds, CasterCullContext& c, bool testCamera)
    {
        const int first = int(c.parts->size());
        const Shader* replacement = c.data->replacementShader;
        const std::string& tag = c.data->replacementTag;
        const CasterMaterials materials(renderer);
        const int materialCount = materials.Count();
        for (int i = 0; i < materialCount; ++i)
        {
            const PPtr<Vireo::Material> reference = materials.Material(i);
            // The cached answer holds only without a replacement shader, because only that path
            // fills it. An ID of 0 is kept out, as 0 is also the cache's starting value.
            if (replacement == nullptr && reference.GetInstanceID() != 0 && reference.GetInstanceID() == c.lastMaterialID)
            {
                // A material known not to cast is skipped here as well, so its shader is not asked
                // again.
                if (c.lastCasts)
                {
                    ShadowCasterPart part = c.lastPart;
                    part.subsetIndex = materials.Subset(i);
                    c.parts->push_back(part);
                }
                continue;
            }
            Vireo::Material* material = reference;
            if (material == nullptr)
                continue;
            Shader* shader = material->GetShader();
            int subShader = -1;
            if (replacement == nullptr)
                subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : -1;
            else if (tag.empty())
            {
                // Without a tag the replacement's first subshader serves each material, whatever
                // shader that material has.
                shader = const_cast<Shader*>(replacement);
                subShader = 0;
            }
            else
            {
                // With a tag, the value in the material's own shader chooses the replacement's
                // subshader. A slot is left out when its shader lacks the tag or the replacement
                // has no subshader with that value.
                const int tagID = GetTagID(tag);
                const int value = shader != nullptr ? GetShaderTagValue(*shader, tagID, true) : -1;
                if (value == -1)
                    continue;
                shader = const_cast<Shader*>(replacement);
                subShader = shader->FindSubShaderByTag(tagID, value);
                if (subShader == -1)
                    continue;
            }
            const bool casts = shader != nullptr && subShader >= 0 && shader->HasShadowCasterPass(subShader);
            if (replacement == nullptr)
            {
                // Remembered before the casts test, so that a negative answer is cached too.
                c.lastMaterialID = reference.GetInstanceID();
                c.lastPart = ShadowCasterPart{0, subShader, shader, material};
                c.lastCasts = casts;
            }
            if (!casts)
                continue;
            c.parts->push_back(ShadowCasterPart{materials.Subset(i), subShader, shader, material});
        }
        // No slot casts, so no record is added; this also keeps empty part ranges out of the
        // caster list.
        if (int(c.parts->size()) == first)
            return;
        // The mask starts with bit 0 alone, which is what a spot map or a single cascade draws.
        // The point and directional passes overwrite it where they need to.
        c.casters->push_back(ShadowCasterRecord{&renderer, bounds, first, int(c.parts->size()), 1u});
        // The cheap growth test runs first, so the six camera planes are tested only for a caster
        // that could change the bounds.
        if (testCamera && GrowsCasterBounds(*c.casterBounds, bounds) &&
            IntersectAABBPlanes(bounds, c.data->cameraPlanes, 6))
        {
            c.casterBounds->Encapsulate(bounds.GetMin());
            c.casterBounds->Encapsulate(bounds.GetMax());
        }
    }

    // The casters are collected without being accepted: a caster is not seen by the camera, so
    // its visibility state stays as the camera's own cull left it.
    bool CullCasterForDirectionalLight(void* user, const RendererSceneNode& node, const AABB& bounds)
    {
        // Passes testCamera as true because the directional fit is the one that uses the caster
        // bounds.
        CasterCullContext& c = *static_cast<CasterCullContext*>(user);
        if (IsShadowCasterCandidate(c, node, bounds))
            AddShadowCaster(*node.renderer, bounds, c, true);
        return false;
    }

    bool CullCasterForSpotLight(void* user, const RendererSceneNode& node, const AABB& bounds)
    {
        CasterCullContext& c = *static_cast<CasterCullContext*>(user);
        // The world-space box is tested first; the tighter test below needs a matrix product and
        // is kept for the casters that pass.
        if (!IsShadowCasterCandidate(c, node, bounds) || !IntersectAABBPlanes(bounds, c.spotPlanes, 6))
            return false;
        const TransformInfo& info = node.renderer->GetTransformInfo();
        Plane local[6];
        // Planes taken from clip times object matrix lie in the object's own space, so the local
        // box can be tested directly. For a rotated object it fits closer than the world box.
        ExtractProjectionPlanes(Multiply(c.spotWorldToClip, info.worldMatrix), local);
        if (IntersectAABBPlanes(info.localAABB, local, 6))
            AddShadowCaster(*node.renderer, bounds, c, false);
        return false;
    }

    // base must stay the first member: CullCasters reads the same void pointer as a
    // CasterCullContext.
    struct PointCullContext
    {
        CasterCullContext base;
        Sphere sphere;
    };

    bool CullCasterForPointLight(void* user, const RendererSceneNode& node, const AABB& bounds)
    {
        PointCullContext& c = *static_cast<PointCullContext*>(user);
        // A point light passes no planes to the scene cull, so this sphere test is what limits its
        // casters to the light's range.
        if (IsShadowCasterCandidate(c.base, node, bounds) && IntersectAABBSphere(bounds, c.sphere))
            AddShadowCaster(*node.renderer, bounds, c.base, false);
        return false;
    }

    // Runs the scene cull with the callback, which gathers the casters as a side effect. The
    // context must be a CasterCullContext or begin with one. Without a renderer scene nothing is
    // collected.
    void CullCasters(const Plane* planes, int planeCount, SceneNodeCullCallback callback, void* context,
                     const Camera& camera)
    {
        RendererScene* scene = GetRendererScenePtr();
        if (scene == nullptr)
            return;
        SceneNodeCullParameters parameters;
        parameters.planes = planes;
        parameters.planeCount = planeCount;
        const CasterCullContext& c = *static_cast<CasterCullContext*>(context);
        parameters.cullingMask = c.mask;
        // The per-layer distances are applied in IsShadowCasterCandidate, so the scene's own layer
        // culling is turned off.
        parameters.layerCullMode = kLayerCullNone;
        // The candidate test's flags, read from the nodes' records: a renderer that cannot
        // cast is never touched.
        parameters.requiredFlags = kCullRecordCastShadows;
        parameters.refusedFlags = c.excludeLightmapped ? kCullRecordLightmapped : 0;
        parameters.callbackReadsMaterials = true;
        LODParameters lod;
        // Detail levels are chosen from the viewing camera and not from the light, so that a
        // caster's level follows what the camera would pick.
        lod.position = camera.GetPosition();
        lod.fieldOfView = camera.GetFieldOfView();
        lod.orthoSize = camera.GetOrthographicSize();
        lod.isOrthographic = camera.GetOrthographic();
        LODGroupManager* lodManager = GetLODGroupManagerPtr();
        parameters.lodMasks = lodManager != nullptr ? lodManager->CalculateLODMasks(lod) : nullptr;
        scene->CullNodes(parameters, callback, context);
    }

    // The casters that can throw a shadow into the camera's view of the shadow distance, each
    // with its parts; casterBounds grows by the directional casters the camera sees.
    void CullShadowCasters(const CameraShadowData& data, Light& light, bool excludeLightmapped,
                           dynamic_array<ShadowCasterRecord>& casters, dynamic_array<ShadowCasterPart>& parts,
                           MinMaxAABB& casterBounds)
    {
        const Camera& camera = *data.camera;
        const int type = light.GetType();
        // The lists are emptied before the early returns, so a caller can read an empty caster
        // list as "nothing to draw" in each case. casterBounds is not reset and must come in
        // empty.
        casters.resize_uninitialized(0);
        parts.resize_uninitialized(0);
        casters.reserve(64);
        parts.reserve(64);
        // The shadow range is empty when it ends at or before the near plane.
        if (!(camera.GetNear() < data.shadowDistance))
            return;
        // The hook runs ahead of the scene cull below, inside a span of deferred destroys that has
        // to be closed again.
        if (gCullTerrainsShadowCaster != nullptr)
        {
            BeginDeferredDestroys();
            gCullTerrainsShadowCaster(light);
            EndDeferredDestroys();
        }
        CasterCullContext context;
        context.data = &data;
        context.casters = &casters;
        context.parts = &parts;
        context.casterBounds = &casterBounds;
        context.excludeLightmapped = excludeLightmapped;
        // A layer must be in both masks: one seen by the camera but not lit by this light casts
        // nothing here.
        context.mask = camera.GetCullingMask() & light.GetCullingMask();
        if (context.mask == 0)
            return;
        if (type == kLightDirectional)
        {
            ShadowCasterPlanes planes;
            BuildShadowCasterPlanesForLight(data.shadowPlanes, data.cullClipToWorld, data.position, 1.0f,
                                            data.distanceRatio, light, planes);
            CullCasters(planes.planes, planes.count, &CullCasterForDirectionalLight, &context, camera);
        }
        else if (type == kLightSpot)
        {
            Matrix4x4f projection;
            // The culling frustum starts almost at the light, while the map in RenderSpotLightMap
            // has its near plane at 4 percent of the range.
            projection.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), 0.0001f, light.GetRange());
            context.spotWorldToClip = Multiply(projection, SpotViewMatrix(light));
            ExtractProjectionPlanes(context.spotWorldToClip, context.spotPlanes);
            CullCasters(context.spotPlanes, 6, &CullCasterForSpotLight, &context, camera);
        }
        else if (type == kLightPoint)
        {
            PointCullContext point;
            // The context is copied, but its pointers still lead to the caller's arrays, so parts
            // and casters land in the same lists.
            point.base = context;
            point.sphere = Sphere(light.GetWorldPosition(), light.GetRange());
            CullCasters(nullptr, 0, &CullCasterForPointLight, &point, camera);
        }
    }

    void DrawPart(const ShadowCasterRecord& caster, const ShadowCasterPart& part, const VertexChannelMap& channels)
    {
        const TransformInfo& info = caster.renderer->GetTransformInfo();
        SetupObjectMatrix(info.worldMatrix, int(info.transformType));
        caster.renderer->Render(part.subsetIndex, channels);
    }

    // Draws the casters whose mask holds the cascade's bit into the active target. The target,
    // viewport, view and projection must be set beforehand; view and world matrix are put back at
    // the end.
    void RenderShadowCasterList(int cascade, dynamic_array<ShadowCasterRecord>& casters,
                                dynamic_array<ShadowCasterPart>& parts, const CameraShadowData& data)
    {
        GfxDevice& device = GetGfxDevice();
        float view[16], world[16];
        std::memcpy(view, device.GetViewMatrix(), sizeof(view));
        std::memcpy(world, device.GetWorldMatrix(), sizeof(world));
        device.SetInverseScale(1.0f);

        // Sort keys live in a reused array: a fixed stack buffer would cap the caster count for no gain.
        static dynamic_array<ShadowCasterSortKey> keys;
        // Emptied on entry because the array is static and still holds the keys of the previous
        // map.
        keys.resize_uninitialized(0);
        const float* m = data.cullWorldToClip.GetPtr();
        const UInt32 bit = UInt32(1) << cascade;
        for (size_t i = 0; i < casters.size(); ++i)
        {
            ShadowCasterRecord& caster = casters[i];
            if ((caster.cascadeMask & bit) == 0)
                continue;
            const TransformInfo& info = caster.renderer->GetTransformInfo();
            const Vector3f c = caster.bounds.GetCenter();
            // Third and fourth row of the camera's culling matrix applied to the centre of the
            // bounds. The depth is therefore the camera's and not the light's; a w of 0 skips the
            // division.
            const float z = m[2] * c.x + m[6] * c.y + m[10] * c.z + m[14];
            const float w = m[3] * c.x + m[7] * c.y + m[11] * c.z + m[15];
            const UInt32 depth = ComputeShadowDepthKey(w != 0.0f ? z / w : z);
            for (int p = caster.firstPart; p < caster.endPart; ++p)
            {
                ShadowCasterSortKey key;
                // Depth fills bits 0 to 13, the transform type bits 14 and 15, the mesh ID the
                // bits above. Mesh 5, type 1 and depth 8191 give 327680 + 16384 + 8191 = 352255.
                key.words[0] = depth | ((info.transformType & 3u) << 14) | (UInt32(caster.renderer->GetMeshID()) << 16);
                key.words[1] = parts[size_t(p)].material->GetShadowCasterHash();
                key.words[2] = UInt32(i);
                key.words[3] = UInt32(p);
                keys.push_back(key);
            }
        }
        // The material hash leads, then mesh, transform type and depth. Parts that can share a
        // pass and a batch end up side by side, and within such a run they go from near to far.
        std::sort(keys.begin(), keys.end(), [](const ShadowCasterSortKey& a, const ShadowCasterSortKey& b) {
            return a.words[1] != b.words[1] ? a.words[1] < b.words[1] : a.words[0] < b.words[0];
        });
        // Counts parts and not device draw calls: a batch of ten parts adds ten.
        gShadowCasterDraws += int(keys.size());

        static BatchRenderer batcher;
        const VertexChannelMap* channels = nullptr;
        const ShadowCasterSortKey* previous = nullptr;
        for (const ShadowCasterSortKey& key : keys)
        {
            const ShadowCasterRecord& caster = casters[key.words[2]];
            const ShadowCasterPart& part = parts[key.words[3]];
            BaseRenderer& renderer = *caster.renderer;
            const TransformInfo& info = renderer.GetTransformInfo();
            // Parts still waiting in the batcher belong to the state set before, so they must be
            // drawn before custom properties change it.
            if (renderer.GetCustomProperties() != nullptr)
                batcher.Flush();
            // Such a part gets its own pass and a direct draw. Clearing previous makes the next
            // part set its pass again, as the state no longer matches.
            if (renderer.ApplyCustomProperties(*part.material, part.shader, part.subShaderIndex))
            {
                if (const VertexChannelMap* c = part.material->SetShadowCasterPass(part.shader, part.subShaderIndex))
                    DrawPart(caster, part, *c);
                previous = nullptr;
                continue;
            }
            // The mask drops the 14 depth bits, so a difference in depth alone does not break a
            // batch. The material pointers are compared too, because two materials can have the
            // same hash.
            if (previous == nullptr || (previous->words[0] & ~0x3FFFu) != (key.words[0] & ~0x3FFFu) ||
                previous->words[1] != key.words[1] || parts[previous->words[3]].material != part.material)
            {
                // Flushed before the new pass is set, or the waiting parts would be drawn with the
                // wrong material.
                batcher.Flush();
                channels = part.material->SetShadowCasterPass(part.shader, part.subShaderIndex);
            }
            // Points into keys, which must not grow inside this loop. It is set even when the pass
            // gave no channels, so following parts of the same state are skipped without another
            // attempt.
            previous = &key;
            if (channels == nullptr)
                continue;
            if (BatchRenderable* batchable = renderer.GetBatchRenderable())
                batcher.Add(batchable, part.subsetIndex, channels, info.worldMatrix.GetPtr(), int(info.transformType));
            else
            {
                // A direct draw changes the object matrix, so the pending batch goes out first.
                batcher.Flush();
                DrawPart(caster, part, *channels);
            }
        }
        // The last run has no successor to flush it, and it has to be drawn before the matrices
        // are restored.
        batcher.Flush();
        device.SetViewMatrix(view);
        device.SetWorldMatrix(world);
    }

    void ClearTarget()
    {
        // White and depth 1 stand for the far end, so a texel that no caster covers holds the
        // farthest value.
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        GetGfxDevice().Clear(kGfxClearAll, white, 1.0f, 0);
    }

    // Projection and view are both on the device before the clip planes are refreshed.
    void SetViewAndProjection(const Matrix4x4f& view, const Matrix4x4f& projection)
    {
        GfxDevice& device = GetGfxDevice();
        device.SetProjectionMatrix(projection.GetPtr());
        device.SetViewMatrix(view.GetPtr());
        SetCameraWorldClipPlanes();
    }

    // Draws the casters six times, once into each cube face. It gives no shadow matrix back; the
    // light's position and inverse range are published instead.
    void RenderPointLightMap(RenderTexture& map, const Light& light, dynamic_array<ShadowCasterRecord>& casters,
                             dynamic_array<ShadowCasterPart>& parts, const CameraShadowData& data)
    {
        // The rows are the view's x, y and z axes in world space, for faces looking along +X, -X,
        // +Y, -Y, +Z and -Z. In the first, view z is -x, so a point 2 units along +X ends at z =
        // -2, in front of the view.
        static const float kFaces[6][3][3] = {
            {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
            {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
            {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
        const Vector3f position = light.GetWorldPosition();
        const float range = light.GetRange();
        // The w value scales a distance from the light to 0..1 within its range: at range 10, a
        // point 5 units away gives 0.5.
        SetBuiltinVector("_LightPositionRange", position.x, position.y, position.z, 1.0f / range);
        // Range 10 gives 0.01 and 10.1; range 0.5 gives 0.005 and 0.505. The near plane shrinks
        // with small lights, and the far plane lies a little past the range so that casters at its
        // edge are not clipped.
        const float zNear = std::min(0.01f, 0.01f * range);
        const float zFar = 1.01f * range;
        Matrix4x4f projection;
        projection.SetPerspective(90.0f, 1.0f, zNear, zFar);
        for (int f = 0; f < 6; ++f)
        {
            RenderTexture::SetActive(&map, f);
            ClearTarget();
            Matrix4x4f rotation;
            rotation.SetIdentity();
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column)
                    rotation.Get(row, column) = kFaces[f][row][column];
            Matrix4x4f translation;
            translation.SetTranslate(-position);
            // The world is first moved so that the light is at the origin and then turned to the
            // face.
            const Matrix4x4f view = Multiply(rotation, translation);
            SetViewAndProjection(view, projection);
            SetProjectionParams(zNear, zFar);
            Plane planes[6];
            ExtractProjectionPlanes(Multiply(projection, view), planes);
            // Mask 15 selects planes 0 to 3, the sides; near and far need no test after the sphere
            // cull. The cascade mask serves as an on/off flag for this face and is rewritten for
            // the next one.
            for (ShadowCasterRecord& caster : casters)
                caster.cascadeMask = IntersectAABBPlanesMasked(caster.bounds, planes, 15) ? 1u : 0u;
            RenderShadowCasterList(0, casters, parts, data);
        }
    }

    void RenderSpotLightMap(RenderTexture& map, const Light& light, dynamic_array<ShadowCasterRecord>& casters,
                            dynamic_array<ShadowCasterPart>& parts, const CameraShadowData& data,
                            Matrix4x4f matrices[4])
    {
        RenderTexture::SetActive(&map);
        ClearTarget();
        const Matrix4x4f view = SpotViewMatrix(light);
        // At range 10 the map covers depths 0.4 to 10. A near plane close to 0 would use up most
        // of the depth precision right at the light.
        const float zNear = 0.04f * light.GetRange();
        const float zFar = light.GetRange();
        Matrix4x4f projection;
        projection.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), zNear, zFar);
        SetViewAndProjection(view, projection);
        SetBuiltinVector("vireo_LightShadowBias", light.GetShadowSettings().m_Bias, 0.0f, 0.0f, 0.0f);
        // Takes a world position through view and clip space to 0..1 texture space, after the
        // division by w.
        matrices[0] = Multiply(TextureScaleMatrix(), Multiply(projection, view));
        SetProjectionParams(zNear, zFar);
        RenderShadowCasterList(0, casters, parts, data);
    }

    // The fit of one cascade. While valid is false the other fields are not used: the cascade is
    // not drawn and its matrix becomes the identity.
    struct ShadowCascadeInfo
    {
        bool valid = false;
        Matrix4x4f view;
        Matrix4x4f projection;
        Matrix4x4f worldToShadow;
        float splitNear = 0.0f;
        float splitFar = 0.0f;
        float lightNear = 0.0f;
        float lightFar = 0.0f;
        Vector3f sphereCenter;
        float sphereRadius = -1e9f;
    };

    // Fits an orthographic view to each cascade, marks which casters reach it and then draws the
    // cascades as tiles of one map. The steps run as separate loops because a caster's mask must
    // be complete before the first tile is drawn.
    void RenderDirectionalLightMap(RenderTexture& map, const Light& light, const MinMaxAABB& receivers,
                                   const MinMaxAABB& casterBounds, dynamic_array<ShadowCasterRecord>& casters,
                                   dynamic_array<ShadowCasterPart>& parts, CameraShadowData& data,
                                   Matrix4x4f matrices[4])
    {
        GfxDevice& device = GetGfxDevice();
        const Camera& camera = *data.camera;
        RenderTexture::SetActive(&map);
        ClearTarget();
        const int count = data.cascadeCount;
        // One cascade fills the map, two sit side by side and four form a 2 by 2 grid.
        const int columns = count == 2 || count == 4 ? 2 : 1;
        const int rows = count == 4 ? 2 : 1;
        const int tileWidth = map.GetWidth() / columns;
        const int tileHeight = map.GetHeight() / rows;

        const Matrix4x4f& lightMatrix = light.GetLocalToWorldMatrixNoScale();
        const Vector3f ax = NormalizeSafe(lightMatrix.GetAxisX());
        const Vector3f ay = NormalizeSafe(lightMatrix.GetAxisY());
        const Vector3f az = NormalizeSafe(lightMatrix.GetAxisZ());

        // The stable fit encloses each slice in a sphere, whose size does not change as the camera
        // turns. The other fit wraps the receivers tightly, so its size varies with the view.
        const bool stable = GetLightingQuality().shadowProjection == 1;
        const float zNear = camera.GetNear();
        const float zFar = camera.GetFar();
        Matrix4x4f implicitProjection, cameraSpaceClipToView;
        float t = 1.0f;
        if (stable)
        {
            camera.GetImplicitProjectionMatrix(zNear, zFar, implicitProjection);
            Matrix4x4f::InvertFull(implicitProjection, cameraSpaceClipToView);
            const Vector4f corner = MultiplyVector4(cameraSpaceClipToView, Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
            const Vector3f farCorner = corner.w != 0.0f ? Vector3f(corner.x, corner.y, corner.z) / corner.w
                                                        : Vector3f(corner.x, corner.y, corner.z);
            // How much longer the ray to a frustum corner is than its depth: 1.25 means that a
            // corner 10 deep is 12.5 away.
            const float k = Magnitude(farCorner) / zFar;
            const float d = GetShadowSphereOffset(camera.GetFieldOfView());
            const float k2 = k * k;
            // In units of the shadow distance, the depth where the corner ray meets a sphere
            // centred at depth d with radius 1 - d. Slices cut there stay inside the round shadow
            // range. With d = 0 and k = 1.25 it gives 1 / 1.25 = 0.8.
            t = (d + std::sqrt(k2 * (1.0f - d) * (1.0f - d) - k2 * d * d + d * d)) / k2;
        }
        // The shadow distance as a fraction of near to far. With near 1, far 101, distance 51 and
        // t = 1 it is 0.5, and a two-cascade split at one third falls at 1 + 0.5 / 3 * 100, about
        // 17.7.
        const float range = (data.shadowDistance * t - zNear) / (zFar - zNear);
        const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();

        // Depth has to cover receivers as well as casters, or a receiver behind the last caster
        // would lie beyond the map's far plane.
        const MinMaxAABB both = CombineMinMaxAABBs(casterBounds, receivers);
        const Vector3f casterCenter = casterBounds.GetCenter();
        const float casterHalf = Magnitude(casterBounds.GetExtent());
        Vector3f unionCorners[8];
        both.GetVertices(unionCorners);

        ShadowCascadeInfo cascades[4];
        dynamic_array<Vector3f> hull;
        for (int i = 0; i < count; ++i)
        {
            ShadowCascadeInfo& info = cascades[i];
            if (range <= 0.00001f)
                continue;
            Vector3f corners[8], slice[8];
            // The stable fit works in camera space and moves the sphere to the world later; the
            // tight fit takes world-space corners from the start.
            GetFrustumPoints(stable ? cameraSpaceClipToView : data.cullClipToWorld, corners);
            const float f0 = data.splitFractions[i] * range, f1 = data.splitFractions[i + 1] * range;
            GetFrustumSlice(corners, f0, f1, slice);
            info.splitNear = zNear + f0 * (zFar - zNear);
            info.splitFar = zNear + f1 * (zFar - zNear);
            if (!stable)
            {
                hull.resize_uninitialized(0);
                CalculateFocusedHull(slice, az, receivers, hull);
                // No receiver lies in this slice. The matrices get harmless values, and valid
                // stays false so the later loops pass over the cascade.
                if (hull.empty())
                {
                    info.projection.SetOrtho(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 10.0f);
                    info.view.SetIdentity();
                    continue;
                }
            }
            // A reference point on the light's side of the casters. The extents below are measured
            // from it and added back to it, so its exact place does not change the result.
            const Vector3f p0 = casterCenter - az * (1.2f * casterHalf);
            float minZ = 1e30f, maxZ = -1e30f;
            for (const Vector3f& c : unionCorners)
            {
                const float v = Dot(az, c - p0);
                minZ = std::min(minZ, v);
                maxZ = std::max(maxZ, v);
            }
            const float halfZ = (maxZ - minZ) * 0.5f, midZ = (maxZ + minZ) * 0.5f;
            float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
            if (!stable)
            {
                for (const Vector3f& p : hull)
                {
                    const float x = Dot(ax, p - p0), y = Dot(ay, p - p0);
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
            }
            else
            {
                Vector3f s;
                float q;
                CalculateBoundingSphereOfFrustum(slice, s, q);
                // The sphere reaches past its slice, so the cascade's far end moves out with it,
                // but not beyond the shadow distance. This must be read before s is turned into
                // world space.
                info.splitFar = std::min(std::fabs(s.z) + q, data.shadowDistance);
                s = cameraToWorld.MultiplyPoint3(s);
                info.sphereCenter = s;
                info.sphereRadius = q;
                // The side length is 2q on both axes, whatever the directions of the camera and
                // the light.
                const float cx = Dot(ax, s - p0), cy = Dot(ay, s - p0);
                minX = cx - q;
                maxX = cx + q;
                minY = cy - q;
                maxY = cy + q;
            }
            Vector3f center = p0 + ax * ((minX + maxX) * 0.5f) + ay * ((minY + maxY) * 0.5f) + az * midZ;
            const float sizeX = maxX - minX, sizeY = maxY - minY;
            // An empty extent would make the texel step 0 and the remainder below NaN.
            if (sizeX > 0.0f && sizeY > 0.0f)
            {
                // Moves the centre back to a whole multiple of the texel size, so shadow edges do
                // not crawl as the camera moves. A 20-unit tile of 1024 texels has steps of about
                // 0.0195. Doubles keep the remainder exact enough far from the origin.
                const double stepX = double(sizeX) / double(tileWidth), stepY = double(sizeY) / double(tileHeight);
                center = center - ax * float(std::fmod(double(Dot(ax, center)), stepX)) -
                         ay * float(std::fmod(double(Dot(ay, center)), stepY));
            }
            // With halfZ = 10 the view stands 11 units before the centre with near 1 and far 22.
            // The contents span 1 to 21, which leaves one unit spare at the far end.
            const Vector3f position = center - az * (1.1f * halfZ);
            info.lightNear = 0.1f * halfZ;
            info.lightFar = 2.2f * halfZ;
            info.projection.SetOrtho(-sizeX * 0.5f, sizeX * 0.5f, -sizeY * 0.5f, sizeY * 0.5f, info.lightNear,
                                     info.lightFar);
            Matrix4x4f viewInverse;
            viewInverse.SetIdentity();
            // The view looks along its -Z, so the light's direction goes in negated as the third
            // column. Inverting this placement gives the world-to-view matrix.
            const Vector3f columnsOf[4] = {ax, ay, -az, position};
            for (int c = 0; c < 4; ++c)
            {
                viewInverse.Get(0, c) = columnsOf[c].x;
                viewInverse.Get(1, c) = columnsOf[c].y;
                viewInverse.Get(2, c) = columnsOf[c].z;
            }
            Matrix4x4f::InvertFull(viewInverse, info.view);
            info.worldToShadow = Multiply(TextureScaleMatrix(), Multiply(info.projection, info.view));
            info.valid = true;
            // Without the stable fit the radius is so large that practically any point counts as
            // inside; that fit does not select cascades by sphere.
            data.splitSpheres[i].center = stable ? info.sphereCenter : Vector3f(0.0f, 0.0f, 0.0f);
            data.splitSpheres[i].radiusSqr = stable ? info.sphereRadius * info.sphereRadius : 1e18f;
        }

        // A single tight cascade needs no further culling: the casters keep the mask 1 they were
        // added with.
        if (stable || count > 1)
        {
            ShadowCasterPlanes cascadePlanes[4];
            for (int i = 0; i < count && count > 1; ++i)
            {
                if (!cascades[i].valid)
                    continue;
                Plane planes[6];
                std::memcpy(planes, data.shadowPlanes, sizeof(planes));
                // Plane 4 moves forward to the split's near end and plane 5 back to its far end.
                // The sides are shared by all cascades and stay as they are.
                planes[4].d -= cascades[i].splitNear - zNear;
                planes[5].d += cascades[i].splitFar - data.shadowDistance;
                // Flags the planes a cascade shares with the whole shadow range. Of four cascades,
                // the first flags the sides and near, the middle two the sides alone, and the last
                // the sides and far.
                const bool excluded[6] = {true, true, true, true, i == 0, i == count - 1};
                BuildShadowCasterPlanes(planes, data.cullClipToWorld, data.position, cascades[i].splitNear / zNear,
                                        cascades[i].splitFar / zFar, kLightDirectional, az, cascadePlanes[i],
                                        excluded);
            }
            for (ShadowCasterRecord& caster : casters)
            {
                // Starts with a bit for each cascade, 15 for four of them, and the tests below
                // take bits away.
                caster.cascadeMask = (UInt32(1) << count) - 1u;
                const Vector3f c = caster.bounds.GetCenter();
                const float extent = Magnitude(caster.bounds.GetExtent());
                for (int i = 0; i < count; ++i)
                {
                    if (!cascades[i].valid)
                        continue;
                    const UInt32 bit = UInt32(1) << i;
                    if (stable)
                    {
                        const Vector3f s = cascades[i].sphereCenter;
                        // Distance in the plane across the light's direction; depth along the
                        // light is ignored, since a caster far up the light can still shade the
                        // sphere. With radius 10 and extent 2, a caster is dropped beyond 12.
                        const float dx = Dot(ax, c) - Dot(ax, s), dy = Dot(ay, c) - Dot(ay, s);
                        if (std::sqrt(dx * dx + dy * dy) > cascades[i].sphereRadius + extent)
                            caster.cascadeMask &= ~bit;
                    }
                    if (count > 1 && (caster.cascadeMask & bit) &&
                        !IntersectAABBPlanes(caster.bounds, cascadePlanes[i].planes, cascadePlanes[i].count))
                        caster.cascadeMask &= ~bit;
                }
            }
        }

        for (int i = 0; i < count; ++i)
        {
            const ShadowCascadeInfo& info = cascades[i];
            if (!info.valid)
            {
                // Keeps the matrix defined for receivers although its tile holds nothing but clear
                // values.
                matrices[i].SetIdentity();
                continue;
            }
            SetViewAndProjection(info.view, info.projection);
            // The projection's depth scale turns the bias from world units into clip depth, so one
            // setting acts alike in cascades of different depth.
            const float m22 = device.GetDeviceProjectionMatrix()[10];
            SetBuiltinVector("vireo_LightShadowBias", -m22 * light.GetShadowSettings().m_Bias, 1.0f, 0.0f, 0.0f);
            SetProjectionParams(info.lightNear, info.lightFar);
            const int column = i % columns, row = i / columns;
            Matrix4x4f atlas;
            atlas.SetIdentity();
            // Shrinks 0..1 to one tile and moves it into place. Cascade 3 of 4 is column 1, row 1,
            // so it is scaled by 0.5 and shifted by 0.5 on both axes.
            atlas.Get(0, 0) = 1.0f / float(columns);
            atlas.Get(1, 1) = 1.0f / float(rows);
            atlas.Get(0, 3) = float(column) / float(columns);
            atlas.Get(1, 3) = float(row) / float(rows);
            matrices[i] = Multiply(atlas, info.worldToShadow);
            int x = column * tileWidth, y = row * tileHeight, w = tileWidth, h = tileHeight;
            // A single map keeps a border of one texel at the clear values: a 2048 map is drawn
            // from (1, 1) in 2046 by 2046.
            if (count == 1)
            {
                x += 1;
                y += 1;
                w -= 2;
                h -= 2;
            }
            device.SetViewport(x, y, w, h);
            RenderShadowCasterList(i, casters, parts, data);
        }
    }
}  // namespace

// Splits the range at fixed fractions that make each cascade about twice as long as the one
// before. Near 1, far 16 and count 4 give 1, 2, 4, 8, 16. The count must be 1, 2 or 4, as
// ClampShadowCascadeCount returns it, and both arrays need count + 1 entries.
void ComputeCascadeSplitDistances(float nearClip, float farClip, int count, float* distances, float* fractions)
{
    distances[0] = nearClip;
    fractions[0] = 0.0f;
    if (count == 4)
    {
        const float inner[3] = {1.0f / 15.0f, 3.0f / 15.0f, 7.0f / 15.0f};
        for (int i = 0; i < 3; ++i)
            fractions[i + 1] = inner[i];
    }
    else if (count == 2)
        fractions[1] = 1.0f / 3.0f;
    for (int i = 1; i < count; ++i)
        distances[i] = nearClip + (farClip - nearClip) * fractions[i];
    if (count >= 1)
    {
        distances[count] = farClip;
        fractions[count] = 1.0f;
    }
}

// Fills the entries past the last cascade with values beyond the shadow distance, so all five are
// defined. With one cascade ending at 50 they become 55, 60.5 and 66.55. Call it after
// ComputeCascadeSplitDistances, whose last entry it builds on.
void ExtendCascadeSplits(int count, float distances[5], float fractions[5])
{
    for (int i = std::max(count, 0) + 1; i <= 4; ++i)
    {
        distances[i] = distances[i - 1] * 1.1f;
        fractions[i] = fractions[i - 1] * 1.1f;
    }
}

// Rounds down to a layout the map can hold: 3 becomes 2, 5 becomes 4, and 0 or less becomes 1.
int ClampShadowCascadeCount(int count)
{
    if (count <= 1)
        return 1;
    if (count < 4)
        return 2;
    return 4;
}

// Chooses size and format from how much of the screen the light covers. False means that the
// device cannot make the map; the size is not yet checked against the memory budget.
bool ComputeShadowMapFormat(int lightType, float viewportWidth, float viewportHeight, float lightRectWidth,
                            float lightRectHeight, int cascadeCount, int resolutionShift, ShadowMapFormat& out)
{
    const GfxCaps& caps = GetGraphicsCaps();
    const bool bigMemory = caps.videoMemoryMB >= 480.0f;
    const int shadowFormat = caps.hasNativeShadowMap ? int(kRTFormatShadowMap) : int(kRTFormatDepth);
    out.cube = false;
    int s = 0, lower = 0, upper = 0;
    switch (lightType)
    {
    case kLightSpot:
        // A light covering a quarter of a 1920 by 1080 view each way gives 2 * 480 = 960, rounded
        // up to 1024.
        s = NextPowerOfTwo(int(2.0f * std::max(lightRectWidth * viewportWidth, lightRectHeight * viewportHeight)));
        upper = std::min(bigMemory ? 2048 : 1024, caps.maxRenderTextureSize);
        lower = 16;
        out.colorFormat = caps.hasNativeShadowMap && !caps.avoidsNativeShadowMapsForSpot ? int(kRTFormatShadowMap)
                                                                                         : int(kRTFormatDepth);
        break;
    case kLightDirectional:
        // A view 1920 wide gives 7296, rounded up to 8192. The cap applies after the shift, so a
        // shift of 0 ends at 4096 with the larger limit, while a shift of 2 gives 2048.
        s = NextPowerOfTwo(int(3.8f * float(int(std::max(viewportWidth, viewportHeight)))));
        upper = std::min(bigMemory ? 4096 : 2048, caps.maxRenderTextureSize);
        lower = 32;
        out.colorFormat = shadowFormat;
        break;
    case kLightPoint:
        if (!caps.hasRenderToCubemap)
            return false;
        s = NextPowerOfTwo(int(std::max(lightRectWidth * viewportWidth, lightRectHeight * viewportHeight)));
        upper = std::min(bigMemory ? 1024 : 512, caps.maxCubeMapSize);
        lower = 16;
        // Cube maps take a colour format even where native shadow maps exist.
        out.colorFormat = kRTFormatARGB32;
        out.cube = true;
        break;
    default:
        // Other light types get a small fixed map that ignores the resolution shift and the caps.
        out.width = out.height = 128;
        out.colorFormat = shadowFormat;
        return true;
    }
    // Each step of the shift halves the size; a negative shift counts as 0.
    s >>= std::max(resolutionShift, 0);
    const int size = s < lower ? lower : std::min(s, upper);
    out.width = size;
    // Two cascades lie side by side, so half the height keeps the tiles square: 2048 by 1024 holds
    // two of 1024 by 1024.
    out.height = cascadeCount == 2 ? size / 2 : size;
    return true;
}

// Thirty percent of the memory left after the used bytes: 512 MB with nothing used gives 157286
// KB. It turns negative when more is used than the card has, and then no map fits.
int ComputeShadowMapBudgetKB(float videoMemoryMB, int64_t usedBytes)
{
    return int(0.3 * (double(videoMemoryMB) * 1024.0 - double(usedBytes) / 1024.0));
}

// Halves both sides until the estimate is below the budget. The format is changed in place even
// when the result is false.
bool FitShadowMapToBudget(ShadowMapFormat& f, int budgetKB)
{
    for (;;)
    {
        const int64_t kb = EstimateRenderTextureMemory(f.width, f.height, 1, f.colorFormat, 1,
                                                       f.cube ? kTexDimCUBE : kTexDim2D, false) / 1024;
        if (kb < budgetKB)
            break;
        // Read before the halving, so a side below 10 is halved once more and the loop then ends.
        // With no budget, 16 goes to 8 and 4, and the result is false.
        const bool last = f.width < 10 || f.height < 10;
        f.width /= 2;
        f.height /= 2;
        if (last)
            break;
    }
    return f.width >= 5 && f.height >= 5;
}

uint32_t ComputeShadowDepthKey(float clipZ)
{
    // A NaN fails every comparison: it takes the near end.
    if (clipZ > 1.0f)
        return 16383u;
    if (!(clipZ > 0.0f))
        return 0u;
    return uint32_t(clipZ * 16383.0f) & 0x3FFFu;
}

// Packs the distance fade into a scale in z and an offset in w. The return value says whether the
// range sphere is used, and centerAndType.w carries the same answer.
bool ComputeShadowFadeParams(const Camera& camera, float strength, Vector4f& data, Vector4f& centerAndType)
{
    const float distance = GetCameraShadowDistance(camera.GetFar());
    float radius = distance;
    Vector3f center = camera.GetPosition();
    const bool used = CalculateShadowRangeSphere(center, camera.GetCameraToWorldMatrix().GetAxisZ() * -1.0f,
                                                 camera.GetFieldOfView(), camera.GetFar(), center, radius);
    data.x = 1.0f - strength;
    if (radius > 0.0f)
    {
        // The fade covers the last fifth of the range. With distance and radius 50, z is 0.1 and w
        // is -4, so dist * z + w is 0 at 40 and 1 at 50.
        data.y = camera.GetFar() / distance;
        data.z = 1.0f / (0.2f * distance);
        data.w = -(radius - 0.2f * distance) / (0.2f * distance);
    }
    else
    {
        // Without a radius the scale is 0 and the offset 1, so the fade evaluates to 1 at any
        // distance.
        data.y = std::numeric_limits<float>::infinity();
        data.z = 0.0f;
        data.w = 1.0f;
    }
    centerAndType = Vector4f(center.x, center.y, center.z, used ? 1.0f : 0.0f);
    return used;
}

// Sends the cascade data to the built-in shader values. matrices[0] is not published here. The
// arrays must be filled to the end, which ExtendCascadeSplits and the resets in
// RenderLightShadowMap see to.
void PublishCascadeParams(const Matrix4x4f matrices[4], const float splitDistances[5],
                          const CameraShadowData::SplitSphere spheres[4])
{
    SetBuiltinMatrix("_World2Shadow1", matrices[1]);
    SetBuiltinMatrix("_World2Shadow2", matrices[2]);
    SetBuiltinMatrix("_World2Shadow3", matrices[3]);
    // Near and far are the same five distances shifted by one, so each cascade begins where the
    // one before it ends.
    SetBuiltinVector("_LightSplitsNear", splitDistances[0], splitDistances[1], splitDistances[2], splitDistances[3]);
    SetBuiltinVector("_LightSplitsFar", splitDistances[1], splitDistances[2], splitDistances[3], splitDistances[4]);
    static const char* const kSpheres[4] = {"vireo_ShadowSplitSpheres0", "vireo_ShadowSplitSpheres1",
                                            "vireo_ShadowSplitSpheres2", "vireo_ShadowSplitSpheres3"};
    for (int i = 0; i < 4; ++i)
        SetBuiltinVector(kSpheres[i], spheres[i].center.x, spheres[i].center.y, spheres[i].center.z,
                         spheres[i].radiusSqr);
    SetBuiltinVector("vireo_ShadowSplitSqRadii", spheres[0].radiusSqr, spheres[1].radiusSqr, spheres[2].radiusSqr,
                     spheres[3].radiusSqr);
}

// Returns a map still held from the pool, or null when there is nothing to shade, no fitting
// format or no caster. The active target, viewport and projection are left as the last pass set
// them. A point light leaves matrices[0] untouched. Once past the first check, the cascade fields
// in data are rewritten even if the result is null.
RenderTexture* RenderLightShadowMap(CameraShadowData& data, const MinMaxAABB& receiverBounds, bool excludeLightmapped,
                                    Light& light, Matrix4x4f matrices[4])
{
    if (receiverBounds.IsEmpty() || data.camera == nullptr)
        return nullptr;
    const Camera& camera = *data.camera;
    GfxDevice& device = GetGfxDevice();
    const GfxCaps& caps = GetGraphicsCaps();
    const int type = light.GetType();
    // Resolution 3 keeps the full size and 0 shifts by 3, to an eighth of it.
    data.resolutionShift = 3 - light.GetShadowResolution();

    int count = 1;
    // Other lights and orthographic cameras stay at one cascade.
    if (type == kLightDirectional && !camera.GetOrthographic())
    {
        const int renderer = int(device.GetRenderer());
        count = renderer == kGfxRendererOpenGLES20 || renderer == 11
                    ? 1
                    : ClampShadowCascadeCount(GetLightingQuality().shadowCascades);
    }
    data.cascadeCount = count;
    ComputeCascadeSplitDistances(camera.GetNear(), data.shadowDistance, count, data.splitDistances, data.splitFractions);
    ExtendCascadeSplits(count, data.splitDistances, data.splitFractions);
    for (CameraShadowData::SplitSphere& sphere : data.splitSpheres)
    {
        sphere.center = Vector3f(0.0f, 0.0f, 0.0f);
        // No squared distance is below minus infinity, so a sphere that is not filled in later
        // contains no point.
        sphere.radiusSqr = -std::numeric_limits<float>::infinity();
    }
    // The matrices of unused cascades are zeroed, so no values from another light remain in them.
    for (int i = count; i < 4; ++i)
        std::memset(matrices[i].GetPtr(), 0, sizeof(float) * 16);

    const Rectf rect = light.GetScreenRect();
    ShadowMapFormat format;
    if (!ComputeShadowMapFormat(type, data.viewportWidth, data.viewportHeight, rect.width, rect.height, count,
                                data.resolutionShift, format))
        return nullptr;
    // The device keeps no count of its texture bytes: the render textures' bytes are what the
    // budget knows of.
    if (!FitShadowMapToBudget(format, ComputeShadowMapBudgetKB(caps.videoMemoryMB, RenderTexture::GetRenderTextureBytes())))
        return nullptr;

    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    RenderTexture* map = pool->GetTempBuffer(format.width, format.height, 1, format.colorFormat,
                                             format.cube ? TempRenderTexturePool::kTempBufferCubemap : 0, 1, 1);
    if (map == nullptr)
        return nullptr;
    // Smooth filtering suits maps that are compared by the hardware, soft shadows and the
    // screen-space collection; otherwise depths must not be blended between texels.
    const bool filtered = format.colorFormat == kRTFormatShadowMap || light.GetShadowType() >= 2 ||
                          caps.hasScreenSpaceShadowCollection;
    map->SetFilterMode(filtered ? kTexFilterBilinear : kTexFilterNearest);
    map->ApplySettings();
    // From here on each failure has to give the buffer back to the pool.
    if (!map->IsCreated() && !map->Create())
    {
        pool->ReleaseTempBuffer(map);
        return nullptr;
    }

    // Static to keep their storage between lights. The passes work on these very arrays, so this
    // function must not be entered again while it runs.
    static dynamic_array<ShadowCasterRecord> casters;
    static dynamic_array<ShadowCasterPart> parts;
    MinMaxAABB casterBounds;
    CullShadowCasters(data, light, excludeLightmapped, casters, parts, casterBounds);
    if (casters.empty())
    {
        pool->ReleaseTempBuffer(map);
        return nullptr;
    }
    // Spot and point culling never grow the bounds, nor do directional casters that the camera
    // does not see. The receivers' box then gives the directional fit a usable centre and extent.
    if (casterBounds.IsEmpty())
        casterBounds = receiverBounds;

    // Off while the casters are drawn and then put back to the value found here. Nothing in
    // between returns early, so the restore is reached.
    const bool renderFlag = device.GetGlobalRenderFlag();
    device.SetGlobalRenderFlag(false);
    if (type == kLightPoint)
        RenderPointLightMap(*map, light, casters, parts, data);
    else if (type == kLightSpot)
        RenderSpotLightMap(*map, light, casters, parts, data, matrices);
    else if (type == kLightDirectional)
        RenderDirectionalLightMap(*map, light, receiverBounds, casterBounds, casters, parts, data, matrices);
    device.SetGlobalRenderFlag(renderFlag);
    // Drops the renderer and material pointers, which are valid for this call only, but keeps the
    // storage.
    casters.resize_uninitialized(0);
    parts.resize_uninitialized(0);
    return map;
}

// Passing null removes the hook.
void SetCullAllTerrainsShadowCasterFunction(CullAllTerrainsShadowCasterFunction function)
{
    gCullTerrainsShadowCaster = function;
}

CullAllTerrainsShadowCasterFunction GetCullAllTerrainsShadowCasterFunction() { return gCullTerrainsShadowCaster; }

// Runs the same culling as the shadow map, terrain hook included, but draws nothing and drops the
// bounds. It has lists of its own, so those of RenderLightShadowMap are not disturbed. Without a
// camera the count is 0.
int CountShadowCasters(const CameraShadowData& data, Light& light, bool excludeLightmapped)
{
    static dynamic_array<ShadowCasterRecord> casters;
    static dynamic_array<ShadowCasterPart> parts;
    MinMaxAABB bounds;
    if (data.camera == nullptr)
        return 0;
    CullShadowCasters(data, light, excludeLightmapped, casters, parts, bounds);
    const int count = int(casters.size());
    casters.resize_uninitialized(0);
    parts.resize_uninitialized(0);
    return count;
}

// Adds up over all maps, cascades and cube faces until it is reset, so a part drawn into three
// cascades counts three times.
int GetShadowCasterDrawCount() { return gShadowCasterDraws; }
void ResetShadowCasterDrawCount() { gShadowCasterDraws = 0; }
