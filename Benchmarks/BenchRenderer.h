#pragma once

// A renderer that draws nothing, for the benchmarks of the renderer scene and culling: a half
// unit box around `LocalCentre()`, which a benchmark sets before it makes its renderers.
#include "Runtime/Camera/Renderer.h"

enum
{
    ClassID_BenchRenderer = 211
};

class BenchRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(BenchRenderer, Renderer)
public:
    explicit BenchRenderer(MemLabelId label) : Renderer(label, kRendererMesh) {}
    void Render(int, const VertexChannelMap&) override {}
    void UpdateLocalAABB() override { m_TransformInfo.localAABB = AABB(LocalCentre(), Vector3f(0.5f, 0.5f, 0.5f)); }
    // A plain refresh for the floors that go through the renderers themselves: the world
    // matrix and box written straight into the transform info.
    const AABB& WriteTransformInfo(const Matrix4x4f& world)
    {
        m_TransformInfo.worldMatrix = world;
        m_TransformInfo.worldAABB = TransformAABB(m_TransformInfo.localAABB, world);
        return m_TransformInfo.worldAABB;
    }
    static Vector3f& LocalCentre()
    {
        static Vector3f centre(0, 0, 0);
        return centre;
    }
};

IMPLEMENT_CLASS(BenchRenderer)
