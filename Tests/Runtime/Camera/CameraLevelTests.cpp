// A level written by the data builder, loaded as the player loads levels: its cameras come
// back with their saved values and are filed with the render manager by depth.
#include <cstdlib>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/PlayerLoop/LevelLoading.h"
#include "Runtime/Serialize/LoadAwakeQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"

namespace
{
    // Each test gets its own temporary data folder, with the base folder pointed at it and the
    // persistent manager set up after that. The camera fixture's SetUp runs first, so the render
    // manager exists before a level's cameras load.
    class CameraLevelTest : public CameraTest
    {
    protected:
        void SetUp() override
        {
            CameraTest::SetUp();
            std::string pattern = testing::TempDir() + "vireo-camera-XXXXXX";
            // mkdtemp writes the chosen name over the trailing X characters in place, so it needs
            // a writable, null-terminated copy rather than the string itself.
            std::vector<char> buffer(pattern.begin(), pattern.end());
            buffer.push_back('\0');
            const char* made = mkdtemp(buffer.data());
            ASSERT_NE(nullptr, made);
            folder = made;
            // Read before the next line replaces it, so TearDown can put it back.
            previousBaseFolder = GetBaseFolder();
            SetBaseFolder(folder);
            InitPathNamePersistentManager();
        }
        void TearDown() override
        {
            // The loaded level's game objects.
            std::vector<int> ids;
            // Loaded objects did not come through MakeObject, so their ids are added to the
            // fixture's list here, before the base TearDown destroys what is listed and expects an
            // empty scene. The search goes by camera: a level object without one would not be
            // found.
            Object::FindAllDerivedObjects(ClassID_Camera, &ids, true);
            for (int id : ids)
                if (Camera* camera = static_cast<Camera*>(Object::FindLoadedObject(id)))
                    if (GameObject* go = camera->GetGameObjectPtr())
                        made.push_back(go->GetInstanceID());
            CameraTest::TearDown();
            // Comes after the base TearDown, so the loaded objects are destroyed while the manager
            // they came from still exists.
            ReleasePersistentManager();
            SetBaseFolder(previousBaseFolder);
            // The name is empty when mkdtemp failed, since SetUp stops at its assertion but
            // TearDown still runs; there is then nothing to remove.
            if (!folder.empty())
                std::system(("rm -rf '" + folder + "'").c_str());
        }

        std::string folder;
        std::string previousBaseFolder;
    };

    Camera* AddCamera(DataFolderBuilder& builder, SerializedFileWriter& level, const char* name, float depth)
    {
        GameObject* go = builder.CreateGameObject(level, name);
        Camera* camera = builder.CreateObject<Camera>(level);
        // The caller asserts on both results, so a failed creation ends the test before any setter
        // is called on null.
        if (go == nullptr || camera == nullptr)
            return nullptr;
        // Stored active, as a level's game objects are; the camera joins quietly after.
        go->Activate();
        go->AttachComponentQuiet(*camera);
        camera->SetDepth(depth);
        return camera;
    }
}

TEST_F(CameraLevelTest, BuiltLevelsCamerasLoadAndAreFiledByDepth)
{
    {
        // The inner scope ends the builder's life before the level is read, so the cameras checked
        // below come from the file and not from the ones built here.
        DataFolderBuilder builder;
        ASSERT_NE(nullptr, builder.GetGlobalManager(ManagerContext::kGraphicsSettings));
        SerializedFileWriter& level = builder.GetLevelFile(1);
        Camera* front = AddCamera(builder, level, "Front", 1.0f);
        // Added second but with the lower depth, so the order found after loading has to come from
        // depth (-1 before 1) and not from the order of creation.
        Camera* back = AddCamera(builder, level, "Back", -1.0f);
        ASSERT_TRUE(front != nullptr && back != nullptr);
        front->SetClearFlags(Camera::kDepthOnly);
        front->SetFieldOfView(40.0f);
        // The right half of the window: 100 x 200 pixels of the fixture's 200 x 200, hence the
        // aspect of 0.5 expected at the end.
        front->SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
        front->SetCullingMask(0x100);
        back->SetOrthographic(true);
        back->SetOrthographicSize(3.0f);
        ASSERT_TRUE(builder.Write(folder));
    }
    EXPECT_TRUE(GetRenderManager().GetOnscreenCameras().empty()) << "the builder's cameras were never awake";

    // As the level load operation does: the scene objects are read as a scene (not kept as
    // objects of the file), then the player's loader activates them.
    const std::string path = DataFolderBuilder::LevelFileName(1);
    PersistentManager& manager = GetPersistentManager();
    LoadAwakeQueue queue(kMemSerialization);
    // The lock is held from looking up the file until the activation queue has been taken out;
    // activation itself runs after the unlock.
    manager.Lock();
    SerializedFile* file = manager.GetSerializedFile(path);
    ASSERT_NE(nullptr, file);
    std::vector<SInt32> localIDs;
    file->GetAllFileIDs(localIDs);
    // One slot for each local id: the load takes both arrays with a single count, so their sizes
    // must agree.
    std::vector<int> instanceIDs(localIDs.size(), 0);
    manager.LoadFileCompletelyThreaded(path, localIDs.data(), instanceIDs.data(), int(localIDs.size()), true, nullptr);
    manager.ExtractActivationQueue(queue);
    manager.Unlock();
    LoadLevelObjectsAdditive(path, queue);

    const RenderManager::CameraContainer& cameras = GetRenderManager().GetOnscreenCameras();
    // Fatal, because the next lines index the first two entries.
    ASSERT_EQ(2u, cameras.size());
    Camera* back = cameras[0].Get();
    Camera* front = cameras[1].Get();
    ASSERT_TRUE(back != nullptr && front != nullptr);
    EXPECT_STREQ("Back", back->GetName());
    EXPECT_STREQ("Front", front->GetName());
    EXPECT_EQ(Camera::kDepthOnly, front->GetClearFlags());
    EXPECT_EQ(40.0f, front->GetFieldOfView());
    EXPECT_EQ(0x100u, front->GetCullingMask());
    EXPECT_EQ(Rectf(0.5f, 0, 0.5f, 1), front->GetNormalizedViewportRect());
    EXPECT_EQ(0.5f, front->GetAspect()) << "half of the 200 x 200 window";
    EXPECT_TRUE(back->GetOrthographic());
    EXPECT_EQ(3.0f, back->GetOrthographicSize());
}
