/*
 * Provides what the renderer tests share: a one-time start of the class model, a fixture with a
 * new scene and LOD group manager for each test, and a log of visibility messages and renderer
 * events. Objects made through Make or MakeRenderer are remembered by instance ID; TearDown
 * destroys those still loaded and then checks that nothing is left behind. The log is a single
 * static list, so SetUp empties it.
 */
#include "Tests/Runtime/Camera/RendererTestSupport.h"
#include "Tests/Support/ObjectBytes.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tests/Support/TypeTreeLines.h"
#include "Tests/Support/EngineClassModel.h"

IMPLEMENT_CLASS(TestRenderer)
IMPLEMENT_CLASS(VisibilityProbe)

namespace
{
    // The object must be a component, since the cast is unchecked. One without a game object is
    // logged as "?".
    std::string OwnerName(Object* object)
    {
        Component* component = static_cast<Component*>(object);
        GameObject* go = component->GetGameObjectPtr();
        return go != nullptr ? go->GetName() : "?";
    }
    void OnVisible(Object* receiver, int, MessageData&)
    {
        VisibilityProbe::Log().push_back(OwnerName(receiver) + " OnBecameVisible");
    }
    void OnInvisible(Object* receiver, int, MessageData&)
    {
        VisibilityProbe::Log().push_back(OwnerName(receiver) + " OnBecameInvisible");
    }
    void OnEvent(void*, Object* sender, int kind)
    {
        VisibilityProbe::Log().push_back(OwnerName(sender) + " event " + std::to_string(kind));
    }
}

void VisibilityProbe::InitializeClass()
{
    // Ties the two messages to the probe class, so a game object logs them once it carries a
    // VisibilityProbe.
    RegisterMessageTable(ClassID_VisibilityProbe, kOnBecameVisible, &OnVisible);
    RegisterMessageTable(ClassID_VisibilityProbe, kOnBecameInvisible, &OnInvisible);
}

std::vector<std::string>& VisibilityProbe::Log()
{
    static std::vector<std::string> log;
    return log;
}

void VisibilityProbe::Watch(Renderer& renderer)
{
    // The callback and its null user data identify the registration, so watching a renderer twice
    // still logs an event once.
    if (!renderer.HasEvent(&OnEvent, nullptr))
        renderer.AddEvent(&OnEvent, nullptr);
}

void EnsureRendererTestModel()
{
    // Class registration is process-wide, so later fixtures skip it.
    static bool done = false;
    if (done)
        return;
    done = true;
    StartEngineClassModel(
        [] {
            Renderer::RegisterClass();
            TestRenderer::RegisterClass();
            VisibilityProbe::RegisterClass();
        },
        [] {
            Renderer::InitializeClass();
            LODGroup::InitializeClass();
            VisibilityProbe::InitializeClass();
        });
    Renderer::PostInitializeClass();
    // Materials build their shader's passes on the device.
    if (!HasGfxDevice())
        SetGfxDevice(CreateNullGfxDevice());
}

void RendererTest::SetUp()
{
    EnsureRendererTestModel();
    // A new scene makes handles start at 0, which many tests count on.
    DestroyRendererScene();
    CreateRendererScene();
    DestroyLODGroupManager();
    CreateLODGroupManager();
    VisibilityProbe::Log().clear();
}

void RendererTest::TearDown()
{
    // IDs are kept instead of pointers because a test may already have destroyed some of the
    // objects.
    for (int id : made)
        if (Object* o = Object::FindLoadedObject(id))
            DestroyObjectHighLevel(o, true);
    made.clear();
    // Pending updates and removals held back by culling are carried out first; otherwise the node
    // count below could include nodes that are about to go.
    Renderer::FlushPendingSceneUpdates();
    GetRendererScene().EndCameraRender();
    EXPECT_EQ(0, GetRendererScene().GetNodeCount()) << "every renderer leaves the scene with its game object";
    // An empty manager still has one row.
    EXPECT_EQ(1, GetLODGroupManager().GetRowCount()) << "every group leaves the manager with its game object";
}

GameObject& RendererTest::Make(const char* name, const Vector3f& position)
{
    GameObject* go = CreateGameObject(name, "Transform", nullptr);
    made.push_back(go->GetInstanceID());
    go->QueryComponent<Transform>()->SetPosition(position);
    return *go;
}

TestRenderer& RendererTest::MakeRenderer(const char* name, const Vector3f& position)
{
    GameObject& go = Make(name, position);
    TestRenderer& renderer = Add<TestRenderer>(go);
    // Puts the renderer into the scene at once, so its handle is valid on return unless culling is
    // in progress.
    Renderer::FlushPendingSceneUpdates();
    return renderer;
}

Component* RendererTest::AddByID(GameObject& go, int classID)
{
    std::string error;
    Component* c = AddComponent(go, classID, nullptr, &error);
    EXPECT_NE(nullptr, c) << error;
    return c;
}

std::vector<UInt8> WriteObject(Object& object)
{
    return WriteObjectBytes(object);
}

bool ReadObject(Object& object, const std::vector<UInt8>& bytes)
{
    return ReadObjectBytes(object, bytes);
}

std::vector<std::string> FieldTree(Object& object)
{
    TypeTree tree;
    const ClassRecord* record = Object::GetClassRecord(object.GetClassID());
    // Falls back to size 0 when the class has no record.
    TypeTreeTransfer transfer(tree, 0, &object, record != nullptr ? int(record->size) : 0);
    object.TransferTypeTree(transfer);
    std::vector<std::string> out;
    // Leaves out the link to the game object, so the lines describe the component's other fields.
    for (const TypeTree& child : tree.m_Children)
        if (child.m_Name != "m_GameObject")
            AppendTypeTreeLines(child, 0, out);
    return out;
}
