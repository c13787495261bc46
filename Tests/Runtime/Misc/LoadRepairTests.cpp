// Loaded objects are repaired (CheckConsistency) by the loads of the player itself: the
// global managers read one by one from "mainData", and a level read as a whole.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/PlayerLoop/LevelLoading.h"
#include "Runtime/Serialize/LoadAwakeQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Runtime/Misc/PreloadTestSupport.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"

namespace
{
    std::vector<std::string> gErrors;

    void RecordReport(const std::string& message, std::string&, std::string&, int, std::string&, int&, int mode, int)
    {
        if (mode & kReportError)
            gErrors.push_back(message);
    }

    class LoadRepairTest : public PreloadTestBase
    {
    protected:
        void SetUp() override
        {
            PreloadTestBase::SetUp();
            gErrors.clear();
            SetLogMessageRewriteCallback(&RecordReport);
        }
        void TearDown() override
        {
            SetLogMessageRewriteCallback(nullptr);
            PreloadTestBase::TearDown();
        }

        // Replaces the first occurrence of the bytes of `from` in the file by those of `to`.
        bool PatchFile(const std::string& path, const std::vector<float>& from, const std::vector<float>& to)
        {
            std::ifstream in(path, std::ios::binary);
            std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            in.close();
            const std::string needle(reinterpret_cast<const char*>(from.data()), from.size() * sizeof(float));
            const size_t at = data.find(needle);
            if (at == std::string::npos)
                return false;
            std::memcpy(&data[at], to.data(), to.size() * sizeof(float));
            std::ofstream(path, std::ios::binary | std::ios::trunc).write(data.data(), std::streamsize(data.size()));
            return true;
        }
    };
}

// A stored fixed step of 0 and a time scale that is not a number, as a damaged "mainData"
// holds them: the time manager the player loads has both repaired.
TEST_F(LoadRepairTest, GlobalManagerReadFromMainDataIsRepaired)
{
    {
        DataFolderBuilder builder;
        ASSERT_NE(nullptr, builder.GetGlobalManager(ManagerContext::kTimeManager));
        ASSERT_TRUE(builder.Write(m_Folder));
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE(PatchFile(m_Folder + "/mainData", {0.02f, 1.0f / 3.0f, 1.0f}, {0.0f, 1.0f / 3.0f, nan}));
    RestartPersistentManager();

    const int instanceID = GetPersistentManager().GetInstanceIDFromPathAndFileID("mainData", ManagerContext::kTimeManager + 1);
    TimeManager* time = dynamic_cast<TimeManager*>(InstanceIDToObject(instanceID));
    ASSERT_NE(nullptr, time);
    EXPECT_EQ(0.0001f, time->GetFixedDeltaTime());
    EXPECT_EQ(1.0f, time->GetTimeScale());
    EXPECT_EQ(1.0f / 0.0001f, time->GetFixedTime().inverseDeltaTime) << "repaired before it was woken";
}

// A level holding a game object without a Transform: the player's level load adds one.
TEST_F(LoadRepairTest, LevelObjectsAreRepairedOnceTheWholeFileIsRead)
{
    {
        DataFolderBuilder builder;
        SerializedFileWriter& level = builder.GetLevelFile(1);
        GameObject* bare = builder.CreateObject<GameObject>(level);
        bare->SetName("Bare");
        GameObject* root = builder.CreateGameObject(level, "Root");
        GameObject* child = builder.CreateGameObject(level, "Child");
        child->QueryComponent<Transform>()->SetParent(root->QueryComponent<Transform>());
        ASSERT_TRUE(builder.Write(m_Folder));
    }
    RestartPersistentManager();

    LoadAwakeQueue queue(kMemSerialization);
    LoadLevelObjectsAdditive(DataFolderBuilder::LevelFileName(1), queue);

    GameObject* bare = static_cast<GameObject*>(FindLoadedByName(ClassID_GameObject, "Bare"));
    ASSERT_NE(nullptr, bare);
    EXPECT_NE(nullptr, bare->QueryComponent<Transform>());
    EXPECT_EQ(std::vector<std::string>{"Transform component could not be found on game object. Adding one!"}, gErrors);

    GameObject* root = static_cast<GameObject*>(FindLoadedByName(ClassID_GameObject, "Root"));
    GameObject* child = static_cast<GameObject*>(FindLoadedByName(ClassID_GameObject, "Child"));
    ASSERT_TRUE(root != nullptr && child != nullptr);
    ASSERT_EQ(1, root->QueryComponent<Transform>()->GetChildrenCount()) << "a sound hierarchy is left as it is";
    EXPECT_EQ(child->QueryComponent<Transform>(), &root->QueryComponent<Transform>()->GetChild(0));
}
