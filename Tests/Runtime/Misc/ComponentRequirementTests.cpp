/*
 * Checks the tables that say which components a class needs and which classes may be added to one
 * game object several times. The tests walk the class IDs from 0 up to kClassIDCount and compare
 * the answers with sets written out here, so an unexpected extra row shows up as well as a missing
 * one. The fixture builds the class model once per suite.
 */
#include <gtest/gtest.h>
#include <set>
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Tests/Runtime/Misc/MiscTestSupport.h"

namespace
{
    class ComponentRequirementTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite() { EnsureMiscTestModel(); }
    };
}

TEST_F(ComponentRequirementTest, RowsApplyToTheClassAndEveryDerivedClass)
{
    // Classes that need a transform, whether by a row of their own or through a base class.
    const std::set<int> needTransform = {25, 23, 137, 199, 33, 198, 20, 108, 54, 133, 131, 132, 82, 81,
                                         56, 64, 65, 135, 136, 143, 154, 122};
    const std::set<int> needCamera = {124, 92};
    for (int classID = 0; classID < kClassIDCount; ++classID)
    {
        std::vector<int> expected;
        if (needTransform.count(classID))
            expected.push_back(ClassID_Transform);
        if (needCamera.count(classID))
            expected.push_back(ClassID_Camera);
        // Text meshes draw through their MeshRenderer.
        if (classID == ClassID_TextMesh)
            expected = {ClassID_Transform, ClassID_MeshRenderer};
        EXPECT_EQ(expected, GetRequiredComponents(classID)) << Object::ClassIDToString(classID) << " " << classID;
    }
    EXPECT_EQ(std::vector<int>{4}, GetRequiredComponents(23)) << "MeshRenderer through the Renderer row";
    EXPECT_EQ(std::vector<int>{20}, GetRequiredComponents(124));
    EXPECT_TRUE(GetRequiredComponents(4).empty());
    EXPECT_TRUE(GetRequiredComponents(114).empty());
    // A negative ID belongs to no class and gives an empty list.
    EXPECT_TRUE(GetRequiredComponents(-3).empty());
}

TEST_F(ComponentRequirementTest, RowsNamingUnregisteredClassesChangeNothing)
{
    // Joint, ConstantForce, ClothRenderer and SkinnedCloth are not registered.
    for (int classID = 0; classID < kClassIDCount; ++classID)
    {
        for (int required : GetRequiredComponents(classID))
        {
            EXPECT_NE(ClassID_AudioBehaviour, required) << classID;
            // TextMesh is the one class that needs a MeshRenderer.
            if (classID != ClassID_TextMesh)
                EXPECT_NE(ClassID_MeshRenderer, required) << classID;
            EXPECT_NE(ClassID_Rigidbody, required) << classID;
            EXPECT_NE(ClassID_SkinnedMeshRenderer, required) << classID;
        }
    }
}

// A class is looked up by its own ID, with no walk through its bases, unlike
// GetRequiredComponents.
TEST_F(ComponentRequirementTest, MultipleInstancesByExactClass)
{
    std::set<int> allowed;
    for (int classID = 0; classID < kClassIDCount; ++classID)
    {
        if (AllowsMultipleInstances(classID))
            allowed.insert(classID);
    }
    EXPECT_EQ((std::set<int>{45, 82, 114, 148}), allowed) << "Skybox, AudioSource, MonoBehaviour, NetworkView";
    EXPECT_FALSE(AllowsMultipleInstances(ClassID_AudioListener));
    EXPECT_FALSE(AllowsMultipleInstances(ClassID_Collider));
    EXPECT_FALSE(AllowsMultipleInstances(ClassID_MeshCollider)) << "no derivation";
}
