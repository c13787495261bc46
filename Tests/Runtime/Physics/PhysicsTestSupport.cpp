/*
 * Builds and clears the world that each physics test runs in, and renders objects as bytes or
 * type-tree text for comparison. SetUp registers the classes once, then gives the test its own
 * time and physics managers. Make notes the instance ID of each object it creates, and TearDown
 * destroys by those IDs while both managers are still in their slots. FieldLines and FieldHeader
 * read the same kind of tree, built afresh by BuildTree on each call.
 */
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"
#include "Tests/Support/ObjectBytes.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/TerrainCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"
#include "Tests/Runtime/Physics/ContactProbe.h"
#include "Tests/Runtime/Physics/LegacyEmitterProbe.h"
#include "Tests/Support/TypeTreeLines.h"
#include "Tests/Support/EngineClassModel.h"

void EnsurePhysicsTestModel()
{
    static bool done = false;
    if (done)
        return;
    // Set before the work starts, so a nested call returns at once instead of registering the
    // classes twice.
    done = true;
    StartEngineClassModel([] {
                              ContactProbe::RegisterClass();
                              LegacyEmitterProbe::RegisterLegacyClasses();
                          },
                          [] {
                              Rigidbody::InitializeClass();
                              Collider::InitializeClass();
                              MeshCollider::InitializeClass();
                              CharacterController::InitializeClass();
                              TerrainCollider::InitializeClass();
                              ContactProbe::InitializeClass();
                          });
    PhysicsManager::InitializeClass();
}

void PhysicsTest::SetUp()
{
    EnsurePhysicsTestModel();
    time = static_cast<TimeManager*>(Object::CreateObjectOfClass(ClassID_TimeManager, 0, kMemManager, kCreateObjectDefault));
    SetManagerInTable(ManagerContext::kTimeManager, time);
    manager = static_cast<PhysicsManager*>(Object::CreateObjectOfClass(ClassID_PhysicsManager, 0, kMemManager, kCreateObjectDefault));
    SetManagerInTable(ManagerContext::kPhysicsManager, manager);
    manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    time->SetFixedDeltaTime(0.02f);
    // The probe's log and hooks are static and outlive a test. A velocity action may hold
    // references to a finished test's locals, so each hook is cleared before anything can step.
    ContactProbe::Log().clear();
    ContactProbe::DestroyTarget() = nullptr;
    ContactProbe::LogVelocityChanges() = false;
    ContactProbe::VelocityAction() = nullptr;
    ContactProbe::ContactAction() = nullptr;
}

void PhysicsTest::TearDown()
{
    // A test may have destroyed some of these itself, as the write-back test does with its balls.
    // Looking each ID up skips those, where a stored pointer would dangle.
    for (int id : made)
        if (Object* o = Object::FindLoadedObject(id))
            DestroyObjectHighLevel(o, true);
    made.clear();
    EXPECT_EQ(0, GetDynamicsScene()->GetActorCount()) << "every actor is released with its component";
    // The slot is emptied before the manager is destroyed, so the table never points at a dead
    // object.
    SetManagerInTable(ManagerContext::kPhysicsManager, nullptr);
    Object::DestroyObject(manager);
    SetManagerInTable(ManagerContext::kTimeManager, nullptr);
    Object::DestroyObject(time);
    EXPECT_EQ(nullptr, GetPhysicsManagerInterface());
}

GameObject& PhysicsTest::Make(const char* name, const Vector3f& position, Transform* parent)
{
    GameObject* go = CreateGameObject(name, "Transform", nullptr);
    made.push_back(go->GetInstanceID());
    Transform* t = go->QueryComponent<Transform>();
    if (parent != nullptr)
        t->SetParent(parent, 0);
    // Set after parenting, so the position is the final word on where the object stands: a child
    // made at y = 12 under a parent at y = 10 starts at 12, not 22.
    t->SetPosition(position);
    return *go;
}

Component* PhysicsTest::AddByID(GameObject& go, int classID)
{
    std::string error;
    Component* c = AddComponent(go, classID, nullptr, &error);
    // A failure is recorded with the error text and the test runs on; ASSERT's bare return would
    // not compile in a function that returns a value.
    EXPECT_NE(nullptr, c) << error;
    return c;
}

void PhysicsTest::Step(int count)
{
    // Calls the manager directly and leaves the time manager's clock alone; a test that needs the
    // clock to move runs its own loop. A count of zero steps nothing.
    for (int i = 0; i < count; ++i)
        manager->FixedUpdate();
}

std::vector<UInt8> WritePhysicsObject(Object& object)
{
    return WriteObjectBytes(object);
}

bool ReadPhysicsObject(Object& object, const std::vector<UInt8>& bytes)
{
    return ReadObjectBytes(object, bytes);
}

std::vector<std::string> PhysicsTypeTree(Object& object)
{
    return TypeTreeLines(object);
}

namespace
{
    TypeTree BuildTree(Object& object)
    {
        TypeTree tree;
        const ClassRecord* record = Object::GetClassRecord(object.GetClassID());
        TypeTreeTransfer transfer(tree, 0, &object, record != nullptr ? int(record->size) : 0);
        object.TransferTypeTree(transfer);
        return tree;
    }
}

std::vector<std::string> FieldLines(Object& object)
{
    const TypeTree tree = BuildTree(object);
    std::vector<std::string> out;
    // Only direct children are listed, so the parts of a nested field do not appear. A Vector3f
    // m_Gravity with flags 0x200800 gives "m_Gravity Vector3f 0x200800".
    for (const TypeTree& child : tree.m_Children)
    {
        std::string line = child.m_Name + " " + child.m_Type;
        // The object part's own flags are the object model's.
        const unsigned flags = child.m_Name == "m_GameObject" ? 0u : unsigned(child.m_MetaFlag);
        if (flags != 0)
            line += FormatString(" 0x%x", flags);
        out.push_back(line);
    }
    return out;
}

std::string FieldHeader(Object& object)
{
    const TypeTree tree = BuildTree(object);
    std::string line = tree.m_Name + " " + tree.m_Type;
    if (tree.m_Version != 1)
        line += " v" + std::to_string(tree.m_Version);
    return line;
}
