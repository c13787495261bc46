/*
 * Checks that a mesh filter's mesh reaches the renderer beside it, the game object's bounds, the
 * colliders sized from those bounds and the saved bytes. Most tests build their objects in memory
 * through the MeshRendererTest helpers, which note instance IDs in made so that TearDown can
 * destroy them. The PlayerDataTest cases instead read meshes from a Data folder on disk, prepared
 * once before the first of them runs and shared by both. The level test loads its objects without
 * noting them in made, so it destroys them and unloads their streams itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/CreatePrimitive.h"
#include "Runtime/Misc/DefaultResources.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/PlayerLoop/LevelLoading.h"
#include "Runtime/Serialize/LoadAwakeQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Runtime/Filters/MeshRendererTestSupport.h"
#include "Tests/Support/TypeTreeLines.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/DataBuilder/MeshLevel.h"
#include "Tools/DataBuilder/PrimitiveMeshes.h"

namespace
{
    // A Data folder written once per process by the data builder: the primitive meshes as the
    // built-in resources, and level 1 holding a mesh object. It is the base folder the level
    // loads read from, and the default-resource table is filled from it.
    class PlayerDataTest : public MeshRendererTest
    {
    protected:
        // The order matters: the classes are registered before the builder runs, the folder is
        // written before it becomes the base folder, and the persistent manager exists before its
        // path is remapped.
        static void SetUpTestSuite()
        {
            // gtest calls this again on each repeat of the suite, so the flag keeps the folder,
            // the resource table and the exit handler from being set up twice. It is set before
            // the work starts, so a failed assertion below is not retried in the same process.
            static bool written = false;
            if (written)
                return;
            written = true;
            EnsureMeshRendererTestModel();
            std::string pattern = testing::TempDir() + "vireo-meshdata-XXXXXX";
            // mkdtemp replaces the trailing X characters in place, so it needs a writable,
            // null-terminated copy of the pattern. The pointer it returns points into this buffer,
            // which is why Folder() takes its own copy.
            std::vector<char> buffer(pattern.begin(), pattern.end());
            buffer.push_back('\0');
            const char* made = mkdtemp(buffer.data());
            ASSERT_NE(nullptr, made);
            Folder() = made;
            {
                // The inner scope ends the builder's life before anything is read back from the
                // folder.
                DataFolderBuilder builder;
                ASSERT_TRUE(AddPrimitiveMeshes(builder));
                ASSERT_TRUE(AddMeshObjectLevel(builder, 1));
                ASSERT_TRUE(builder.Write(Folder()));
            }
            SetBaseFolder(Folder());
            if (GetPersistentManagerPtr() == nullptr)
                InitPathNamePersistentManager();
            // The remap comes before Fill, so that the library name already leads to the file just
            // written when the table is filled.
            GetPersistentManager().SetPathRemap("library/vireo default resources", Folder() + "/vireo default resources");
            GetDefaultResources().Fill();
            // The default material lives for the process, and so does the device its shader's
            // states come from: not the per-test one.
            static GfxDevice* lasting = CreateNullGfxDevice();
            // The lasting device is current only while the default material is made. Clearing it
            // afterwards leaves the slot empty for SetUp, which installs a fresh device for each
            // test.
            SetGfxDevice(lasting);
            Vireo::Material::GetDefaultDiffuseMaterial();
            SetGfxDevice(nullptr);
            // Exit handlers and static destructors run in reverse order of registration.
            // Folder()'s string was constructed before this call, so it is still alive when the
            // handler reads it. The quotes keep a temporary path with spaces as one shell
            // argument.
            std::atexit([] { std::system(("rm -rf '" + Folder() + "'").c_str()); });
        }
        // The string is a function-local static, so it is built on first use and needs no
        // definition outside the class.
        static std::string& Folder()
        {
            static std::string folder;
            return folder;
        }
    };

    // Returns the object's top-level fields without their indentation. A line indented by two
    // spaces is kept, so "  m_Mesh PPtr<Mesh>" gives "m_Mesh PPtr<Mesh>". The unindented root line
    // fails the first character test, and a member nested four spaces deep fails the test at index
    // 2. The size check comes first because index 2 must exist.
    std::vector<std::string> FieldsOf(Object& object)
    {
        std::vector<std::string> fields;
        for (const std::string& line : TypeTreeLines(object))
            if (line.size() > 2 && line[0] == ' ' && line[2] != ' ')
                fields.push_back(line.substr(2));
        return fields;
    }
}

TEST_F(MeshRendererTest, FilterHandsItsMeshToTheRendererWheneverItIsAdded)
{
    Mesh* mesh = MakeMesh(3, kChannelVertexBit);
    GameObject& go = Make("Late renderer");
    std::string error;
    MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(go, ClassID_MeshFilter, nullptr, &error));
    ASSERT_NE(nullptr, filter) << error;
    // The mesh is set while there is no renderer, so the renderer added next can get it only
    // through being added.
    filter->SetSharedMeshFromObject(mesh);
    MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(go, ClassID_MeshRenderer, nullptr, &error));
    ASSERT_NE(nullptr, renderer) << error;
    EXPECT_EQ(mesh, renderer->GetCachedMesh()) << "the filter hears of the renderer being added";

    Mesh* other = MakeMesh(4, kChannelVertexBit);
    // With both components present, each change has to reach the renderer at once, including the
    // change to null, which must clear the cached pointer rather than leave the old mesh there.
    filter->SetSharedMeshFromObject(other);
    EXPECT_EQ(other, renderer->GetCachedMesh());
    filter->SetSharedMeshFromObject(nullptr);
    EXPECT_EQ(nullptr, renderer->GetCachedMesh());
}

TEST_F(MeshRendererTest, AFilterWithoutRendererGivesTheGameObjectItsMeshBounds)
{
    Mesh* mesh = MakeMesh(3, kChannelVertexBit);  // (0,0,0) (1,1,0) (2,2,0)
    GameObject& go = Make("Bare filter");
    std::string error;
    MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(go, ClassID_MeshFilter, nullptr, &error));
    ASSERT_NE(nullptr, filter) << error;
    AABB bounds;
    // A filter that has no mesh yet contributes no bounds, so the call reports failure instead of
    // an empty box.
    EXPECT_FALSE(GetGameObjectLocalBounds(go, bounds));
    filter->SetSharedMeshFromObject(mesh);
    ASSERT_TRUE(GetGameObjectLocalBounds(go, bounds));
    // The box is given as centre and extents. The vertices span 0 to 2 in x and y and stay at 0 in
    // z, so the centre is (1,1,0) and the half-size is (1,1,0).
    EXPECT_EQ(AABB(Vector3f(1, 1, 0), Vector3f(1, 1, 0)), bounds);
}

// A collider or controller added at run time takes its size from the game object's bounds;
// without bounds it keeps its default size.
TEST_F(MeshRendererTest, CollidersAddedAtRunTimeFitTheMeshBounds)
{
    Mesh* mesh = MakeMesh(3, kChannelVertexBit);  // (0,0,0) (1,1,0) (2,2,0): centre (1,1,0), extents (1,1,0)
    GameObject& fitted = Make("Fitted");
    GameObject& bare = Make("Bare");
    std::string error;
    MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(fitted, ClassID_MeshFilter, nullptr, &error));
    ASSERT_NE(nullptr, filter) << error;
    // The mesh must be in place before the colliders are added, since they are sized at the moment
    // of adding.
    filter->SetSharedMeshFromObject(mesh);
    auto add = [&](GameObject& go, int classID) { return AddComponent(go, classID, nullptr, &error); };

    BoxCollider* box = static_cast<BoxCollider*>(add(fitted, ClassID_BoxCollider));
    SphereCollider* sphere = static_cast<SphereCollider*>(add(fitted, ClassID_SphereCollider));
    CapsuleCollider* capsule = static_cast<CapsuleCollider*>(add(fitted, ClassID_CapsuleCollider));
    ASSERT_TRUE(box != nullptr && sphere != nullptr && capsule != nullptr) << error;
    // A box stores its full size, so the extents (1,1,0) double to (2,2,0); the flat z side stays
    // 0.
    EXPECT_EQ(Vector3f(2, 2, 0), box->GetSize());
    EXPECT_EQ(Vector3f(1, 1, 0), box->GetCenter());
    // The radius equals the largest single extent, 1, and not the length of the extents vector,
    // which would be about 1.41.
    EXPECT_EQ(1.0f, sphere->GetRadius());
    EXPECT_EQ(Vector3f(1, 1, 0), sphere->GetCenter());
    EXPECT_EQ(1.0f, capsule->GetRadius());
    // The height is the full y size, twice the extent of 1, while the radius of 1 matches the x
    // extent.
    EXPECT_EQ(2.0f, capsule->GetHeight());
    EXPECT_EQ(Vector3f(1, 1, 0), capsule->GetCenter());

    BoxCollider* plainBox = static_cast<BoxCollider*>(add(bare, ClassID_BoxCollider));
    CapsuleCollider* plainCapsule = static_cast<CapsuleCollider*>(add(bare, ClassID_CapsuleCollider));
    ASSERT_TRUE(plainBox != nullptr && plainCapsule != nullptr) << error;
    // The bare object has no filter and so no bounds; these are the unit box and the 0.5 by 1
    // capsule that the classes start with.
    EXPECT_EQ(Vector3f(1, 1, 1), plainBox->GetSize());
    EXPECT_EQ(Vector3f(0, 0, 0), plainBox->GetCenter());
    EXPECT_EQ(0.5f, plainCapsule->GetRadius());
    EXPECT_EQ(1.0f, plainCapsule->GetHeight());

    // A controller reaches from its centre to the bounds' far side; its centre stays.
    GameObject& walker = Make("Walker");
    MeshFilter* walkerFilter = static_cast<MeshFilter*>(AddComponent(walker, ClassID_MeshFilter, nullptr, &error));
    ASSERT_NE(nullptr, walkerFilter) << error;
    walkerFilter->SetSharedMeshFromObject(mesh);
    CharacterController* controller = static_cast<CharacterController*>(add(walker, ClassID_CharacterController));
    ASSERT_NE(nullptr, controller) << error;
    // Measured from the unmoved centre at the origin, the far side lies at centre plus extent, 1 +
    // 1 = 2. That gives the radius of 2, and twice the same reach in y gives the height of 4.
    EXPECT_EQ(2.0f, controller->GetRadius());
    EXPECT_EQ(4.0f, controller->GetHeight());
    EXPECT_EQ(Vector3f(0, 0, 0), controller->GetCenter());
}

TEST_F(MeshRendererTest, InstantiatedMeshIsPrivateToTheFilterAndBecomesShared)
{
    Mesh* mesh = MakeMesh(3, kChannelVertexBit);
    mesh->SetName("Rock");
    MeshRenderer& r = MakeRenderer("Holder", mesh);
    MeshFilter& filter = *r.QueryComponent<MeshFilter>();
    Mesh* instance = filter.GetInstantiatedMesh();
    ASSERT_NE(nullptr, instance);
    // The copy is an object of its own, so its ID is noted for TearDown as well. TearDown looks
    // objects up by ID, so it does no harm if the copy has already gone by then.
    made.push_back(instance->GetInstanceID());
    EXPECT_NE(mesh, instance);
    EXPECT_STREQ("Rock Instance", instance->GetName());
    // Asking for the instance also replaces the filter's shared mesh and the renderer's cached
    // one, so all three now name the copy and "Rock" is no longer used by this object.
    EXPECT_EQ(instance, static_cast<Mesh*>(filter.GetSharedMesh()));
    EXPECT_EQ(instance, r.GetCachedMesh());
    EXPECT_EQ(instance, filter.GetInstantiatedMesh()) << "made once";
}

TEST_F(MeshRendererTest, FilterSavesItsMeshWithTheReferenceFlag)
{
    const std::vector<std::string> fields = FieldsOf(*MakeRenderer("Saved", nullptr).QueryComponent<MeshFilter>());
    // The count pins the layout: a field added to the filter's saved form makes this fail before
    // the lines are compared.
    ASSERT_EQ(2u, fields.size());
    // A find result of 0 means the line starts with this text, so the numbers that follow it are
    // left open. The mesh line below is compared whole.
    EXPECT_EQ(0u, fields[0].find("m_GameObject PPtr<GameObject> "));
    EXPECT_EQ("m_Mesh PPtr<Mesh> 8 0x800", fields[1]);

    Mesh* mesh = MakeMesh(3, kChannelVertexBit);
    MeshRenderer& renderer = MakeRenderer("Source", mesh);
    MeshFilter& filter = *renderer.QueryComponent<MeshFilter>();
    const std::vector<UInt8> bytes = WriteObject(filter);
    // Clearing the filter after the bytes are taken means that a mesh seen after the read can have
    // come only from those bytes.
    filter.SetSharedMeshFromObject(nullptr);
    ASSERT_EQ(nullptr, renderer.GetCachedMesh());
    ASSERT_TRUE(ReadObject(filter, bytes));
    EXPECT_EQ(mesh->GetInstanceID(), filter.GetSharedMesh().GetInstanceID());
    // Reading restores the filter's reference but tells no one. The renderer stays without a mesh
    // until AwakeAfterLoad runs, so a caller that reads without awakening leaves the two out of
    // step.
    EXPECT_EQ(nullptr, renderer.GetCachedMesh());
    filter.AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(mesh, renderer.GetCachedMesh()) << "a loaded filter hands its mesh on";
}

TEST(MeshFilterNames, OldFieldAndTypeNamesReadIntoTheMesh)
{
    // This test uses no fixture, so it fills the registry itself before looking into it.
    MeshFilter::RegisterNameConversions();
    const TranslationNameRegistry* registry = GetTranslationNameRegistry();
    ASSERT_NE(nullptr, registry);
    // The entry is keyed by class and current field name, and its value holds the older names
    // accepted for that field.
    const auto renames = registry->fieldRenames.find(std::make_pair("MeshFilter", "m_Mesh"));
    ASSERT_NE(registry->fieldRenames.end(), renames);
    EXPECT_EQ(1u, renames->second.count("m_LodMesh"));
    bool typeRenamed = false;
    // One old type name may have several conversions, so the whole range is searched and other
    // entries for PPtr<LodMesh> do not break the test.
    for (auto range = registry->typeNameConversions.equal_range("PPtr<LodMesh>"); range.first != range.second; ++range.first)
        typeRenamed = typeRenamed || std::string(range.first->second) == "PPtr<Mesh>";
    EXPECT_TRUE(typeRenamed);
}

TEST_F(PlayerDataTest, PrimitivesCarryTheirMeshColliderAndDefaultMaterial)
{
    struct Case
    {
        int type;
        const char* name;
        const char* mesh;
        int colliderClass;
        UInt32 vertices;  // 0: not pinned
    };
    // The type numbers are the arguments given to CreatePrimitive. The mesh name is listed apart
    // from the object name because the two can differ: type 0 makes an object "Sphere" whose mesh
    // is "New-Sphere", while "Cube" uses one name for both.
    const Case cases[] = {
        {0, "Sphere", "New-Sphere", ClassID_SphereCollider, 0},  {1, "Capsule", "New-Capsule", ClassID_CapsuleCollider, 0},
        {2, "Cylinder", "New-Cylinder", ClassID_CapsuleCollider, 0}, {3, "Cube", "Cube", ClassID_BoxCollider, 24},
        {4, "Plane", "New-Plane", ClassID_MeshCollider, 121},     {5, "Quad", "Quad", ClassID_MeshCollider, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* go = CreatePrimitive(c.type);
        ASSERT_NE(nullptr, go);
        // Noted at once, because a failed ASSERT further down leaves the test and TearDown must
        // still find the object.
        made.push_back(go->GetInstanceID());
        EXPECT_STREQ(c.name, go->GetName());
        EXPECT_NE(nullptr, go->QueryComponent<Transform>());
        MeshFilter* filter = go->QueryComponent<MeshFilter>();
        MeshRenderer* renderer = go->QueryComponent<MeshRenderer>();
        Component* collider = go->FindComponentByExactClassID(c.colliderClass);
        ASSERT_TRUE(filter != nullptr && renderer != nullptr && collider != nullptr);
        Mesh* mesh = filter->GetSharedMesh();
        ASSERT_NE(nullptr, mesh);
        EXPECT_STREQ(c.mesh, mesh->GetName());
        if (c.vertices != 0)
        {
            EXPECT_EQ(c.vertices, mesh->GetVertexCount());
        }
        EXPECT_EQ(mesh, renderer->GetCachedMesh());
        ASSERT_EQ(1, renderer->GetMaterialCount());
        Vireo::Material* material = renderer->GetMaterial(0);
        ASSERT_NE(nullptr, material);
        // Pointer equality shows that the primitives share the one process-wide material and do
        // not get copies. That is why its ID is not put in made: destroying it would take it from
        // the later cases.
        EXPECT_EQ(Vireo::Material::GetDefaultDiffuseMaterial(), material);
        EXPECT_EQ(kHideAndDontSave, material->GetHideFlags());
        // The sphere has no branch here; for it, finding a collider of the exact class is the
        // whole check.
        if (c.colliderClass == ClassID_CapsuleCollider)
        {
            EXPECT_EQ(2.0f, static_cast<CapsuleCollider*>(collider)->GetHeight());
        }
        else if (c.colliderClass == ClassID_MeshCollider)
        {
            EXPECT_EQ(mesh->GetInstanceID(), static_cast<MeshCollider*>(collider)->GetSharedMesh().instanceID)
                << "the re-awoken collider took the filter's mesh";
        }
        else if (c.colliderClass == ClassID_BoxCollider)
        {
            EXPECT_EQ(Vector3f(1, 1, 1), static_cast<BoxCollider*>(collider)->GetSize());
        }
    }
    // Valid types run from 0 to 5, so these are the nearest values outside each end, and both give
    // null.
    for (int other : {6, -1})
        EXPECT_EQ(nullptr, CreatePrimitive(other)) << other;
}

// The data builder's mesh level: a game object without a camera, its filter and renderer.
// Loaded as the player loads a level, the renderer holds the filter's mesh from the shared
// assets.
TEST_F(PlayerDataTest, MeshLevelLoadsWithTheRendererHoldingTheMesh)
{
    LoadAwakeQueue queue(kMemSerialization);
    LoadLevelObjectsAdditive(DataFolderBuilder::LevelFileName(1), queue);

    std::vector<Object*> renderers;
    Object::FindObjectsOfType(ClassID_MeshRenderer, &renderers, true);
    MeshRenderer* renderer = nullptr;
    // Other renderers may be loaded at the same time, so the match needs both a positive instance
    // ID and the level object's name.
    for (Object* o : renderers)
        if (o->GetInstanceID() > 0 && std::string(static_cast<MeshRenderer*>(o)->GetName()) == "Mesh Object")
            renderer = static_cast<MeshRenderer*>(o);
    ASSERT_NE(nullptr, renderer);
    GameObject& go = renderer->GetGameObject();
    EXPECT_EQ(nullptr, go.FindComponentByExactClassID(ClassID_Camera));
    MeshFilter* filter = go.QueryComponent<MeshFilter>();
    ASSERT_NE(nullptr, filter);
    Mesh* mesh = filter->GetSharedMesh();
    ASSERT_NE(nullptr, mesh);
    EXPECT_STREQ("Level Cube", mesh->GetName());
    EXPECT_EQ(24u, mesh->GetVertexCount());
    EXPECT_EQ(mesh, renderer->GetCachedMesh());
    // The cube spans -0.5 to 0.5 on each axis, and the renderer already reports that box after
    // loading, with no further call on the filter.
    EXPECT_EQ(AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), renderer->GetTransformInfo().localAABB);

    // Gone again with their files, so a repeated run loads them afresh.
    DestroyObjectHighLevel(&go, true);
    // The mesh comes from the shared assets and is not a component of the game object, so it is
    // destroyed separately. The streams are unloaded last, once the objects read from them are
    // gone.
    Object::DestroyObject(mesh);
    GetPersistentManager().UnloadStream(DataFolderBuilder::LevelFileName(1));
    GetPersistentManager().UnloadStream(DataFolderBuilder::SharedAssetsFileName(1));
}
