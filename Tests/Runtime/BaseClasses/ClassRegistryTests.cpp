/*
 * Compares the engine's class registry with hand-written tables of classes and wrapper order, then
 * checks its queries, its refusals and the load calls it reports for a type. The fixture tests
 * share one process-wide registry, which is built before the first of them and which they may add
 * to. The two pass tests at the end need an empty registry and change the callback table. They
 * therefore use no fixture, run their bodies in a child process and report through its exit code.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

namespace
{
    // One row of the expected registry. The rows serve the record checks, the derivation checks
    // and, in the child process, the test for classes that do not belong.
    struct ExpectedClass
    {
        int id;
        const char* name;
        // Class ID of the direct base, not of a distant ancestor: Cubemap names 28 (Texture2D),
        // not 27. The root has -1, which the checks below translate to a null base pointer.
        int base;
        bool isAbstract;
    };

    // The class-ID table of the engine.
    const ExpectedClass kExpectedClasses[] = {
        {0, "Object", -1, true}, {1, "GameObject", 18, false}, {2, "Component", 18, false},
        {3, "LevelGameManager", 9, true}, {4, "Transform", 2, false}, {5, "TimeManager", 6, false},
        {6, "GlobalGameManager", 9, true}, {8, "Behaviour", 2, true}, {9, "GameManager", 0, true},
        {11, "AudioManager", 6, false}, {13, "InputManager", 6, false}, {18, "EditorExtension", 0, false},
        {20, "Camera", 8, false}, {21, "Material", 130, false}, {23, "MeshRenderer", 25, false},
        {25, "Renderer", 2, true}, {27, "Texture", 130, true}, {28, "Texture2D", 27, false},
        {29, "SceneSettings", 3, false}, {30, "GraphicsSettings", 6, false}, {33, "MeshFilter", 2, false},
        {43, "Mesh", 130, false}, {47, "QualitySettings", 6, false}, {48, "Shader", 49, false},
        {49, "TextAsset", 130, false}, {54, "Rigidbody", 2, false}, {55, "PhysicsManager", 6, false},
        {56, "Collider", 2, true}, {64, "MeshCollider", 56, false}, {65, "BoxCollider", 56, false},
        {71, "AnimationManager", 6, false}, {74, "AnimationClip", 207, false}, {78, "TagManager", 6, false},
        {81, "AudioListener", 180, false}, {82, "AudioSource", 180, false}, {83, "AudioClip", 130, false},
        {84, "RenderTexture", 27, false}, {88, "ParticleEmitter", 2, true}, {89, "Cubemap", 28, false},
        {90, "Avatar", 130, false}, {91, "AnimatorController", 130, false},
        {92, "GUILayer", 8, false}, {94, "ScriptMapper", 6, false}, {95, "Animator", 8, false},
        {98, "DelayedCallManager", 6, false}, {104, "RenderSettings", 3, false}, {108, "Light", 8, false},
        {111, "Animation", 8, false}, {114, "MonoBehaviour", 8, false}, {115, "MonoScript", 49, false},
        {116, "MonoManager", 6, false}, {122, "Halo", 8, false}, {124, "FlareLayer", 8, false},
        {126, "NavMeshLayers", 6, false}, {127, "HaloManager", 3, false}, {128, "Font", 130, false},
        {129, "PlayerSettings", 6, false}, {130, "NamedObject", 18, true}, {131, "GUITexture", 133, false},
        {132, "GUIText", 133, false}, {133, "GUIElement", 8, true}, {135, "SphereCollider", 56, false},
        {136, "CapsuleCollider", 56, false}, {137, "SkinnedMeshRenderer", 25, false},
        {141, "BuildSettings", 6, false}, {142, "AssetBundle", 130, false},
        {143, "CharacterController", 56, false}, {147, "ResourceManager", 6, false},
        {148, "NetworkView", 8, false}, {149, "NetworkManager", 6, false}, {150, "PreloadData", 130, false},
        {154, "TerrainCollider", 56, false}, {155, "MasterServerInterface", 6, false},
        {156, "TerrainData", 130, false}, {157, "LightmapSettings", 3, false},
        {180, "AudioBehaviour", 8, true}, {194, "NavMesh", 130, false}, {195, "NavMeshAgent", 8, false},
        {196, "NavMeshSettings", 3, false}, {198, "ParticleSystem", 2, false},
        {199, "ParticleSystemRenderer", 25, false}, {205, "LODGroup", 2, false}, {207, "Motion", 130, true},
    };

    // The order of the registration wrappers.
    const int kWrapperOrder[] = {
        1, 2, 3, 4, 8, 9, 18, 20, 21, 23, 25, 27, 28, 29, 33, 43, 48, 49, 54, 56, 64, 65, 74, 81, 82, 83,
        92, 104, 108, 111, 114, 115, 122, 124, 127, 128, 130, 137, 157, 180, 196, 199, 207, 150, 89, 205,
        55, 84, 198, 5, 11, 13, 30, 47, 71, 78, 94, 98, 116, 126, 129, 141, 147, 155, 95, 142, 136, 143,
        132, 131, 194, 195, 148, 135, 88, 149, 156, 154, 90, 91};

    class ClassRegistryTest : public ::testing::Test
    {
    protected:
        // Runs once before the first test of the suite, not before each one. What a test registers
        // therefore stays visible to the tests after it.
        static void SetUpTestSuite() { EnsureObjectModel(); }
    };
}

// Reads each table row back through the registry in both directions: by ID to the record, and by
// name to the ID. A failure names the class through the trace, since the loop makes all rows share
// the same lines.
TEST_F(ClassRegistryTest, EveryClassOfTheTableIsRegisteredWithItsBaseNameAndAbstractFlag)
{
    // Tied to the total in the last test, where these 83 classes plus seven named extras must give
    // 90. A class added to the table changes both numbers.
    static_assert(sizeof(kExpectedClasses) / sizeof(kExpectedClasses[0]) == 83, "83 classes");
    for (const ExpectedClass& c : kExpectedClasses)
    {
        SCOPED_TRACE(c.name);
        const ClassRecord* record = Object::GetClassRecord(c.id);
        // Must be an ASSERT because the record is dereferenced next. It leaves the whole test, so
        // rows after a missing class are not checked in that run.
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(c.id, record->classID);
        EXPECT_EQ(c.name, record->className);
        EXPECT_EQ(c.isAbstract, record->isAbstract);
        // Only the root row takes this branch. Every other row needs a base record that is really
        // linked, not just a matching number.
        if (c.base < 0)
            EXPECT_EQ(nullptr, record->base);
        else
        {
            ASSERT_NE(nullptr, record->base);
            EXPECT_EQ(c.base, record->base->classID);
        }
        // Round trip: "Transform" must give 4 and 4 must give "Transform". This would catch a name
        // index that disagrees with the records.
        EXPECT_EQ(c.id, Object::StringToClassID(c.name));
        EXPECT_EQ(c.name, Object::ClassIDToString(c.id));
    }
    // That nothing else is registered is checked in a fresh process (below): other tests of
    // this executable register classes of their own.
}

// Checks the generated list by position first and then, row by row, against the live registry, so
// neither can change without the other.
TEST_F(ClassRegistryTest, GeneratedListHasTheWrappersInOrderThenTheThreeBases)
{
    const EngineClassInfo* list = GetEngineClassList();
    static_assert(sizeof(kWrapperOrder) / sizeof(kWrapperOrder[0]) == kEngineClassWrapperCount, "80 wrappers");
    // Position counts, not just membership: list[4] has to be class 8 because kWrapperOrder[4] is
    // 8. Inserting a wrapper shifts all later rows, so kWrapperOrder needs the same insertion at
    // the same place.
    for (int i = 0; i < kEngineClassWrapperCount; ++i)
    {
        EXPECT_EQ(kWrapperOrder[i], list[i].classID) << "wrapper " << i;
        EXPECT_TRUE(list[i].hasWrapper);
        EXPECT_NE(nullptr, list[i].registerClass);
    }
    // The rows without a wrapper follow directly after the 80 wrapper rows, so they start at index
    // 80: Object, GlobalGameManager and GUIElement, all abstract.
    EXPECT_EQ(0, list[80].classID);
    EXPECT_EQ(6, list[81].classID);
    EXPECT_EQ(133, list[82].classID);
    for (int i = kEngineClassWrapperCount; i < kEngineClassCount; ++i)
        EXPECT_FALSE(list[i].hasWrapper);
    // Each row agrees with the registered record.
    for (int i = 0; i < kEngineClassCount; ++i)
    {
        const ClassRecord* record = Object::GetClassRecord(list[i].classID);
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(record->className, list[i].name);
        EXPECT_EQ(record->isAbstract, list[i].isAbstract);
        // A record without a base counts as -1 here, so the list has to store -1 for Object, the
        // same convention as in kExpectedClasses.
        EXPECT_EQ(list[i].baseClassID, record->base ? record->base->classID : -1);
    }
}

TEST_F(ClassRegistryTest, LandedClassesHaveFactoriesAndTheOthersAreDataOnly)
{
    // Component and EditorExtension belong here although other classes derive from them: their
    // table rows are not abstract, so they need a factory and a real size.
    for (int id : {ClassID_GameObject, ClassID_Component, ClassID_Transform, ClassID_EditorExtension, ClassID_TagManager})
    {
        const ClassRecord* record = Object::GetClassRecord(id);
        EXPECT_NE(nullptr, record->factory) << id;
        EXPECT_GT(record->size, 0u) << id;
    }
    // Abstract classes have a factory that produces nothing.
    EXPECT_NE(nullptr, Object::GetClassRecord(ClassID_GameManager)->factory);
    // The root differs from other abstract classes: it has no factory at all, while GameManager
    // has one that returns null. A null factory is therefore no general test for an abstract
    // class.
    EXPECT_EQ(nullptr, Object::GetClassRecord(ClassID_Object)->factory);
    // The last data row to land, with its two asset classes.
    for (int id : {ClassID_Animator, ClassID_Avatar, ClassID_AnimatorController})
    {
        const ClassRecord* record = Object::GetClassRecord(id);
        EXPECT_NE(nullptr, record->factory) << id;
        EXPECT_GT(record->size, 0u) << id;
    }
}

// The flag is read from a live object, not from the class record, so each listed class must be one
// that can be created.
TEST_F(ClassRegistryTest, SpecialClassFlagIsSetOnTheListedClassesOnly)
{
    const struct
    {
        int classID;
        bool special;
    } cases[] = {
        {ClassID_TagManager, true}, {ClassID_ScriptMapper, true}, {ClassID_ResourceManager, true},
        {ClassID_Mesh, true}, {ClassID_Texture2D, true}, {ClassID_Cubemap, true},
        {ClassID_RenderTexture, true}, {ClassID_AssetBundle, true}, {ClassID_PreloadData, true},
        {ClassID_GameObject, false}, {ClassID_Transform, false}, {ClassID_Material, false},
        {ClassID_TextAsset, false}, {ClassID_Font, false}, {ClassID_BuildSettings, false},
    };
    for (const auto& c : cases)
    {
        Object* object = Object::CreateObjectOfClass(c.classID, 0, kMemBaseObject, kCreateObjectDefault);
        ASSERT_NE(nullptr, object) << Object::ClassIDToString(c.classID);
        EXPECT_EQ(c.special, object->GetSpecialClassFlag()) << Object::ClassIDToString(c.classID);
        // Each object is destroyed before the next is made, so the test leaves none behind for
        // later ones.
        Object::DestroyObject(object);
    }
}

// Walks the two ends of the base chain for every table class, then picks pairs that need
// intermediate steps, cross between branches or use an ID with no class.
TEST_F(ClassRegistryTest, DerivationMatrixAnswersThroughTheBaseChain)
{
    // Each registered class counts as derived from itself, and each chain ends at Object. The
    // first rule needs a registered class, which is why the pair 7, 7 below is false.
    for (const ExpectedClass& c : kExpectedClasses)
    {
        EXPECT_TRUE(IsDerivedFromClassID(c.id, c.id)) << c.name;
        EXPECT_TRUE(IsDerivedFromClassID(c.id, ClassID_Object)) << c.name;
    }
    // The derived class comes first and the base second, and the relation does not work in
    // reverse: 4 from 2 is true, 2 from 4 is false. IDs outside the range must give false rather
    // than index past the table.
    const struct { int derived, base; bool expected; } cases[] = {
        {4, 2, true},    // Transform from Component
        {2, 4, false},
        {28, 130, true}, // Texture2D from NamedObject
        {89, 27, true},  // Cubemap from Texture through Texture2D
        {131, 8, true},  // GUITexture from Behaviour through GUIElement
        {5, 9, true},
        {5, 3, false},   // a global manager is no level manager
        {104, 6, false},
        {1, 2, false},
        {7, 7, false},   // 7 is no class
        {7, 0, false},
        {-1, 0, false},  // outside the class-ID space
        {0, 221, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, IsDerivedFromClassID(c.derived, c.base)) << c.derived << " from " << c.base;
}

TEST_F(ClassRegistryTest, CollectDerivedClassIDsAscending)
{
    std::vector<int> concrete;
    // The last argument leaves out abstract classes, so Collider itself (56) is missing from this
    // result and present in the next one.
    Object::CollectDerivedClassIDs(ClassID_Collider, concrete, true);
    EXPECT_EQ((std::vector<int>{64, 65, 135, 136, 143, 154}), concrete);

    // The vector starts with a value to show that the call appends and does not clear. The -5
    // stays in front, so ascending order holds only for the part added by the call.
    std::vector<int> all{-5};
    Object::CollectDerivedClassIDs(ClassID_Collider, all, false);
    EXPECT_EQ((std::vector<int>{-5, 56, 64, 65, 135, 136, 143, 154}), all);

    std::vector<int> textures;
    Object::CollectDerivedClassIDs(ClassID_Texture, textures, true);
    // Covers indirect descendants too: 89 derives from 28, which derives from 27. ID 186 has no
    // row in kExpectedClasses, so this list cannot be worked out from that table alone.
    EXPECT_EQ((std::vector<int>{28, 84, 89, 186}), textures);
}

// Fixes the answer each query gives for something it does not know: an empty string, a null
// record, or -1 from the name lookup, which is case-sensitive.
TEST_F(ClassRegistryTest, QueriesOnUnknownClasses)
{
    EXPECT_EQ("", Object::ClassIDToString(7));
    EXPECT_EQ(nullptr, Object::GetClassRecord(7));
    EXPECT_EQ(4, Object::StringToClassID("Transform"));
    EXPECT_EQ(4, Object::StringToClassID(std::string("Transform")));
    EXPECT_EQ(-1, Object::StringToClassID("transform"));
    EXPECT_EQ(-1, Object::StringToClassID("NoSuchClass"));
    // Zero is ambiguous here: the root and an unknown class both give 0, which is also the ID of
    // Object. A caller that must tell them apart has to ask for the record.
    EXPECT_EQ(0, Object::GetSuperClassID(0));
    EXPECT_EQ(0, Object::GetSuperClassID(7));
    EXPECT_EQ(28, Object::GetSuperClassID(89));
    EXPECT_EQ(9, Object::GetSuperClassID(6));
}

// For class records the first registration wins and nothing is reported. Callback sets follow the
// opposite rule, checked further down: the later set wins and an error is reported.
TEST_F(ClassRegistryTest, SecondRegistrationOfAClassIsIgnoredSilently)
{
    ReportCapture reports;
    // Every argument after the ID is chosen to differ from Transform's real record, so a partial
    // overwrite of the name or the base would show below.
    Object::RegisterClass(ClassID_Transform, ClassID_Object, "Other", 1, nullptr, true);
    const ClassRecord* record = Object::GetClassRecord(ClassID_Transform);
    EXPECT_EQ("Transform", record->className);
    EXPECT_EQ(ClassID_Component, record->base->classID);
    // The refused name must not reach the name lookup either, or "Other" would resolve to 4.
    EXPECT_EQ(-1, Object::StringToClassID("Other"));
    EXPECT_TRUE(reports.Messages().empty());
}

namespace
{
    // Tells which of the two register callbacks ran last: 1 for the first, 2 for the second.
    int gCallbackMarker = 0;
    void FirstRegister() { gCallbackMarker = 1; }
    void SecondRegister() { gCallbackMarker = 2; }
    void SecondCleanup() {}
}

// Uses ID 7 because no class of the table has it, so no real callback set is replaced.
TEST_F(ClassRegistryTest, DuplicateCallbacksAreReportedOnceAndTheSecondSetKept)
{
    ReportCapture reports;
    ClassCallbacks* first = RegisterClassCallbacks(7, FirstRegister, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(reports.Messages().empty());
    ClassCallbacks* second = RegisterClassCallbacks(7, SecondRegister, nullptr, nullptr, SecondCleanup);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(1, reports.Count("ClassID: 7 is already registered. ClassID's have to be unique"));
    // The count above proves the expected text appeared once; this proves nothing else was
    // reported. It is an ASSERT because Reports()[0] is read next.
    ASSERT_EQ(1u, reports.Messages().size());
    EXPECT_EQ(0x8011, reports.Reports()[0].mode);
    EXPECT_EQ(LogType_Error, reports.Reports()[0].type);
    EXPECT_EQ(&SecondRegister, second->registerClass);
    EXPECT_EQ(&SecondCleanup, second->cleanup);
    // Calls through the returned entry, so the marker shows what is really stored there: 2 means
    // the second set, 1 would mean the first had survived.
    second->registerClass();
    EXPECT_EQ(2, gCallbackMarker);
    // Leave no entry behind for the registration passes.
    *second = ClassCallbacks();
}

// Tests the values just outside the range on both sides. 220 is the last usable ID, as the pass
// test below registers it, so 221 is the first one refused.
TEST_F(ClassRegistryTest, ClassIDsOutsideTheSpaceAreRefused)
{
    ReportCapture reports;
    EXPECT_EQ(nullptr, RegisterClassCallbacks(221, FirstRegister, nullptr, nullptr, nullptr));
    EXPECT_EQ(nullptr, RegisterClassCallbacks(-1, FirstRegister, nullptr, nullptr, nullptr));
    Object::RegisterClass(300, 0, "TooLarge", 8, nullptr, false);
    EXPECT_EQ(-1, Object::StringToClassID("TooLarge"));
    // One report for each of the three refused calls, in contrast to the silent repeat
    // registration of a known class.
    EXPECT_EQ(3u, reports.Messages().size());
}

TEST_F(ClassRegistryTest, AbstractAndUnimplementedClassesProduceNothingAndConsumeNoID)
{
    TestObject* before = CreateTestObject<TestObject>();
    const int idBefore = before->GetInstanceID();
    EXPECT_EQ(nullptr, Object::CreateObjectOfClass(ClassID_GameManager, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(nullptr, Object::CreateObjectOfClass(7, 0, kMemBaseObject, kCreateObjectDefault));
    TestObject* after = CreateTestObject<TestObject>();
    // New objects take instance IDs in steps of -2, so two neighbours differ by exactly 2. If
    // before had -10, after must have -12; a failed creation that used up an ID would give -14.
    // Nothing else may create an object between the two.
    EXPECT_EQ(idBefore - 2, after->GetInstanceID());
    Object::DestroyObject(before);
    Object::DestroyObject(after);
}

namespace
{
    // Overrides neither load call and so is the zero case. These four structs are used only as
    // template arguments and are never created or registered.
    struct QuietType : Object
    {
        QuietType() : Object(kMemBaseObject) {}
    };
    struct RepairingType : QuietType
    {
        void CheckConsistency() override {}
    };
    struct WakingType : QuietType
    {
        void AwakeAfterLoad(AwakeFromLoadMode) override {}
    };
    // Inherits its base's awake and adds a repair.
    struct WakingAndRepairingType : WakingType
    {
        void CheckConsistency() override {}
    };
    // A type the registry does not know under the class ID it inherits.
    class WakingTestObject : public TestObject
    {
    public:
        WakingTestObject() : TestObject(kMemBaseObject) {}
        void AwakeAfterLoad(AwakeFromLoadMode) override {}
    };
}

// Checks the answer by static type first, then by instance and class ID. The instance query may
// narrow the set only if the object's exact type is the one behind the record; otherwise it falls
// back to all load calls.
TEST_F(ClassRegistryTest, LoadCallsAreThoseOfTheObjectsExactType)
{
    EXPECT_EQ(0, Object::LoadCallsOfType<QuietType>());
    EXPECT_EQ(kClassRepairsOnLoad, Object::LoadCallsOfType<RepairingType>());
    EXPECT_EQ(kClassWakesOnLoad, Object::LoadCallsOfType<WakingType>());
    // An override inherited from WakingType counts as much as the type's own CheckConsistency, so
    // both bits are set.
    EXPECT_EQ(kClassAllLoadCalls, Object::LoadCallsOfType<WakingAndRepairingType>());

    TestObject* quiet = CreateTestObject<TestObject>();
    Object* transform = Object::CreateObjectOfClass(ClassID_Transform, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(nullptr, transform);
    // Exact match and no overrides: only the bit that confirms the type remains. Transform below
    // has the same bit plus both load calls.
    EXPECT_EQ(kClassTypeOfRecord, Object::GetLoadCallsOfInstance(*quiet, ClassID_TestObject));
    EXPECT_EQ(kClassAllLoadCalls | kClassTypeOfRecord, Object::GetLoadCallsOfInstance(*transform, ClassID_Transform));
    {
        // A subclass answers its base's class ID but may have calls its base lacks.
        WakingTestObject waking;
        // Guards the premise of the next check: the class ID alone cannot tell this object from a
        // plain TestObject. The answer then lacks kClassTypeOfRecord.
        ASSERT_EQ(ClassID_TestObject, waking.GetClassIDOfInstance());
        EXPECT_EQ(kClassAllLoadCalls, Object::GetLoadCallsOfInstance(waking, ClassID_TestObject));
    }
    // An object checked against another class's record, or a class with no record.
    EXPECT_EQ(kClassAllLoadCalls, Object::GetLoadCallsOfInstance(*quiet, ClassID_Transform));
    // Without a record nothing can be ruled out, so the full set is returned and no needed call is
    // skipped.
    EXPECT_EQ(kClassAllLoadCalls, Object::GetLoadCallsOfInstance(*quiet, 7));
    Object::DestroyObject(quiet);
    Object::DestroyObject(transform);
}

namespace
{
    // Filled by the callbacks in the order they run. Only the child process writes to it, so the
    // parent's copy stays empty.
    std::vector<std::string> gPassLog;
    void InitA() { gPassLog.push_back("init 10"); }
    void InitB() { gPassLog.push_back("init 12"); }
    void PostA() { gPassLog.push_back("post 10"); }
    void CleanupB() { gPassLog.push_back("cleanup 12"); }
    void CleanupA() { gPassLog.push_back("cleanup 10"); }
    void RegisterLate() { gPassLog.push_back("register 200"); }
    // A callback that registers a further class during the pass.
    void InitRegistersMore()
    {
        // 220 lies above 14, so the ascending walk still reaches the new entry in the same pass,
        // and "init 220" follows "init 14" in the log.
        gPassLog.push_back("init 14");
        RegisterClassCallbacks(220, nullptr, []() { gPassLog.push_back("init 220"); }, nullptr, nullptr);
    }
}

// The passes change the process-wide callback table, so they run in a fresh process.
namespace
{
    // Registers callback sets out of order, runs each pass once, registers again after the
    // clean-up and compares the log. It ends in std::exit and never returns to its caller.
    void PassesRunInClassIDOrderAndCleanupFreesTheTableInFreshProcess()
    {
        ExecuteRuntimeInitializations();
        // 12 is registered before 10 on purpose: a pass that followed registration order would log
        // "init 12" first.
        RegisterClassCallbacks(12, &TestManager::RegisterClass, InitB, nullptr, CleanupB);
        RegisterClassCallbacks(10, &TestObject::RegisterClass, InitA, PostA, CleanupA);
        RegisterClassCallbacks(14, &TestLevelManager::RegisterClass, InitRegistersMore, nullptr, nullptr);
        Object::RunClassRegistration();
        Object::RunClassInitializers();
        Object::RunClassPostInitializers();
        // Clean-up also runs in ascending order, not in reverse: 10 before 12. Class 14 has no
        // clean-up callback and leaves no log line.
        Object::RunClassCleanups();
        // A new table after the clean-up.
        RegisterClassCallbacks(200, RegisterLate, nullptr, nullptr, nullptr);
        Object::RunClassRegistration();
        // Null callbacks are skipped, so "post 10" is the only post entry. "register 200" shows
        // that the table accepts and runs new entries after the clean-up.
        const std::vector<std::string> expected = {"init 10", "init 12", "init 14", "init 220",
                                                   "post 10", "cleanup 10", "cleanup 12", "register 200"};
        // Registration pulled in the bases: GlobalGameManager -> GameManager -> Object.
        const bool basesRegistered = Object::GetClassRecord(6) && Object::GetClassRecord(9) &&
                                     Object::GetClassRecord(0) && IsDerivedFromClassID(12, 9);
        // The exit code is the only result the parent sees, so all conditions are folded into it:
        // 0 for success, 1 for any mismatch.
        std::exit(gPassLog == expected && basesRegistered ? 0 : 1);
    }
}

TEST(ClassRegistryPassesTest, PassesRunInClassIDOrderAndCleanupFreesTheTable)
{
    UseFreshProcessDeathTests();
    // The statement runs in the child, and the parent checks only that it exited with code 0.
    // Failed conditions are not named, so a failure has to be traced inside the function.
    EXPECT_EXIT(PassesRunInClassIDOrderAndCleanupFreesTheTableInFreshProcess(), ::testing::ExitedWithCode(0), "");
}

namespace
{
    // Builds the registry from nothing and scans the whole ID space, which the fixture tests
    // cannot do because their registry already holds test classes.
    void RegisterAllClassesThenRegistrationBuildsTheWholeRegistryInFreshProcess()
    {
        ExecuteRuntimeInitializations();
        RegisterAllClasses();
        // Before the pass nothing is registered: the wrappers only record callbacks.
        const bool emptyBefore = Object::GetClassRecord(1) == nullptr;
        Object::RunClassRegistration();
        // Exactly the classes of the table, the cameras' Skybox component, the text mesh, the
        // lens-flare and light-probe assets and the three procedural classes, nothing else in
        // the class-ID space.
        int count = 0;
        // Once false it stays false, so a single foreign class anywhere in the scan fails the
        // test.
        bool onlyTableClasses = true;
        for (int id = 0; id < kClassIDCount; ++id)
        {
            if (Object::GetClassRecord(id) == nullptr)
                continue;
            ++count;
            bool inTable = id == ClassID_Skybox || id == ClassID_TextMesh || id == ClassID_Flare || id == ClassID_LightProbes ||
                           id == ClassID_SubstanceArchive ||
                           id == ClassID_ProceduralMaterial || id == ClassID_ProceduralTexture;
            for (const ExpectedClass& c : kExpectedClasses)
                inTable = inTable || c.id == id;
            onlyTableClasses = onlyTableClasses && inTable;
        }
        // Count and flag cover different errors: 83 table classes plus 7 extras give 90. A missing
        // class lowers the count to 89; a foreign class in its place restores 90 but clears the
        // flag.
        std::exit(emptyBefore && count == 90 && onlyTableClasses ? 0 : 1);
    }
}

TEST(ClassRegistryPassesTest, RegisterAllClassesThenRegistrationBuildsTheWholeRegistry)
{
    UseFreshProcessDeathTests();
    EXPECT_EXIT(RegisterAllClassesThenRegistrationBuildsTheWholeRegistryInFreshProcess(), ::testing::ExitedWithCode(0), "");
}
