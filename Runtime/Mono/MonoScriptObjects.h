#pragma once

#include <set>
#include <string>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Scripting/ScriptingTypes.h"

class MonoScript;
class Object;

// Script assets by name or class, managed counterparts by instance ID, destruction on a
// script's request, and script objects (scripts derived from ScriptableObject), which are
// script components without a game object. Main thread only unless noted.

typedef std::set<PPtr<MonoScript> > MonoScriptSet;

// Over a script set: entries whose script no longer exists are erased during the walk; the
// first match in instance-ID order wins.
MonoScript* FindScriptByClassName(MonoScriptSet& scripts, const std::string& className);
MonoScript* FindScriptByFullName(MonoScriptSet& scripts, const std::string& className, const std::string& nameSpace,
                                 const std::string& assemblyName);
// The script whose cache holds that class.
MonoScript* FindScriptForClass(MonoScriptSet& scripts, ScriptingClass* klass);
void RegisterScript(MonoScriptSet& scripts, MonoScript* script);

// The same over the scripting manager's set; null (nothing) without a manager.
MonoScript* FindScriptByClassName(const std::string& className);
MonoScript* FindScriptByFullName(const std::string& className, const std::string& nameSpace, const std::string& assemblyName);
MonoScript* FindScriptForClass(ScriptingClass* klass);
void RegisterScript(MonoScript* script);

// Null for 0. With threadedLoad (objects being produced on the loading thread) a loaded
// object is converted under the instance-ID map lock and a missing one is loaded on the
// calling thread.
ScriptingObject* InstanceIDToScriptingObject(int instanceID, bool threadedLoad);

// A delay of 0 or less disables the object's behaviours at once (a game object's own and those
// of its direct children); the destruction itself always waits for the delayed calls.
void DestroyObjectFromScript(int instanceID, float delay);
void DestroyImmediateFromScript(Object* object);
// Deletes the object at once; null is ignored.
void UnloadObjectFromScript(Object* object);

// The script to create instances of the class from, or null with an error.
MonoScript* CheckScriptableObjectClass(MonoScriptSet& scripts, ScriptingClass* klass);
MonoScript* CheckScriptableObjectClass(ScriptingClass* klass);
// A new script object of the script: bound to existing when given, else to a new managed
// object; reset and awakened (mode 4). Answers the managed object, null when none was bound.
ScriptingObject* CreateScriptableObjectForScript(MonoScript& script, ScriptingObject* existing);
// From a managed System.Type; null (without a message) for a type without class.
ScriptingObject* CreateScriptableObjectFromType(ScriptingObject* type);
// Called by the managed constructor of ScriptableObject: binds a script object to an object
// built with the new operator, with a warning.
void CreateScriptableObjectForManagedObject(ScriptingObject* object);
