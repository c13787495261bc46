#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// How the class table reaches the managed runtime's classes (the MonoManager implements it).
class IScriptingTypeProvider
{
public:
    virtual ~IScriptingTypeProvider() {}
    // The runtime class of that name, or null.
    virtual ScriptingClass* FindClass(const char* nameSpace, const char* name) = 0;
    // The handle the tables keep for a runtime class.
    virtual ScriptingClass* WrapClass(ScriptingClass* runtimeClass) = 0;
    virtual void ReleaseClass(ScriptingClass* klass) = 0;
};
