/*
 * Checks the lifetime of renderers that live for a single frame, from creation through culling and
 * drawing to removal. The fixture builds one shared mesh and shader, and its helper makes coloured
 * quads that the test hands either to the scene-wide list or to a camera's own list. The test then
 * culls, renders and runs the frame step in that order, checking after each which lists are empty
 * and which renderers still use the mesh. The scene-wide list outlives a fixture, so it is cleared
 * on both sides of the test.
 */
#include <gtest/gtest.h>

#include "Runtime/Camera/CameraEntryPoints.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Filters/Mesh/MeshIntermediateRenderer.h"
#include "Tests/Runtime/Camera/Rendering/ForwardLoopTestSupport.h"

namespace
{
class OneFrameRendererTest : public ForwardLoopTest
{
protected:
    void SetUp() override
    {
        ForwardLoopTest::SetUp();
        // Leftovers from an earlier test would upset the exact list sizes checked below.
        GetSceneIntermediateRenderers().Clear(0);
        m_Color = MakeShader(ColorShaderText("Test/Color", "\"Queue\" = \"Geometry\""));
        m_Quad = Keep(static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, kMemGeometry, kCreateObjectDefault)));
        const Vector3f corners[4] = {{-0.25f, -0.25f, 0}, {0.25f, -0.25f, 0}, {0.25f, 0.25f, 0}, {-0.25f, 0.25f, 0}};
        const Vector3f n[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
        m_Quad->SetVertices(corners, 4);
        m_Quad->SetNormals(n, 4);
        const UInt32 triangles[6] = {0, 2, 1, 0, 3, 2};
        ASSERT_TRUE(m_Quad->SetIndices(triangles, 6, 0, kTopologyTriangles));
        m_Quad->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    }
    void TearDown() override
    {
        GetSceneIntermediateRenderers().Clear(0);
        ForwardLoopTest::TearDown();
    }
    // Returns a raw pointer that nothing here deletes: the caller must add it to a list, which
    // then destroys it. Each quad gets its own material, so colours stay independent although
    // shader and mesh are shared.
    MeshIntermediateRenderer* Quad(float x, float y, const ColorRGBAf& color)
    {
        Vireo::Material* m = MakeMaterial(m_Color);
        m->SetColor(FastPropertyName("_Color"), color);
        Matrix4x4f at;
        at.SetTranslate(Vector3f(x, y, 0));
        return new MeshIntermediateRenderer(at, m_Quad, PPtr<Vireo::Material>(m), 0, 0);
    }
    bool Visible(Camera& camera, BaseRenderer* r)
    {
        // Compares addresses only and never reads through r.
        for (const CulledRendererNode& node : camera.GetVisibleNodes())
            if (node.renderer == r)
                return true;
        return false;
    }
    Shader* m_Color = nullptr;
    Mesh* m_Quad = nullptr;
};
}  // namespace

// The frame's one-frame renderers and a camera's own are culled against the camera's frustum
// and drawn when inside; the camera's go after its render, the frame's after the player's
// frame step, and a mesh that goes away leaves its renderers drawing nothing.
TEST_F(OneFrameRendererTest, CulledDrawnAndDestroyed)
{
    Camera& camera = MakeCamera(ColorRGBAf(0, 0, 0, 1));
    MeshIntermediateRenderer* left = Quad(-0.5f, 0.0f, ColorRGBAf(1, 0, 0, 1));
    // Spans x from 4.75 to 5.25, far from the other two quads, so culling has something to reject.
    MeshIntermediateRenderer* outside = Quad(5.0f, 0.0f, ColorRGBAf(0, 1, 0, 1));
    GetSceneIntermediateRenderers().Add(left);
    GetSceneIntermediateRenderers().Add(outside);
    MeshIntermediateRenderer* right = Quad(0.5f, 0.0f, ColorRGBAf(0, 0, 1, 1));
    camera.GetIntermediateRenderers().Add(right);
    int users = 0;
    for (auto it = m_Quad->GetUserIntermediates().begin(); it != m_Quad->GetUserIntermediates().end(); ++it)
        ++users;
    // All three count, the outside one too, because a renderer registers with its mesh before any
    // culling.
    EXPECT_EQ(3, users);

    // Visibility must be checked before Render, which destroys right and leaves that pointer
    // dangling.
    camera.StandaloneCull();
    EXPECT_TRUE(Visible(camera, left));
    EXPECT_TRUE(Visible(camera, right));
    EXPECT_FALSE(Visible(camera, outside));
    camera.Render(2, nullptr, "");
    ExpectPixelWithin(255, 0, 0, ReadPixel(16, 32), 1, "the frame's renderer");
    ExpectPixelWithin(0, 0, 255, ReadPixel(48, 32), 1, "the camera's renderer");
    // The quads cover y from -0.25 to 0.25 and leave a gap between them, so this pixel near the
    // edge shows background.
    ExpectPixelWithin(0, 0, 0, ReadPixel(32, 5), 1, "the clear");
    EXPECT_TRUE(camera.GetIntermediateRenderers().empty()) << "destroyed after the camera's render";
    EXPECT_EQ(2u, GetSceneIntermediateRenderers().size());

    // From here left and outside dangle too.
    GetCameraModule().RendererSceneRemoveIntermediateRenderers();
    EXPECT_TRUE(GetSceneIntermediateRenderers().empty());
    EXPECT_TRUE(m_Quad->GetUserIntermediates().empty()) << "every one-frame renderer let go of the mesh";

    // A camera destroyed with renderers still listed destroys them.
    camera.GetIntermediateRenderers().Add(Quad(0, 0, ColorRGBAf(1, 1, 1, 1)));
    DestroyObjectHighLevel(&camera.GetGameObject(), true);
    EXPECT_TRUE(m_Quad->GetUserIntermediates().empty());

    // The mesh going away: the renderer forgets it.
    MeshIntermediateRenderer* orphan = Quad(0, 0, ColorRGBAf(1, 1, 1, 1));
    GetSceneIntermediateRenderers().Add(orphan);
    // The orphan stays in the scene list, so it can still be queried; TearDown's Clear removes it.
    m_Quad->ReleaseDeviceResources();
    EXPECT_EQ(nullptr, orphan->GetMesh());
}
