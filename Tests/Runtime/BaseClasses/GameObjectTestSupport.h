#pragma once

#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Serialize/SerializeTypes.h"
#include "Tests/Support/ReportCapture.h"

// Support for the game-object, message, tag and named-object tests.

// The object model with GameObject, Component, Behaviour, Transform, NamedObject and
// TagManager registered with their factories (before the engine's class list, whose rows for
// them have none yet), the active lists and the tables of this unit. Idempotent.
void EnsureGameObjectTestModel();

// Rebuilds the process-wide message table with the handlers registerHandlers installs
// (null for none), as engine start-up does.
void RebuildMessageTable(void (*registerHandlers)());

// One line per node, indented by depth: name, type, meta flags in hex, byte size, and the
// version when it is not 1.
std::string DumpTypeTree(Object& object, int options = 0);
std::vector<UInt8> WriteObjectBytes(Object& object, int options = 0);
void ReadObjectBytes(Object& object, const std::vector<UInt8>& bytes, int options = 0);

// A fresh active game object with a Transform, made by the engine's own creation.
GameObject& NewGameObject(const char* name);
// Destroys it with its hierarchy.
void DestroyGameObject(GameObject& go);
