/*
 * Two entry points turn culled nodes or a render-object list into records, one per material slot
 * that finds a subshader, and both hand them to one drawing routine. The tag is resolved to an ID
 * once, then compared slot by slot through the slot's own shader. Records borrow pointers to the
 * nodes, materials and the replacement shader, so the caller's list must stay unchanged until the
 * drawing call returns. Drawing sorts the records first, which groups equal subshaders.
 */
#include "Runtime/Camera/ReplacementRendering.h"

#include <algorithm>
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

using Vireo::Material;

namespace
{
    // With no current camera the result is identity, so world space serves as view space.
    Matrix4x4f CurrentCameraView()
    {
        Camera* camera = GetRenderManager().GetCurrentCameraPtr();
        if (camera != nullptr)
            return camera->GetWorldToCameraMatrix();
        Matrix4x4f identity;
        identity.SetIdentity();
        return identity;
    }

    // The -1 for an empty tag is never looked up, because FindReplacementSubShader returns first
    // in that case.
    int TagIDOf(const std::string& tag)
    {
        return tag.empty() ? -1 : GetTagID(tag);
    }
}

int FindReplacementSubShader(Shader* slotShader, Shader* replacementShader, bool tagEmpty, int tagID)
{
    // Comes before the null checks, so with an empty tag even a slot without a shader draws with
    // subshader 0.
    if (tagEmpty)
        return 0;
    if (slotShader == nullptr || replacementShader == nullptr)
        return -1;
    // A slot shader without a value for the tag matches nothing, rather than being compared as -1.
    const int value = GetShaderTagValue(*slotShader, tagID, true);
    if (value == -1)
        return -1;
    return replacementShader->FindSubShaderByTag(tagID, value);
}

void AddReplacementObject(float distance, ReplacementObjects& records, Material* material, Shader* replacementShader,
                          bool tagEmpty, int tagID, const CulledRendererNode* node, int materialIndex)
{
    // An empty slot still draws, with the default material, whose shader then decides the match.
    if (material == nullptr)
        material = Material::GetDefaultMaterial();
    if (material == nullptr)
        return;
    const int subShader = FindReplacementSubShader(material->GetShader(), replacementShader, tagEmpty, tagID);
    if (subShader == -1)
        return;
    ReplacementObjectRecord r = {distance, subShader, material, node, replacementShader, materialIndex};
    records.push_back(r);
}

bool ReplacementObjectLess(const ReplacementObjectRecord& a, const ReplacementObjectRecord& b)
{
    if (a.subshaderIndex != b.subshaderIndex)
        return a.subshaderIndex < b.subshaderIndex;
    // Distances of -5 and -10 in the same subshader put -5 first. Equal records have no fixed
    // order, since std::sort is not stable.
    return a.sortDistance > b.sortDistance;
}

void RenderReplacementObjects(const Matrix4x4f& view, ReplacementObjects& records)
{
    std::sort(records.begin(), records.end(), &ReplacementObjectLess);
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(view.GetPtr());
    for (const ReplacementObjectRecord& r : records)
    {
        device.SetInverseScale(1.0f);
        BaseRenderer& renderer = *r.node->renderer;
        renderer.ApplyCustomProperties(*r.material, r.shader, r.subshaderIndex);
        Glazework::IntShader* intShader = r.shader->GetShaderLabShader();
        // Index 0 chosen for an empty tag was never checked against the shader, so one with no
        // subshaders is caught here.
        if (intShader == nullptr || r.subshaderIndex >= intShader->GetSubShaderCount())
            continue;
        const int passCount = intShader->GetSubShader(r.subshaderIndex).GetPassCount();
        for (int pass = 0; pass < passCount; ++pass)
        {
            const VertexChannelMap* channels = r.material->SetPassWithShader(pass, r.shader, r.subshaderIndex);
            // Skips this pass only; the record's later passes are still tried.
            if (channels == nullptr)
                continue;
            SetupObjectMatrix(r.node->transformInfo.worldMatrix, int(r.node->transformInfo.transformType));
            renderer.Render(renderer.GetSubsetIndex(r.materialIndex), *channels);
        }
    }
}

void RenderSceneShaderReplacement(const VisibleNodes& nodes, Shader* replacementShader, const std::string& tag)
{
    if (replacementShader == nullptr)
        return;
    const bool tagEmpty = tag.empty();
    const int tagID = TagIDOf(tag);
    const Matrix4x4f view = CurrentCameraView();
    const float* m = view.GetPtr();
    ReplacementObjects records(kMemRenderer);
    records.reserve(nodes.size() / 4);
    for (size_t n = 0; n < nodes.size(); ++n)
    {
        const CulledRendererNode& node = nodes[n];
        const Vector3f c = node.transformInfo.worldAABB.GetCenter();
        // The third row of the column-major view matrix gives the center's view-space z. Under an
        // identity view, a center at z = -5 yields -5.
        const float distance = m[2] * c.x + m[6] * c.y + m[10] * c.z + m[14];
        BaseRenderer& renderer = *node.renderer;
        const int count = renderer.GetMaterialCount();
        // The node's one distance serves all of its slots.
        for (int i = 0; i < count; ++i)
            AddReplacementObject(distance, records, renderer.GetMaterial(i), replacementShader, tagEmpty, tagID, &node, i);
    }
    RenderReplacementObjects(view, records);
}

void RenderObjectsShaderReplacement(const RenderObjectList& objects, Shader* replacementShader, const std::string& tag)
{
    if (replacementShader == nullptr)
        return;
    const bool tagEmpty = tag.empty();
    const int tagID = TagIDOf(tag);
    ReplacementObjects records(kMemRenderer);
    records.reserve(objects.size() / 4);
    // The list's own distances are kept, so they must follow the same larger-is-nearer rule for
    // the sort to hold.
    for (const RenderObjectRecord& o : objects)
        AddReplacementObject(o.sortDistance, records, o.node->renderer->GetMaterial(o.materialIndex), replacementShader,
                             tagEmpty, tagID, o.node, o.materialIndex);
    RenderReplacementObjects(CurrentCameraView(), records);
}
