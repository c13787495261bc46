#pragma once

#include <cstdint>
#include <string>

class Object;
class MonoBehaviour;
class RenderTexture;
struct ScriptingClass;
struct MessageData;
class Coroutine;
class CoroutineList;
struct ScriptingException;
struct ScriptingMethod;
struct ScriptingObject;
struct ScriptingString;

// The rules a script component follows when the engine calls one of its methods by name or
// sends it a message: how the one optional argument reaches the method, what a message's data
// word means, and the delayed calls of methods by name (Invoke). The runtime-bound calls of
// the script component build on these.

// ECMA-335 element types the argument rules read.
enum
{
    kArgumentElementBoolean = 2,
    kArgumentElementI4 = 8,
    kArgumentElementR4 = 12,
    kArgumentElementR8 = 13,
    kArgumentElementString = 14,
    kArgumentElementValueType = 17,
    kArgumentElementClass = 18,
    kArgumentElementObject = 28
};

// How an argument reaches a one-parameter method.
enum ArgumentPassing
{
    kArgumentPassAsIs = 0,
    // Boxed anew as the class library's Double, Single or Int32.
    kArgumentConvertToR8,
    kArgumentConvertToR4,
    kArgumentConvertToI4,
    // Through VireoEngine.SetupCoroutine.InvokeMember and the runtime's own conversions.
    kArgumentInvokeMember
};

// parameterType and argumentType are the element types of the method's parameter and of the
// argument's class; sameClass: the argument's class is the parameter's class; derivedClass:
// it is or derives from it.
ArgumentPassing DecideArgumentPassing(int parameterType, int argumentType, bool sameClass, bool derivedClass);

// The value of a boxed R8, R4 or I4 (its payload at data) as a double.
double ReadPrimitiveArgument(int elementType, const void* data);
// A number converted to Int32 truncates toward zero; NaN gives 0 and values beyond the range
// the nearest end, where a plain cast would be undefined.
int32_t ConvertArgumentToInt32(double value);

// The error of a call whose parameter count does not fit: argumentGiven tells which of the
// two texts follows the first line.
std::string FormatParameterCountError(const char* methodName, const char* className, bool argumentGiven,
                                      int parameterCount);

// A disabled behaviour receives only messages without kDontSendToDisabled (the message's
// parameter types and data word are those of MessageHandler.h).
bool ShouldDeliverMessageToBehaviour(bool behaviourEnabled, int messageOptions);

// Delayed calls of a script method by name. The script component installs the call itself
// (its call by name of a parameterless method, exceptions logged, a missing method ignored).
typedef bool CallMethodByNameFunction(Object& behaviour, const char* name);
void SetInvokeCallMethodByName(CallMethodByNameFunction* function);

// True for a repeat rate of exactly 0 (no repeat) or above 0.00001.
bool IsValidInvokeRepeatRate(float rate);
// Registers the call (mode 3: after a fixed step or an update step) when the rate is valid;
// answers whether it did.
bool RegisterInvokeMethodDelayed(Object& behaviour, const char* name, float delay, float repeatRate);
// The script API's Invoke and InvokeRepeating: a bad rate raises the engine's managed
// exception in the calling script.
void InvokeMethodDelayed(Object& behaviour, ScriptingString* name, float delay, float repeatRate);
// The pending delayed calls of that name, or of every name for null.
void CancelInvokeMethodDelayed(Object& behaviour, const char* name);
// Whether a delayed call of that name, or of any name for null, is pending.
bool IsInvokingMethodDelayed(Object& behaviour, const char* name);

// The runtime-bound calls of a script component (behaviour is the component, instance its
// managed object, list its coroutines).
//
// Calls the method with the optional argument under the rules above; a parameterless method
// ignores a given argument. A parameter count that does not fit is reported (null). The
// exception, if any, is stored and not logged.
ScriptingObject* InvokeMethodWithOptionalArgument(Object& behaviour, ScriptingObject* instance, ScriptingMethod* method,
                                                  ScriptingObject* argument, ScriptingException** exception);
// A method returning System.Collections.IEnumerator starts a coroutine of its result.
Coroutine* StartCoroutineIfEnumerator(Object& behaviour, CoroutineList& list, ScriptingMethod* method,
                                      ScriptingObject* returned);
// Logs an exception with the behaviour; answers the started coroutine or null.
Coroutine* InvokeMethodOrCoroutineChecked(Object& behaviour, CoroutineList& list, ScriptingObject* instance,
                                          ScriptingMethod* method, ScriptingObject* argument);

// Calls a parameterless method on the instance, the exception logged with the behaviour;
// answers whether none was thrown.
bool CallMethodInactive(Object& behaviour, ScriptingObject* instance, ScriptingMethod* method);
// The parameterless method of that name (instance or static, in the script class or its
// bases); false when there is none.
bool CallMethodByName(MonoBehaviour& behaviour, const char* name);

// The script components' handler of engine messages (class 114 in the message table): the
// script's method of the message, with the message's argument; a method returning an
// enumerator starts a coroutine.
bool MonoBehaviourCanHandleMessage(Object* receiver, int messageID, MessageData& data);
void MonoBehaviourHandleMessage(Object* receiver, int messageID, MessageData& data);

// A managed Collision made from a message's data word; physics installs it. Without it the
// argument is null.
typedef ScriptingObject* CollisionToScriptingFunction(intptr_t collisionData);
void SetCollisionToScriptingFunction(CollisionToScriptingFunction* function);

// Installs the managed runtime behind the coroutines, Invoke and the message handler; the
// bridge calls it once the script assemblies are loaded.
void InstallMonoBehaviourCalls();

// The script API's coroutine calls on a script component: StartCoroutine by name (with the
// optional argument) or from an enumerator, answering the managed Coroutine or null, and
// StopCoroutine by name.
ScriptingObject* StartCoroutineManaged(MonoBehaviour& behaviour, const char* name, ScriptingObject* argument);
ScriptingObject* StartCoroutineManagedFromEnumerator(MonoBehaviour& behaviour, ScriptingObject* enumerator);
void StopCoroutineManaged(MonoBehaviour& behaviour, const char* name);

// "OnRenderImage" of the behaviour with the managed wrappers of the two textures; the
// exception is logged with the behaviour.
void InvokeRenderImageMethod(MonoBehaviour& behaviour, RenderTexture* source, RenderTexture* destination);
// The attribute classes the image filter flags come from; null without a scripting manager.
ScriptingClass* GetImageEffectOpaqueClass();
ScriptingClass* GetImageEffectTransformsToLDRClass();

// The managed side of one script's GUI pass: GUIUtility.BeginGUI, the script's OnGUI, then
// GUIUtility.EndGUI, or, when OnGUI threw, GUIUtility.EndGUIFromException and the exception
// logged unless that declared it handled.
enum GUIPassResult
{
    kGUIPassReturned = 0,
    kGUIPassExceptionHandled = 1,
    kGUIPassExceptionLogged = 2
};
GUIPassResult InvokeGUIPass(MonoBehaviour& behaviour, int layoutType);
// Event.Internal_MakeMasterEventCurrent: the GUI state's current event becomes the master
// event's record.
void MakeMasterGUIEventCurrent();
// GUI.CallWindowDelegate with the objects behind the handles.
void CallGUIWindowFunction(unsigned function, int id, unsigned skin, bool forceRect, float width, float height, unsigned style);
void ReleaseGUIHandle(unsigned handle);
