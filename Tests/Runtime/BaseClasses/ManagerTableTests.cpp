/*
 * Checks the process-wide table that holds a manager object and a class ID for each fixed slot,
 * along with the defaults of the manager base classes and the default cursor record. The tests put
 * managers into slots, destroy them and read the slots back, expecting destruction to clear the
 * table. The table outlives a test, so the fixture empties every slot afterwards. One test runs in
 * a child process, as it needs a state in which the manager classes are not registered yet.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

namespace
{
    class ManagerTableTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite() { EnsureObjectModel(); }
        // Only the pointers are dropped here; destroying the managers is left to the tests. A test
        // that stops early thus leaves no entry behind for the next one.
        void TearDown() override
        {
            for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
                SetManagerInTable(slot, nullptr);
        }
    };
}

TEST_F(ManagerTableTest, ClassIDsOfTheSlotsFollowTheirNames)
{
    // Indexed by slot: the 5 at index 7 is the class ID expected for kTimeManager, and the 196 at
    // index 21 the one for kNavMeshSettings.
    const int expected[ManagerContext::kManagerCount] = {129, 13, 78, 11, 94, 116, 30, 5, 71, 98, 55,
                                                         141, 47, 147, 149, 155, 126, 29, 104, 127, 157, 196};
    const ManagerTable& table = GetManagerTable();
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        EXPECT_EQ(expected[slot], table.m_ManagerClassIDs[slot]) << slot;
        EXPECT_EQ(Object::ClassIDToString(expected[slot]), GetManagerClassName(slot));
        // Global slots hold global managers, level slots level managers.
        const int kind = slot < ManagerContext::kGlobalManagerCount ? ClassID_GlobalGameManager : ClassID_LevelGameManager;
        EXPECT_TRUE(IsDerivedFromClassID(expected[slot], kind)) << slot;
    }
    EXPECT_EQ(5, table.m_ManagerClassIDs[ManagerContext::kTimeManager]);
    EXPECT_EQ(196, table.m_ManagerClassIDs[ManagerContext::kNavMeshSettings]);
    // The slots run from 0 to 21, so 22 is the first index past the end.
    EXPECT_EQ(nullptr, GetManagerClassName(22));
}

namespace
{
    void UnregisteredClassesLeaveMinusOneInFreshProcess()
    {
        // EnsureObjectModel is left out on purpose, so the manager classes are unknown when their
        // IDs are looked up. Each slot then has to hold -1, which marks a class that was not
        // found.
        ExecuteRuntimeInitializations();
        bool ok = true;
        for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
            ok = ok && GetManagerFromTable(slot) == nullptr;
        InitManagerTableClassIDs();
        for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
            ok = ok && GetManagerTable().m_ManagerClassIDs[slot] == -1;
        std::exit(ok ? 0 : 1);
    }
}

TEST(ManagerTableFreshTest, UnregisteredClassesLeaveMinusOne)
{
    UseFreshProcessDeathTests();
    EXPECT_EXIT(UnregisteredClassesLeaveMinusOneInFreshProcess(), ::testing::ExitedWithCode(0), "");
}

// One manager sits in two slots, and destroying it has to clear both, not just the first match.
// The unlisted one is in no slot, so its destruction must leave the other entries alone.
TEST_F(ManagerTableTest, DestroyingAManagerEmptiesEverySlotThatHoldsIt)
{
    TestManager* time = CreateTestObject<TestManager>();
    TestManager* other = CreateTestObject<TestManager>();
    TestManager* unlisted = CreateTestObject<TestManager>();
    SetManagerInTable(ManagerContext::kTimeManager, time);
    SetManagerInTable(ManagerContext::kAudioManager, time);
    SetManagerInTable(ManagerContext::kInputManager, other);
    EXPECT_EQ(time, GetManagerFromTable(ManagerContext::kTimeManager));

    Object::DestroyObject(time);
    EXPECT_EQ(nullptr, GetManagerFromTable(ManagerContext::kTimeManager));
    EXPECT_EQ(nullptr, GetManagerPtrFromTable(ManagerContext::kAudioManager));
    EXPECT_EQ(other, GetManagerFromTable(ManagerContext::kInputManager));

    Object::DestroyObject(unlisted);
    EXPECT_EQ(other, GetManagerFromTable(ManagerContext::kInputManager));
    Object::DestroyObject(other);
    EXPECT_EQ(nullptr, GetManagerFromTable(ManagerContext::kInputManager));
}

TEST_F(ManagerTableTest, SlotsOutsideTheTableReadNullAndAreNeverWritten)
{
    TestManager* m = CreateTestObject<TestManager>();
    // The two nearest indices outside 0 to 21. The writes have to be dropped, and the reads below
    // must give null without touching memory beside the table.
    SetManagerInTable(-1, m);
    SetManagerInTable(22, m);
    EXPECT_EQ(nullptr, GetManagerFromTable(-1));
    EXPECT_EQ(nullptr, GetManagerFromTable(22));
    Object::DestroyObject(m);
}

TEST_F(ManagerTableTest, ManagerKindsAndHooks)
{
    TestManager* global = CreateTestObject<TestManager>();
    TestLevelManager* level = CreateTestObject<TestLevelManager>();
    EXPECT_STREQ("TestManager", global->GetName());
    EXPECT_STREQ("TestLevelManager", level->GetName());
    EXPECT_TRUE(global->IsDerivedFrom<GlobalGameManager>());
    EXPECT_TRUE(level->IsDerivedFrom<LevelGameManager>());
    EXPECT_FALSE(level->IsDerivedFrom<EditorExtension>());
    // The base hooks do nothing and hit nothing.
    GameManager* asBase = global;
    asBase->FixedUpdate();
    asBase->NetworkUpdate();
    // Ray has no definition at this layer; the hook only needs some storage to refer to.
    alignas(16) static const unsigned char kRayStorage[64] = {};
    EXPECT_FALSE(asBase->RaycastAny(*reinterpret_cast<const Ray*>(kRayStorage), 1.0f, -1));
    // The three classes are abstract, so creation by class ID returns null and there is nothing to
    // destroy.
    for (int abstractID : {ClassID_GameManager, ClassID_GlobalGameManager, ClassID_LevelGameManager})
        EXPECT_EQ(nullptr, Object::CreateObjectOfClass(abstractID, 0, kMemBaseObject, kCreateObjectDefault));
    Object::DestroyObject(global);
    Object::DestroyObject(level);
}

TEST_F(ManagerTableTest, PlayModeAndDefaultCursor)
{
    EXPECT_TRUE(IsPlayMode());
    // Drops a record that earlier code may have left, so that the calls below start from none.
    CleanupCursor();
    EXPECT_EQ(nullptr, GetCursorRecord());
    SetDefaultCursor(nullptr, 1.0f, 2.0f);
    const CursorRecord* record = GetCursorRecord();
    ASSERT_NE(nullptr, record);
    // A null texture still creates the record, but with texture ID 0 and without marking a default
    // cursor as in use.
    EXPECT_FALSE(record->usingDefaultCursor);
    EXPECT_EQ(0, record->defaultCursor.textureInstanceID);

    TestObject* texture = CreateTestObject<TestObject>();
    SetDefaultCursor(texture, 3.0f, 4.0f);
    // Fetched again, so the checks do not rely on the pointer obtained before the second call.
    record = GetCursorRecord();
    EXPECT_TRUE(record->usingDefaultCursor);
    // The record refers to the texture by instance ID, and one call sets both the current and the
    // default cursor.
    EXPECT_EQ(texture->GetInstanceID(), record->current.textureInstanceID);
    EXPECT_EQ(texture->GetInstanceID(), record->defaultCursor.textureInstanceID);
    EXPECT_EQ(0, record->defaultCursor.mode);
    EXPECT_FLOAT_EQ(3.0f, record->defaultCursor.hotspotX);
    EXPECT_FLOAT_EQ(4.0f, record->defaultCursor.hotspotY);
    EXPECT_TRUE(record->cursors.empty());
    CleanupCursor();
    EXPECT_EQ(nullptr, GetCursorRecord());
    Object::DestroyObject(texture);
    EXPECT_TRUE(IsPlayMode());
}
