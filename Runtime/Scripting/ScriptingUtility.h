#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// Small services every caller of managed code needs.

// Element count; the second form answers 0 for null.
int GetScriptingArraySize(ScriptingArray* array);
int GetScriptingArraySizeOrZero(ScriptingArray* array);

// Runs the parameterless ".ctor" the object's class itself declares; none: no call and no
// exception.
void CallDefaultConstructor(ScriptingObject* object, ScriptingException** exception);
// The same, logging an exception.
void CallDefaultConstructorAndLog(ScriptingObject* object);

// A non-null boxed bool whose value is not zero.
bool IsBoxedTrue(ScriptingObject* object);

// The class belongs to the engine's script API assembly and does not derive from
// VireoEngine.MonoBehaviour.
bool IsEngineClassNotMonoBehaviour(ScriptingClass* klass);

ScriptingClass* GetClassOfType(ScriptingType* type);

// For a generic instance of the class library's List`1: the class's second field in
// declaration order, its item array; null for any other type.
ScriptingField* GetListItemsField(int elementType, ScriptingType* type);

// The first element of a one-dimensional array of elements of elementSize bytes.
char* GetScriptingArrayStart(ScriptingArray* array, int elementSize);

// For a new array whose elements are about to be written whole: the storage of an array of
// many megabytes is a fresh mapping that nothing has touched yet, and it is asked for huge
// pages and faulted in by one call, so that the write does not take a fault every 4 KB.
// Smaller arrays are left as they are (the runtime has already zeroed their storage); the
// contents never change.
void PrepareFreshArrayForWriting(ScriptingArray* array, int elementSize);
