// The skinned mesh renderer without a GL device: its checks, bounds, weights, bake and saved
// form. Its drawing is tested with a real context in the mesh draw tests.
#include <cstring>
#include <vector>
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Tests/Runtime/Filters/MeshRendererTestSupport.h"
#include "Tests/Support/ReportCapture.h"
#include "Tests/Support/TypeTreeLines.h"

namespace
{
    // Builds skinned meshes, renderers with their skeletons and empty bake targets. Instance IDs
    // of what it creates are added to the base fixture's list, which is what teardown uses to
    // destroy them.
    class SkinnedMeshRendererTest : public MeshRendererTest
    {
    protected:
        // A column of rows vertices one unit apart up y from y = 0, two per row at x = -1 and
        // 1, with normals (0, 0, -1); row r on bone min(r, bones - 1), bone k's bind pose
        // the inverse of a bone standing at (0, k, 0).
        Mesh& SkinnedColumn(int rows, int bones, int bindposes = -1)
        {
            Mesh* mesh = static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, kMemGeometry, kCreateObjectDefault));
            // Noted directly after creation, so the mesh is on the teardown list before any
            // further step.
            made.push_back(mesh->GetInstanceID());
            std::vector<Vector3f> positions, normals;
            std::vector<BoneInfluence> skin;
            for (int r = 0; r < rows; ++r)
                for (int side = 0; side < 2; ++side)
                {
                    // Vertex numbers follow from this order: row r has 2r at x = -1 and 2r + 1 at
                    // x = 1. The tests below pick vertices by that rule.
                    positions.push_back(Vector3f(side == 0 ? -1.0f : 1.0f, float(r), 0));
                    normals.push_back(Vector3f(0, 0, -1));
                    // All the weight is on one bone. Rows past the last bone stay on it: with 30
                    // bones, rows 29, 30 and 31 all use bone 29.
                    BoneInfluence b = {{1, 0, 0, 0}, {std::min(r, bones - 1), 0, 0, 0}};
                    skin.push_back(b);
                }
            mesh->SetVertices(positions.data(), positions.size());
            mesh->SetNormals(normals.data(), normals.size());
            std::vector<UInt32> triangles;
            // Two triangles join each row to the one above. Row 1 adds 2 to the offsets and gives
            // 2, 4, 5 and 2, 5, 3. The last row has nothing above it, so the loop stops one short.
            for (int r = 0; r + 1 < rows; ++r)
                for (UInt32 i : {0u, 2u, 3u, 0u, 3u, 1u})
                    triangles.push_back(UInt32(2 * r) + i);
            mesh->SetIndices(triangles.data(), UInt32(triangles.size()), 0, kTopologyTriangles);
            mesh->SetBoneWeights(skin.data(), skin.size());
            // A negative count means one bind pose per bone; any other value is taken as it
            // stands, so a test can build a mesh whose bind poses don't match its bone indices.
            std::vector<Matrix4x4f> bind(size_t(bindposes < 0 ? bones : bindposes));
            // Moving down by k cancels a bone standing at height k. In that rest pose skinning
            // leaves every vertex where the mesh has it.
            for (size_t k = 0; k < bind.size(); ++k)
                bind[k].SetTranslate(Vector3f(0, -float(k), 0));
            mesh->SetBindposes(bind.data(), bind.size());
            // Called once all the vertex, index and skin data is in place.
            mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            return *mesh;
        }
        // The renderer at the origin and bones at (0, k, 0), each a root of its own.
        SkinnedMeshRenderer& MakeSkinned(const char* name, Mesh* mesh, int bones)
        {
            // The component list ends with the null pointer.
            GameObject* go = CreateGameObject(name, "SkinnedMeshRenderer", nullptr);
            made.push_back(go->GetInstanceID());
            SkinnedMeshRenderer& r = *go->QueryComponent<SkinnedMeshRenderer>();
            r.SetMesh(mesh);
            // Stays empty when no bones are asked for, which gives a renderer without a skeleton.
            SkinnedMeshRenderer::BoneArray array(kMemRenderer);
            for (int k = 0; k < bones; ++k)
            {
                Transform& t = *Make("Bone").QueryComponent<Transform>();
                // The same heights as the bind poses assume, so a fresh renderer is in its rest
                // pose and a test sees just the bones it moves.
                t.SetPosition(Vector3f(0, float(k), 0));
                array.push_back(&t);
            }
            r.SetBones(array);
            return r;
        }
        // An empty mesh for a bake to fill.
        Mesh& Target()
        {
            Mesh* mesh = static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, kMemGeometry, kCreateObjectDefault));
            made.push_back(mesh->GetInstanceID());
            mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            return *mesh;
        }
        static std::vector<Vector3f> Vertices(const Mesh& mesh)
        {
            // Sized beforehand, because GetVertices writes into the caller's memory.
            std::vector<Vector3f> out(mesh.GetVertexCount());
            mesh.GetVertices(out.data());
            return out;
        }
    };

    const char* kBindPoseMismatch = "Number of bind poses doesn't match number of bones in skinned mesh.";

    // Skeletons that do not fit their mesh are reported and draw nothing.
    TEST_F(SkinnedMeshRendererTest, BonesThatDoNotFitTheMeshAreReported)
    {
        // In the first case indices go up to 29 and fit, but 30 bind poses meet 31 bones. In the
        // second the counts agree, yet rows 30 and 31 use index 30 while the last valid one is 29.
        // Both are reported with the same message.
        const struct Case
        {
            const char* name;
            int meshBones, bindposes, rendererBones;
            bool fits;
        } cases[] = {
            {"30 bind poses, 31 bones", 30, 30, 31, false},
            {"bone index 30 of 30 bones", 31, 30, 30, false},
            {"30 and 30", 30, 30, 30, true},
        };
        for (const Case& c : cases)
        {
            Mesh& mesh = SkinnedColumn(32, c.meshBones, c.bindposes);
            SkinnedMeshRenderer& r = MakeSkinned(c.name, &mesh, c.rendererBones);
            // Cleared after the set-up, and the capture starts here too, so log and reports belong
            // to this Render call.
            device->log.clear();
            ReportCapture reports;
            r.Render(0, VertexChannelMap::NaturalFor(kChannelVertexBit | kChannelNormalBit));
            EXPECT_EQ(c.fits ? 0 : 1, reports.Count(kBindPoseMismatch)) << c.name;
            EXPECT_EQ(c.fits, !device->log.empty()) << c.name << ": drawn only when the bones fit";
            // A failed EXPECT doesn't end the test, so the list is checked before its first entry
            // is read.
            if (!c.fits && reports.Count() > 0)
            {
                // The report names the renderer, not the mesh, as the object at fault.
                EXPECT_EQ(r.GetInstanceID(), reports.Reports()[0].instanceID);
            }
        }
    }

    TEST_F(SkinnedMeshRendererTest, NoBonesBakeTheVerticesUnchangedAndBonesMoveThem)
    {
        Mesh& mesh = SkinnedColumn(3, 3);
        // A mesh with skin weights but a renderer with no bones: the bake has nothing to apply and
        // copies the positions.
        SkinnedMeshRenderer& still = MakeSkinned("Still", &mesh, 0);
        Mesh& copy = Target();
        still.BakeMesh(copy);
        EXPECT_EQ(Vertices(mesh), Vertices(copy));

        // Bone 2 moved one unit along x: the top row follows, the rest stays.
        SkinnedMeshRenderer& moved = MakeSkinned("Moved", &mesh, 3);
        // The bone stood at (0, 2, 0), so its row shifts by 1 in x: vertex 4 goes from -1 to 0 and
        // vertex 5 from 1 to 2. Vertex 2 hangs on bone 1 and keeps its place.
        moved.GetBones()[2]->SetPosition(Vector3f(1, 2, 0));
        Mesh& baked = Target();
        moved.BakeMesh(baked);
        const std::vector<Vector3f> v = Vertices(baked);
        // Stops the test here if the count is wrong, since the next lines index up to 5.
        ASSERT_EQ(6u, v.size());
        EXPECT_EQ(Vector3f(-1, 1, 0), v[2]);
        EXPECT_EQ(Vector3f(0, 2, 0), v[4]);
        EXPECT_EQ(Vector3f(2, 2, 0), v[5]);
        // The pose is already in the vertices, so the result carries no weights; the triangles are
        // kept.
        EXPECT_TRUE(baked.GetSkin().empty());
        EXPECT_EQ(mesh.GetIndexBuffer().size(), baked.GetIndexBuffer().size());
    }

    // The root bone is left out of a bake and put back afterwards.
    TEST_F(SkinnedMeshRendererTest, BakingIgnoresTheRootBone)
    {
        Mesh& mesh = SkinnedColumn(2, 2);
        SkinnedMeshRenderer& r = MakeSkinned("Rooted", &mesh, 2);
        Transform& root = *Make("Root").QueryComponent<Transform>();
        // Far from the renderer, so a bake measured from the root would be off by 50 in y and
        // couldn't be mistaken for the right result.
        root.SetPosition(Vector3f(0, 50, 0));
        r.SetRootBone(&root);
        Mesh& baked = Target();
        r.BakeMesh(baked);
        // The bones are in their rest pose, so the expected result is the mesh itself.
        EXPECT_EQ(Vertices(mesh), Vertices(baked)) << "relative to the renderer, not to the root at y = 50";
        // The bake must leave the renderer's root reference as it found it.
        EXPECT_EQ(root.GetInstanceID(), r.GetRootBonePPtr().GetInstanceID());
    }

    // Quality 0 follows the quality level (four bones without settings); 2 uses the mesh's
    // two-bone influences, weights renormalized over the two.
    TEST_F(SkinnedMeshRendererTest, QualityPicksTheInfluences)
    {
        Mesh& mesh = SkinnedColumn(2, 2);
        // SetBoneWeights takes the weights of the whole mesh, so a full copy is edited and handed
        // back.
        std::vector<BoneInfluence> skin = mesh.GetSkin().empty() ? std::vector<BoneInfluence>()
                                                                  : std::vector<BoneInfluence>(mesh.GetSkin().begin(), mesh.GetSkin().end());
        // Vertex 3: a quarter on bone 0, a quarter on bone 1, half on bone 1 again as the third.
        skin[3] = BoneInfluence{{0.25f, 0.25f, 0.5f, 0}, {0, 1, 1, 0}};
        mesh.SetBoneWeights(skin.data(), skin.size());
        SkinnedMeshRenderer& r = MakeSkinned("Quality", &mesh, 2);
        // Bone 1 moves by 4 in x from its rest position, so vertex 3, at x = 1, moves by 4 times
        // its share of bone 1.
        r.GetBones()[1]->SetPosition(Vector3f(4, 1, 0));
        EXPECT_EQ(4, r.GetBonesPerVertex());
        const struct
        {
            // Four influences put 0.25 + 0.5 = 0.75 on bone 1, so x = 1 + 3 = 4. Two leave a
            // quarter each, renormalized to a half, so x = 3. One leaves bone 0 alone, which
            // hasn't moved, so x = 1.
            int quality;
            float x;
        } cases[] = {{0, 1 + 0.75f * 4}, {4, 1 + 0.75f * 4}, {2, 1 + 0.5f * 4}, {1, 1}};
        for (const auto& c : cases)
        {
            r.SetQuality(c.quality);
            // A fresh target for each quality, so no result can be left over from the one before.
            Mesh& baked = Target();
            r.BakeMesh(baked);
            EXPECT_FLOAT_EQ(c.x, Vertices(baked)[3].x) << "quality " << c.quality;
        }
    }

    TEST_F(SkinnedMeshRendererTest, StoredBoundsAreRecomputedOnlyWhileDirtyAndWidenedByBlendShapes)
    {
        Mesh& mesh = SkinnedColumn(3, 3);
        MeshBlendShape shape;
        shape.name = "Up";
        // Just the upper side gets a delta, so the shape can raise the top of the box but not
        // lower its bottom.
        shape.aabbMaxDelta = Vector3f(0, 1, 0);
        mesh.GetShapes().push_back(shape);
        SkinnedMeshRenderer& r = MakeSkinned("Bounds", &mesh, 3);
        // The shape went straight into the mesh's list, so the renderer is told by hand; it then
        // holds one weight for it.
        r.OnBlendShapeCountChanged();
        ASSERT_EQ(1, r.GetBlendShapeWeightCount());

        // A new renderer has no computed box yet. Asking for the local bounds computes it and
        // clears the flag, so the order of these checks matters.
        EXPECT_TRUE(r.GetDirtyAABB());
        AABB local = r.GetLocalBounds();
        EXPECT_FALSE(r.GetDirtyAABB());
        EXPECT_EQ(Vector3f(-1, 0, 0), local.GetMin());
        EXPECT_EQ(Vector3f(1, 2, 0), local.GetMax());
        // Off-screen updates off: moving a bone leaves the stored box.
        r.GetBones()[2]->SetPosition(Vector3f(0, 10, 0));
        // Passes on the transform change by hand. A recomputed box would reach y = 10; the stored
        // one stays at 2.
        r.TransformChanged();
        EXPECT_EQ(Vector3f(1, 2, 0), r.GetLocalBounds().GetMax());

        r.SetBlendShapeWeight(0, 100.0f);
        // The weight multiplies the delta directly, not as a percentage: 2 + 100 x 1 = 102. The
        // widening shows in the transform info.
        EXPECT_FLOAT_EQ(102.0f, r.GetTransformInfo().localAABB.GetMax().y) << "the top rises by 100";
        EXPECT_FLOAT_EQ(0.0f, r.GetTransformInfo().localAABB.GetMin().y);

        ReportCapture reports;
        // One shape means index 0 is the last valid one. The bad index is reported and the
        // existing weight keeps its value.
        r.SetBlendShapeWeight(1, 5.0f);
        EXPECT_EQ(1, reports.Count("Array index (1) is out of bounds (size=1)"));
        EXPECT_FLOAT_EQ(100.0f, r.GetBlendShapeWeight(0));
    }

    TEST_F(SkinnedMeshRendererTest, UnresolvedBonesGiveZeroBoundsAndRetry)
    {
        Mesh& mesh = SkinnedColumn(2, 2);
        SkinnedMeshRenderer& r = MakeSkinned("Lost", &mesh, 0);
        SkinnedMeshRenderer::BoneArray missing(kMemRenderer);
        // Two null references: the number of bones matches the mesh, but none of them resolves to
        // a transform.
        missing.push_back(PPtr<Transform>());
        missing.push_back(PPtr<Transform>());
        r.SetBones(missing);
        // Nothing can be computed without bones, so the box has no size and the dirty flag stays
        // set. Clearing it would freeze the empty box even after the bones turn up.
        const AABB none = r.GetLocalBounds();
        EXPECT_EQ(Vector3f(0, 0, 0), none.GetExtent());
        EXPECT_TRUE(r.GetDirtyAABB()) << "tried again at the next update";

        SkinnedMeshRenderer::BoneArray found(kMemRenderer);
        for (int k = 0; k < 2; ++k)
        {
            Transform& t = *Make("Found").QueryComponent<Transform>();
            t.SetPosition(Vector3f(0, float(k), 0));
            found.push_back(&t);
        }
        // With real bones in place the next request succeeds, gives the column's top at (1, 1, 0)
        // and clears the flag.
        r.SetBones(found);
        EXPECT_EQ(Vector3f(1, 1, 0), r.GetLocalBounds().GetMax());
        EXPECT_FALSE(r.GetDirtyAABB());

        // With off-screen updates the bones' bounds are taken every time.
        r.SetUpdateWhenOffscreen(true);
        // The array refers to the same transforms the renderer uses, so this moves its bone. Row 1
        // hangs on it and rises from y = 1 to 5.
        found[1]->SetPosition(Vector3f(0, 5, 0));
        r.TransformChanged();
        EXPECT_EQ(Vector3f(1, 5, 0), r.GetLocalBounds().GetMax());
    }

    TEST_F(SkinnedMeshRendererTest, SkinningListFollowsVisibilityAndActivity)
    {
        Mesh& mesh = SkinnedColumn(2, 2);
        SkinnedMeshRenderer& r = MakeSkinned("Listed", &mesh, 2);
        // The list is shared by all skinned renderers, so the test compares against the size it
        // finds instead of assuming an empty list.
        const int before = SkinnedMeshRenderer::GetSkinningListSize();
        EXPECT_FALSE(r.IsInSkinningList());
        // Visibility is reported by hand here, as no camera runs in the test.
        r.RendererBecameVisible();
        EXPECT_TRUE(r.IsInSkinningList());
        EXPECT_EQ(before + 1, SkinnedMeshRenderer::GetSkinningListSize());
        // Still visible at this point, so it is the inactive game object alone that takes the
        // renderer off the list.
        r.GetGameObject().Deactivate();
        EXPECT_FALSE(r.IsInSkinningList());
        // Active again before it turns invisible, so the last check depends on visibility and not
        // on the game object.
        r.GetGameObject().Activate();
        r.RendererBecameInvisible();
        EXPECT_FALSE(r.IsInSkinningList());

        // A root bone or off-screen updates put the renderer in the per-frame refresh list.
        EXPECT_FALSE(r.IsInUpdateList());
        r.SetUpdateWhenOffscreen(true);
        EXPECT_TRUE(r.IsInUpdateList());
        r.SetUpdateWhenOffscreen(false);
        EXPECT_FALSE(r.IsInUpdateList());
    }

    TEST_F(SkinnedMeshRendererTest, RenderWithoutSkinOrShapesIsRefused)
    {
        // A mesh from the plain helper has neither bone weights nor blend shapes, so there is
        // nothing for this renderer to deform.
        Mesh* plain = MakeMesh(3, kChannelVertexBit);
        SkinnedMeshRenderer& r = MakeSkinned("Plain", plain, 0);
        device->log.clear();
        ReportCapture reports;
        r.Render(0, VertexChannelMap::NaturalFor(kChannelVertexBit));
        EXPECT_EQ(1, reports.Count("SkinnedMeshRenderer requires a mesh with skinning or blendshape information."));
        // The refusal comes before any draw reaches the device.
        EXPECT_TRUE(device->log.empty());
    }

    TEST_F(SkinnedMeshRendererTest, SavedFormRoundTripsAndReadsTheOldMeshName)
    {
        Mesh& mesh = SkinnedColumn(2, 2);
        SkinnedMeshRenderer& r = MakeSkinned("Saved", &mesh, 2);
        // The values set here are read back from the copy below.
        r.SetQuality(2);
        r.SetUpdateWhenOffscreen(true);
        r.SetLocalBounds(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));
        // The root is one of the renderer's own bones, so bone list and root must come back with
        // the same instance ID.
        r.SetRootBone(r.GetBones()[1]);
        const std::vector<std::string> lines = TypeTreeLines(r);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(0u, lines[0].find("Base SkinnedMeshRenderer ")) << lines[0];
        // The root line of the type tree also carries the version of the saved form.
        EXPECT_NE(std::string::npos, lines[0].find(" v2")) << lines[0];
        std::vector<std::string> tail;
        // Keeps the fields directly below the root, as whole lines, because type, size and flags
        // are compared as well as the name.
        for (const std::string& line : lines)
            if (line.size() > 2 && line[0] == ' ' && line[1] == ' ' && line[2] != ' ')
                tail.push_back(line.substr(2));
        // Guards the step back of seven from the end, which would leave the vector if there were
        // fewer lines.
        ASSERT_GE(tail.size(), 7u);
        // The renderer's own fields come last, after those of its base class, and their order is
        // part of the saved form.
        const std::vector<std::string> own(tail.end() - 7, tail.end());
        EXPECT_EQ(0u, own[0].find("m_Quality int 4 0x800")) << own[0];
        EXPECT_EQ(0u, own[1].find("m_UpdateWhenOffscreen bool 1 0x4800")) << own[1];
        EXPECT_EQ(0u, own[2].find("m_Mesh PPtr<Mesh> 8 0x0")) << own[2];
        // The size is -1 because the length of a vector depends on its contents.
        EXPECT_EQ(0u, own[3].find("m_Bones vector -1 0x1")) << own[3];
        EXPECT_EQ(0u, own[4].find("m_RootBone PPtr<Transform> 8 0x0")) << own[4];
        EXPECT_EQ(0u, own[5].find("m_AABB AABB 24 0x0")) << own[5];
        EXPECT_EQ(0u, own[6].find("m_DirtyAABB bool 1 0x4001")) << own[6];

        const std::vector<UInt8> bytes = WriteObject(r);
        // Has neither mesh nor bones, so whatever the checks find was read from the bytes.
        SkinnedMeshRenderer& copy = MakeSkinned("Copy", nullptr, 0);
        ASSERT_TRUE(ReadObject(copy, bytes));
        EXPECT_EQ(2, copy.GetQuality());
        EXPECT_TRUE(copy.GetUpdateWhenOffscreen());
        EXPECT_EQ(mesh.GetInstanceID(), copy.GetMesh().GetInstanceID());
        // Ends the test if the bones are missing, before element 1 is used.
        ASSERT_EQ(2u, copy.GetBones().size());
        EXPECT_EQ(r.GetBones()[1].GetInstanceID(), copy.GetBones()[1].GetInstanceID());
        EXPECT_EQ(r.GetBones()[1].GetInstanceID(), copy.GetRootBonePPtr().GetInstanceID());
        // The box was set explicitly before saving, so it counts as up to date and is not marked
        // for recomputing after loading.
        EXPECT_FALSE(copy.GetDirtyAABB());

        const TranslationNameRegistry* names = GetTranslationNameRegistry();
        ASSERT_NE(nullptr, names);
        // Renames are looked up by class and current field name; the entry holds the set of older
        // names under which the field may appear in saved data.
        const auto found = names->fieldRenames.find({"SkinnedMeshRenderer", "m_Mesh"});
        ASSERT_NE(names->fieldRenames.end(), found);
        EXPECT_EQ(1u, found->second.count("m_LodMesh"));
    }
}
