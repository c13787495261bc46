#pragma once

// Starts the engine's object model as the player does, for tests and benchmarks that run it
// without the player: the runtime initialisers, the core classes and every area's class
// callbacks, the message table and the default tags. `registerClasses` registers the caller's
// own classes after the engine's (the first registration of a class ID stays in force);
// `initializeClasses` initialises the classes whose messages must be in the table before it is
// built. The caller runs it once per process.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

template<class RegisterClasses, class InitializeClasses>
inline void StartEngineClassModel(RegisterClasses registerClasses, InitializeClasses initializeClasses)
{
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
