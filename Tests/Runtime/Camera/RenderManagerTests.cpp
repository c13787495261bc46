/*
 * These tests drive the render manager through passes over cameras, renderables and render-object
 * callbacks, and check the order and the lists that result. The fixture installs a render hook
 * that appends each camera's name to a log, so a pass is judged by the sequence of names it
 * leaves. A test can also put a function in the log that runs inside the hook, which is how
 * cameras get enabled, disabled or destroyed in the middle of a pass. The hook is a plain function
 * and reaches the running fixture's log through a file-wide pointer, set in SetUp and cleared in
 * TearDown.
 */
#include <functional>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/RenderManager.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

namespace
{
    // What the render hook saw, and what it does for a camera of a given name.
    struct RenderLog
    {
        std::vector<std::string> rendered;
        // Runs inside the pass, after the camera's name is recorded; when empty, the hook only
        // records.
        std::function<void(Camera&)> onRender;
    };
    RenderLog* gLog = nullptr;

    void RecordRender(Camera& camera, int flags, Shader*, const std::string&)
    {
        // Checked for each camera rendered, so a pass that hands the hook other flags fails
        // whichever test started it.
        EXPECT_EQ(2, flags);
        gLog->rendered.push_back(camera.GetName());
        if (gLog->onRender)
            gLog->onRender(camera);
    }

    std::vector<std::string> Names(const RenderManager::CameraContainer& list)
    {
        std::vector<std::string> out;
        // A pointer that no longer resolves becomes a visible entry, so a stale camera shows up as
        // a list mismatch instead of a crash.
        for (const PPtr<Camera>& p : list)
            out.push_back(p.Get() != nullptr ? p.Get()->GetName() : "(null)");
        return out;
    }

    class RenderManagerTest : public CameraTest
    {
    protected:
        void SetUp() override
        {
            CameraTest::SetUp();
            // Set before the hook is installed, because the hook dereferences the pointer without
            // a null check.
            gLog = &log;
            SetCameraRenderFunction(&RecordRender);
        }
        void TearDown() override
        {
            CameraTest::TearDown();
            // Cleared only after the base teardown, so a camera rendered during it would still
            // find the log.
            gLog = nullptr;
        }
        RenderLog log;
    };

    typedef std::vector<std::string> Names_t;
}

TEST_F(RenderManagerTest, CamerasRenderInDepthOrderWithTiesInOrderOfAdding)
{
    MakeCamera("first 1", Vector3f(), 1.0f);
    MakeCamera("zero", Vector3f(), 0.0f);
    MakeCamera("second 1", Vector3f(), 1.0f);
    MakeCamera("minus", Vector3f(), -2.0f);
    GetRenderManager().RenderCameras();
    EXPECT_EQ(Names_t({"minus", "zero", "first 1", "second 1"}), log.rendered);
    EXPECT_EQ("second 1", std::string(GetRenderManager().GetCurrentCameraPtr()->GetName()))
        << "the current camera is left at the last one";

    // A new depth re-files the camera.
    log.rendered.clear();
    // Index 0 is "minus", the lowest depth. Going from -2 to 5 takes it past both cameras at 1,
    // from first place to last.
    static_cast<Camera*>(GetRenderManager().GetOnscreenCameras()[0].Get())->SetDepth(5.0f);
    GetRenderManager().RenderCameras();
    EXPECT_EQ(Names_t({"zero", "first 1", "second 1", "minus"}), log.rendered);
}

TEST_F(RenderManagerTest, CamerasAddedOrRemovedDuringAPassAreFiledAfterIt)
{
    Camera& a = MakeCamera("a", Vector3f(), 0.0f);
    Camera& b = MakeCamera("b", Vector3f(), 1.0f);
    Camera& late = MakeCamera("late", Vector3f(), 2.0f);
    late.SetEnabled(false);
    // The two changes take effect at different times: b is skipped in the running pass, while
    // late, though enabled before its turn at depth 2, has to wait for the next one.
    log.onRender = [&](Camera& camera) {
        if (&camera == &a)
        {
            late.SetEnabled(true);
            b.SetEnabled(false);
        }
    };
    GetRenderManager().RenderCameras();
    EXPECT_EQ(Names_t({"a"}), log.rendered) << "b was disabled, late not yet filed";
    EXPECT_EQ(Names_t({"a", "late"}), Names(GetRenderManager().GetOnscreenCameras()));

    log.rendered.clear();
    // Without this the second pass would run the enable and disable calls again.
    log.onRender = nullptr;
    GetRenderManager().RenderCameras();
    EXPECT_EQ(Names_t({"a", "late"}), log.rendered);
}

TEST_F(RenderManagerTest, OffscreenPassLeavesScreenCamerasAndRestoresTheViewport)
{
    MakeCamera("screen");
    RenderManager& manager = GetRenderManager();
    manager.SetCurrentViewPort(RectInt(1, 2, 3, 4));
    manager.RenderOffscreenCameras();
    EXPECT_TRUE(log.rendered.empty());
    EXPECT_EQ(RectInt(1, 2, 3, 4), manager.GetCurrentViewPort());
    manager.RenderCameras();
    EXPECT_EQ(Names_t({"screen"}), log.rendered);
}

TEST_F(RenderManagerTest, RemovingTheCurrentCamera)
{
    Camera& a = MakeCamera("a", Vector3f(), 0.0f);
    Camera& b = MakeCamera("b", Vector3f(), 1.0f);
    RenderManager& manager = GetRenderManager();
    // b is made current because it is not the first in depth order, so the fallback to a is a real
    // change.
    manager.SetCurrentCamera(&b);
    b.SetEnabled(false);
    EXPECT_EQ(&a, manager.GetCurrentCameraPtr()) << "the first on-screen camera becomes current";
    a.SetEnabled(false);
    EXPECT_EQ(nullptr, manager.GetCurrentCameraPtr());
    EXPECT_TRUE(manager.GetOnscreenCameras().empty());
}

TEST_F(RenderManagerTest, WindowRectUpdatesTheAspectOfScreenCameras)
{
    Camera& camera = MakeCamera("cam");
    GetRenderManager().SetWindowRect(Rectf(0, 0, 300, 100));
    EXPECT_EQ(3.0f, camera.GetAspect());
}

TEST_F(RenderManagerTest, DestroyDuringAPassWaitsForItsEnd)
{
    Camera& a = MakeCamera("a", Vector3f(), 0.0f);
    Camera& b = MakeCamera("b", Vector3f(), 1.0f);
    // The ids are taken now because b must not be touched once the pass has ended and destroyed
    // it.
    const int bObject = b.GetGameObject().GetInstanceID();
    const int bCamera = b.GetInstanceID();
    log.onRender = [&](Camera& camera) {
        if (&camera == &a)
        {
            DestroyObjectHighLevel(&b.GetGameObject(), false);
            EXPECT_NE(nullptr, Object::FindLoadedObject(bObject)) << "still alive inside the pass";
        }
    };
    GetRenderManager().RenderCameras();
    // Unlike a disabled camera, one whose destruction is pending still renders in this pass.
    EXPECT_EQ(Names_t({"a", "b"}), log.rendered);
    EXPECT_EQ(nullptr, Object::FindLoadedObject(bObject));
    EXPECT_EQ(nullptr, Object::FindLoadedObject(bCamera));
    EXPECT_EQ(Names_t({"a"}), Names(GetRenderManager().GetOnscreenCameras()));
    // Outside a pass destroys act at once.
    DestroyObjectHighLevel(&a.GetGameObject(), false);
    EXPECT_TRUE(GetRenderManager().GetOnscreenCameras().empty());
}

namespace
{
    struct Drawn : Renderable
    {
        explicit Drawn(int id_) : id(id_) {}
        void RenderRenderable(bool) override {}
        int id;
    };

    struct Callback : RenderObjectCallback
    {
        Callback(const char* name_, std::vector<std::string>& calls_) : name(name_), calls(calls_), node(this) {}
        void CallRenderObject() override
        {
            calls.push_back(name);
            if (victim != nullptr)
                victim->node.RemoveFromList();
        }
        const char* name;
        std::vector<std::string>& calls;
        // When set, this callback unlinks the victim's node while the manager is still walking the
        // list.
        Callback* victim = nullptr;
        RenderObjectNode node;
    };
}

TEST_F(RenderManagerTest, RenderablesInQueueOrderWithTiesInOrderOfAdding)
{
    Drawn a(1), b(2), c(3), d(4);
    RenderManager& manager = GetRenderManager();
    manager.AddCameraRenderable(3000, &a);
    manager.AddCameraRenderable(2000, &b);
    manager.AddCameraRenderable(3000, &c);
    manager.AddCameraRenderable(1000, &d);
    manager.AddCameraRenderable(4000, &a);
    std::vector<int> order;
    // Packs id and queue into one number: a (id 1) in queue 3000 gives 13000. Queues stay below
    // 10000, so the two parts cannot mix.
    for (const auto& entry : manager.GetRenderables())
        order.push_back(static_cast<Drawn*>(entry.second)->id * 10000 + entry.first);
    EXPECT_EQ(std::vector<int>({41000, 22000, 13000, 33000, 14000}), order);
    // a was added under queues 3000 and 4000; one call removes both entries.
    manager.RemoveCameraRenderable(&a);
    order.clear();
    for (const auto& entry : manager.GetRenderables())
        order.push_back(static_cast<Drawn*>(entry.second)->id);
    EXPECT_EQ(std::vector<int>({4, 2, 3}), order);
}

TEST_F(RenderManagerTest, OnRenderObjectSkipsABehaviourRemovedByAnEarlierOne)
{
    std::vector<std::string> calls;
    Callback first("first", calls), second("second", calls), third("third", calls);
    first.victim = &second;
    RenderManager& manager = GetRenderManager();
    manager.AddOnRenderObject(first.node);
    manager.AddOnRenderObject(second.node);
    manager.AddOnRenderObject(third.node);
    manager.InvokeOnRenderObject();
    EXPECT_EQ(Names_t({"first", "third"}), calls);
    calls.clear();
    first.victim = nullptr;
    // Adding second again puts it behind third, while first and third stay registered from before.
    // The victim is reset first, or second would be unlinked again before its turn.
    manager.AddOnRenderObject(second.node);
    manager.InvokeOnRenderObject();
    EXPECT_EQ(Names_t({"first", "third", "second"}), calls) << "the order is kept across passes";
}
