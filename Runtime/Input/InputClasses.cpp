/*
 * Hooks both classes into the class list; only InputManager also supplies initialise and cleanup
 * callbacks, which build and clean up the key names.
 */
#include "Runtime/Input/InputClasses.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/EngineClassList.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"

void RegisterInputClasses()
{
    SetEngineClassCallbacks(ClassID_TimeManager, &TimeManager::RegisterClass, nullptr, nullptr, nullptr);
    SetEngineClassCallbacks(ClassID_InputManager, &InputManager::RegisterClass, &InputManager::InitializeClass, nullptr,
                            &InputManager::CleanupClass);
}
