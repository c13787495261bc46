#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Scripting/ScriptingMethod.h"

class Object;

// Small questions to the managed runtime about methods, classes and objects. None of them
// caches anything except through the method and class tables where noted.

bool ScriptingMethodIsInstance(ScriptingMethod* method);
ScriptingClass* ScriptingMethodGetDeclaringClass(ScriptingMethod* method);
const char* ScriptingMethodGetName(ScriptingMethod* method);
int ScriptingMethodGetParameterCount(ScriptingMethod* method);
// Null when the signature has no return type.
ScriptingClass* ScriptingMethodGetReturnClass(ScriptingMethod* method);
// Through the class table; null without parameters.
ScriptingClass* ScriptingMethodGetFirstParameterClass(ScriptingMethod* method);
bool ScriptingMethodHasAttribute(ScriptingMethod* method, ScriptingClass* attributeClass);
// The record (through the method table) of the implementation the object's class provides
// for the method, following virtual and interface dispatch.
ScriptingMethod* ScriptingMethodForObject(ScriptingObject* object, ScriptingMethod* method);

// Null at the root.
ScriptingClass* ScriptingClassGetParent(ScriptingClass* klass);
// Appends, in declaration order, the record of every method the class itself declares.
void ScriptingClassGetMethods(ScriptingClass* klass, std::vector<ScriptingMethod*>& out);
const char* ScriptingClassGetName(ScriptingClass* klass);
const char* ScriptingClassGetNamespace(ScriptingClass* klass);
bool ScriptingClassIsEnum(ScriptingClass* klass);
// The class is the other class, derives from it or implements it.
bool ScriptingObjectIsSubclassOf(ScriptingClass* klass, ScriptingClass* parent);
// The class of a managed System.Type object, through the class table; null for null.
ScriptingClass* ScriptingTypeToClass(ScriptingObject* type);
ScriptingClass* ScriptingObjectGetClass(ScriptingObject* object);

// A new object of the class in the current domain, fields zeroed, no constructor run.
ScriptingObject* ScriptingObjectNew(ScriptingClass* klass);
// Runs the class's first parameterless constructor on the object, with an exception slot;
// none: the slot is cleared and nothing runs.
void ScriptingObjectRunDefaultConstructor(ScriptingObject* object, ScriptingException** exception);

// Strong, pinned: the object stays alive and in place until the handle is freed.
uint32_t ScriptingGCHandleNewPinned(ScriptingObject* object);
void ScriptingGCHandleFree(uint32_t handle);
ScriptingObject* ScriptingGCHandleGetTarget(uint32_t handle);
