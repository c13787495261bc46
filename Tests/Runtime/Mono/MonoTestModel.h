#pragma once

// What the suites of MonoTests share: the object model, brought up once per executable, and
// the delayed-call manager's clock, moved by the tests themselves.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Mono/DelayedCallManager.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

// Another suite of this executable may have brought the object model up already.
inline void EnsureModel()
{
    if (Object::GetClassRecord(ClassID_GameObject) != nullptr)
        return;
    ExecuteRuntimeInitializations();
    RegisterAllClasses();
    Object::RunClassRegistration();
    InitManagerTableClassIDs();
}

inline double gNow = 0.0;
inline int gFrame = 0;
inline double FakeTime() { return gNow; }
inline int FakeFrame() { return gFrame; }
inline const DelayedCallManager::TimeSource kFakeSource = {&FakeTime, &FakeFrame};
