/*
 * Joins the engine's opaque scripting handles to the managed runtime's own pointer types for
 * sources that call the embedding interface directly. Two overload sets of one-line casts do this,
 * one for each direction, and the argument's static type picks the overload. A typical call
 * converts an engine handle on the way into a mono_ function and converts the result on the way
 * out. No cast looks at the object, takes a reference or creates a GC handle, so lifetime stays
 * with the caller.
 */
#pragma once

// The managed runtime's embedding interface, for the scripting bridge's own sources only;
// everything else names the runtime's handles through Runtime/Scripting/ScriptingTypes.h.
#include <mono/jit/jit.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/exception.h>
#include <mono/metadata/image.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/mono-config.h>
#include <mono/metadata/mono-debug.h>
#include <mono/metadata/mono-gc.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>
#include <mono/metadata/threads.h>
#include "Runtime/Scripting/ScriptingTypes.h"

// The engine's opaque handles are the runtime's pointers.
inline MonoObject* ToMono(ScriptingObject* o) { return reinterpret_cast<MonoObject*>(o); }
// A null handle stays null through the cast, so callers may convert first and test later.
inline MonoString* ToMono(ScriptingString* o) { return reinterpret_cast<MonoString*>(o); }
inline MonoArray* ToMono(ScriptingArray* o) { return reinterpret_cast<MonoArray*>(o); }
inline MonoException* ToMono(ScriptingException* o) { return reinterpret_cast<MonoException*>(o); }
inline MonoClass* ToMono(ScriptingClass* c) { return reinterpret_cast<MonoClass*>(c); }
inline MonoType* ToMono(ScriptingType* t) { return reinterpret_cast<MonoType*>(t); }
// Images have an overload but assemblies have none: code holding a MonoAssembly goes through
// mono_assembly_get_image before it converts.
inline MonoImage* ToMono(ScriptingImage* i) { return reinterpret_cast<MonoImage*>(i); }
inline MonoDomain* ToMono(ScriptingDomain* d) { return reinterpret_cast<MonoDomain*>(d); }
inline MonoThread* ToMono(ScriptingThread* t) { return reinterpret_cast<MonoThread*>(t); }
inline MonoClassField* ToMono(ScriptingField* f) { return reinterpret_cast<MonoClassField*>(f); }
inline MonoMethod* ToMono(ScriptingRuntimeMethod* m) { return reinterpret_cast<MonoMethod*>(m); }

// The way back from the runtime. FindBuiltinClass relies on null surviving here: a failed class
// lookup is returned as a null ScriptingClass.
inline ScriptingObject* ToScripting(MonoObject* o) { return reinterpret_cast<ScriptingObject*>(o); }
inline ScriptingString* ToScripting(MonoString* o) { return reinterpret_cast<ScriptingString*>(o); }
inline ScriptingArray* ToScripting(MonoArray* o) { return reinterpret_cast<ScriptingArray*>(o); }
inline ScriptingException* ToScripting(MonoException* o) { return reinterpret_cast<ScriptingException*>(o); }
inline ScriptingClass* ToScripting(MonoClass* c) { return reinterpret_cast<ScriptingClass*>(c); }
inline ScriptingType* ToScripting(MonoType* t) { return reinterpret_cast<ScriptingType*>(t); }
inline ScriptingImage* ToScripting(MonoImage* i) { return reinterpret_cast<ScriptingImage*>(i); }
inline ScriptingDomain* ToScripting(MonoDomain* d) { return reinterpret_cast<ScriptingDomain*>(d); }
inline ScriptingThread* ToScripting(MonoThread* t) { return reinterpret_cast<ScriptingThread*>(t); }
inline ScriptingField* ToScripting(MonoClassField* f) { return reinterpret_cast<ScriptingField*>(f); }
inline ScriptingRuntimeMethod* ToScripting(MonoMethod* m) { return reinterpret_cast<ScriptingRuntimeMethod*>(m); }
