#pragma once

#include <string>
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/TaggedObjectPtr.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Support/ReportCapture.h"

// Classes of the tests, under class IDs the engine does not use.
enum
{
    ClassID_TestObject = 10,
    ClassID_TestManager = 12,
    ClassID_TestLevelManager = 14
};

class TestObject : public EditorExtension
{
    REGISTER_DERIVED_CLASS(TestObject, EditorExtension)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit TestObject(MemLabelId label) : EditorExtension(label) {}
    ~TestObject() override { ++s_Destructed; }

    PPtr<TestObject> m_Other;
    TaggedObjectPtr<TestObject> m_Tagged;
    static int s_Destructed;
};

class TestManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(TestManager, GlobalGameManager)
public:
    explicit TestManager(MemLabelId label) : GlobalGameManager(label) {}
};

class TestLevelManager : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(TestLevelManager, LevelGameManager)
public:
    explicit TestLevelManager(MemLabelId label) : LevelGameManager(label) {}
};

// Runs the object model's start-up once per process: runtime initialisers, the engine's
// class list plus the test classes, the derivation matrix and the manager table's class IDs.
void EnsureObjectModel();

// Death tests from here on run in a re-executed child: a process of its own, untouched by
// what earlier tests did to the process-wide state.
void UseFreshProcessDeathTests();

template<class T>
T* CreateTestObject()
{
    return static_cast<T*>(Object::CreateObjectOfClass(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
}

