#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/VBO.h"

// What the batch collector needs of a renderer; the renderers implement it.
class BatchRenderable
{
public:
    enum Kind
    {
        kMeshRenderer = 1,
        kSkinnedMeshRenderer = 2,
        kParticleRenderer = 8
    };
    struct Item
    {
        float matrix[16];
        BatchRenderable* renderer;
        int32_t subset;
        int32_t transformType;
    };
    virtual ~BatchRenderable() {}
    virtual int GetRendererKind() const = 0;
    // Particle renderers: render mode 4 never batches.
    virtual int GetParticleRenderMode() const { return 0; }
    virtual void Render(int subset, const VertexChannelMap& channels) = 0;
    // The batch draw of the renderer's kind for two or more collected items.
    virtual void RenderMultiple(const Item* items, int count, const VertexChannelMap& channels) = 0;
};

// Collects consecutive draws of one pass and hands runs of them to the batching draws.
class BatchRenderer
{
public:
    BatchRenderer() { m_Items.reserve(128); }
    void Add(BatchRenderable* renderer, int subset, const VertexChannelMap* channels, const float matrix[16],
             int transformType);
    void Flush();
    size_t GetItemCount() const { return m_Items.size(); }

private:
    std::vector<BatchRenderable::Item> m_Items;
    const VertexChannelMap* m_Channels = nullptr;
    int m_RendererKind = 0;
};
