/*
 * Tests how engine messages get their IDs and find their handlers. Message definitions link
 * themselves into a list; rebuilding the table numbers their names, runs a registration callback
 * and settles which handler each class has for a message, with derived classes taking over those
 * of their bases. The tests rebuild the table with callbacks of their own, then query it or send
 * messages and compare the calls logged in gCalls. List and table are shared by the process, so
 * the fixture rebuilds the table before each of its tests and leaves one without these handlers at
 * the end.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Runtime/BaseClasses/GameObjectTestSupport.h"

namespace
{
    struct ExpectedMessage
    {
        const char* name;
        int options;
        // 0 stands for no parameter. Otherwise it is a class ID, such as 56 for the collider
        // messages, or a type code, such as 100001 for kMessageParameterBool.
        int parameter;
        // Null where the definition names no script type. The comparison below treats null and an
        // empty string alike.
        const char* scriptParameter;
        // -1 marks a message that is kept out of the table. The others are numbered from 0 to 49
        // in character order, so OnCollision2DEnter (9) comes before OnCollisionEnter (12),
        // because '2' sorts before 'E'.
        int id;
    };

    // Definition order; the ID is the rank of the name among the messages in the table.
    const ExpectedMessage kExpectedMessages[] = {
        {"OnTriggerEnter", 1, 56, nullptr, 44},
        {"OnTriggerExit", 1, 56, nullptr, 45},
        {"OnTriggerStay", 1, 56, nullptr, 46},
        {"OnCollisionEnter", 1, 100004, nullptr, 12},
        {"OnCollisionExit", 1, 100004, nullptr, 13},
        {"OnCollisionStay", 1, 100004, nullptr, 14},
        {"OnCollision2DEnter", 1, 100007, nullptr, 9},
        {"OnCollision2DExit", 1, 100007, nullptr, 10},
        {"OnCollision2DStay", 1, 100007, nullptr, 11},
        {"OnJointBreak", 1, 100002, nullptr, 31},
        {"OnTransformChanged", 0, 100000, nullptr, 43},
        {"OnParticleCollision", 1, 1, nullptr, 35},
        {"OnDidModifyMeshValidity", 0, 0, nullptr, 24},
        {"OnDidModifyMeshDelete", 0, 0, nullptr, 23},
        {"OnDidModifyMeshBounds", 0, 0, nullptr, 22},
        {"OnDidModifyMesh", 0, 0, nullptr, 20},
        {"OnDidModifyMeshBlendShapeCount", 0, 0, nullptr, 21},
        {"OnLayersChanged", 0, 0, nullptr, 32},
        {"OnDestroyedComponent", 2, 0, nullptr, -1},
        {"OnDidAddComponent", 0, 2, nullptr, 17},
        {"OnBecameVisible", 1, 0, nullptr, 8},
        {"OnBecameInvisible", 1, 0, nullptr, 7},
        {"OnWillRenderObject", 5, 0, nullptr, 47},
        {"OnPreCull", 5, 0, nullptr, 39},
        {"OnPostRender", 5, 0, nullptr, 38},
        {"OnPreRender", 5, 0, nullptr, 40},
        {"OnControllerColliderHit", 1, 100003, nullptr, 16},
        {"OnAnimatorMove", 5, 0, nullptr, 2},
        {"OnAnimatorMoveBuiltin", 0, 100006, nullptr, 3},
        {"OnAnimatorIK", 5, 100000, nullptr, 1},
        {"ForceRecreateCollider", 0, 0, nullptr, 0},
        {"ShiftLightmapIndex", 1, 100000, nullptr, 49},
        {"OnServerInitialized", 1, 100000, "NetworkPlayer", 41},
        {"OnPlayerConnected", 1, 100000, "NetworkPlayer", 36},
        {"OnConnectedToServer", 1, 0, nullptr, 15},
        {"OnPlayerDisconnected", 1, 100000, "NetworkPlayer", 37},
        {"OnDisconnectedFromServer", 1, 100000, "NetworkDisconnection", 28},
        {"OnFailedToConnect", 1, 100000, "NetworkConnectionError", 29},
        {"OnFailedToConnectToMasterServer", 1, 100000, "NetworkConnectionError", 30},
        {"OnDisconnectedFromMasterServer", 1, 100000, "NetworkDisconnection", 27},
        {"OnMasterServerEvent", 1, 100000, "MasterServerEvent", 34},
        {"OnLevelWasLoaded", 1, 100000, nullptr, 33},
        {"OnApplicationPause", 1, 100001, nullptr, 5},
        {"OnApplicationFocus", 1, 100001, nullptr, 4},
        {"OnApplicationQuit", 1, 0, nullptr, 6},
        {"OnTerrainChanged", 1, 100000, "TerrainChangedFlags", 42},
        {"SetLightmapIndex", 1, 100000, nullptr, 48},
        {"OnDidModifyAnimatorController", 0, 0, nullptr, 18},
        {"OnDidModifyMotion", 0, 0, nullptr, 25},
        {"OnDidVelocityChange", 4, 100005, nullptr, 26},
        {"OnDidModifyAvatar", 0, 0, nullptr, 19},
    };

    // Holds the handler calls in the order they happened. The handlers are plain functions and
    // carry no state, so this log and the switch gScriptHasMethod are globals, which SetUp resets.
    std::vector<std::string> gCalls;

    // The entry ends with the receiver's class ID, so it shows which kind of component a message
    // reached: a Transform gives "native OnApplicationQuit 4".
    void NativeHandler(Object* receiver, int messageID, MessageData&)
    {
        gCalls.push_back(std::string("native ") + GetMessageTable().GetMessageName(messageID) + " " + std::to_string(receiver->GetClassID()));
    }

    void ScriptHandler(Object*, int messageID, MessageData&)
    {
        gCalls.push_back(std::string("script ") + GetMessageTable().GetMessageName(messageID));
    }

    bool gScriptHasMethod = true;
    // Answers whether a script has the method for a message. It ignores its arguments, which is
    // why the tests can pass a null receiver to CanHandle.
    bool ScriptCanHandle(Object*, int, MessageData&)
    {
        return gScriptHasMethod;
    }

    // The native handlers the engine's classes install, with their declared parameter types.
    void RegisterEngineHandlers()
    {
        // A declared parameter of 0 is accepted even for a message that has one: class 25 gives 0
        // for kOnTransformChanged, whose parameter is 100000, and its derived class 199 still
        // handles the message. Only a different, nonzero type is a contradiction.
        const struct { int classID; const EngineMessage* message; int parameter; } handlers[] = {
            {20, &kOnTransformChanged, 0},
            {23, &kOnTransformChanged, 100000}, {23, &kOnDidModifyMeshBounds, 0}, {23, &kOnDidModifyMeshDelete, 0}, {23, &kOnDidModifyMesh, 0},
            {25, &kOnTransformChanged, 0}, {25, &kOnLayersChanged, 0},
            {33, &kOnDidAddComponent, 0},
            {54, &kOnTransformChanged, 100000}, {54, &kOnAnimatorMoveBuiltin, 100006},
            {56, &kOnLayersChanged, 0}, {56, &kForceRecreateCollider, 0}, {56, &kOnTransformChanged, 100000},
            {64, &kOnDidModifyMeshDelete, 0},
            {81, &kOnDidAddComponent, 0},
            {82, &kOnDidAddComponent, 0},
            {95, &kOnTransformChanged, 100000}, {95, &kOnDidModifyAnimatorController, 0}, {95, &kOnDidModifyAvatar, 0}, {95, &kOnDidAddComponent, 2},
            {108, &kOnTransformChanged, 0},
            {122, &kOnTransformChanged, 0},
            {137, &kOnBecameVisible, 0}, {137, &kOnBecameInvisible, 0}, {137, &kOnDidModifyMeshDelete, 0}, {137, &kOnDidModifyMesh, 0}, {137, &kOnDidModifyMeshBlendShapeCount, 0},
            {143, &kOnAnimatorMoveBuiltin, 100006},
            {154, &kOnTerrainChanged, 100000},
            {195, &kOnTransformChanged, 100000},
            {198, &kOnDidModifyMeshDelete, 0}, {198, &kOnDidModifyMesh, 0},
            {205, &kOnTransformChanged, 100000},
        };
        for (const auto& h : handlers)
            RegisterMessageTable(h.classID, *h.message, NativeHandler, h.parameter);
        // Scripts get one generic handler for all their messages, and ScriptCanHandle then decides
        // for the single object and message.
        RegisterScriptMessageHandler(ClassID_MonoBehaviour, ScriptHandler, ScriptCanHandle);
    }

    class MessageTableTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite() { EnsureGameObjectTestModel(); }
        void SetUp() override
        {
            // Several tests rebuild the table with other handlers, so the full set is registered
            // again before each test and the order of the tests does not matter.
            RebuildMessageTable(RegisterEngineHandlers);
            gCalls.clear();
            gScriptHasMethod = true;
        }
        // Rebuilding without a callback keeps later suites in the same process from calling the
        // logging handlers.
        static void TearDownTestSuite() { RebuildMessageTable(nullptr); }

        static bool Handles(int classID, const EngineMessage& message)
        {
            return GetMessageTable().HasMessageCallback(classID, message);
        }
    };
}

TEST_F(MessageTableTest, TheFiftyOneMessagesInDefinitionOrder)
{
    std::vector<const EngineMessage*> list;
    for (const EngineMessage* m = EngineMessage::GetList(); m != nullptr; m = m->next)
        list.push_back(m);
    // This check is fatal because the loop below indexes kExpectedMessages by list position and
    // would read past its end if the list were longer.
    ASSERT_EQ(51u, list.size());
    for (size_t i = 0; i < list.size(); ++i)
    {
        const ExpectedMessage& e = kExpectedMessages[i];
        const EngineMessage& m = *list[i];
        EXPECT_STREQ(e.name, m.name) << i;
        EXPECT_EQ(e.options, m.options) << e.name;
        EXPECT_EQ(e.parameter, m.parameterClassID) << e.name;
        EXPECT_STREQ(e.scriptParameter != nullptr ? e.scriptParameter : "", m.scriptParameterTypeName != nullptr ? m.scriptParameterTypeName : "") << e.name;
        EXPECT_EQ(e.id, m.messageID) << e.name;
        // Name, ID and table entry have to lead back to one another. The excluded message is
        // skipped, since -1 is no index into the table.
        if (e.id >= 0)
        {
            EXPECT_STREQ(e.name, GetMessageTable().GetMessageName(e.id));
            EXPECT_EQ(e.parameter, GetMessageTable().GetMessageParameterType(e.id));
            EXPECT_EQ(e.id, GetMessageTable().GetMessage(e.id).messageID);
            EXPECT_EQ(e.id, GetMessageTable().GetMessageID(e.name));
        }
    }
    // Of the 51 definitions one is excluded, which leaves 50 messages with the IDs 0 to 49. Asking
    // for the excluded name gives -1, the same answer as its own messageID.
    EXPECT_EQ(50, GetMessageTable().GetMessageCount());
    EXPECT_EQ(-1, GetMessageTable().GetMessageID("OnDestroyedComponent"));
    EXPECT_EQ(205, GetMessageTable().GetMaxClassID()) << "the largest component class, LODGroup";
}

// The three handlers checked in the loop are registered for class 56, and the listed classes get
// them from there. Inheritance goes downwards only: what 64 adds does not appear in 65, and what
// 143 adds does not appear in 135.
TEST_F(MessageTableTest, HandlersAreInheritedFromBaseClasses)
{
    // BoxCollider and MeshCollider inherit from Collider; MeshCollider adds its own.
    for (int collider : {65, 64, 135, 136, 143, 154})
    {
        EXPECT_TRUE(Handles(collider, kOnTransformChanged)) << collider;
        EXPECT_TRUE(Handles(collider, kOnLayersChanged)) << collider;
        EXPECT_TRUE(Handles(collider, kForceRecreateCollider)) << collider;
    }
    EXPECT_FALSE(Handles(65, kOnDidModifyMeshDelete));
    EXPECT_TRUE(Handles(64, kOnDidModifyMeshDelete));
    EXPECT_TRUE(Handles(143, kOnAnimatorMoveBuiltin));
    EXPECT_FALSE(Handles(135, kOnAnimatorMoveBuiltin));

    // Renderers: the mesh renderer has its own, the others only the base's.
    EXPECT_TRUE(Handles(199, kOnLayersChanged));
    EXPECT_TRUE(Handles(199, kOnTransformChanged));
    EXPECT_FALSE(Handles(199, kOnDidModifyMesh));
    EXPECT_TRUE(Handles(137, kOnLayersChanged));
    EXPECT_TRUE(Handles(137, kOnBecameVisible));

    // RegisterEngineHandlers has no entry for either class, and a handler must not show up for
    // them merely because other classes have one.
    EXPECT_FALSE(Handles(ClassID_Transform, kOnTransformChanged));
    EXPECT_FALSE(Handles(ClassID_GameObject, kOnLayersChanged));
    EXPECT_FALSE(Handles(kClassIDCount + 5, kOnLayersChanged)) << "beyond the class tables";
    EXPECT_FALSE(Handles(56, kOnDestroyedComponent)) << "kept out of the table";
    // The derived class holds the same handler as its base, so a look-up with the derived class ID
    // alone finds it.
    EXPECT_EQ(GetMessageTable().GetClassTables(56).handlers[kForceRecreateCollider.messageID],
              GetMessageTable().GetClassTables(65).handlers[kForceRecreateCollider.messageID]);
}

TEST_F(MessageTableTest, ScriptComponentsReceiveEveryScriptMessageThroughTheGenericHandler)
{
    for (const ExpectedMessage& e : kExpectedMessages)
    {
        if (e.id < 0)
            continue;
        // The script bit alone decides whether the generic handler is entered. OnWillRenderObject
        // has options 5, which contain the bit 1, and is included; OnDidVelocityChange has 4 and
        // is not.
        EXPECT_EQ((e.options & kSendToScripts) != 0, GetMessageTable().HasMessageCallback(ClassID_MonoBehaviour, e.id)) << e.name;
    }
    EXPECT_TRUE(Handles(ClassID_MonoBehaviour, kOnApplicationQuit));
    EXPECT_FALSE(Handles(ClassID_MonoBehaviour, kOnLayersChanged));
    EXPECT_FALSE(Handles(ClassID_Behaviour, kOnApplicationQuit)) << "the base does not inherit from its derived class";

    gScriptHasMethod = false;
    // HasMessageCallback looks at the table only, while CanHandle also asks ScriptCanHandle when
    // the handler is the generic one. The answer therefore follows gScriptHasMethod although the
    // table stays the same.
    EXPECT_FALSE(GetMessageTable().CanHandle(nullptr, ClassID_MonoBehaviour, kOnApplicationQuit.messageID)) << "no such script method";
    gScriptHasMethod = true;
    EXPECT_TRUE(GetMessageTable().CanHandle(nullptr, ClassID_MonoBehaviour, kOnApplicationQuit.messageID));
    // ScriptCanHandle would say yes here, but a message without the script bit has no entry, and
    // the predicate cannot add one.
    EXPECT_FALSE(GetMessageTable().CanHandle(nullptr, ClassID_MonoBehaviour, kOnLayersChanged.messageID));
    EXPECT_TRUE(GetMessageTable().CanHandle(nullptr, 64, kOnDidModifyMeshDelete.messageID)) << "an own handler needs no test";
}

TEST_F(MessageTableTest, DispatchPrefersTheOwnHandler)
{
    GameObject& go = NewGameObject("Receiver");
    Component& transform = *go.GetComponentPtrAtIndex(0);
    MessageData data;

    // The Transform gets both kinds of handler, its own one just for OnApplicationQuit. Quit
    // therefore goes to the native handler, Pause and Focus fall through to the script handler,
    // and OnLayersChanged, which is not meant for scripts, reaches neither and leaves no log
    // entry.
    RebuildMessageTable([]() {
        RegisterMessageTable(ClassID_Transform, kOnApplicationQuit, NativeHandler);
        RegisterScriptMessageHandler(ClassID_Transform, ScriptHandler, ScriptCanHandle);
    });
    SendEngineMessageToObject(&transform, kOnApplicationQuit, data);
    SendEngineMessageToObject(&transform, kOnApplicationPause, data);
    SendEngineMessageToObject(&transform, kOnLayersChanged, data);
    // This message goes to the game object, which passes it on to its component, so the log gets
    // an entry just as for a direct send.
    go.SendEngineMessage(kOnApplicationFocus, data);
    EXPECT_EQ((std::vector<std::string>{"native OnApplicationQuit 4", "script OnApplicationPause", "script OnApplicationFocus"}), gCalls);
    DestroyGameObject(go);
}

TEST_F(MessageTableTest, AHandlerWithAContradictingParameterTypeLosesTheMessage)
{
    // The capture has to exist before the rebuild, because the contradiction is reported while the
    // table is being built.
    ReportCapture reports;
    RebuildMessageTable([]() {
        // The message has parameter type 100000 and this handler declares 100001, so the handler
        // is reported and left out. The next registration matches and stays, which shows that one
        // mismatch does not discard the rest.
        RegisterMessageTable(ClassID_Transform, kOnTransformChanged, NativeHandler, kMessageParameterBool);
        RegisterMessageTable(ClassID_Transform, kOnLayersChanged, NativeHandler, 0);
    });
    ASSERT_EQ(1u, reports.Reports().size());
    EXPECT_EQ("The message: OnTransformChanged in the class with classID: 4 uses a parameter type that is different from the message's parameter type: 100001 != 100000.",
              reports.Reports()[0].message);
    EXPECT_EQ(kReportError, reports.Reports()[0].mode);
    EXPECT_FALSE(Handles(ClassID_Transform, kOnTransformChanged));
    EXPECT_TRUE(Handles(ClassID_Transform, kOnLayersChanged));
}

TEST_F(MessageTableTest, ConflictingDefinitionsAreReportedAndTheFirstWins)
{
    ReportCapture reports;
    {
        // Constructing a definition links it into the global list, so these act as repeated
        // definitions of built-in names. The first three differ in options, parameter type and
        // script type in turn, and each gives one report. The fourth has a different parameter as
        // well, but it is excluded from the table, so it is not compared and gets the ID -1. The
        // inner block ends their lifetime, and with it their place in the list.
        EngineMessage options("OnLayersChanged", kSendToScripts, 0);
        EngineMessage parameter("OnApplicationQuit", kSendToScripts, kMessageParameterInt);
        EngineMessage scriptType("OnLevelWasLoaded", kSendToScripts, kMessageParameterInt, "Level");
        EngineMessage outside("OnApplicationQuit", kExcludeFromMessageTable | kSendToScripts, kMessageParameterFloat);
        RebuildMessageTable(nullptr);

        const std::string definitions = ". The parameter of one message has to be the same across all definitions of that message.";
        EXPECT_EQ((std::vector<std::string>{
                      "There are conflicting options of the message: OnLayersChanged",
                      "There are conflicting definitions of the message: OnApplicationQuit" + definitions,
                      "There are conflicting definitions of the message: OnLevelWasLoaded" + definitions,
                  }),
                  reports.Messages());
        EXPECT_EQ(0, GetMessageTable().GetMessage(kOnLayersChanged.messageID).options) << "the first definition stays";
        EXPECT_EQ(kOnLayersChanged.messageID, options.messageID) << "every definition of a name shares its ID";
        EXPECT_EQ(kOnApplicationQuit.messageID, parameter.messageID);
        EXPECT_EQ(-1, outside.messageID);
        // Repeated definitions share the ID of their name, so the number of messages stays at 50
        // in spite of the additions.
        EXPECT_EQ(50, GetMessageTable().GetMessageCount());
    }
    // The temporary definitions left the list again.
    int count = 0;
    for (const EngineMessage* m = EngineMessage::GetList(); m != nullptr; m = m->next)
        ++count;
    EXPECT_EQ(51, count);
}

TEST_F(MessageTableTest, CleanupUnlinksTheListAndRegistrationRestoresIt)
{
    // Cleaning up unlinks the definitions without destroying them, so registration can link the
    // same objects again.
    CleanupEngineMessages();
    EXPECT_EQ(nullptr, EngineMessage::GetList());
    RegisterEngineMessages();
    RegisterEngineMessages();
    int count = 0;
    for (const EngineMessage* m = EngineMessage::GetList(); m != nullptr; m = m->next)
        ++count;
    EXPECT_EQ(51, count) << "registering again links nothing twice";
    // The first definition is back at the head. That order matters, because the first definition
    // of a name is the one that counts when several conflict.
    EXPECT_EQ(&kOnTriggerEnter, EngineMessage::GetList());
}

// Each setter stores the value together with its type code, so on a reused MessageData the last
// call decides which getter fits. 2.5 has an exact binary form and comes back unchanged, which
// allows the plain comparison of floats.
TEST(MessageDataTest, ValuesKeepTheirTypeCode)
{
    MessageData data;
    data.SetFloat(2.5f);
    EXPECT_EQ(kMessageParameterFloat, data.type);
    EXPECT_EQ(2.5f, data.GetFloat());
    data.SetInt(-7);
    EXPECT_EQ(kMessageParameterInt, data.type);
    EXPECT_EQ(-7, data.GetInt());
    data.SetBool(true);
    EXPECT_EQ(kMessageParameterBool, data.type);
    EXPECT_TRUE(data.GetBool());
}
