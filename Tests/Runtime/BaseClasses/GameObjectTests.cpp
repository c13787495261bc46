/*
 * Tests game objects through what their components observe: lookup and order, activation, layers
 * and tags, message delivery, repair after loading, and the serialized form. Two component classes
 * act as observers; probes append text to a shared log, listeners collect change masks, and both
 * can run a callback in the middle of an engine step to provoke reentrancy. The fixture registers
 * these classes once, then rebuilds the message table and clears the log before each test. A
 * typical test arranges objects, clears the log again, performs one step and compares the whole
 * log, so the order of events is checked as well as their presence. Objects made through the
 * fixture are destroyed at teardown, while loose components and hand-made objects are cleaned up
 * by the test itself.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Runtime/BaseClasses/GameObjectTestSupport.h"

// Components of these tests, under class IDs the engine does not use.
enum
{
    ClassID_ProbeComponent = 15,
    ClassID_TransformListener = 16
};

namespace
{
    // Shared by the probes of a test. Arranging objects writes to it too, so tests clear it just
    // before the step they compare.
    std::vector<std::string> gLog;
    // The object whose activation flag a probe notes when it is awakened.
    GameObject* gWatched = nullptr;
}

// Logs what the engine does to it, as "<label> <event>".
class ProbeComponent : public Component
{
    REGISTER_DERIVED_CLASS(ProbeComponent, Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit ProbeComponent(MemLabelId label) : Component(label) {}

    // Logs the mode as a number, as in "C awake 8". The suffix is added while gWatched is still in
    // its activation pass, so an expected entry without it shows that the awakening came after the
    // pass.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override
    {
        Super::AwakeAfterLoad(mode);
        std::string entry = m_Label + " awake " + std::to_string(int(mode));
        if (gWatched != nullptr && gWatched->IsActivating())
            entry += " during pass";
        gLog.push_back(entry);
    }
    void Deactivate(DeactivateOperation operation) override
    {
        gLog.push_back(m_Label + " deactivate " + std::to_string(int(operation)));
        // Runs while the owner is still deactivating, which lets a test call back into the game
        // object at that moment.
        if (m_OnDeactivate)
            m_OnDeactivate();
    }
    void OnOwnerDestroying() override { gLog.push_back(m_Label + " destroying"); }
    // Reports whatever mask the test chose; the game object combines the masks of its components
    // into its own.
    UInt32 GetSupportedMessages() override { return m_Mask; }
    void SupportedMessagesChanged(UInt32 mask) override { gLog.push_back(m_Label + " mask " + std::to_string(mask)); }

    // Must be set before the probe is attached, because attaching already writes log entries that
    // start with it.
    std::string m_Label;
    UInt32 m_Mask = 0;
    std::function<void()> m_OnDeactivate;
    std::function<void(ProbeComponent&)> m_OnLayersChanged;
};

// Wants to hear about transform changes.
class TransformListener : public Component
{
    REGISTER_DERIVED_CLASS(TransformListener, Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit TransformListener(MemLabelId label) : Component(label) {}
    // The change masks received, oldest first, one entry per delivered message.
    std::vector<int> m_Masks;
    // Called after the mask is stored, so a callback that alters the component list still leaves
    // this delivery recorded.
    std::function<void(TransformListener&)> m_OnChanged;
};

IMPLEMENT_CLASS(ProbeComponent)
IMPLEMENT_OBJECT_SERIALIZE(ProbeComponent)
IMPLEMENT_CLASS(TransformListener)
IMPLEMENT_OBJECT_SERIALIZE(TransformListener)

template<class TransferFunction>
void ProbeComponent::Transfer(TransferFunction& transfer)
{
    // The probe adds no fields of its own, so its stream is exactly what Component writes. The
    // byte-size check on a probe relies on that.
    Super::Transfer(transfer);
}

template<class TransferFunction>
void TransformListener::Transfer(TransferFunction& transfer)
{
    // As with the probe, only the base fields are transferred; the recorded masks are not part of
    // the stream.
    Super::Transfer(transfer);
}

namespace
{
    void OnLayersChanged(Object* receiver, int, MessageData&)
    {
        // The cast depends on the handler being registered for the probe's class ID, as
        // RegisterTestHandlers does.
        ProbeComponent& probe = *static_cast<ProbeComponent*>(receiver);
        // Logged before the callback, so anything the callback sets off appears later in the log
        // than this entry.
        gLog.push_back(probe.m_Label + " layers");
        if (probe.m_OnLayersChanged)
            probe.m_OnLayersChanged(probe);
    }

    void OnDidAddComponent(Object* receiver, int, MessageData& data)
    {
        ProbeComponent& probe = *static_cast<ProbeComponent*>(receiver);
        Component* added = data.GetObject<Component>();
        // Writes "self" when the receiver is the new component and the class name otherwise. With
        // probes a and b, adding b gives "a added ProbeComponent" and "b added self".
        gLog.push_back(probe.m_Label + " added " + (added == &probe ? std::string("self") : std::string(added->GetClassName())));
    }

    void OnTransformChanged(Object* receiver, int, MessageData& data)
    {
        TransformListener& listener = *static_cast<TransformListener*>(receiver);
        // The message's integer says what changed about the transform, for example
        // kPositionChanged.
        listener.m_Masks.push_back(data.GetInt());
        if (listener.m_OnChanged)
            listener.m_OnChanged(listener);
    }

    void RegisterTestHandlers()
    {
        // Handlers are tied to a class and a message. Probes hear of layers and additions but not
        // of transform changes, so a test can send them kOnTransformChanged and expect an empty
        // log.
        RegisterMessageTable(ClassID_ProbeComponent, kOnLayersChanged, OnLayersChanged);
        RegisterMessageTable(ClassID_ProbeComponent, kOnDidAddComponent, OnDidAddComponent, ClassID_Component);
        RegisterMessageTable(ClassID_TransformListener, kOnTransformChanged, OnTransformChanged, kMessageParameterInt);
    }

    template<class T>
    T& NewComponent()
    {
        // Goes through the class factory, so the class must be registered first. The result
        // belongs to no game object yet: the caller attaches it or destroys it.
        return *static_cast<T*>(Object::CreateObjectOfClass(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    }

    ProbeComponent& AddProbe(GameObject& go, const std::string& label, UInt32 mask = 0)
    {
        ProbeComponent& probe = NewComponent<ProbeComponent>();
        // Label and mask come before AttachComponent, which awakens the probe, announces it and
        // reads its mask straight away.
        probe.m_Label = label;
        probe.m_Mask = mask;
        go.AttachComponent(probe);
        return probe;
    }

    bool InList(GameObjectList& list, const GameObject& go)
    {
        // Compares addresses, so it finds this very object and not one that merely has the same
        // name or tag.
        for (GameObject& entry : list)
        {
            if (&entry == &go)
                return true;
        }
        return false;
    }

    class GameObjectTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            // Returns at once when the global environment has already built the model.
            EnsureGameObjectTestModel();
            // The suite can be set up again in the same process when tests are repeated; the
            // lookup keeps the two classes from being registered twice.
            if (Object::GetClassRecord(ClassID_ProbeComponent) == nullptr)
            {
                ProbeComponent::RegisterClass();
                TransformListener::RegisterClass();
                // The derivation matrix is rebuilt to know the classes just added.
                Object::RunClassRegistration();
            }
        }

        void SetUp() override
        {
            // A fresh table for each test, so a callback switched off or silenced in one test does
            // not stay off in the next.
            RebuildMessageTable(RegisterTestHandlers);
            gLog.clear();
            gWatched = nullptr;
        }

        void TearDown() override
        {
            gWatched = nullptr;
            for (size_t i = 0; i < m_Created.size(); ++i)
            {
                GameObject* go = m_Created[i];
                // The pointer may be stale, because a test may have destroyed the object, or it
                // went with its parent earlier in this loop. It is therefore only compared with
                // what its ID finds, and not dereferenced until they match.
                if (Object::FindLoadedObject(m_CreatedIDs[i]) != go)
                    continue;
                if (!go->IsDestroying())
                {
                    DestroyGameObject(*go);
                    continue;
                }
                // A test began the destruction itself; finish it by hand.
                std::vector<Object*> objects;
                // The components are gathered before anything is destroyed, and the game object
                // goes last in the list.
                for (int c = 0; c < go->GetComponentCount(); ++c)
                    objects.push_back(go->GetComponentPtrAtIndex(c));
                objects.push_back(go);
                DestroyObjectList(objects);
            }
        }

        GameObject& Make(const char* name)
        {
            GameObject& go = NewGameObject(name);
            // The ID is stored next to the pointer because it can still be looked up after the
            // object is gone.
            m_Created.push_back(&go);
            m_CreatedIDs.push_back(go.GetInstanceID());
            return go;
        }

        // Parallel to m_CreatedIDs: entry i of both describes the same object, so they must grow
        // together.
        std::vector<GameObject*> m_Created;
        std::vector<int> m_CreatedIDs;
    };
}

TEST_F(GameObjectTest, LookupsKeepComponentOrder)
{
    GameObject& go = Make("Lookups");
    // The transform comes with the object, since NewGameObject creates it with one. It therefore
    // holds index 0 in the checks below.
    Transform* transform = go.QueryComponentExact<Transform>();
    ASSERT_NE(nullptr, transform);
    EXPECT_EQ(transform, go.FindComponentByExactClassID(ClassID_Transform));
    EXPECT_EQ(transform, go.FindComponentDerivedFrom(ClassID_Component));
    // An exact lookup does not accept derived classes, so asking for Component itself finds
    // nothing although the transform derives from it.
    EXPECT_EQ(nullptr, go.FindComponentByExactClassID(ClassID_Component));

    ProbeComponent& a = AddProbe(go, "a");
    ProbeComponent& b = AddProbe(go, "b");
    ASSERT_EQ(3, go.GetComponentCount());
    EXPECT_EQ(transform, go.GetComponentPtrAtIndex(0));
    EXPECT_EQ(&a, go.GetComponentPtrAtIndex(1));
    EXPECT_EQ(&b, go.GetComponentPtrAtIndex(2));
    EXPECT_EQ(ClassID_ProbeComponent, go.GetComponentClassIDAtIndex(2));
    EXPECT_EQ(2, go.GetComponentIndex(&b));
    EXPECT_EQ(&a, go.FindComponentByExactClassID(ClassID_ProbeComponent)) << "the first match";
    // The transform and two probes all derive from Component, which makes 3; only the probes count
    // for their own class, which makes 2.
    EXPECT_EQ(3, go.CountDerivedComponents(ClassID_Component));
    EXPECT_EQ(2, go.CountDerivedComponents(ClassID_ProbeComponent));
    EXPECT_EQ(&go, a.GetGameObjectPtr());
    EXPECT_STREQ("Lookups", a.GetName()) << "a component is named after its game object";

    // Removal unlinks the component without destroying it, so a can still be questioned
    // afterwards.
    go.RemoveComponentAtIndex(1);
    EXPECT_EQ(nullptr, a.GetGameObjectPtr());
    EXPECT_STREQ("ProbeComponent", a.GetName()) << "detached: the class name";
    EXPECT_EQ(&b, go.GetComponentPtrAtIndex(1)) << "later entries move down";
    EXPECT_EQ(-1, go.GetComponentIndex(&a));
    // Once detached, the probe no longer goes with its former owner at teardown and has to be
    // destroyed here.
    Object::DestroyObject(&a);
}

TEST_F(GameObjectTest, LayerTagAndName)
{
    GameObject& go = Make("Named");
    AddProbe(go, "p");
    gLog.clear();
    {
        ReportCapture reports;
        // 32 is the first value past the range. A layer doubles as a bit position in a 32-bit
        // mask, so 31 is the highest that fits.
        go.SetLayer(32);
        ASSERT_EQ(1u, reports.Reports().size());
        EXPECT_EQ("A game object can only be in one layer. The layer needs to be in the range [0...31]", reports.Reports()[0].message);
        EXPECT_EQ(kReportError, reports.Reports()[0].mode);
    }
    EXPECT_EQ(0u, go.GetLayer());
    EXPECT_TRUE(gLog.empty()) << "a refused layer sends nothing";

    go.SetLayer(31);
    EXPECT_EQ(31u, go.GetLayer());
    // The one is made unsigned before the shift, because bit 31 of a signed int is the sign bit.
    EXPECT_EQ(UInt32(1) << 31, go.GetLayerMask());
    EXPECT_EQ(std::vector<std::string>{"p layers"}, gLog);

    // An empty name is ignored and the old one stays.
    go.SetName("");
    EXPECT_STREQ("Named", go.GetName());
    go.SetName("Renamed");
    EXPECT_STREQ("Renamed", go.GetName());

    gLog.clear();
    EXPECT_TRUE(InList(GetActiveUntaggedGameObjects(), go));
    // A nonzero tag moves the object from the untagged list to the tagged one. The change is also
    // announced through the layers message, hence the "p layers" entry.
    go.SetTag(6);
    EXPECT_EQ(6, go.GetTag());
    EXPECT_TRUE(InList(GetActiveTaggedGameObjects(), go));
    EXPECT_FALSE(InList(GetActiveUntaggedGameObjects(), go));
    EXPECT_EQ(std::vector<std::string>{"p layers"}, gLog);

    // Layer 31 and tag 6 both go back to 0.
    go.Reset();
    EXPECT_EQ(0u, go.GetLayer());
    EXPECT_EQ(0, go.GetTag());
}

TEST_F(GameObjectTest, DeactivationReachesChildrenFirstAndActivationAwakesAfterThePass)
{
    GameObject& parent = Make("Parent");
    GameObject& child = Make("Child");
    GameObject& grandchild = Make("Grandchild");
    // Builds a chain of three, Parent above Child above Grandchild, so the order between levels
    // shows in the log.
    ASSERT_TRUE(child.QueryComponent<Transform>()->SetParent(parent.QueryComponent<Transform>(), 0));
    ASSERT_TRUE(grandchild.QueryComponent<Transform>()->SetParent(child.QueryComponent<Transform>(), 0));
    AddProbe(parent, "P");
    AddProbe(child, "C");
    AddProbe(grandchild, "G");
    // From here a probe adds " during pass" if it is awakened while the parent is still
    // activating. The expected awake entries carry no such suffix.
    gWatched = &parent;
    gLog.clear();

    // The operation passed in reaches the components of the whole hierarchy unchanged; it is the 3
    // in each entry.
    parent.Deactivate(kWillDestroyGameObjectDeactivate);
    EXPECT_EQ((std::vector<std::string>{"G deactivate 3", "C deactivate 3", "P deactivate 3"}), gLog);
    EXPECT_FALSE(parent.IsActive());
    EXPECT_FALSE(child.IsActive());
    EXPECT_TRUE(child.IsSelfActive()) << "only the parent's own flag changes";
    EXPECT_FALSE(InList(GetActiveUntaggedGameObjects(), parent));
    EXPECT_FALSE(InList(GetActiveUntaggedGameObjects(), grandchild));

    gLog.clear();
    parent.Activate();
    EXPECT_EQ((std::vector<std::string>{"G awake 8", "C awake 8", "P awake 8"}), gLog)
        << "queued children first, awakened once the pass is over";
    EXPECT_TRUE(grandchild.IsActive());
    EXPECT_TRUE(InList(GetActiveUntaggedGameObjects(), grandchild));

    gLog.clear();
    // The call on an object that is already active must not awaken its components a second time.
    parent.Activate();
    EXPECT_TRUE(gLog.empty()) << "already active";
}

TEST_F(GameObjectTest, ActiveChildOfInactiveParentWakesWhenReparented)
{
    GameObject& inactiveParent = Make("Off");
    GameObject& activeParent = Make("On");
    GameObject& child = Make("Child");
    // Called without an argument, so the default operation is used. The later "C deactivate 0"
    // comes from the reparenting, not from this call.
    inactiveParent.Deactivate();
    AddProbe(child, "C");
    gLog.clear();

    // Being active takes both the object's own flag and an active parent. Moving under an inactive
    // parent therefore deactivates the child while its own flag stays true, and takes it off the
    // active lists.
    ASSERT_TRUE(child.QueryComponent<Transform>()->SetParent(inactiveParent.QueryComponent<Transform>(), 0));
    EXPECT_TRUE(child.IsSelfActive());
    EXPECT_FALSE(child.IsActive());
    EXPECT_FALSE(InList(GetActiveUntaggedGameObjects(), child));
    EXPECT_FALSE(InList(GetActiveTaggedGameObjects(), child));
    EXPECT_EQ(std::vector<std::string>{"C deactivate 0"}, gLog);

    gLog.clear();
    // No Activate call is made: the new parent is active and the child's own flag was on all
    // along, so the move alone awakens it.
    ASSERT_TRUE(child.QueryComponent<Transform>()->SetParent(activeParent.QueryComponent<Transform>(), 0));
    EXPECT_TRUE(child.IsActive());
    EXPECT_TRUE(InList(GetActiveUntaggedGameObjects(), child));
    EXPECT_EQ(std::vector<std::string>{"C awake 8"}, gLog);
}

TEST_F(GameObjectTest, AttachingToAnInactiveObjectAwakesWithModeZero)
{
    GameObject& go = Make("Sleeper");
    go.Deactivate();
    gLog.clear();
    AddProbe(go, "Z");
    // The mode is 0 where an active owner gives 8. The addition is still announced, so messages
    // reach components of an inactive object too.
    EXPECT_EQ((std::vector<std::string>{"Z awake 0", "Z added self"}), gLog);

    GameObject& active = Make("Awake");
    ProbeComponent& first = AddProbe(active, "A");
    gLog.clear();
    AddProbe(active, "B");
    // The new component is awakened before the announcement goes round, and the announcement
    // follows component order.
    EXPECT_EQ((std::vector<std::string>{"B awake 8", "A added ProbeComponent", "B added self"}), gLog)
        << "every component hears of the addition, the new one included";
    EXPECT_EQ(active.GetHideFlags(), first.GetHideFlags());
}

TEST_F(GameObjectTest, ReentrantActivationIsRefused)
{
    GameObject& go = Make("Reentrant");
    ProbeComponent& probe = AddProbe(go, "R");
    // Tries to activate the object from inside its own deactivation.
    probe.m_OnDeactivate = [&go]() { go.Activate(); };
    ReportCapture reports;
    go.Deactivate();
    ASSERT_EQ(1, reports.Count("GameObject is already being activated or deactivated."));
    // The error carries the instance ID of the game object, not that of the probe whose callback
    // made the call.
    EXPECT_EQ(go.GetInstanceID(), reports.Reports()[0].instanceID);
    // The refused call does not leave the object marked as busy; the mark is gone once the outer
    // pass ends.
    EXPECT_FALSE(go.IsActivating());
    // Cleared so that the destruction at teardown cannot run the callback again.
    probe.m_OnDeactivate = nullptr;
}

TEST_F(GameObjectTest, SetActiveRecursivelySetsEveryOwnFlag)
{
    GameObject& parent = Make("Root");
    GameObject& child = Make("Leaf");
    ASSERT_TRUE(child.QueryComponent<Transform>()->SetParent(parent.QueryComponent<Transform>(), 0));
    // Writes the own flag of each object in the hierarchy, unlike Deactivate, which leaves a
    // child's own flag on.
    parent.SetActiveRecursively(false);
    EXPECT_FALSE(parent.IsSelfActive());
    EXPECT_FALSE(child.IsSelfActive());
    EXPECT_FALSE(child.IsActive());
    // The child's flag was switched off as well, so activating the parent alone would not bring it
    // back.
    parent.SetActiveRecursively(true);
    EXPECT_TRUE(child.IsSelfActive());
    EXPECT_TRUE(child.IsActive());
}

TEST_F(GameObjectTest, SupportedMessageMaskFollowsTheComponents)
{
    GameObject& go = Make("Mask");
    // With one probe the game object's mask is simply that probe's mask.
    AddProbe(go, "a", kHasCollisionStay);
    EXPECT_EQ(UInt32(kHasCollisionStay), go.GetSupportedMessages());
    gLog.clear();
    AddProbe(go, "b", kHasOnWillRenderObject);
    EXPECT_EQ(UInt32(kHasCollisionStay | kHasOnWillRenderObject), go.GetSupportedMessages());
    // 17 is the two flags combined. The mask is recomputed after the awakening and the
    // announcement, and the components are then told the combined value, not their own share.
    EXPECT_EQ((std::vector<std::string>{"b awake 8", "a added ProbeComponent", "b added self", "a mask 17", "b mask 17"}), gLog);

    gLog.clear();
    go.UpdateSupportedMessages();
    EXPECT_TRUE(gLog.empty()) << "an unchanged mask notifies nobody";

    // A component that handles "OnTransformChanged" makes the transform report by message.
    TransformListener& listener = NewComponent<TransformListener>();
    // The listener does not override GetSupportedMessages, so the notification bit comes from its
    // class having a handler for the message.
    go.AttachComponent(listener);
    EXPECT_TRUE(go.CanHandleMessage(kOnTransformChanged));
    EXPECT_EQ(UInt32(kHasCollisionStay | kHasOnWillRenderObject | kTransformChangedNotification), go.GetSupportedMessages());
    go.QueryComponent<Transform>()->SetLocalPosition(Vector3f(1, 2, 3));
    // One move gives one message, with 1 as the mask for a changed position.
    EXPECT_EQ(std::vector<int>{1}, listener.m_Masks);

    gLog.clear();
    go.RemoveComponentAtIndex(go.GetComponentIndex(&listener));
    Object::DestroyObject(&listener);
    EXPECT_FALSE(go.CanHandleMessage(kOnTransformChanged));
    EXPECT_EQ(UInt32(kHasCollisionStay | kHasOnWillRenderObject), go.GetSupportedMessages());
    // Dropping the notification bit changes the combined mask, so the remaining probes are told
    // again, and the value is back at 17.
    EXPECT_EQ((std::vector<std::string>{"a mask 17", "b mask 17"}), gLog);

    gLog.clear();
    // Starts the destruction without finishing it. TearDown recognizes this state through
    // IsDestroying and destroys the pieces itself.
    go.BeginDestroy();
    EXPECT_TRUE(go.IsDestroying());
    EXPECT_EQ((std::vector<std::string>{"a destroying", "b destroying"}), gLog);
    gLog.clear();
    go.UpdateSupportedMessages();
    EXPECT_EQ(0u, go.GetSupportedMessages());
    EXPECT_TRUE(gLog.empty()) << "while being destroyed the mask is only cleared";
}

TEST_F(GameObjectTest, MessagesReachHandlingComponentsInOrderIncludingOnesAddedMeanwhile)
{
    GameObject& go = Make("Messages");
    ProbeComponent& first = AddProbe(go, "first");
    bool added = false;
    first.m_OnLayersChanged = [&go, &added](ProbeComponent&) {
        // Without this flag a new probe would be added each time the message reaches the first
        // one.
        if (!added)
        {
            added = true;
            AddProbe(go, "late");
        }
    };
    AddProbe(go, "second");
    gLog.clear();
    MessageData data;
    go.SendEngineMessage(kOnLayersChanged, data);
    // The delivery reads the component list as it stands. The late probe is attached in full while
    // the first handler runs, then the same message carries on to the second probe and to the late
    // one.
    EXPECT_EQ((std::vector<std::string>{"first layers", "late awake 8", "first added ProbeComponent", "second added ProbeComponent",
                                        "late added self", "second layers", "late layers"}),
              gLog);
    // Later deliveries in this test then only log.
    first.m_OnLayersChanged = nullptr;

    gLog.clear();
    MessageData none;
    SendEngineMessageToObject(&first, kOnLayersChanged, none);
    // The transform's class has no handler for the message, so nothing happens and only the
    // probe's entry appears.
    SendEngineMessageToObject(go.QueryComponent<Transform>(), kOnLayersChanged, none);
    EXPECT_EQ(std::vector<std::string>{"first layers"}, gLog) << "one object, when its class handles the message";

    gLog.clear();
    first.SendEngineMessage(kOnLayersChanged, none);
    // Three probes hear it by now: first, second and late.
    EXPECT_EQ(3u, gLog.size()) << "a component sends to its whole game object";
}

// A handler destroying its own game object ends the delivery: the ones before it ran in order,
// none after it runs, and the component list that went with the object is not read again.
TEST_F(GameObjectTest, AHandlerDestroyingItsGameObjectEndsTheDelivery)
{
    GameObject& go = Make("Doomed");
    // Read up front, because the object can no longer be asked once a handler has destroyed it.
    const int id = go.GetInstanceID();
    AddProbe(go, "first");
    ProbeComponent& second = AddProbe(go, "second");
    AddProbe(go, "third");
    second.m_OnLayersChanged = [&go](ProbeComponent&) { DestroyGameObject(go); };
    gLog.clear();
    MessageData data;
    go.SendEngineMessage(kOnLayersChanged, data);
    EXPECT_EQ(nullptr, Object::FindLoadedObject(id));
    // A lower bound only: destroying the object makes its probes write further entries after the
    // first two. What counts is how the log starts and that "third layers" is absent.
    ASSERT_LE(2u, gLog.size());
    EXPECT_EQ("first layers", gLog[0]);
    EXPECT_EQ("second layers", gLog[1]);
    EXPECT_EQ(gLog.end(), std::find(gLog.begin(), gLog.end(), "third layers"));
}

// A sender that remembers its receivers must deliver exactly what the full walk delivers, with
// the remembered receiver still warm when lists and the table change under it.
TEST_F(GameObjectTest, RememberedReceiversFollowListAndTableChanges)
{
    GameObject& go = Make("Remembered");
    ProbeComponent& a = AddProbe(go, "a");
    MessageReceiverCache cache;
    // Sends through the shared cache and returns only the entries ending in " layers", leaving out
    // what attaching adds. The suffix has 7 characters, so "a layers", with 8, is compared from
    // index 1.
    auto send = [&]() {
        gLog.clear();
        MessageData data;
        go.SendEngineMessage(kOnLayersChanged, data, cache);
        std::vector<std::string> heard;
        for (const std::string& entry : gLog)
        {
            if (entry.size() > 7 && entry.compare(entry.size() - 7, 7, " layers") == 0)
                heard.push_back(entry);
        }
        return heard;
    };
    typedef std::vector<std::string> Heard;
    // The first send fills the cache and the second can use it. Most changes below are likewise
    // followed by two sends, one that has to notice the change and one that repeats it.
    EXPECT_EQ(Heard{"a layers"}, send());
    EXPECT_EQ(Heard{"a layers"}, send()) << "from the cache";

    ProbeComponent& b = AddProbe(go, "b");
    EXPECT_EQ((Heard{"a layers", "b layers"}), send()) << "an added receiver";
    EXPECT_EQ((Heard{"a layers", "b layers"}), send());
    go.RemoveComponentAtIndex(go.GetComponentIndex(&b));
    Object::DestroyObject(&b);
    EXPECT_EQ(Heard{"a layers"}, send()) << "a removed one";
    EXPECT_EQ(Heard{"a layers"}, send());

    MessageTable& table = GetMessageTable();
    // Changes the table and leaves the component list alone, so a cache that watched only the list
    // would still deliver to a.
    table.SetMessageCallbackEnabled(ClassID_ProbeComponent, kOnLayersChanged.messageID, false);
    EXPECT_EQ(Heard{}, send()) << "a silenced class";
    EXPECT_EQ(Heard{}, send());
    table.SetMessageCallbackEnabled(ClassID_ProbeComponent, kOnLayersChanged.messageID, true);
    EXPECT_EQ(Heard{"a layers"}, send());

    // The cached receiver adds one that handles the message: it hears this delivery too.
    bool added = false;
    // The list grows while a remembered receiver is running, so the delivery must go on to the
    // probe that was not there when the cache was filled.
    a.m_OnLayersChanged = [&go, &added](ProbeComponent&) {
        if (!added)
        {
            added = true;
            AddProbe(go, "late");
        }
    };
    EXPECT_EQ((Heard{"a layers", "late layers"}), send());
    EXPECT_EQ((Heard{"a layers", "late layers"}), send());

    // Another message through the same cache is not answered from it.
    gLog.clear();
    MessageData data;
    // The object has no transform listener, so nobody should hear this. A cache that ignored which
    // message it was filled for would call the probe.
    data.SetInt(kPositionChanged);
    go.SendEngineMessage(kOnTransformChanged, data, cache);
    EXPECT_TRUE(gLog.empty());
    // The other message in between must not have spoiled the answer for this one.
    EXPECT_EQ((Heard{"a layers", "late layers"}), send());
}

// A class silenced over and over around the same work: the receivers remembered while
// silenced serve the next silence and those remembered before serve again after it, but only
// while nothing else that decides receivers changed, inside the silence or between two.
TEST_F(GameObjectTest, RememberedReceiversOutlastARepeatedSilenceOnlyWhileNothingElseChanges)
{
    GameObject& go = Make("Silenced");
    AddProbe(go, "a");
    MessageReceiverCache cache;
    typedef std::vector<std::string> Heard;
    // Same filter as in the test above: only entries ending in " layers" count.
    auto send = [&]() {
        gLog.clear();
        MessageData data;
        go.SendEngineMessage(kOnLayersChanged, data, cache);
        Heard heard;
        for (const std::string& entry : gLog)
            if (entry.size() > 7 && entry.compare(entry.size() - 7, 7, " layers") == 0)
                heard.push_back(entry);
        return heard;
    };
    MessageTable& table = GetMessageTable();
    MessageSilence silence;
    // Describes what to switch off: one message for the listed classes. The same value is passed
    // to Silence and Unsilence throughout.
    silence.classIDs = {ClassID_ProbeComponent};
    silence.messageID = kOnLayersChanged.messageID;
    ProbeComponent* b = nullptr;

    EXPECT_EQ(Heard{"a layers"}, send());
    // The stamp stands for the current state of whatever decides receivers. Equal stamps mean
    // remembered receivers may be used again, so the test compares stamps as well as deliveries.
    const uint32_t outside = GetMessageReceiverStamp();
    table.Silence(silence);
    const uint32_t inside = GetMessageReceiverStamp();
    EXPECT_NE(outside, inside);
    EXPECT_EQ(Heard{}, send());
    table.Unsilence(silence);
    EXPECT_EQ(outside, GetMessageReceiverStamp()) << "back to the state before";
    EXPECT_EQ(Heard{"a layers"}, send());
    table.Silence(silence);
    // The stamp seen in the first silence returns, so the empty receiver list remembered then is
    // valid again.
    EXPECT_EQ(inside, GetMessageReceiverStamp()) << "the same silence again";
    EXPECT_EQ(Heard{}, send());

    // A receiver added while silenced: neither state is the one remembered any more.
    b = &AddProbe(go, "b");
    EXPECT_EQ(Heard{}, send());
    table.Unsilence(silence);
    // The old outside stamp must not return here, or the cache would answer with a alone and leave
    // out b.
    EXPECT_NE(outside, GetMessageReceiverStamp());
    EXPECT_EQ((Heard{"a layers", "b layers"}), send());
    const uint32_t withB = GetMessageReceiverStamp();
    table.Silence(silence);
    // The earlier silence was recorded without b, so its stamp must not come back either.
    EXPECT_NE(inside, GetMessageReceiverStamp());
    EXPECT_EQ(Heard{}, send());
    table.Unsilence(silence);
    // Nothing else changed in this silence, so its end restores the stamp that includes b.
    EXPECT_EQ(withB, GetMessageReceiverStamp());
    EXPECT_EQ((Heard{"a layers", "b layers"}), send());

    // One removed between two silences.
    const uint32_t insideWithB = [&] {
        // Goes in and out of a silence just to read the stamp that belongs to it while b is still
        // attached.
        table.Silence(silence);
        const uint32_t stamp = GetMessageReceiverStamp();
        table.Unsilence(silence);
        return stamp;
    }();
    // This happens outside any silence, yet it must also invalidate what was remembered inside
    // one.
    go.RemoveComponentAtIndex(go.GetComponentIndex(b));
    Object::DestroyObject(b);
    table.Silence(silence);
    EXPECT_NE(insideWithB, GetMessageReceiverStamp());
    EXPECT_EQ(Heard{}, send());
    table.Unsilence(silence);
    EXPECT_EQ(Heard{"a layers"}, send());

    // Bits already off stay as they are, and are switched on as the class's own setter would.
    table.SetMessageCallbackEnabled(ClassID_ProbeComponent, kOnLayersChanged.messageID, false);
    const uint32_t off = GetMessageReceiverStamp();
    table.Silence(silence);
    // The callback was off already, so Silence changes nothing and the stamp stays.
    EXPECT_EQ(off, GetMessageReceiverStamp());
    EXPECT_EQ(Heard{}, send());
    table.Unsilence(silence);
    // Unsilence switches the callback on although it was off before the silence began. It does not
    // restore the earlier setting, so the stamp has to change.
    EXPECT_NE(off, GetMessageReceiverStamp());
    EXPECT_EQ(Heard{"a layers"}, send());
    EXPECT_TRUE(table.HasMessageCallback(ClassID_ProbeComponent, kOnLayersChanged));
}

TEST_F(GameObjectTest, ARememberedReceiverDestroyingItsGameObjectEndsTheDelivery)
{
    GameObject& go = Make("DoomedRemembered");
    const int id = go.GetInstanceID();
    ProbeComponent& only = AddProbe(go, "only");
    MessageReceiverCache cache;
    MessageData data;
    // Fills the cache while the probe has no callback, so the send that destroys the object goes
    // to a remembered receiver.
    go.SendEngineMessage(kOnLayersChanged, data, cache);
    only.m_OnLayersChanged = [&go](ProbeComponent&) { DestroyGameObject(go); };
    gLog.clear();
    go.SendEngineMessage(kOnLayersChanged, data, cache);
    EXPECT_EQ(nullptr, Object::FindLoadedObject(id));
    // Destroying the object adds log entries of its own, so only the first one is fixed.
    ASSERT_LE(1u, gLog.size());
    EXPECT_EQ("only layers", gLog[0]);
}

// Through the transform's own remembered receivers: every move reaches every listener in
// order, as listeners come and go.
TEST_F(GameObjectTest, TransformChangesReachListenersAsTheyComeAndGo)
{
    GameObject& go = Make("Moving");
    Transform& transform = *go.QueryComponent<Transform>();
    TransformListener& first = NewComponent<TransformListener>();
    go.AttachComponent(first);
    transform.SetLocalPosition(Vector3f(1, 0, 0));
    transform.SetLocalPosition(Vector3f(2, 0, 0));
    transform.SetLocalRotation(Quaternionf(0, 1, 0, 0));
    // Each setter call gives one message, in call order: two position changes and one rotation
    // change.
    EXPECT_EQ((std::vector<int>{kPositionChanged, kPositionChanged, kRotationChanged}), first.m_Masks);

    TransformListener& second = NewComponent<TransformListener>();
    go.AttachComponent(second);
    transform.SetLocalPosition(Vector3f(3, 0, 0));
    // The three earlier messages plus this move make four. The second listener has one, as it does
    // not hear of moves made before it was attached.
    EXPECT_EQ(4u, first.m_Masks.size());
    EXPECT_EQ(std::vector<int>{kPositionChanged}, second.m_Masks);

    // The first listener is destroyed while the transform may still remember it; the next change
    // must reach the second one only.
    go.RemoveComponentAtIndex(go.GetComponentIndex(&first));
    Object::DestroyObject(&first);
    transform.SetLocalScale(Vector3f(2, 2, 2));
    transform.SetLocalScale(Vector3f(3, 3, 3));
    // A scale change is reported with the combined position, rotation and scale mask, not with one
    // for scale alone.
    EXPECT_EQ((std::vector<int>{kPositionChanged, kPositionRotationAndScaleChanged, kPositionRotationAndScaleChanged}), second.m_Masks);
}

// The transform's remembered receiver changes the component list while it handles a move:
// the components after it hear that move as the full delivery would give it to them, and
// the next move reaches all of them.
TEST_F(GameObjectTest, AListenerAddedDuringARememberedTransformChangeHearsIt)
{
    GameObject& go = Make("Growing");
    Transform& transform = *go.QueryComponent<Transform>();
    TransformListener& first = NewComponent<TransformListener>();
    go.AttachComponent(first);
    // Two moves before the callback is set, so the transform's remembered receiver is in use when
    // the list changes.
    transform.SetLocalPosition(Vector3f(1, 0, 0));
    transform.SetLocalPosition(Vector3f(2, 0, 0));
    ASSERT_EQ(2u, first.m_Masks.size());

    TransformListener* late = nullptr;
    first.m_OnChanged = [&go, &late](TransformListener&) {
        // Adds one listener only, however many moves follow.
        if (late != nullptr)
            return;
        late = &NewComponent<TransformListener>();
        go.AttachComponent(*late);
    };
    transform.SetLocalRotation(Quaternionf(0, 1, 0, 0));
    ASSERT_NE(nullptr, late);
    // The late listener was attached during the rotation and gets that same message, but neither
    // of the two moves before it.
    EXPECT_EQ(std::vector<int>{kRotationChanged}, late->m_Masks);
    EXPECT_EQ(3u, first.m_Masks.size());

    transform.SetLocalPosition(Vector3f(3, 0, 0));
    transform.SetLocalPosition(Vector3f(4, 0, 0));
    EXPECT_EQ((std::vector<int>{kPositionChanged, kPositionChanged, kRotationChanged, kPositionChanged, kPositionChanged}), first.m_Masks);
    EXPECT_EQ((std::vector<int>{kRotationChanged, kPositionChanged, kPositionChanged}), late->m_Masks);

    // A listener that destroys the other one during the move: the rest of the delivery skips it.
    first.m_OnChanged = [&go, &late](TransformListener&) {
        if (late == nullptr)
            return;
        // Unlinked from the game object first, then destroyed, so the list does not keep an entry
        // for a dead component.
        go.RemoveComponentAtIndex(go.GetComponentIndex(late));
        Object::DestroyObject(late);
        late = nullptr;
    };
    transform.SetLocalPosition(Vector3f(5, 0, 0));
    EXPECT_EQ(nullptr, late);
    // Five masks were recorded before this move, so it brings the count to 6 and the next one to
    // 7.
    EXPECT_EQ(6u, first.m_Masks.size());
    transform.SetLocalPosition(Vector3f(6, 0, 0));
    EXPECT_EQ(7u, first.m_Masks.size());
}

TEST_F(GameObjectTest, RepairAfterLoadingFixesOrDropsBrokenEntriesAndAddsATransform)
{
    GameObject& other = Make("Other");

    // Made directly from the class and not by Make, so it has no transform and TearDown does not
    // know about it.
    GameObject& source = *static_cast<GameObject*>(Object::CreateObjectOfClass(ClassID_GameObject, 0, kMemBaseObject, kCreateObjectDefault));
    source.Reset();
    source.SetName("Loaded");
    ProbeComponent& ghost = NewComponent<ProbeComponent>();
    ProbeComponent& orphan = NewComponent<ProbeComponent>();
    ProbeComponent& foreign = NewComponent<ProbeComponent>();
    source.AttachComponentQuiet(ghost);
    source.AttachComponentQuiet(orphan);
    source.AttachComponentQuiet(foreign);
    // The probe now names other as its owner while source still lists it, which gives the loaded
    // object an entry that belongs to someone else.
    other.AttachComponentQuiet(foreign);
    // Written while all three probes exist, so the stream has three entries. The damage to two of
    // them is done afterwards.
    const std::vector<UInt8> stream = WriteObjectBytes(source);

    // The orphan loses its owner as a component read with no game object would.
    ProbeComponent& detached = NewComponent<ProbeComponent>();
    // The bytes come from a probe that was never attached, so reading them overwrites the orphan's
    // owner reference with null.
    ReadObjectBytes(orphan, WriteObjectBytes(detached));
    Object::DestroyObject(&detached);
    ASSERT_EQ(nullptr, orphan.GetGameObjectPtr());

    // From here the first entry in the stream refers to a component that no longer exists.
    Object::DestroyObject(&ghost);
    GameObject& loaded = *static_cast<GameObject*>(Object::CreateObjectOfClass(ClassID_GameObject, 0, kMemBaseObject, kCreateObjectDefault));
    ReadObjectBytes(loaded, stream);
    // Reading keeps all three entries, the dead one included; sorting them out is left to
    // CheckConsistency.
    ASSERT_EQ(3, loaded.GetComponentCount());
    EXPECT_STREQ("Loaded", loaded.GetName());

    ReportCapture reports;
    loaded.CheckConsistency();
    // In order: the ghost's entry is dropped, the orphan gets its owner back, the foreign probe's
    // entry is dropped, and a transform is added. That leaves 3 - 2 + 1 = 2 components.
    EXPECT_EQ((std::vector<std::string>{
                  "Component ProbeComponent could not be loaded when loading game object. Cleaning up!",
                  "Component (ProbeComponent) has a broken GameObject reference. Fixing!",
                  "Failed to load component (ProbeComponent)! Removing it!",
                  "Transform component could not be found on game object. Adding one!",
              }),
              reports.Messages());
    for (const CapturedReport& r : reports.Reports())
    {
        EXPECT_EQ(loaded.GetInstanceID(), r.instanceID) << r.message;
        EXPECT_EQ(kReportError, r.mode) << r.message;
    }
    ASSERT_EQ(2, loaded.GetComponentCount());
    EXPECT_EQ(&orphan, loaded.GetComponentPtrAtIndex(0));
    EXPECT_EQ(&loaded, orphan.GetGameObjectPtr());
    EXPECT_EQ(ClassID_Transform, loaded.GetComponentClassIDAtIndex(1));
    EXPECT_EQ(&other, foreign.GetGameObjectPtr()) << "the other owner keeps it";
    // The rejected probe is not destroyed, but it is marked so that it is hidden and not saved.
    EXPECT_EQ(int(kHideAndDontSave), foreign.GetHideFlags());

    // Neither object went through Make, so both have to be destroyed here.
    DestroyGameObject(loaded);
    Object::DestroyObject(&source);
}

TEST_F(GameObjectTest, ComponentRepairAttachesItselfToItsGameObject)
{
    GameObject& owner = Make("Owner");
    // A component read with a reference to a game object that does not list it.
    ProbeComponent& stand = NewComponent<ProbeComponent>();
    owner.AttachComponentQuiet(stand);
    const std::vector<UInt8> bytes = WriteObjectBytes(stand);
    owner.RemoveComponentAtIndex(owner.GetComponentIndex(&stand));
    Object::DestroyObject(&stand);

    ProbeComponent& probe = NewComponent<ProbeComponent>();
    probe.m_Label = "K";
    // Reading sets the probe's reference to the owner but does not touch the owner's list, so the
    // link exists in one direction only.
    ReadObjectBytes(probe, bytes);
    ASSERT_EQ(&owner, probe.GetGameObjectPtr());
    ASSERT_EQ(-1, owner.GetComponentIndex(&probe));

    ReportCapture reports;
    gLog.clear();
    probe.CheckConsistency();
    ASSERT_EQ(1u, reports.Reports().size());
    EXPECT_EQ("CheckConsistency: GameObject does not reference component ProbeComponent. Fixing.", reports.Reports()[0].message);
    EXPECT_EQ(owner.GetInstanceID(), reports.Reports()[0].instanceID);
    // The repaired component goes to the end of the owner's list.
    EXPECT_EQ(owner.GetComponentCount() - 1, owner.GetComponentIndex(&probe));
    ASSERT_FALSE(gLog.empty());
    EXPECT_EQ("K awake 8", gLog[0]) << "attached the full way";

    reports.Clear();
    // A second check finds the link complete and must report nothing.
    probe.CheckConsistency();
    EXPECT_TRUE(reports.Reports().empty()) << "listed now";
}

TEST_F(GameObjectTest, TypeTreesFollowTheFieldOrder)
{
    GameObject& go = Make("Tree");
    // A size of -1 marks a node without a fixed size, such as a vector or string. The pair's 12
    // bytes are its 4-byte class ID and an 8-byte reference.
    EXPECT_EQ("Base GameObject 0x8000 -1 v4\n"
              "  m_Component vector 0x10041 -1\n"
              "    Array Array 0x10041 -1\n"
              "      size SInt32 0x10041 4\n"
              "      data pair 0x10041 12\n"
              "        first SInt32 0x10041 4\n"
              "        second PPtr<Component> 0x10041 8\n"
              "          m_FileID SInt32 0x10041 4\n"
              "          m_PathID SInt32 0x10041 4\n"
              "  m_Layer UInt32 0x0 4\n"
              "  m_Name string 0x8000 -1\n"
              "    Array Array 0x4001 -1\n"
              "      size SInt32 0x1 4\n"
              "      data char 0x1 1\n"
              "  m_Tag UInt16 0x0 2\n"
              "  m_IsActive bool 0x0 1\n",
              DumpTypeTree(go));
    // The component vector is missing with this option, while the remaining fields keep their
    // order, flags and sizes.
    EXPECT_EQ("Base GameObject 0x8000 -1 v4\n"
              "  m_Layer UInt32 0x0 4\n"
              "  m_Name string 0x8000 -1\n"
              "    Array Array 0x4001 -1\n"
              "      size SInt32 0x1 4\n"
              "      data char 0x1 1\n"
              "  m_Tag UInt16 0x0 2\n"
              "  m_IsActive bool 0x0 1\n",
              DumpTypeTree(go, kStateCopyThroughMemory))
        << "copying state never moves components";

    Component& transform = *go.QueryComponent<Transform>();
    const std::string transformTree = DumpTypeTree(transform);
    // Finding the text at position 0 means the tree starts with it. The fields after
    // m_LocalRotation are left open.
    EXPECT_EQ(0u, transformTree.find("Base Transform 0x0 -1\n"
                                     "  m_GameObject PPtr<GameObject> 0x10041 8\n"
                                     "    m_FileID SInt32 0x10041 4\n"
                                     "    m_PathID SInt32 0x10041 4\n"
                                     "  m_LocalRotation"))
        << transformTree;
}

TEST_F(GameObjectTest, BinaryWriteThenReadIsByteIdentical)
{
    GameObject& go = Make("Hero");
    AddProbe(go, "x");
    go.SetLayer(5);
    go.SetTag(7);
    // The size checked further down is 4 + 24 + 4 + 8 + 2 + 1 = 43 bytes; "Hero" takes a 4-byte
    // length and 4 characters.
    const std::vector<UInt8> bytes = WriteObjectBytes(go);

    GameObject& copy = *static_cast<GameObject*>(Object::CreateObjectOfClass(ClassID_GameObject, 0, kMemBaseObject, kCreateObjectDefault));
    ReadObjectBytes(copy, bytes);
    // Writing the copy again compares all serialized fields at once; the checks after it name the
    // single values.
    EXPECT_EQ(bytes, WriteObjectBytes(copy));
    EXPECT_STREQ("Hero", copy.GetName());
    EXPECT_EQ(5u, copy.GetLayer());
    EXPECT_EQ(7, copy.GetTag());
    EXPECT_TRUE(copy.IsSelfActive());
    EXPECT_EQ(go.GetComponentPtrAtIndex(1), copy.GetComponentPtrAtIndex(1)) << "entries resolve to the same components";
    // The stream: count, two (class ID, file ID, path ID) entries, layer, name, tag, active flag.
    EXPECT_EQ(4u + 2 * 12 + 4 + (4 + 4) + 2 + 1, bytes.size());
    // Destroyed by itself and not with DestroyGameObject, because the components it lists still
    // belong to go.
    Object::DestroyObject(&copy);

    Component& probe = *go.GetComponentPtrAtIndex(1);
    const std::vector<UInt8> componentBytes = WriteObjectBytes(probe);
    // Just the owner reference: a 4-byte file ID and a 4-byte path ID.
    EXPECT_EQ(8u, componentBytes.size());
    ProbeComponent& reread = NewComponent<ProbeComponent>();
    ReadObjectBytes(reread, componentBytes);
    EXPECT_EQ(componentBytes, WriteObjectBytes(reread));
    // The reference leads to go, although go does not list this probe.
    EXPECT_EQ(&go, reread.GetGameObjectPtr());
    Object::DestroyObject(&reread);

    EXPECT_TRUE(WriteObjectBytes(probe, kStateCopyThroughMemory).empty()) << "the owner link is not state";
}

TEST_F(GameObjectTest, ActiveListsHoldActiveObjectsByTag)
{
    GameObject& plain = Make("Plain");
    GameObject& tagged = Make("Tagged");
    tagged.SetTag(1);
    EXPECT_TRUE(InList(GetActiveUntaggedGameObjects(), plain));
    EXPECT_TRUE(InList(GetActiveTaggedGameObjects(), tagged));

    tagged.Deactivate();
    EXPECT_FALSE(InList(GetActiveTaggedGameObjects(), tagged));
    // Setting a tag normally links the object into a list, but an inactive one only stores the new
    // value.
    tagged.SetTag(2);
    EXPECT_FALSE(InList(GetActiveTaggedGameObjects(), tagged)) << "an inactive object is in neither list";
    // Activation picks the list by the tag as it is now, including a change made while inactive.
    tagged.Activate();
    EXPECT_TRUE(InList(GetActiveTaggedGameObjects(), tagged));

    // Re-linking puts an object at the end.
    GameObject& later = Make("Later");
    later.SetTag(1);
    // The tag goes from 2 to 1, which takes the object out and links it in again behind later,
    // although it was in the list first.
    tagged.SetTag(1);
    GameObject* last = nullptr;
    // Walks the whole list so that last ends up at its final entry.
    for (GameObject& entry : GetActiveTaggedGameObjects())
        last = &entry;
    EXPECT_EQ(&tagged, last);
}
