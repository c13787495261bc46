/*
 * Checks how GraphicsSettings saves its list of shader references and how its class callbacks make
 * and free the global render manager. The first test writes an object to bytes, reads them into a
 * second object and compares list, bytes and type tree. The second takes the manager away, runs
 * the two callbacks and puts a manager back.
 */
#include <cstring>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/TypeTreeLines.h"

TEST_F(CameraTest, GraphicsSettingsListRoundTripsInOrder)
{
    GraphicsSettings* settings = static_cast<GraphicsSettings*>(
        Object::CreateObjectOfClass(ClassID_GraphicsSettings, 0, kMemManager, kCreateObjectDefault));
    ASSERT_NE(nullptr, settings);
    EXPECT_TRUE(settings->GetAlwaysIncludedShaders().empty());

    const std::vector<UInt8> empty = WriteCameraObject(*settings);
    ASSERT_EQ(4u, empty.size()) << "an empty list is its count alone";
    // Starts at -1 so that the zero expected below has to come from the written bytes.
    SInt32 count = -1;
    std::memcpy(&count, empty.data(), 4);
    EXPECT_EQ(0, count);

    // The ids are out of order on purpose: a list that sorted itself on the way through would fail
    // the index checks.
    for (int id : {30, 10, 20})
        settings->GetAlwaysIncludedShaders().push_back(PPtr<Shader>::FromInstanceID(id));
    const std::vector<UInt8> three = WriteCameraObject(*settings);
    GraphicsSettings* copy = static_cast<GraphicsSettings*>(
        Object::CreateObjectOfClass(ClassID_GraphicsSettings, 0, kMemManager, kCreateObjectDefault));
    ASSERT_TRUE(ReadCameraObject(*copy, three));
    ASSERT_EQ(3u, copy->GetAlwaysIncludedShaders().size());
    EXPECT_EQ(30, copy->GetAlwaysIncludedShaders()[0].GetInstanceID());
    EXPECT_EQ(10, copy->GetAlwaysIncludedShaders()[1].GetInstanceID());
    EXPECT_EQ(20, copy->GetAlwaysIncludedShaders()[2].GetInstanceID());
    EXPECT_EQ(three, WriteCameraObject(*copy));

    const std::vector<std::string> tree = TypeTreeLines(*copy);
    const std::vector<std::string> expected = {
        "Base GraphicsSettings",
        "  m_AlwaysIncludedShaders vector",
        "    Array Array",
        "      size SInt32",
        "      data PPtr<Shader>",
        "        m_FileID SInt32",
        "        m_PathID SInt32",
    };
    // Stops the test on a mismatch, because the loop indexes expected by tree's size. Lines are
    // matched as prefixes (find gives 0), so whatever follows the type on a tree line is not
    // compared.
    ASSERT_EQ(expected.size(), tree.size());
    for (size_t i = 0; i < tree.size(); ++i)
        EXPECT_EQ(0u, tree[i].find(expected[i])) << tree[i];
    Object::DestroyObject(settings);
    Object::DestroyObject(copy);
}

TEST_F(CameraTest, GraphicsSettingsClassCallbacksMakeAndFreeTheRenderManager)
{
    CleanupRenderManager();
    EXPECT_EQ(nullptr, GetRenderManagerPtr());
    GraphicsSettings::InitializeClass();
    ASSERT_NE(nullptr, GetRenderManagerPtr());
    EXPECT_EQ(Rectf(0, 0, 128, 128), GetRenderManager().GetWindowRect());
    EXPECT_EQ(RectInt(0, 0, 128, 128), GetRenderManager().GetCurrentViewPort());
    GraphicsSettings::CleanupClass();
    EXPECT_EQ(nullptr, GetRenderManagerPtr());
    // CleanupClass has left the global pointer null; this gives the code that runs after the test
    // a manager again.
    InitializeRenderManager();
}
