#include "Runtime/Camera/IntermediateRenderer.h"

#include <cmath>
#include "Runtime/BaseClasses/Transform.h"

IntermediateRenderer::IntermediateRenderer() : BaseRenderer(kRendererIntermediate)
{
    m_Node = MakeRendererSceneNode(this, 0);
    m_Node.noRenderCallback = 1;
    m_TransformDirty = false;
    m_BoundsDirty = false;
}

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds, PPtr<Vireo::Material> material,
                                      int layer, bool castShadows, bool receiveShadows)
{
    m_Material = material;
    m_Node.layer = layer;
    m_CastShadows = castShadows;
    m_ReceiveShadows = receiveShadows;
    TransformInfo& info = m_TransformInfo;
    info.worldMatrix = matrix;
    info.localAABB = localBounds;
    info.worldAABB = TransformAABB(localBounds, matrix);
    // The scale of the matrix's axes decides how the render loops treat its normals.
    const float sx = Magnitude(matrix.GetAxisX()), sy = Magnitude(matrix.GetAxisY()), sz = Magnitude(matrix.GetAxisZ());
    const float e = 0.0001f;
    UInt32 type = 0;
    info.invScale = 1.0f;
    if (std::fabs(sx - sy) > e || std::fabs(sx - sz) > e)
        type = kNonUniformScaleTransform;
    else if (std::fabs(sx - 1.0f) > e)
    {
        type = kUniformScaleTransform;
        info.invScale = sx > 0.0f ? 1.0f / sx : 1.0f;
    }
    // A mirrored matrix counts as non-uniform and negative, as transforms classify it.
    if (Dot(Cross(matrix.GetAxisX(), matrix.GetAxisY()), matrix.GetAxisZ()) < 0.0f)
    {
        type = kNonUniformScaleTransform | kOddNegativeScaleTransform;
        info.invScale = 1.0f;
    }
    info.transformType = type;
    m_TransformDirty = false;
    m_BoundsDirty = false;
}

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
