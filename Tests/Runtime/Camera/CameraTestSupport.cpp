/*
 * Gives the camera tests their world: a class model with a message probe, a null graphics device,
 * and a new renderer scene, LOD group manager and render manager for each test. The model is built
 * once per process, while SetUp and TearDown renew the rest around each test. Objects made by the
 * helpers are remembered by instance id, and TearDown destroys those still loaded before it checks
 * that the scene has no nodes left. The probe's action and call count are shared by all probes, so
 * TearDown clears them too.
 */
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/ObjectBytes.h"

#include "Runtime/Camera/Light.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Tests/Runtime/Camera/RendererTestSupport.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

IMPLEMENT_CLASS(WillRenderProbe)

namespace
{
    void OnWillRenderObjectHandler(Object* receiver, int, MessageData&)
    {
        // Counted before the checks, so a message is counted even when no action is set or the
        // component has no game object.
        ++WillRenderProbe::Calls();
        GameObject* go = static_cast<Component*>(receiver)->GetGameObjectPtr();
        if (go != nullptr && WillRenderProbe::Action())
            WillRenderProbe::Action()(*go);
    }
}

void WillRenderProbe::InitializeClass()
{
    RegisterMessageTable(ClassID_WillRenderProbe, kOnWillRenderObject, &OnWillRenderObjectHandler);
}

// The function-local static is handed out by reference, so a test installs its action by
// assignment. TearDown empties it, because an action may capture locals of the test that set it.
std::function<void(GameObject&)>& WillRenderProbe::Action()
{
    static std::function<void(GameObject&)> action;
    return action;
}

int& WillRenderProbe::Calls()
{
    static int calls = 0;
    return calls;
}

void EnsureCameraTestModel()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The renderer tests' model with the camera's handler added. Building the message table
    // consumes the registrations, so all of them are made again before it is built again.
    EnsureRendererTestModel();
    // The probe's class is registered before the registration pass and before its handler is
    // entered under its class id.
    WillRenderProbe::RegisterClass();
    Object::RunClassRegistration();
    Renderer::InitializeClass();
    LODGroup::InitializeClass();
    VisibilityProbe::InitializeClass();
    Camera::InitializeClass();
    WillRenderProbe::InitializeClass();
    // The light tests of this executable share the table.
    Light::InitializeClass();
    GetMessageTable().Initialize();
}

void CameraTest::SetUp()
{
    EnsureCameraTestModel();
    previousDevice = HasGfxDevice() ? &GetGfxDevice() : nullptr;
    device = CreateNullGfxDevice();
    SetGfxDevice(device);
    // The old scene is replaced rather than reused, so nodes left by an earlier test cannot enter
    // this one's culling or the node count in TearDown.
    DestroyRendererScene();
    CreateRendererScene();
    DestroyLODGroupManager();
    CreateLODGroupManager();
    InitializeRenderManager();
    GetRenderManager().SetWindowRect(Rectf(0, 0, 200, 200));
}

void CameraTest::TearDown()
{
    // Ids are looked up instead of keeping pointers: an object the test already destroyed is not
    // found and is skipped.
    for (int id : made)
        if (Object* o = Object::FindLoadedObject(id))
            DestroyObjectHighLevel(o, true);
    made.clear();
    SetCameraRenderFunction(nullptr);
    WillRenderProbe::Action() = nullptr;
    WillRenderProbe::Calls() = 0;
    SetCullAllTerrainsFunction(nullptr);
    // Flushed after the objects are gone and before the nodes are counted, so updates still
    // pending do not distort the count.
    Renderer::FlushPendingSceneUpdates();
    GetRendererScene().EndCameraRender();
    EXPECT_EQ(0, GetRendererScene().GetNodeCount());
    CleanupRenderManager();
    // The previous device goes back in place before this one is deleted, so the global device does
    // not point at freed memory.
    SetGfxDevice(previousDevice);
    delete device;
}

GameObject& CameraTest::MakeObject(const char* name, const Vector3f& position)
{
    GameObject* go = CreateGameObject(name, "Transform", nullptr);
    made.push_back(go->GetInstanceID());
    go->QueryComponent<Transform>()->SetPosition(position);
    return *go;
}

Camera& CameraTest::MakeCamera(const char* name, const Vector3f& position, float depth)
{
    GameObject& go = MakeObject(name, position);
    Camera* camera = static_cast<Camera*>(AddComponent(go, ClassID_Camera));
    // EXPECT and not ASSERT: gtest's fatal assertions return without a value, which a function
    // returning a reference cannot do.
    EXPECT_NE(nullptr, camera);
    camera->SetDepth(depth);
    return *camera;
}

TestRenderer& CameraTest::MakeRenderer(const char* name, const Vector3f& position, int layer, const Vector3f& scale)
{
    GameObject& go = MakeObject(name, position);
    go.SetLayer(layer);
    go.QueryComponent<Transform>()->SetLocalScale(scale);
    TestRenderer* renderer = static_cast<TestRenderer*>(AddComponent(go, ClassID_TestRenderer));
    EXPECT_NE(nullptr, renderer);
    // Without the flush the renderer's scene update could still be pending when the test starts
    // culling.
    Renderer::FlushPendingSceneUpdates();
    return *renderer;
}

void CameraTest::Destroy(GameObject& go)
{
    // The id stays in the list; the lookup in TearDown passes over it.
    DestroyObjectHighLevel(&go, true);
}

std::vector<UInt8> WriteCameraObject(Object& object)
{
    return WriteObjectBytes(object);
}

bool ReadCameraObject(Object& object, const std::vector<UInt8>& bytes)
{
    return ReadObjectBytes(object, bytes);
}
