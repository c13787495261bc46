#pragma once

// The managed runtime's handles as the engine passes them around. They are opaque: only the
// scripting bridge's sources see the runtime's own declarations (Runtime/Mono/MonoIncludes.h)
// and convert between the two; the pointers are the runtime's own.
//
// Managed objects move when the collector compacts: a managed pointer may live in a local
// variable of a thread attached to the runtime (its stack is scanned and pins what it
// reaches), but one kept beyond the current call is held through a garbage-collector handle.

// A managed object; strings, arrays and exceptions are managed objects too.
struct ScriptingObject
{
};
struct ScriptingString : ScriptingObject
{
};
struct ScriptingArray : ScriptingObject
{
};
struct ScriptingException : ScriptingObject
{
};

// Runtime metadata: not managed objects, never moved, valid until the runtime shuts down.
struct ScriptingClass;
struct ScriptingType;
struct ScriptingImage;
struct ScriptingDomain;
struct ScriptingThread;
struct ScriptingField;
// A method as the runtime knows it; the engine's handle of a method is ScriptingMethod.
struct ScriptingRuntimeMethod;

// A managed bool as internal calls receive and return it; any non-zero value is true.
typedef unsigned char ScriptingBool;
