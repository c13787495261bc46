#pragma once

#include <string>
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/SerializeTypes.h"
#include "Tests/Support/ObjectBytes.h"
#include "Tests/Support/ReportCapture.h"

// The object model with the time and input managers registered with their factories (before
// the engine's class list, whose rows for them have none yet) and the key-name tables built,
// as the input manager's class initialisation does. Idempotent.
void EnsureInputTestModel();

// A clock the tests move by hand; installed as the time manager's clock while it lives.
class FakeClock
{
public:
    explicit FakeClock(double start = 100.0);
    ~FakeClock();
    void Advance(double seconds) { s_Now += seconds; }
    static double Now() { return s_Now; }

private:
    static double s_Now;
};

// One line per node, indented by depth: name, type, byte size, meta flags in hex, and the
// version when it is not 1.
std::vector<std::string> FlattenTypeTree(Object& object);

template<class T>
T* CreateManager()
{
    EnsureInputTestModel();
    return static_cast<T*>(Object::CreateObjectOfClass(T::GetClassIDStatic(), 0, kMemManager, kCreateObjectDefault));
}
