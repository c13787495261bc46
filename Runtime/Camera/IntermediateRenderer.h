#pragma once

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Utilities/dynamic_array.h"

// A renderer made for a single frame (a mesh drawn by a script); it is no Renderer component
// and owns no node of the renderer scene: it carries a node of its own, which culling tests
// like a scene node, and fixed world bounds.
class IntermediateRenderer : public BaseRenderer
{
public:
    IntermediateRenderer();
    ~IntermediateRenderer() override {}

    // Places the renderer for its frame: the world matrix and local bounds give its transform
    // information and world bounds once; it draws one material on the layer.
    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, PPtr<Vireo::Material> material, int layer,
                    bool castShadows, bool receiveShadows);

    // The placement never changes within the frame.
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return m_Node.layer; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Vireo::Material> GetMaterial(int) const override { return m_Material; }

    const RendererSceneNode& GetNode() const { return m_Node; }
    const AABB& GetWorldBounds() const { return m_TransformInfo.worldAABB; }

protected:
    RendererSceneNode m_Node;
    PPtr<Vireo::Material> m_Material;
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
