#include "Runtime/Camera/IntermediateRenderer.h"

void IntermediateRenderers::Clear(size_t startIndex)
{
    const size_t count = m_Renderers.size();
    if (startIndex >= count)
        return;
    // Detached first: a destructor that reaches back into the list sees it already short.
    dynamic_array<IntermediateRenderer*> doomed;
    doomed.assign(m_Renderers.begin() + startIndex, m_Renderers.end());
    m_Renderers.resize_uninitialized(startIndex);
    for (IntermediateRenderer* renderer : doomed)
        delete renderer;
}

IntermediateRenderers& GetSceneIntermediateRenderers()
{
    static IntermediateRenderers* scene = new IntermediateRenderers();
    return *scene;
}
