/*
 * Groups consecutive draws that share a channel map and renderer kind, so that a run can go out as
 * one batch draw. Add collects into m_Items until either key changes; Flush draws what is waiting
 * and resets the keys. The last run waits for an explicit Flush, and item renderers and the
 * channel map are held by pointer, so they must stay alive until then.
 */
#include "Runtime/GfxDevice/BatchRenderer.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"

void BatchRenderer::Add(BatchRenderable* renderer, int subset, const VertexChannelMap* channels,
                        const float matrix[16], int transformType)
{
    const int kind = renderer->GetRendererKind();
    if (channels != m_Channels || kind != m_RendererKind)
    {
        // Flush draws with m_Channels and then clears both keys, so it must run before the new
        // ones are stored.
        Flush();
        m_Channels = channels;
        m_RendererKind = kind;
    }
    GfxDevice& device = GetGfxDevice();
    const bool batchable = !device.IsPositionRequiredForTexGenAny() && !device.IsNormalRequiredForTexGenAny() &&
                           channels && (channels->targetMask & (1u << kVertexTargetVertex)) &&
                           (kind == BatchRenderable::kMeshRenderer ||
                            (kind == BatchRenderable::kParticleRenderer && renderer->GetParticleRenderMode() != 4));
    if (!batchable)
    {
        device.SetWorldMatrixAndType(matrix, transformType);
        renderer->Render(subset, *channels);
        return;
    }
    BatchRenderable::Item item;
    std::memcpy(item.matrix, matrix, sizeof(item.matrix));
    item.renderer = renderer;
    item.subset = subset;
    item.transformType = transformType;
    m_Items.push_back(item);
}

void BatchRenderer::Flush()
{
    // A lone item takes the ordinary Render path, which needs its matrix set on the device first.
    // Longer runs go through the first item's renderer, which can stand for the rest because they
    // share its kind.
    if (m_Items.size() == 1)
    {
        const BatchRenderable::Item& item = m_Items[0];
        GetGfxDevice().SetWorldMatrixAndType(item.matrix, item.transformType);
        item.renderer->Render(item.subset, *m_Channels);
    }
    else if (m_Items.size() > 1)
    {
        GfxDevice& device = GetGfxDevice();
        device.BeginMeshDrawRun();
        m_Items[0].renderer->RenderMultiple(m_Items.data(), int(m_Items.size()), *m_Channels);
        device.EndMeshDrawRun();
    }
    m_Items.clear();
    m_Channels = nullptr;
    m_RendererKind = 0;
}
