// A skinned strip drawn by a camera: bent by its second bone, then straight again once the
// bone turns back, each frame skinned by the frame's skinning step.
#include <gtest/gtest.h>

#include "Runtime/Filters/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Math/Quaternion.h"
#include "Tests/Runtime/Camera/Rendering/CameraSceneTestSupport.h"

namespace
{
    class SkinnedMeshGLTest : public CameraSceneTest
    {
    protected:
        // A strip 0.4 wide from y = -0.8 to 0.8: rows at -0.8 and 0 follow the bone at
        // (0, -0.8), the top row the bone at the origin, a child of the first.
        SkinnedMeshRenderer& MakeStrip(Vireo::Material& material, Transform*& elbow)
        {
            Mesh* mesh = Keep(static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, kMemGeometry, kCreateObjectDefault)));
            Vector3f positions[6], normals[6];
            BoneInfluence skin[6];
            for (int row = 0; row < 3; ++row)
                for (int side = 0; side < 2; ++side)
                {
                    positions[2 * row + side] = Vector3f(side == 0 ? -0.2f : 0.2f, -0.8f + 0.8f * float(row), 0);
                    normals[2 * row + side] = Vector3f(0, 0, -1);
                    skin[2 * row + side] = BoneInfluence{{1, 0, 0, 0}, {row < 2 ? 0 : 1, 0, 0, 0}};
                }
            mesh->SetVertices(positions, 6);
            mesh->SetNormals(normals, 6);
            const UInt32 triangles[12] = {0, 2, 3, 0, 3, 1, 2, 4, 5, 2, 5, 3};
            EXPECT_TRUE(mesh->SetIndices(triangles, 12, 0, kTopologyTriangles));
            EXPECT_TRUE(mesh->SetBoneWeights(skin, 6));
            Matrix4x4f bind[2];
            bind[0].SetTranslate(Vector3f(0, 0.8f, 0));
            bind[1].SetIdentity();
            mesh->SetBindposes(bind, 2);
            mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);

            Transform& shoulder = *MakeObject("Bone0", Vector3f(0, -0.8f, 0)).QueryComponent<Transform>();
            elbow = MakeObject("Bone1", Vector3f(0, 0, 0)).QueryComponent<Transform>();
            elbow->SetParent(&shoulder);
            GameObject& go = MakeObject("Strip", Vector3f(0, 0, 0));
            SkinnedMeshRenderer* renderer = static_cast<SkinnedMeshRenderer*>(AddComponent(go, ClassID_SkinnedMeshRenderer));
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(&material, 0);
            renderer->SetMesh(mesh);
            SkinnedMeshRenderer::BoneArray bones(kMemRenderer);
            bones.push_back(&shoulder);
            bones.push_back(elbow);
            renderer->SetBones(bones);
            Renderer::FlushPendingSceneUpdates();
            return *renderer;
        }
        bool IsRed(const Pixel& p) { return p.r > 200 && p.g < 40 && p.b < 40; }
        bool IsBlack(const Pixel& p) { return p.r < 20 && p.g < 20 && p.b < 20; }
    };
}

TEST_F(SkinnedMeshGLTest, StripBendsWithItsBoneAndFollowsItBack)
{
    Vireo::Material* material = MakeMaterial(MakeShader(ColorShaderText("Test/Skinned", "")));
    material->SetColor(FastPropertyName("_Color"), ColorRGBAf(1, 0, 0, 1));
    Camera& camera = MakeCamera(Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
    Transform* elbow = nullptr;
    SkinnedMeshRenderer& strip = MakeStrip(*material, elbow);

    // Straight: the upper half (x = 0, y = 0.6) is covered, the sides at y = 0 are not. The
    // first draw skins the strip itself; seen, it joins the frame's skinning.
    RenderCamera(camera);
    EXPECT_TRUE(IsRed(ReadPixel(32, 51))) << ToString(ReadPixel(32, 51));
    EXPECT_TRUE(IsBlack(ReadPixel(13, 32)) && IsBlack(ReadPixel(51, 32)));
    EXPECT_TRUE(strip.IsInSkinningList());

    // Bent by 90 degrees about z: the upper half lies along the x axis on one side.
    elbow->SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 90.0f * kDeg2Rad));
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(1, nullptr);
    RenderCamera(camera);
    EXPECT_TRUE(IsBlack(ReadPixel(32, 51))) << ToString(ReadPixel(32, 51));
    EXPECT_TRUE(IsRed(ReadPixel(13, 32)) != IsRed(ReadPixel(51, 32)))
        << ToString(ReadPixel(13, 32)) << " " << ToString(ReadPixel(51, 32));
    EXPECT_TRUE(IsRed(ReadPixel(32, 20))) << "the lower half stays";

    // The next frame follows the bone back.
    elbow->SetLocalRotation(Quaternionf::identity());
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(1, nullptr);
    RenderCamera(camera);
    EXPECT_TRUE(IsRed(ReadPixel(32, 51))) << ToString(ReadPixel(32, 51));
    EXPECT_TRUE(IsBlack(ReadPixel(13, 32)) && IsBlack(ReadPixel(51, 32)));
}
