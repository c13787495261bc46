#pragma once

#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameObject.h"

class MonoScript;
struct ScriptingClass;
struct ScriptingObject;

// The one place where game objects are created with components, components are added under
// the component rules, and objects are destroyed (whole hierarchies at once) with the safety
// rules that protect scripts and physics callbacks. Failures are reported and leave the game
// object as it was, apart from required components already added. Main thread only.

// What these rules need of the scripting bridge comes through its backend (ScriptingBackend.h):
// without one no script can be found, so script components cannot be added and no script
// requires anything.

// A new active game object named name (an empty name is ignored) with the components named in
// the list that ends with null; each failure is reported and the next name still added. Null
// only when the game object itself cannot be produced.
GameObject* CreateGameObject(const std::string& name, const char* componentName, ...);
// name null gives "New Game Object"; the one component is a Transform.
GameObject* CreateGameObjectForScript(const char* name);

// The error text is filled in only when one is given.
Component* AddComponent(GameObject& go, int classID, MonoScript* script = nullptr, std::string* error = nullptr);
Component* ProduceAndAttachComponent(GameObject& go, int classID, MonoScript* script = nullptr, std::string* error = nullptr);
// A leading "VireoEngine." is ignored.
Component* AddComponentByName(GameObject& go, const char* name, std::string* error = nullptr);
ScriptingObject* AddComponentForScriptByName(GameObject& go, const char* name);
ScriptingObject* AddComponentForScriptByType(GameObject& go, ScriptingObject* managedType);

bool CanRemoveComponent(Component& component, std::string* error);

// force skips the dependency check of a component. Inside a deferred-destroy scope the object
// is only queued.
void DestroyObjectHighLevel(Object* object, bool forceDestroy = false);
// While a camera pass runs, renderers and cameras are held by raw pointers in visible lists:
// destroys requested by scripts then wait for the end of the outermost scope (nestable).
void BeginDeferredDestroys();
void EndDeferredDestroys();
// Destroys the objects in order under the instance-ID map lock.
void DestroyObjectList(std::vector<Object*>& objects);
void DestroyObjectsByInstanceID(const int* instanceIDs, int count);

// Reset, ResetAfterCreate, AwakeAfterLoad(0).
void ResetAndAwakeObject(Object& object);

// To every active game object, in ascending instance-ID order; objects destroyed or
// deactivated by an earlier receiver are skipped.
void SendMessageToAllActiveGameObjects(const EngineMessage& message, MessageData& data);

GameObject* FindGameObjectWithTag(UInt32 tag);
void FindGameObjectsWithTag(UInt32 tag, std::vector<GameObject*>& out);
// The first enabled camera of the game objects tagged "MainCamera".
Behaviour* FindMainCamera();

// "null", or "<name> (<type name>)".
std::string ObjectToDescription(Object* object);
