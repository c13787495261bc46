#pragma once

#include <string>
#include <vector>
#include "Runtime/Scripting/ScriptingTypes.h"

class AsyncOperation;
class Object;

// Managed handles of native records that are not engine objects (VireoEngine.AsyncOperation,
// VireoEngine.WWW): the record's address in the field "m_Ptr".
void* GetScriptHandlePointer(ScriptingObject* handle);
void SetScriptHandlePointer(ScriptingObject* handle, void* pointer);

// A new managed object of the class in "VireoEngine" holding the operation; it takes over the
// caller's reference. Null for a null operation (and, with the reference dropped, when the
// class is missing).
ScriptingObject* WrapAsyncOperationForScripting(AsyncOperation* operation, const char* className = "AsyncOperation");

// A new VireoEngine.Object array of the objects' managed counterparts.
ScriptingArray* CreateEngineObjectArray(const std::vector<Object*>& objects);

// Lower-cases ASCII A to Z only, as resource paths and bundle names are stored.
std::string ToLowerASCIICopy(const std::string& text);
