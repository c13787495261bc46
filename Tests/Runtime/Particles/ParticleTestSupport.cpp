/*
 * Implements the fixture and helpers shared by the particle tests. The class model is started once
 * per process, while the time manager and the objects are made anew for each test. Objects are
 * tracked by instance ID in made, and TearDown destroys those still loaded before it removes the
 * time manager.
 */
#include "Tests/Runtime/Particles/ParticleTestSupport.h"
#include "Tests/Support/ObjectBytes.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Tests/Runtime/Particles/CollisionProbe.h"
#include "Tests/Support/EngineClassModel.h"

void EnsureParticleTestModel()
{
    static bool done = false;
    if (done)
        return;
    // Set before the start-up call, so a nested call would return at once. It is never reset,
    // because the model outlives the single test.
    done = true;
    StartEngineClassModel([] { ParticleCollisionProbe::RegisterClass(); },
                          [] {
                              ParticleSystem::InitializeClass();
                              ParticleSystemRenderer::InitializeClass();
                              ParticleCollisionProbe::InitializeClass();
                          });
}

void ParticleTest::SetUp()
{
    // Comes first because the time manager below is created by class ID, which needs the
    // registered classes.
    EnsureParticleTestModel();
    time = static_cast<TimeManager*>(Object::CreateObjectOfClass(ClassID_TimeManager, 0, kMemManager, kCreateObjectDefault));
    SetManagerInTable(ManagerContext::kTimeManager, time);
    time->SetFixedDeltaTime(0.02f);
}

void ParticleTest::TearDown()
{
    // IDs are kept instead of pointers because a test may destroy objects itself. Those are no
    // longer found and are skipped.
    for (int id : made)
        if (Object* o = Object::FindLoadedObject(id))
            DestroyObjectHighLevel(o, true);
    made.clear();
    // The list is static, so a system left on it would show up in the next test.
    EXPECT_EQ(0u, ParticleSystem::GetActiveSystems().size()) << "destroyed systems leave the list";
    // Cleared before the manager is destroyed, so the table never holds a dangling pointer.
    SetManagerInTable(ManagerContext::kTimeManager, nullptr);
    Object::DestroyObject(time);
}

ParticleSystem& ParticleTest::MakeSystem(const char* name)
{
    GameObject* go = CreateGameObject(name, "Transform", nullptr);
    // Only the game object is listed, since its system is destroyed along with it.
    made.push_back(go->GetInstanceID());
    ParticleSystem* system = static_cast<ParticleSystem*>(
        Object::CreateObjectOfClass(ClassID_ParticleSystem, 0, kMemBaseObject, kCreateObjectDefault));
    go->AttachComponentQuiet(*system);
    return *system;
}

ParticleSystem& ParticleTest::MakeDetached()
{
    ParticleSystem* system = static_cast<ParticleSystem*>(
        Object::CreateObjectOfClass(ClassID_ParticleSystem, 0, kMemBaseObject, kCreateObjectDefault));
    // No game object owns this system, so its own ID is listed.
    made.push_back(system->GetInstanceID());
    return *system;
}

std::vector<UInt8> WriteParticleObject(Object& object)
{
    return WriteObjectBytes(object);
}

bool ReadParticleObject(Object& object, const std::vector<UInt8>& bytes)
{
    return ReadObjectBytes(object, bytes);
}

std::vector<std::string> ParticleFieldLines(Object& object)
{
    TypeTree tree;
    const ClassRecord* record = Object::GetClassRecord(object.GetClassID());
    TypeTreeTransfer transfer(tree, 0, &object, record != nullptr ? int(record->size) : 0);
    object.TransferTypeTree(transfer);
    std::vector<std::string> out;
    // Only direct children are read, so a module gives one line and its inner fields none.
    for (const TypeTree& child : tree.m_Children)
        out.push_back(child.m_Name + " " + child.m_Type);
    return out;
}
