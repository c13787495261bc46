#pragma once

// Starts what the object-level benchmarks need of the engine: the runtime initialisers, the
// core classes and every area's class callbacks, the message table and the default tags.
// `registerClasses` registers the benchmark's own classes before the class registration runs;
// `initializeClasses` initialises the classes whose messages must be in the table before it is
// built. Runs once per process.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

template<class RegisterClasses, class InitializeClasses>
inline void StartBenchmarkEngine(RegisterClasses registerClasses, InitializeClasses initializeClasses)
{
    static bool started = false;
    if (started)
        return;
    started = true;
    ExecuteRuntimeInitializations();
    GameObject::RegisterClass();
    Component::RegisterClass();
    Behaviour::RegisterClass();
    Transform::RegisterClass();
    TagManager::RegisterClass();
    RegisterAllClasses();
    registerClasses();
    Object::RunClassRegistration();
    InitManagerTableClassIDs();
    GameObject::InitializeClass();
    MessageTable::Create();
    initializeClasses();
    GetMessageTable().Initialize();
    TagManager::RegisterDefaultTags();
}
