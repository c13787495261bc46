/*
 * Turns the visible nodes of one camera into draw records and runs the passes that draw them.
 * DoRenderLoop drives a frame: it refreshes the loop's context and shadow data, culls the lights,
 * sorts records into an opaque and a transparent list, then draws the opaque list, the skybox, the
 * after-opaque image filters and the transparent list. The sub-loops share one RenderLoopContext,
 * whose queue range is changed between the two lists. Temporary textures gathered along the way
 * stay registered until ReleaseTemporaryTextures is called.
 */
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/VertexLitRenderLoop.h"

#include <cstring>
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ForwardRenderLoop.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/PrePassRenderLoop.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/ReplacementRendering.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/ColorConversions.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
    // Zero scale leaves an inverse scale with every exponent bit set (infinity or not a number).
    bool IsInverseScaleUnusable(float invScale)
    {
        // Testing the bits needs no floating-point comparison. 1.0f is 0x3F800000, which the mask
        // leaves unequal to 0x7F800000, so it passes as usable; infinity is 0x7F800000 itself and
        // a NaN differs from it only in sign and mantissa bits, so both are caught.
        UInt32 bits;
        std::memcpy(&bits, &invScale, sizeof(bits));
        return (bits & 0x7F800000u) == 0x7F800000u;
    }
}

CameraShadowInput MakeCameraShadowInput(Camera& camera)
{
    CameraShadowInput in;
    in.camera = &camera;
    in.cameraToWorld = camera.GetCameraToWorldMatrix();
    in.worldToCamera = camera.GetWorldToCameraMatrix();
    in.worldToClip = camera.GetWorldToClipMatrix();
    // The one matrix kept by address rather than by value: the input must not be used after the
    // camera is gone, and it sees later changes to that matrix.
    in.clipToWorld = &camera.GetClipToWorldMatrix();
    // An implicit projection is the one made for the camera's near and far distances.
    if (camera.IsImplicitProjection())
        in.implicitProjection = camera.GetProjectionMatrix();
    else
        camera.GetImplicitProjectionMatrix(camera.GetNear(), camera.GetFar(), in.implicitProjection);
    in.nearClip = camera.GetNear();
    in.farClip = camera.GetFar();
    in.projectionNear = camera.GetProjectionNear();
    in.projectionFar = camera.GetProjectionFar();
    in.fieldOfView = camera.GetFieldOfView();
    const Rectf rect = camera.GetScreenViewportRect(false);
    in.viewportWidth = rect.width;
    in.viewportHeight = rect.height;
    // The size comes from the destination array, so the camera's array must hold at least as many
    // entries.
    std::memcpy(in.layerCullDistances, camera.GetLayerCullDistances(), sizeof(in.layerCullDistances));
    in.layerCullSpherical = camera.GetLayerCullSpherical();
    return in;
}

// The context points back into the loop that contains it, at its shadow data and at the loop
// itself, so a loop must stay at the address it was created at; a plain copy would still refer to
// the first one. The camera is only borrowed and has to outlive the loop's use.
RenderLoop* CreateRenderLoop(Camera& camera)
{
    RenderLoop* loop = new RenderLoop();
    loop->context.camera = &camera;
    loop->context.shadowData = &loop->shadowData;
    loop->context.renderLoop = loop;
    loop->forwardLoop = CreateForwardRenderLoop();
    loop->prePassLoop = CreatePrePassRenderLoop();
    loop->vertexLitLoop = CreateVertexLitRenderLoop();
    return loop;
}

// Accepts null. The three sub-loops are owned here and go first, since their pointers are lost
// with the loop.
void DeleteRenderLoop(RenderLoop* loop)
{
    if (loop == nullptr)
        return;
    DeleteForwardRenderLoop(loop->forwardLoop);
    DeletePrePassRenderLoop(loop->prePassLoop);
    DeleteVertexLitRenderLoop(loop->vertexLitLoop);
    delete loop;
}

// Has to run before light culling and BuildRenderObjects, which read the shadow data, matrix,
// position and sort mode set here.
void RenderLoop::PrepareForCamera(bool noQueueCallbacks, bool hasReplacementShader)
{
    Camera& camera = *context.camera;
    context.worldToCamera = camera.GetWorldToCameraMatrix();
    context.renderRect = camera.GetRenderRectangle();
    context.cameraPosition = camera.GetPosition();
    context.sortOrthographic = camera.GetOrthographic();
    context.noQueueCallbacks = noQueueCallbacks;
    context.hasReplacementShader = hasReplacementShader;
    // Uses the camera position stored a few lines up, so it must stay below that assignment.
    PrepareCameraShadowData(MakeCameraShadowInput(camera), context.cameraPosition, shadowData);
    opaqueObjects.resize_uninitialized(0);
    transparentObjects.resize_uninitialized(0);
    // Forgets the registered textures without giving them back; ReleaseTemporaryTextures must
    // therefore have run for the previous frame, or its textures never return to the pool through
    // this loop.
    temporaryTextureCount = 0;
}

// On false the list is full and nothing was stored, so the caller still has to release the texture
// itself.
bool RenderLoop::AddTemporaryTexture(RenderTexture* texture)
{
    if (temporaryTextureCount >= kMaxTemporaryTextures)
        return false;
    temporaryTextures[temporaryTextureCount++] = texture;
    return true;
}

void RenderLoop::RunImageFilters(RenderTexture* targetTexture, bool afterOpaque)
{
    Camera& camera = *context.camera;
    const bool needsTarget = camera.NeedsIntermediateTarget();
    ImageFilters* filters = FindCameraImageFilters(camera);
    if (filters == nullptr)
        return;
    const bool backBuffer = filters->HasAnyFilters() && camera.RendersToBackBuffer(needsTarget);
    if (backBuffer)
    {
        // When the camera draws straight to the back buffer, the filters have no texture to read,
        // so the pixels of the viewport are first copied into one: the first target for the
        // after-opaque run, the source target otherwise.
        RenderTexture* source = afterOpaque ? filters->GetFirstTarget() : filters->GetSourceTarget(needsTarget, true);
        if (source != nullptr)
        {
            const RectInt rect = RectfToRectInt(camera.GetScreenViewportRect(false));
            source->GrabPixels(rect.x, rect.y, rect.width, rect.height);
            source->FlipTexelOffsetY(false);
        }
    }
    filters->DoRender(targetTexture, needsTarget, afterOpaque, backBuffer, camera.IsUsingHDR());
    // Whatever is drawn next, the transparent list included, must land on top of the filtered
    // image, so the last filter target becomes the camera's current one.
    if (afterOpaque && !backBuffer)
        camera.SetCurrentTargetTexture(filters->GetLastTarget());
}

void ReleaseTemporaryTextures(RenderLoop& loop)
{
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        for (int i = 0; i < loop.temporaryTextureCount; ++i)
            pool->ReleaseTempBuffer(loop.temporaryTextures[i]);
    // Reset even when there is no pool, so a second call releases nothing twice.
    loop.temporaryTextureCount = 0;
    Glazework::Pass::ReleaseGrabTextures();
}

// Makes one record for each material slot of each usable renderer. Records keep a pointer to their
// node, so the node array must stay in place and unchanged until both lists have been drawn.
void BuildRenderObjects(RenderLoop& loop, const VisibleNodes& nodes)
{
    const RenderLoopContext& context = loop.context;
    const float* m = context.worldToCamera.GetPtr();
    Shader* replacement = loop.replacementShader;
    const bool tagEmpty = loop.replacementTag.empty();
    const int tagID = tagEmpty ? -1 : GetTagID(loop.replacementTag);
    // These values carry over from one renderer to the next, which is what lets neighbours with
    // the same material skip the lookups.
    int runFoundID = 0;
    Vireo::Material* runFoundMaterial = nullptr;
    Vireo::Material* runMaterial = nullptr;
    Shader* runShader = nullptr;
    int runQueue = 0;
    const size_t nodeCount = nodes.size();
    auto rendererAt = [&nodes](size_t k) { return nodes[k].renderer; };
    for (size_t n = 0; n < nodeCount; ++n)
    {
        PrefetchRenderersAhead(n, nodeCount, 16, rendererAt, true);
        const CulledRendererNode& node = nodes[n];
        if (IsInverseScaleUnusable(node.transformInfo.invScale))
            continue;
        const Vector3f c = node.transformInfo.worldAABB.GetCenter();
        // Only the z row of the column-major matrix is applied, as nothing else of the view-space
        // centre is needed.
        const float viewZ = m[2] * c.x + m[6] * c.y + m[10] * c.z + m[14];
        float baseDistance;
        if (context.sortOrthographic)
            baseDistance = viewZ;
        else
        {
            const Vector3f d = c - context.cameraPosition;
            // Negated so that nearer is greater, and squared because ordering needs no root:
            // centres 3 and 5 units away give -9 and -25.
            baseDistance = -(d.x * d.x + d.y * d.y + d.z * d.z);
        }
        BaseRenderer& renderer = *node.renderer;
        const float fudge = renderer.GetSortingFudge();
        const int count = renderer.GetMaterialCount();
        const UInt32 staticBatch = UInt32(renderer.GetStaticBatchIndex());
        for (int i = 0; i < count; ++i)
        {
            // A reference to the material the last one found is not looked up again.
            const PPtr<Vireo::Material> reference = renderer.GetMaterial(i);
            Vireo::Material* material = runFoundMaterial;
            // A reference that resolved to null is looked up again each time, because the null
            // result fails the second test.
            if (reference.GetInstanceID() != runFoundID || runFoundMaterial == nullptr)
            {
                material = reference;
                runFoundID = reference.GetInstanceID();
                runFoundMaterial = material;
            }
            if (material == nullptr)
                material = Vireo::Material::GetDefaultMaterial();
            if (material == nullptr)
                continue;
            // Renderers one after another mostly share their material: its shader and queue
            // are asked for once per run of it.
            if (material != runMaterial)
            {
                runMaterial = material;
                runShader = material->GetShader();
                runQueue = material->GetRenderQueue();
            }
            Shader* shader = runShader;
            int queue = runQueue;
            int subShader = -1;
            if (replacement != nullptr)
            {
                // With a replacement shader, a material without a matching subshader yields no
                // record, so that slot is not drawn at all.
                subShader = FindReplacementSubShader(shader, replacement, tagEmpty, tagID);
                if (subShader == -1)
                    continue;
                shader = replacement;
                // A queue set on the material itself wins over the one of the replacement's
                // subshader.
                if ((material->GetStoredRenderQueue() & Vireo::Material::kCustomQueueFlag) == 0)
                    queue = GetSubShaderRenderQueue(*replacement, subShader);
            }
            RenderObjectRecord r;
            r.material = material;
            r.shader = shader;
            r.queue = SInt16(queue);
            r.subsetIndex = SInt16(renderer.GetSubsetIndex(i));
            r.subshaderIndex = SInt16(subShader);
            r.materialIndex = SInt16(i);
            r.lightmapIndex = SInt16(renderer.GetLightmapIndexRaw());
            r.staticBatchIndex = staticBatch;
            // Fudge pushes an object back in the order: at -9 a fudge of 2 gives -11, as if it
            // were farther away. viewDepth below is left unaffected.
            r.sortDistance = baseDistance - fudge;
            r.viewDepth = -viewZ;
            r.node = &node;
            (queue > kQueueSplit ? loop.transparentObjects : loop.opaqueObjects).push_back(r);
        }
    }
}

void DoRenderLoop(RenderLoop& loop, int renderingPath, const VisibleNodes& nodes, bool noQueueCallbacks,
                  Shader* replacementShader, const std::string& replacementTag)
{
    // Must precede CullLights, which is handed the shadow data prepared here.
    loop.PrepareForCamera(noQueueCallbacks, replacementShader != nullptr);
    LightManager& lights = GetLightManager();
    // The deferred path joins the culling job in its light pass.
    lights.CullLights(loop.shadowData, renderingPath == 2);
    // Stored before BuildRenderObjects, which takes the shader and tag from the loop and not from
    // parameters.
    loop.replacementShader = replacementShader;
    loop.replacementTag = replacementTag;
    BuildRenderObjects(loop, nodes);

    // Path 2 runs the pre-pass loop (its leftovers drawn forward), path 1 the forward loop,
    // any other path the vertex-lit loop.
    RenderLoopContext& context = loop.context;
    context.queueStart = 0;
    context.queueEnd = kOpaqueQueueEnd;
    const bool linear = GetActiveColorSpace() == 1;
    // Both stay null unless the pre-pass loop runs, and the later depth texture call does nothing
    // without a base texture, so the forward path can share that call.
    RenderTexture* baseTexture = nullptr;
    RenderTexture* depthNormalsTexture = nullptr;
    const bool vertexLit = renderingPath != Camera::kRenderPathForward && renderingPath != Camera::kRenderPathPrePass;
    if (renderingPath == Camera::kRenderPathPrePass)
    {
        RenderTexture* mainShadow = nullptr;
        RenderLoopPrePass(*loop.prePassLoop, context, loop.opaqueObjects, loop.prePassLeftovers, baseTexture,
                          depthNormalsTexture, mainShadow, linear);
        // Leftovers are drawn after the deferred objects, reusing the main light's shadow, and
        // then added to the depth textures, which the pre-pass could not fill for them.
        if (!loop.prePassLeftovers.empty())
        {
            RenderLoopForward(*loop.forwardLoop, context, loop.prePassLeftovers, true, linear, false, true, mainShadow);
            RenderDepthTexturesAfterPrePass(*context.camera, baseTexture, depthNormalsTexture, loop.prePassLeftovers,
                                            true);
        }
    }
    else if (vertexLit)
        RenderLoopVertexLit(*loop.vertexLitLoop, context, loop.opaqueObjects, true, linear, true);
    else
        RenderLoopForward(*loop.forwardLoop, context, loop.opaqueObjects, true, linear, true);

    GfxDevice& device = GetGfxDevice();
    // sRGB writing is switched on around the skybox only, and off again before the image filters
    // run.
    device.SetSRGBWrite(linear);
    context.camera->RenderSkybox();
    device.SetSRGBWrite(false);
    loop.RunImageFilters(static_cast<RenderTexture*>(context.camera->GetTargetTexture()), true);

    // From here the context covers the transparent queues; the sub-loops read the range from it,
    // so it must change before the second round of drawing.
    context.queueStart = kOpaqueQueueEnd;
    context.queueEnd = kTransparentQueueEnd;
    if (vertexLit)
        RenderLoopVertexLit(*loop.vertexLitLoop, context, loop.transparentObjects, false, linear, false);
    else
    {
        RenderLoopForward(*loop.forwardLoop, context, loop.transparentObjects, false, linear, false);
        RenderDepthTexturesAfterPrePass(*context.camera, baseTexture, depthNormalsTexture, loop.transparentObjects, false);
    }
    // Closes what CullLights opened, and comes last because the passes above still need the culled
    // lights. An early return added to this function would have to call it too.
    lights.EndCulling();
}
