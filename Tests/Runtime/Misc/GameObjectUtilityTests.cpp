/*
 * Tests how game objects and their components are created, extended, searched and destroyed
 * through the high-level functions. The Standin component classes and fake scripts write their
 * resets, awakenings, deactivations and destructions to TestLog, while ReportCapture collects the
 * reported errors; the expectations compare both, in order. Objects made through the fixture's
 * helpers are recorded and destroyed in TearDown, so a test may leave them alive or destroy them
 * itself. TestLog is shared by the tests, which clear it after their own setup so that just the
 * step under test is compared.
 */
#include "Runtime/Misc/AssetBundle.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Runtime/Misc/MiscTestSupport.h"

namespace
{
    std::vector<int> ClassIDs(const GameObject& go)
    {
        std::vector<int> ids;
        for (int i = 0; i < go.GetComponentCount(); ++i)
            ids.push_back(go.GetComponentClassIDAtIndex(i));
        return ids;
    }

    // Kept outside the fixture because the event callback is a plain function and is registered
    // with null user data, so it has no other way to reach the test. SetUp empties it.
    std::vector<std::string> gDestroyed;
    // Runs while the sender can still be asked for its name. A component answers with the name of
    // its game object, hence entries such as "Transform A1".
    void RecordDestruction(void*, Object* sender, int kind)
    {
        if (kind == kWillDestroyEvent)
            gDestroyed.push_back(std::string(sender->GetClassName()) + " " + sender->GetName());
    }

    class GameObjectUtilityTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite() { EnsureMiscTestModel(); }

        void SetUp() override
        {
            TestLog().clear();
            gDestroyed.clear();
        }

        void TearDown() override
        {
            // Lifted first, since while the ban stands DestroyObjectHighLevel refuses even with
            // force and the loop would leave the objects alive.
            SetImmediateDestroyForbidden(false);
            for (size_t i = 0; i < m_Made.size(); ++i)
            {
                // The stored pointer may be stale, because a test may have destroyed the object or
                // its parent. It is therefore compared with what the ID finds now before it is
                // followed. Destroying a parent here frees its children too, and their later turns
                // are skipped the same way.
                if (Object::FindLoadedObject(m_MadeIDs[i]) == m_Made[i])
                    DestroyObjectHighLevel(m_Made[i], true);
            }
            ClearFakeScripts();
        }

        GameObject& Empty(const char* name) { return Track(NewEmptyGameObject(name)); }
        GameObject& WithTransform(const char* name) { return Track(*CreateGameObject(name, "Transform", nullptr)); }
        GameObject& Track(GameObject& go)
        {
            m_Made.push_back(&go);
            // Read now, since a destroyed object can no longer be asked for its ID.
            m_MadeIDs.push_back(go.GetInstanceID());
            return go;
        }

        std::vector<GameObject*> m_Made;
        std::vector<int> m_MadeIDs;
    };
}

TEST_F(GameObjectUtilityTest, CreationMakesAnActiveNamedObjectAndReportsEachBadName)
{
    ReportCapture reports;
    // A bad name is reported and passed over, and the names after it are still handled. Of these
    // three, Light alone can be added, and it brings the Transform it requires, which gives two
    // components and two reports. The list ends at nullptr.
    GameObject& go = Track(*CreateGameObject("Multi", "NoSuch", "Light", "Material", nullptr));
    EXPECT_STREQ("Multi", go.GetName());
    EXPECT_TRUE(go.IsActive());
    EXPECT_EQ((std::vector<int>{ClassID_Transform, ClassID_Light}), ClassIDs(go)) << "the light brings its transform";
    ASSERT_EQ(2u, reports.Reports().size());
    EXPECT_EQ("Can't add component because class 'NoSuch' doesn't exist!", reports.Reports()[0].message);
    EXPECT_EQ(378, reports.Reports()[0].line);
    EXPECT_EQ("Can't add component because 'Material' is not derived from Component.", reports.Reports()[1].message);
    EXPECT_EQ(386, reports.Reports()[1].line);
    for (const CapturedReport& r : reports.Reports())
    {
        EXPECT_EQ(kReportError, r.mode);
        EXPECT_EQ(0, r.instanceID);
    }

    // A null name gives the default name, and the object gets a Transform without being asked for
    // one.
    GameObject& unnamed = Track(*CreateGameObjectForScript(nullptr));
    EXPECT_STREQ("New Game Object", unnamed.GetName());
    EXPECT_EQ(std::vector<int>{ClassID_Transform}, ClassIDs(unnamed));
    EXPECT_EQ(0u, unnamed.GetLayer());
}

TEST_F(GameObjectUtilityTest, AddingFollowsTheComponentRules)
{
    GameObject& go = WithTransform("Rules");
    std::string error;
    ASSERT_NE(nullptr, AddComponentByName(go, "MeshRenderer", &error));
    EXPECT_EQ(nullptr, AddComponentByName(go, "VireoEngine.MeshRenderer", &error)) << "the prefix names the same class";
    EXPECT_EQ("Can't add component 'MeshRenderer' to Rules because such a component is already added to the game object!", error);
    EXPECT_NE(nullptr, AddComponent(go, ClassID_AudioSource));
    EXPECT_NE(nullptr, AddComponent(go, ClassID_AudioSource)) << "several audio sources are allowed";
    FakeScript& script = MakeScript("Mover");
    EXPECT_NE(nullptr, AddComponent(go, ClassID_MonoBehaviour, AsScript(script)));
    EXPECT_NE(nullptr, AddComponentByName(go, "Mover")) << "scripts by class name, several times";
    EXPECT_EQ(6, go.GetComponentCount());

    // The messages also show the order of the checks. A Renderer is refused as already present,
    // because the MeshRenderer derives from it, before its being abstract matters. No collider is
    // present, so Collider gets as far as the abstract check.
    const struct { int classID; const char* text; } refused[] = {
        {7, "Can't add component because '' is not derived from Component."},
        {ClassID_Material, "Can't add component because 'Material' is not derived from Component."},
        {ClassID_Renderer, "Can't add component 'Renderer' to Rules because such a component is already added to the game object!"},
        {ClassID_Collider, "Cannot add component of type 'Collider' because it is abstract. Add component of type that is derived from 'Collider' instead."},
    };
    for (const auto& r : refused)
    {
        // Emptied so that a message left by the case before cannot satisfy this one.
        error.clear();
        EXPECT_EQ(nullptr, AddComponent(go, r.classID, nullptr, &error)) << r.classID;
        EXPECT_EQ(r.text, error);
    }
    EXPECT_EQ(6, go.GetComponentCount()) << "refusals change nothing";
    EXPECT_EQ(nullptr, AddComponentByName(go, "VireoEngine.Nothing", &error));
    EXPECT_EQ("Can't add component because class 'Nothing' doesn't exist!", error);

    go.SetIsPersistent(true);
    go.SetHideFlags(kNotEditable);
    EXPECT_EQ(nullptr, AddComponent(go, ClassID_Light, nullptr, &error));
    EXPECT_EQ("Can't add component 'Light' to Rules because the game object is a generated prefab and can only be modified through an AssetPostprocessor.", error);
    // Both marks are removed so that TearDown handles an ordinary object.
    go.SetIsPersistent(false);
    go.SetHideFlags(0);
}

TEST_F(GameObjectUtilityTest, RequiredComponentsComeFirst)
{
    GameObject& go = Empty("Flare");
    // Requirements are resolved recursively: FlareLayer needs a Camera, the Camera needs a
    // Transform, so one call on an empty object adds three components, the deepest requirement
    // first.
    ASSERT_NE(nullptr, AddComponent(go, ClassID_FlareLayer));
    EXPECT_EQ((std::vector<int>{ClassID_Transform, ClassID_Camera, ClassID_FlareLayer}), ClassIDs(go));
    EXPECT_EQ(&go, go.GetComponentPtrAtIndex(2)->GetGameObjectPtr());

    GameObject& abstract = Empty("Abstract");
    std::string error;
    EXPECT_EQ(nullptr, AddComponentByName(abstract, "Renderer", &error));
    EXPECT_EQ("Cannot add component of type 'Renderer' because it is abstract. Add component of type that is derived from 'Renderer' instead.", error);
    // Requirements are added before the abstract check, so a refused call can still change the
    // object. In AddingFollowsTheComponentRules the transform was already there, which is why the
    // refusals changed nothing.
    EXPECT_EQ(std::vector<int>{ClassID_Transform}, ClassIDs(abstract)) << "the missing transform was added first";
}

TEST_F(GameObjectUtilityTest, NewComponentsAreResetAttachedAndAwakened)
{
    GameObject& go = WithTransform("Lit");
    TestLog().clear();
    AddComponent(go, ClassID_Light);
    // One add resets and awakens the light twice; the second round also sends the after-create
    // reset and uses 4 where the first used 8. ResetAndAwakeObject below repeats that second round
    // with 0.
    EXPECT_EQ((std::vector<std::string>{"Light reset", "Light awake 8", "Light reset", "Light reset after create", "Light awake 4"}), TestLog());

    TestLog().clear();
    ResetAndAwakeObject(*go.GetComponentPtrAtIndex(1));
    EXPECT_EQ((std::vector<std::string>{"Light reset", "Light reset after create", "Light awake 0"}), TestLog());
}

TEST_F(GameObjectUtilityTest, ScriptRequirementsAreAddedAndAbstractOnesReported)
{
    GameObject& go = WithTransform("Scripted");
    FakeScript& helper = MakeScript("Helper");
    FakeScript& script = MakeScript("Vehicle");
    // The five entries, plus the orphan below, cover the ways a requirement can turn out. Null and
    // the orphan are passed over without a report, Camera is added, Collider is abstract and is
    // reported with the concrete classes to choose from, and the two scripts are added. That
    // leaves Transform, Camera, Helper, Unused and Vehicle, in that order.
    script.klass->required = {nullptr, EngineClass(ClassID_Camera), EngineClass(ClassID_Collider), helper.klass, MakeScript("Unused").klass};
    // A required script class without a registered script is skipped.
    FakeClass orphan;
    orphan.name = "Orphan";
    script.klass->required.push_back(&orphan);

    ReportCapture reports;
    // An unmet requirement does not stop the script itself from being added.
    Component* added = AddComponent(go, ClassID_MonoBehaviour, AsScript(script));
    ASSERT_NE(nullptr, added);
    ASSERT_EQ(1u, reports.Reports().size());
    EXPECT_EQ("Adding component failed. Add required component of type 'MeshCollider' or 'BoxCollider' or 'SphereCollider' or "
              "'CapsuleCollider' or 'CharacterController' or 'TerrainCollider' to the game object 'Scripted' first.",
              reports.Reports()[0].message);
    EXPECT_EQ(192, reports.Reports()[0].line);
    EXPECT_EQ((std::vector<int>{ClassID_Transform, ClassID_Camera, ClassID_MonoBehaviour, ClassID_MonoBehaviour, ClassID_MonoBehaviour}), ClassIDs(go));
    EXPECT_EQ(AsScript(helper), static_cast<Standin::MonoBehaviour*>(go.GetComponentPtrAtIndex(2))->m_Script);
    EXPECT_EQ(AsScript(script), static_cast<Standin::MonoBehaviour*>(added)->m_Script);
    // For a script component the description names the script's own class, not MonoBehaviour.
    EXPECT_EQ("Scripted (Game.Vehicle)", ObjectToDescription(added));
}

TEST_F(GameObjectUtilityTest, UnusableScriptsAreRefused)
{
    GameObject& go = WithTransform("Refusals");
    std::string error;
    EXPECT_EQ(nullptr, AddComponent(go, ClassID_MonoBehaviour, nullptr, &error));
    EXPECT_EQ("Can't add script behaviour because the script couldn't be found.", error);

    // Status -5 stands for two refusals, told apart by the editor flag: with it the message is
    // about the Editor folder, without it about an interface.
    const struct { int status; bool editor; const char* text; } cases[] = {
        {-3, true, "Can't add script behaviour S. The scripts file name does not match the name of the class defined in the script!"},
        {-5, true, "Can't add script behaviour S because it is an editor script. To attach a script it needs to be outside the 'Editor' folder."},
        {-5, false, "Can't add script behaviour S. The script can't be an interface!"},
        {-4, false, "Can't add script behaviour S. The script class can't be abstract!"},
        {-1, false, "Script S has not finished compilation yet. Please wait until compilation of the script has finished and try again."},
        {-6, false, "Can't add script behaviour S. Generic MonoBehaviours are not supported!"},
        {-2, false, "Can't add script behaviour S. The script needs to derive from MonoBehaviour!"},
    };
    for (const auto& c : cases)
    {
        FakeScript& script = MakeScript("S");
        script.status = c.status;
        script.editorScript = c.editor;
        error.clear();
        EXPECT_EQ(nullptr, AddComponent(go, ClassID_MonoBehaviour, AsScript(script), &error)) << c.status;
        EXPECT_EQ(c.text, error);
    }
    EXPECT_EQ(1, go.GetComponentCount());

    ReportCapture reports;
    // An unknown script name is a log message tied to the game object, not an error.
    EXPECT_EQ(nullptr, AddComponentForScriptByName(go, "Nope"));
    ASSERT_EQ(1u, reports.Reports().size());
    EXPECT_EQ(38, reports.Reports()[0].line);
    EXPECT_EQ(kReportLog, reports.Reports()[0].mode);
    EXPECT_EQ(go.GetInstanceID(), reports.Reports()[0].instanceID);
}

TEST_F(GameObjectUtilityTest, ScriptsAddComponentsByManagedType)
{
    GameObject& go = WithTransform("Typed");
    ScriptingObject* light = AddComponentForScriptByType(go, AsType(EngineClass(ClassID_Light)));
    ASSERT_NE(nullptr, light);
    // In this model the managed object handed to scripts is the component itself, so the two
    // addresses can be compared after the cast.
    EXPECT_EQ(go.GetComponentPtrAtIndex(1), reinterpret_cast<Component*>(light));

    // A script class nobody registered gets a script made for it.
    FakeClass fresh;
    fresh.nameSpace = "Game";
    fresh.name = "Fresh";
    fresh.base = EngineClass(ClassID_MonoBehaviour);
    ASSERT_NE(nullptr, AddComponentForScriptByType(go, AsType(&fresh)));
    EXPECT_EQ(ClassID_MonoBehaviour, go.GetComponentClassIDAtIndex(2));

    ReportCapture reports;
    // A second light is refused by the one-instance rule; this function has no error string to
    // fill, so it reports the refusal instead.
    EXPECT_EQ(nullptr, AddComponentForScriptByType(go, AsType(EngineClass(ClassID_Light))));
    ASSERT_EQ(1u, reports.Reports().size());
    EXPECT_EQ(79, reports.Reports()[0].line);
    EXPECT_EQ(nullptr, AddComponentForScriptByType(go, nullptr)) << "no class: nothing reported";
    EXPECT_EQ(1u, reports.Reports().size());
}

TEST_F(GameObjectUtilityTest, RemovalIsRefusedWhileAnotherComponentDependsOnIt)
{
    GameObject& go = WithTransform("Viewer");
    Component* camera = AddComponent(go, ClassID_Camera);
    AddComponent(go, ClassID_GUILayer);
    // The string is overwritten on refusal and emptied on success, as the last check of this test
    // shows.
    std::string error = "stale";
    EXPECT_FALSE(CanRemoveComponent(*camera, &error));
    EXPECT_EQ("Can't remove Camera because GUILayer depends on it", error);

    Component* transform = go.GetComponentPtrAtIndex(0);
    EXPECT_FALSE(CanRemoveComponent(*transform, &error));
    EXPECT_EQ("Can't destroy Transform component. If you want to destroy the game object please call 'Destroy' on the game object instead. "
              "Destroying the transform component is not allowed.",
              error);

    ReportCapture reports;
    // Without force the destruction asks whether the component can be removed, and the refusal
    // becomes the report. The object keeps its three components.
    DestroyObjectHighLevel(camera);
    ASSERT_EQ(1u, reports.Reports().size());
    EXPECT_EQ("Can't remove Camera because GUILayer depends on it", reports.Reports()[0].message);
    EXPECT_EQ(1062, reports.Reports()[0].line);
    EXPECT_EQ(camera->GetInstanceID(), reports.Reports()[0].instanceID);
    EXPECT_EQ(3, go.GetComponentCount());

    // GUILayer then stays on an object without the camera it requires; force does not take the
    // dependants along.
    DestroyObjectHighLevel(camera, true);
    EXPECT_EQ((std::vector<int>{ClassID_Transform, ClassID_GUILayer}), ClassIDs(go)) << "force skips the dependency check";

    Component* guiLayer = go.GetComponentPtrAtIndex(1);
    EXPECT_TRUE(CanRemoveComponent(*guiLayer, &error));
    EXPECT_EQ("", error);
}

TEST_F(GameObjectUtilityTest, ScriptDependenciesAndSeveralInstances)
{
    GameObject& go = WithTransform("Scripts");
    FakeScript& base = MakeScript("Engine");
    FakeScript& user = MakeScript("Driver");
    user.klass->required = {base.klass, EngineClass(ClassID_Camera)};
    // Added before the driver, so the driver finds its script requirement met and brings in just
    // the camera.
    Component* engine = AddComponent(go, ClassID_MonoBehaviour, AsScript(base));
    Component* driver = AddComponent(go, ClassID_MonoBehaviour, AsScript(user));
    ASSERT_NE(nullptr, driver);
    Component* camera = go.QueryComponent<Standin::Camera>();
    ASSERT_NE(nullptr, camera);

    std::string error;
    EXPECT_FALSE(CanRemoveComponent(*engine, &error));
    EXPECT_EQ("Can't remove Engine (Script) because Driver (Script) depends on it", error);
    EXPECT_FALSE(CanRemoveComponent(*camera, &error));
    EXPECT_EQ("Can't remove Camera because Driver (Script) depends on it", error);
    EXPECT_TRUE(CanRemoveComponent(*driver, &error));

    // A second instance of the required script makes either removable.
    Component* second = AddComponent(go, ClassID_MonoBehaviour, AsScript(base));
    ASSERT_NE(nullptr, second);
    // What counts is whether the requirement is still met after the removal, not whether this very
    // instance was there first.
    EXPECT_TRUE(CanRemoveComponent(*engine, &error));
    EXPECT_EQ("", error);
}

TEST_F(GameObjectUtilityTest, DestroyingAHierarchyRemovesChildrenFirstAndComponentsBeforeTheirObject)
{
    GameObject& holder = WithTransform("Holder");
    GameObject& root = WithTransform("Root");
    GameObject& a = WithTransform("A");
    GameObject& a1 = WithTransform("A1");
    GameObject& b = WithTransform("B");
    for (GameObject* go : {&root, &a, &a1, &b})
        AddComponent(*go, ClassID_Light);
    Transform* rootTransform = root.QueryComponent<Transform>();
    // Builds Holder with child Root, Root with children A and B, and A with child A1. Holder lies
    // outside the destroyed part and shows that Root is unlinked from it.
    ASSERT_TRUE(rootTransform->SetParent(holder.QueryComponent<Transform>(), 0));
    ASSERT_TRUE(a.QueryComponent<Transform>()->SetParent(rootTransform, 0));
    ASSERT_TRUE(b.QueryComponent<Transform>()->SetParent(rootTransform, 0));
    ASSERT_TRUE(a1.QueryComponent<Transform>()->SetParent(a.QueryComponent<Transform>(), 0));
    for (GameObject* go : {&root, &a, &a1, &b})
    {
        go->AddEvent(RecordDestruction, nullptr);
        for (int i = 0; i < go->GetComponentCount(); ++i)
            go->GetComponentPtrAtIndex(i)->AddEvent(RecordDestruction, nullptr);
    }
    // Taken before the destruction, after which the four references point at freed objects.
    const std::vector<int> ids = {root.GetInstanceID(), a.GetInstanceID(), a1.GetInstanceID(), b.GetInstanceID()};
    TestLog().clear();

    // The expectations show three orders. Deactivation goes children first: A1, A, B, Root.
    // Marking goes from the top: Root, A, A1, B. Deletion is children first again, and within an
    // object the components go before the GameObject itself, so a component can still give its
    // owner's name when it is told.
    DestroyObjectHighLevel(&root);
    EXPECT_EQ((std::vector<std::string>{"Light deactivate 3 A1", "Light deactivate 3 A", "Light deactivate 3 B", "Light deactivate 3 Root",
                                        "Light destroying Root", "Light destroying A", "Light destroying A1", "Light destroying B"}),
              TestLog())
        << "deactivated children first, then marked from the top";
    EXPECT_EQ((std::vector<std::string>{"Transform A1", "Light A1", "GameObject A1", "Transform A", "Light A", "GameObject A",
                                        "Transform B", "Light B", "GameObject B", "Transform Root", "Light Root", "GameObject Root"}),
              gDestroyed);
    for (int id : ids)
        EXPECT_EQ(nullptr, Object::FindLoadedObject(id));
    EXPECT_EQ(0, holder.QueryComponent<Transform>()->GetChildrenCount()) << "detached from its parent";
}

TEST_F(GameObjectUtilityTest, DestructionRefusals)
{
    GameObject& go = WithTransform("Guarded");
    Component* light = AddComponent(go, ClassID_Light);
    Component* transform = go.GetComponentPtrAtIndex(0);

    ReportCapture reports;
    DestroyObjectHighLevel(transform);
    SetImmediateDestroyForbidden(true);
    DestroyObjectHighLevel(light, true);
    DestroyObjectHighLevel(&go);
    SetImmediateDestroyForbidden(false);
    AssetBundle* bundle = static_cast<AssetBundle*>(Object::CreateObjectOfClass(ClassID_AssetBundle, 0, kMemBaseObject, kCreateObjectDefault));
    DestroyObjectHighLevel(bundle);

    const std::vector<CapturedReport>& r = reports.Reports();
    ASSERT_EQ(4u, r.size());
    EXPECT_EQ(1062, r[0].line);
    EXPECT_EQ(transform->GetInstanceID(), r[0].instanceID);
    EXPECT_EQ("Destroying components immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead.", r[1].message);
    EXPECT_EQ(1042, r[1].line) << "force does not lift it";
    EXPECT_EQ(light->GetInstanceID(), r[1].instanceID);
    EXPECT_EQ("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead.", r[2].message);
    EXPECT_EQ(1118, r[2].line);
    EXPECT_EQ("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an asset bundle.", r[3].message);
    EXPECT_EQ(1153, r[3].line);
    EXPECT_EQ(bundle->GetInstanceID(), r[3].instanceID);
    EXPECT_EQ(2, go.GetComponentCount());
    // The low-level call is used because the high-level one refuses asset bundles, as just
    // checked; the fixture does not track this object.
    Object::DestroyObject(bundle);

    // A component without a game object goes at once; a plain object too.
    Component* loose = static_cast<Component*>(Object::CreateObjectOfClass(ClassID_Light, 0, kMemBaseObject, kCreateObjectDefault));
    const int looseID = loose->GetInstanceID();
    TestLog().clear();
    DestroyObjectHighLevel(loose);
    // No deactivation is logged, as there is no game object to be active on, and the name falls
    // back to the class name.
    EXPECT_EQ(std::vector<std::string>{"Light destroying Light"}, TestLog());
    EXPECT_EQ(nullptr, Object::FindLoadedObject(looseID));
    DestroyObjectHighLevel(nullptr);

    // An unneeded component is deactivated, told and removed.
    TestLog().clear();
    const int lightID = light->GetInstanceID();
    DestroyObjectHighLevel(light);
    // A single component is logged with 2 on deactivation, where the destruction of a whole object
    // gives 3.
    EXPECT_EQ((std::vector<std::string>{"Light deactivate 2 Guarded", "Light destroying Guarded"}), TestLog());
    EXPECT_EQ(nullptr, Object::FindLoadedObject(lightID));
    EXPECT_EQ(1, go.GetComponentCount());
}

TEST_F(GameObjectUtilityTest, DestructionDuringActivationOrDestructionIsRefused)
{
    GameObject& go = WithTransform("Busy");
    FakeScript& script = MakeScript("Busy");
    Standin::MonoBehaviour* behaviour = static_cast<Standin::MonoBehaviour*>(AddComponent(go, ClassID_MonoBehaviour, AsScript(script)));
    Component* light = AddComponent(go, ClassID_Light);

    ReportCapture reports;
    // Set by hand to put the behaviour in the state it has while its own destruction runs, then
    // cleared, so that the script is refused once and can be removed later.
    behaviour->m_BeingDestroyed = true;
    DestroyObjectHighLevel(behaviour);
    behaviour->m_BeingDestroyed = false;

    // Marks the game object as being destroyed without removing anything. From here both its light
    // and the object itself are refused.
    go.BeginDestroy();
    DestroyObjectHighLevel(light);
    DestroyObjectHighLevel(&go);
    ASSERT_EQ(3u, reports.Reports().size());
    const std::string twice = "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
    EXPECT_EQ(twice, reports.Reports()[0].message);
    EXPECT_EQ(1032, reports.Reports()[0].line);
    EXPECT_EQ(twice, reports.Reports()[1].message);
    EXPECT_EQ(1048, reports.Reports()[1].line);
    EXPECT_EQ(twice, reports.Reports()[2].message);
    EXPECT_EQ(1125, reports.Reports()[2].line);
    EXPECT_EQ(0, reports.Reports()[2].instanceID);

    // Finish the destruction this test began.
    std::vector<Object*> objects;
    // Components are listed before their object, the order the hierarchy test expects of a normal
    // destruction. DestroyObjectList is called directly because DestroyObjectHighLevel, and with
    // it TearDown, refuses an object already marked; once it is gone, TearDown finds nothing under
    // its ID and skips it.
    for (int i = 0; i < go.GetComponentCount(); ++i)
        objects.push_back(go.GetComponentPtrAtIndex(i));
    objects.push_back(&go);
    DestroyObjectList(objects);
}

TEST_F(GameObjectUtilityTest, MessagesToAllActiveObjectsGoInInstanceIDOrder)
{
    GameObject& first = Track(*CreateGameObject("First", "Light", nullptr));
    GameObject& second = Track(*CreateGameObject("Second", "Light", nullptr));
    GameObject& third = Track(*CreateGameObject("Third", "Light", nullptr));
    GameObject& off = Track(*CreateGameObject("Off", "Light", nullptr));
    off.Deactivate();
    TestLog().clear();
    MessageData data;
    data.SetBool(true);
    SendMessageToAllActiveGameObjects(kOnApplicationPause, data);
    // Newer objects have lower instance IDs.
    EXPECT_EQ((std::vector<std::string>{"pause Third", "pause Second", "pause First"}), TestLog());

    // An object destroyed before its turn is skipped.
    const std::vector<int> ids = {first.GetInstanceID(), second.GetInstanceID(), third.GetInstanceID()};
    DestroyObjectHighLevel(&second);
    TestLog().clear();
    SendMessageToAllActiveGameObjects(kOnApplicationPause, data);
    EXPECT_EQ((std::vector<std::string>{"pause Third", "pause First"}), TestLog());
}

TEST_F(GameObjectUtilityTest, TagSearchesAndTheMainCamera)
{
    GameObject& disabled = Track(*CreateGameObject("Disabled", "Camera", nullptr));
    GameObject& enabled = Track(*CreateGameObject("Enabled", "Camera", nullptr));
    GameObject& player = Track(*CreateGameObject("Player", nullptr));
    disabled.SetTag(kMainCameraTag);
    enabled.SetTag(kMainCameraTag);
    player.SetTag(kPlayerTag);
    // Disables the camera but leaves its object active, so the tag search still finds the object
    // while FindMainCamera passes over it.
    static_cast<Behaviour*>(disabled.QueryComponent<Standin::Camera>())->SetEnabled(false);

    EXPECT_EQ(&disabled, FindGameObjectWithTag(kMainCameraTag)) << "the first in list order";
    std::vector<GameObject*> cameras;
    FindGameObjectsWithTag(kMainCameraTag, cameras);
    EXPECT_EQ((std::vector<GameObject*>{&disabled, &enabled}), cameras);
    EXPECT_EQ(enabled.QueryComponent<Standin::Camera>(), FindMainCamera()) << "a disabled camera is skipped";
    EXPECT_EQ(&player, FindGameObjectWithTag(kPlayerTag));
    EXPECT_EQ(nullptr, FindGameObjectWithTag(kRespawnTag));

    // Leaves just the object with the disabled camera tagged and active, so there is no main
    // camera to find.
    enabled.Deactivate();
    EXPECT_EQ(nullptr, FindMainCamera()) << "inactive objects are in no list";
}

TEST_F(GameObjectUtilityTest, Descriptions)
{
    GameObject& sun = Track(*CreateGameObject("Sun", "Light", nullptr));
    EXPECT_EQ("Sun (VireoEngine.Light)", ObjectToDescription(sun.QueryComponent<Standin::Light>()));
    EXPECT_EQ("Sun (VireoEngine.GameObject)", ObjectToDescription(&sun));
    EXPECT_EQ("null", ObjectToDescription(nullptr));
}

TEST_F(GameObjectUtilityTest, DestroyingByInstanceIDSkipsAbsentOnes)
{
    Object* a = Object::CreateObjectOfClass(ClassID_Light, 0, kMemBaseObject, kCreateObjectDefault);
    Object* b = Object::CreateObjectOfClass(ClassID_Light, 0, kMemBaseObject, kCreateObjectDefault);
    // The absent ID stands between two real ones, so the run must go on past it. The IDs are kept
    // because both pointers are stale after the call.
    const int ids[] = {a->GetInstanceID(), -99998, b->GetInstanceID()};
    DestroyObjectsByInstanceID(ids, 3);
    EXPECT_EQ(nullptr, Object::FindLoadedObject(ids[0]));
    EXPECT_EQ(nullptr, Object::FindLoadedObject(ids[2]));
}

TEST_F(GameObjectUtilityTest, NothingIsDestroyedWhileItsActivationRuns)
{
    GameObject& parent = WithTransform("Parent");
    GameObject& child = WithTransform("Child");
    ASSERT_TRUE(child.QueryComponent<Transform>()->SetParent(parent.QueryComponent<Transform>(), 0));
    Standin::Light* parentLight = static_cast<Standin::Light*>(AddComponent(parent, ClassID_Light));
    Standin::Light* childLight = static_cast<Standin::Light*>(AddComponent(child, ClassID_Light));
    Component* childTransform = child.GetComponentPtrAtIndex(0);

    ReportCapture reports;
    // Deactivating the parent deactivates the child first. The child's callback runs during the
    // child's own change, so its component and then the object are refused. When the parent's
    // callback runs, the child's own change is over, but that of its parent is not, and that still
    // refuses it. The three reports come in this order.
    childLight->m_OnDeactivate = [&]() {
        DestroyObjectHighLevel(childTransform, true);
        DestroyObjectHighLevel(&child);
    };
    parentLight->m_OnDeactivate = [&]() { DestroyObjectHighLevel(&child); };
    parent.Deactivate();
    // The callbacks refer to locals of this test and must not be left for TearDown to trigger.
    childLight->m_OnDeactivate = nullptr;
    parentLight->m_OnDeactivate = nullptr;
    const std::vector<CapturedReport>& r = reports.Reports();
    ASSERT_EQ(3u, r.size());
    EXPECT_EQ("Cannot destroy Component while GameObject is being activated or deactivated.", r[0].message);
    EXPECT_EQ(1055, r[0].line);
    EXPECT_EQ(child.GetInstanceID(), r[0].instanceID);
    EXPECT_EQ("Cannot destroy GameObject while it is being activated or deactivated.", r[1].message);
    EXPECT_EQ(1131, r[1].line);
    EXPECT_EQ("Cannot destroy GameObject while it is being activated or deactivated.", r[2].message);
    EXPECT_EQ(1141, r[2].line) << "its parent's activation runs";
    EXPECT_EQ(child.GetInstanceID(), r[2].instanceID);
    EXPECT_EQ(2, child.GetComponentCount());
}

// The parent is destroyed from inside the child's deactivation. The parent goes, but the child
// cannot be freed while its own change is still running, so it is cut loose and keeps its
// grandchild.
TEST_F(GameObjectUtilityTest, AnObjectWhoseActivationRunsSurvivesTheDestructionOfItsParent)
{
    GameObject& parent = WithTransform("Doomed");
    GameObject& child = WithTransform("Survivor");
    GameObject& grandchild = WithTransform("Kept");
    Transform* childTransform = child.QueryComponent<Transform>();
    ASSERT_TRUE(childTransform->SetParent(parent.QueryComponent<Transform>(), 0));
    ASSERT_TRUE(grandchild.QueryComponent<Transform>()->SetParent(childTransform, 0));
    Standin::Light* light = static_cast<Standin::Light*>(AddComponent(child, ClassID_Light));
    const int parentID = parent.GetInstanceID();

    ReportCapture reports;
    light->m_OnDeactivate = [&]() {
        light->m_OnDeactivate = nullptr;
        DestroyObjectHighLevel(&parent);
    };
    child.Deactivate();

    EXPECT_EQ(nullptr, Object::FindLoadedObject(parentID));
    EXPECT_EQ(nullptr, childTransform->GetParent()) << "no link to the freed parent";
    EXPECT_EQ(1, childTransform->GetChildrenCount()) << "the subtree stays whole";
    int marks = 0, collects = 0;
    for (const CapturedReport& r : reports.Reports())
    {
        if (r.message != "Cannot destroy GameObject while it is being activated or deactivated.")
            continue;
        EXPECT_EQ(child.GetInstanceID(), r.instanceID);
        // A comparison adds 0 or 1. The child is refused at two steps of the parent's destruction,
        // once when objects are marked and once when they are collected, and at each exactly once.
        marks += r.line == 926;
        collects += r.line == 909;
    }
    EXPECT_EQ(1, marks);
    EXPECT_EQ(1, collects);
    // The child must not stay marked, or TearDown could not destroy it any more.
    EXPECT_FALSE(child.IsDestroying());
}
