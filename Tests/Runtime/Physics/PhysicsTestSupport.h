#pragma once

#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/SerializeTypes.h"
#include "Tests/Support/ReportCapture.h"

class PhysicsManager;
class TimeManager;

// The object model with the physics classes registered, their message handlers in the message
// table and the kit started, as engine start-up does. Idempotent.
void EnsurePhysicsTestModel();

// A fresh time manager and physics manager in their slots; every game object made through the
// fixture is destroyed afterwards, and the dynamics scene must then be empty.
class PhysicsTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    GameObject& Make(const char* name, const Vector3f& position = Vector3f(0, 0, 0), Transform* parent = nullptr);
    template<class T> T& Add(GameObject& go) { return *static_cast<T*>(AddByID(go, T::GetClassIDStatic())); }
    Component* AddByID(GameObject& go, int classID);
    void Step(int count = 1);

    PhysicsManager* manager = nullptr;
    TimeManager* time = nullptr;
    std::vector<int> made;
};

std::vector<UInt8> WritePhysicsObject(Object& object);
bool ReadPhysicsObject(Object& object, const std::vector<UInt8>& bytes);
// One line per node: name, type, byte size, meta flags in hex, and the version when not 1.
std::vector<std::string> PhysicsTypeTree(Object& object);
// The top-level fields as "name type [flags]" (flags in hex, left out when 0), and the root as
// "Base <type> [v<version>]".
std::vector<std::string> FieldLines(Object& object);
std::string FieldHeader(Object& object);
