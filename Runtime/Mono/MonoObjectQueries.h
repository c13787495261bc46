#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

namespace Vireo { class GameObject; class Component; }
using Vireo::GameObject;

// What scripts ask of the object model by managed type or by name: component searches,
// messages to a game object's scripts (alone, with its ancestors, with its descendants) and
// tags. A managed type is an engine type when the class itself maps to a native class ID;
// any other class (a script class, or a script's subclass of an engine class) is a script
// type, which only script components match. Main thread only.

// Transform, Animation and Camera match their own class ID only; other engine types match
// derived classes too.
ScriptingObject* GetComponentByScriptingType(GameObject& go, ScriptingObject* type);
// A new array of the searched class (typedResult) or of Component. Inactive game objects
// contribute only with includeInactive; their children are still visited.
ScriptingArray* GetComponentsByScriptingType(GameObject& go, ScriptingObject* type, bool typedResult, bool recursive,
                                             bool includeInactive);
// A registered engine component class name first, else a script class of that name.
ScriptingObject* GetComponentByName(GameObject& go, const char* name);

// Whether a script received the message. An inactive game object receives nothing; delivery
// stops when a receiver destroys the game object.
bool SendMessageToGameObject(GameObject& go, const char* methodName, ScriptingObject* value);
bool SendMessageUpwards(GameObject& go, const char* methodName, ScriptingObject* value);
// Parent before children, depth first.
bool BroadcastMessageToHierarchy(GameObject& go, const char* methodName, ScriptingObject* value);

// An unknown name raises VireoException "Tag: %s is not defined!" in the calling script and
// answers -1: the internal call must return at once.
int TagFromScriptingString(ScriptingString* name);
// The game object's tag as the scripts read and set it: an undefined tag raises VireoException
// "GameObject has undefined tag!" and answers null; setting an unknown name changes nothing.
ScriptingString* GetGameObjectTagForScripting(GameObject& go);
void SetGameObjectTagFromScripting(GameObject& go, ScriptingString* name);
