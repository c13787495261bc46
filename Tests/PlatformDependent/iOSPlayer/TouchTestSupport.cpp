#include "Tests/PlatformDependent/iOSPlayer/TouchTestSupport.h"

#include <gtest/gtest.h>
#include <cstdio>
#include "PlatformDependent/iOSPlayer/ScreenManagerIPhone.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

void EnsureTouchTestModel()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    ExecuteRuntimeInitializations();
    // The first registration of a class ID stays in force.
    InputManager::RegisterClass();
    RegisterAllClasses();
    Object::RunClassRegistration();
    InitManagerTableClassIDs();
    InputManager::InitializeClass();
    GameObject::InitializeClass();
    if (GetMessageTablePtr() == nullptr)
    {
        MessageTable::Create();
        GetMessageTable().Initialize();
    }
}

ScopedInputManager::ScopedInputManager()
{
    EnsureTouchTestModel();
    m_Input = static_cast<InputManager*>(Object::CreateObjectOfClass(InputManager::GetClassIDStatic(), 0, kMemManager, kCreateObjectDefault));
    EXPECT_NE(nullptr, m_Input);
    SetManagerInTable(ManagerContext::kInputManager, m_Input);
}

ScopedInputManager::~ScopedInputManager()
{
    SetManagerInTable(ManagerContext::kInputManager, nullptr);
    Object::DestroyObject(m_Input);
}

ScopedScreenManager::ScopedScreenManager(int nativeWidth, int nativeHeight)
{
    InitScreenManager(CreatePlatformScreenManager());
    static_cast<ScreenManagerIPhone*>(GetScreenManager())->SetNativeScreenSize(nativeWidth, nativeHeight);
}

ScopedScreenManager::~ScopedScreenManager()
{
    ReleaseScreenManager();
}

namespace
{
    std::vector<EmulatedMouseEvent> gMouseEvents;

    void CollectMouseEvent(const EmulatedMouseEvent& event)
    {
        gMouseEvents.push_back(event);
    }
}

MouseEventCapture::MouseEventCapture()
{
    gMouseEvents.clear();
    SetEmulatedMouseEventSink(CollectMouseEvent);
}

MouseEventCapture::~MouseEventCapture()
{
    SetEmulatedMouseEventSink(nullptr);
}

std::vector<EmulatedMouseEvent>& MouseEventCapture::Events()
{
    return gMouseEvents;
}

GameObject& NewGameObject(const char* name)
{
    EnsureTouchTestModel();
    GameObject* go = CreateGameObject(name, "Transform", nullptr);
    EXPECT_NE(nullptr, go);
    return *go;
}

void DestroyGameObject(GameObject& go)
{
    DestroyObjectHighLevel(&go, true);
}
