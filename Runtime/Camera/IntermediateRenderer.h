#pragma once

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Utilities/dynamic_array.h"

// A renderer made for a single frame (a mesh drawn by a script); it is no Renderer component.
class IntermediateRenderer : public BaseRenderer
{
public:
    IntermediateRenderer() : BaseRenderer(kRendererIntermediate) {}
    ~IntermediateRenderer() override {}
};

// The one-frame renderers of a camera or of the renderer scene; the list owns them.
class IntermediateRenderers
{
public:
    IntermediateRenderers() {}
    ~IntermediateRenderers() { Clear(0); }
    IntermediateRenderers(const IntermediateRenderers&) = delete;
    IntermediateRenderers& operator=(const IntermediateRenderers&) = delete;

    void Add(IntermediateRenderer* renderer) { m_Renderers.push_back(renderer); }
    // Destroys the entries from startIndex on; a start beyond the count destroys nothing.
    void Clear(size_t startIndex = 0);
    size_t size() const { return m_Renderers.size(); }
    bool empty() const { return m_Renderers.empty(); }
    IntermediateRenderer* operator[](size_t i) const { return m_Renderers[i]; }

private:
    dynamic_array<IntermediateRenderer*> m_Renderers;
};

// The renderer scene's one-frame renderers, cleared by the player after each frame.
IntermediateRenderers& GetSceneIntermediateRenderers();
