// Internal calls of VireoEngine.Animation, VireoEngine.AnimationState and
// VireoEngine.AnimationEvent, and the delivery of animation events to script components.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Mono/MainThreadReleases.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourCalls.h"
#include "Runtime/Mono/MonoFieldSerialization.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptObjects.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Scripting/ScriptingAccessors.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMethodTable.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

// Declared ahead of the unnamed namespace because StateWrapper calls it, while its definition at
// the end of the file needs functions from inside that namespace.
void InstallAnimationScriptingHooks();

namespace
{
    // The native address a managed wrapper keeps in "m_Ptr".
    MonoClassField* PointerField(MonoObject* object)
    {
        // The field is looked up by name on the object's own class, so one helper serves both
        // AnimationEvent and AnimationState wrappers. A null object gives a null field, which
        // GetPointer and SetPointer both accept.
        return object != nullptr ? mono_class_get_field_from_name(mono_object_get_class(object), "m_Ptr") : nullptr;
    }

    // Null comes back in three cases that callers cannot tell apart: a null wrapper, a class
    // without the field, and a pointer that was cleared because the native record is gone.
    // EventOrThrow and StateOrThrow answer all three with the same exception.
    void* GetPointer(ScriptingObject* self)
    {
        MonoObject* object = ToMono(self);
        MonoClassField* field = PointerField(object);
        void* pointer = nullptr;
        if (field != nullptr)
            mono_field_get_value(object, field, &pointer);
        return pointer;
    }

    void SetPointer(MonoObject* object, void* pointer)
    {
        // mono_field_set_value reads the new value of a value-type field through a pointer, hence
        // &pointer; passing pointer itself would store the first bytes of the native record
        // instead of its address.
        if (MonoClassField* field = PointerField(object))
            mono_field_set_value(object, field, &pointer);
    }

    MonoClass* EngineClass(MonoObject* sibling, const char* name)
    {
        // Searches the assembly image that the sibling's class came from, so no scripting manager
        // is needed. The sibling is dereferenced and must not be null; callers pass a self whose
        // native side has already been resolved.
        return mono_class_from_name(mono_class_get_image(mono_object_get_class(sibling)), "VireoEngine", name);
    }

    // An event that is gone (its handler returned) raises a NullReferenceException.
    AnimationEvent* EventOrThrow(ScriptingObject* self)
    {
        // The null is still returned after the raise, and the property accessors test for it, so
        // if the raise comes back to native code they yield a zero or null value instead of
        // dereferencing it.
        AnimationEvent* event = static_cast<AnimationEvent*>(GetPointer(self));
        if (event == nullptr)
            RaiseNullReferenceException("The AnimationEvent is no longer valid: keep its values, not the event, beyond the handler.");
        return event;
    }

    AnimationState* StateOrThrow(ScriptingObject* self)
    {
        // The pointer is null once ReleaseStateWrapper has run for this state. A script can keep
        // its wrapper longer than the state lives, so the state accessors below go through this
        // check.
        AnimationState* state = static_cast<AnimationState*>(GetPointer(self));
        if (state == nullptr)
            RaiseNullReferenceException("The AnimationState has been destroyed.");
        return state;
    }

    // The hook that ends the link between a state and its wrapper. The wrapper is detached rather
    // than destroyed: scripts that still hold it get the exception from StateOrThrow instead of
    // reading freed memory.
    void ReleaseStateWrapper(UInt32 handle)
    {
        // The target must be fetched before mono_gchandle_free, since the handle means nothing
        // afterwards.
        if (MonoObject* wrapper = mono_gchandle_get_target(handle))
            SetPointer(wrapper, nullptr);
        mono_gchandle_free(handle);
    }

    // The state's one wrapper, made on first use and held by the state's handle.
    ScriptingObject* StateWrapper(AnimationState* state, MonoObject* sibling)
    {
        // A null state becomes a managed null without an exception. Animation_GetState and the
        // queued-play calls rely on this to pass on a missing state.
        if (state == nullptr)
            return nullptr;
        // Handle 0 means that no wrapper was made yet. Returning the existing object keeps
        // reference equality in scripts: two lookups of the same state yield the same managed
        // object.
        if (state->GetScriptObjectHandle() != 0)
            if (MonoObject* existing = mono_gchandle_get_target(state->GetScriptObjectHandle()))
                return reinterpret_cast<ScriptingObject*>(existing);
        MonoClass* klass = EngineClass(sibling, "AnimationState");
        if (klass == nullptr)
            return nullptr;
        // The hooks go in before the state receives its handle, so that the function able to
        // release that handle is installed by the time there is one to release.
        InstallAnimationScriptingHooks();
        MonoObject* wrapper = mono_object_new(mono_domain_get(), klass);
        SetPointer(wrapper, state);
        // The second argument 0 asks for an unpinned, strong handle. It keeps the wrapper alive
        // even when no script refers to it, until ReleaseStateWrapper frees it.
        state->SetScriptObjectHandle(mono_gchandle_new(wrapper, 0));
        return reinterpret_cast<ScriptingObject*>(wrapper);
    }

    bool IsClass(ScriptingClass* klass, const char* nameSpace, const char* name)
    {
        // The std::string conversions make this a comparison of text, not of addresses. The
        // assembly is not compared, so a class of the same name and namespace in another assembly
        // also matches.
        return klass != nullptr && std::string(ScriptingClassGetName(klass)) == name && std::string(ScriptingClassGetNamespace(klass)) == nameSpace;
    }

    // Finds the handler by the event's function name, picks the one argument from the event's
    // fields according to the parameter's type, and calls it on the component. For example, an
    // event with functionName "Step" and intParameter 3 calls Step(int) with 3, Step(float) with
    // floatParameter, and Step() with nothing. This function is installed as the event invoker by
    // InstallAnimationScriptingHooks.
    void InvokeAnimationEvent(AnimationEvent& event, Object& target)
    {
        // The cast is unchecked, so the target must be a MonoBehaviour.
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(target);
        ScriptingManager* manager = GetScriptingManagerPtr();
        ScriptingObject* instance = behaviour.GetInstance();
        ScriptingClass* klass = behaviour.GetClass();
        if (manager == nullptr || instance == nullptr || klass == nullptr)
            return;
        // A class without a method of that name is skipped without a message; an existing method
        // with an unsupported signature is reported further down.
        ScriptingMethod* method = manager->GetMethodTable().GetMethod(klass, event.functionName.c_str());
        if (method == nullptr)
            return;

        // The invocation is prepared before the signature is checked. That has no effect by
        // itself, because the handler runs only at Call, which the error path does not reach.
        ScriptingInvocation call(method);
        call.object = instance;
        // Ties a logged exception to the component whose handler threw it.
        call.logContext = &behaviour;
        call.flags = ScriptingInvocationNoArgs::kLogExceptionFlag;
        MonoObject* managedEvent = nullptr;
        const int count = ScriptingMethodGetParameterCount(method);
        if (count == 1)
        {
            // The first match wins. The float, int and string tests compare exact classes, so an
            // enum parameter does not match int: it falls through to the enum branch, where it
            // receives intParameter as well.
            ScriptingClass* parameter = ScriptingMethodGetFirstParameterClass(method);
            const CoreScriptingClasses& core = manager->GetCoreScriptingClasses();
            if (ToMono(parameter) == mono_get_single_class())
                call.arguments.AddFloat(event.floatParameter);
            else if (ToMono(parameter) == mono_get_int32_class())
                call.arguments.AddInt(event.intParameter);
            else if (ToMono(parameter) == mono_get_string_class())
                call.arguments.AddString(event.data.c_str());
            else if (parameter == core.animationEvent || IsClass(parameter, "VireoEngine", "AnimationEvent"))
            {
                // mono_object_new does not run the managed constructor, so no native record is
                // created for this object; it is pointed at the event that is firing.
                managedEvent = mono_object_new(mono_domain_get(), ToMono(parameter));
                // The address is only lent. The record belongs to the native side here, unlike
                // that of an event made through AnimationEvent_CUSTOM_Create, and the pointer has
                // to be taken back before the wrapper is finalised.
                SetPointer(managedEvent, &event);
                call.arguments.AddObject(reinterpret_cast<ScriptingObject*>(managedEvent));
            }
            else if (core.engineObject != nullptr && ScriptingObjectIsSubclassOf(parameter, core.engineObject))
                call.arguments.AddObject(ObjectToScriptingObject(event.objectReferenceParameter));
            else if (ScriptingClassIsEnum(parameter))
                call.arguments.AddInt(event.intParameter);
            else
                method = nullptr;
        }
        else if (count != 0)
            method = nullptr;
        // By now a null method is the mark for an unsupported signature, either a wrong parameter
        // type or more than one parameter; the method that was not found has already returned
        // above.
        if (method == nullptr)
        {
            ErrorStringObject(FormatString("Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or 1 parameters and the parameter can only be: string, float, int, enum, Object and AnimationEvent.",
                                           event.functionName.c_str(), behaviour.GetScriptClassName().c_str()),
                              &behaviour);
            return;
        }
        ScriptingObject* returned = call.Call();
        // A handler may return an enumerator, which is handed on to be run as a coroutine. The
        // event's pointer is cleared right after this, so a coroutine that resumes later finds its
        // AnimationEvent argument no longer valid and must have copied the values it needs.
        StartCoroutineIfEnumerator(behaviour, behaviour.GetActiveCoroutines(), call.method, returned);
        // The record lives only while its event fires.
        if (managedEvent != nullptr)
            SetPointer(managedEvent, nullptr);
    }

    // Script fields for the animation binder ----------------------------------------------

    bool RunsScript(Object& behaviour, Object& script)
    {
        // Decides whether a component counts as running a given script: either it uses that very
        // script, or its class derives from the script's class. With class B derived from A, a
        // component running B matches the scripts of both B and A.
        MonoBehaviour& component = static_cast<MonoBehaviour&>(behaviour);
        if (component.GetScript().GetInstanceID() == script.GetInstanceID())
            return true;
        // Guards the MonoScript cast below; an object of another type has no script class to
        // compare.
        if (!script.IsDerivedFrom(ClassID_MonoScript))
            return false;
        // Either class can be missing, and then the answer is no. The final false leaves
        // interfaces out, so only the chain of base classes counts.
        ScriptingClass* own = component.GetClass();
        ScriptingClass* wanted = static_cast<MonoScript&>(script).GetClass();
        return own != nullptr && wanted != nullptr && mono_class_is_subclass_of(ToMono(own), ToMono(wanted), false);
    }

    // A serialized float or bool field by its dotted path, through value-type fields only, so
    // that the address lies inside the (pinned) instance.
    bool FindScriptField(Object& behaviour, const char* attribute, void** address, bool* isBool)
    {
        // Walks the path one name at a time, keeping the class to search and the address where
        // that class's data begins. The caller receives a raw address inside the instance and can
        // then write the field without further lookups.
        MonoBehaviour& component = static_cast<MonoBehaviour&>(behaviour);
        MonoObject* instance = ToMono(component.GetInstance());
        ScriptingManager* manager = GetScriptingManagerPtr();
        if (instance == nullptr || manager == nullptr)
            return false;
        const CoreScriptingClasses& core = manager->GetCoreScriptingClasses();
        MonoClass* klass = mono_object_get_class(instance);
        char* const begin = reinterpret_cast<char*>(instance);
        // The instance size includes the object header, so begin and end enclose the whole object
        // and serve as limits for the final address.
        char* const end = begin + mono_class_instance_size(klass);
        char* base = begin;
        bool inValueType = false;
        std::string name;
        // The loop has no condition of its own: it ends by returning, either at the last name or
        // at the first one that does not fit. The path "settings.speed" takes two rounds, the
        // first finding the struct and the second the float inside it. An empty name, as in
        // "a..b", is looked up like the others.
        for (const char* cursor = attribute;;)
        {
            const char* dot = std::strchr(cursor, '.');
            name.assign(cursor, dot != nullptr ? size_t(dot - cursor) : std::strlen(cursor));
            // The search also covers base classes, which is why the declaring class is fetched
            // separately below.
            MonoClassField* field = mono_class_get_field_from_name(klass, name.c_str());
            if (field == nullptr)
                return false;
            MonoClass* owner = mono_field_get_parent(field);
            // Judged against the class that declares the field, since whether private variables
            // are serialized is asked of that class and a base class may answer differently from
            // the component's own.
            if (!IsSerializedScriptField(ToScripting(owner), ToScripting(field), HasSerializePrivateVariables(ToScripting(owner), core), core))
                return false;
            // Offsets of a value type's fields count the header of its boxed form.
            const int offset = int(mono_field_get_offset(field)) - (inValueType ? int(sizeof(MonoObject)) : 0);
            // With an 8-byte header, a struct at offset 16 of the instance puts base at begin +
            // 16. The struct's first field is reported at offset 8, which becomes 0 after the
            // subtraction, so its address is begin + 16 as well. Without the subtraction each
            // nested level would land 8 bytes too far.
            char* at = base + offset;
            MonoType* type = mono_field_get_type(field);
            const int code = mono_type_get_type(type);
            // No further dot means that this name is the field to animate; the types accepted here
            // are float and bool.
            if (dot == nullptr)
            {
                if (code != MONO_TYPE_R4 && code != MONO_TYPE_BOOLEAN)
                    return false;
                *isBool = code == MONO_TYPE_BOOLEAN;
                // A managed bool in a field takes one byte and a float four, so the limit check
                // uses the size that will really be written.
                const size_t size = *isBool ? 1 : sizeof(float);
                // A last check that the field's bytes lie wholly within the object, since the
                // address is used without any further check here.
                if (offset < 0 || at < begin || at + size > end)
                    return false;
                *address = at;
                return true;
            }
            // Primitive types have codes of their own, so a path that tries to go on through a
            // float or an int stops here, as does one through a reference, whose target is a
            // separate object.
            if (code != MONO_TYPE_VALUETYPE)
                return false;
            // Steps into the struct: its class is searched next, its data begins at the field's
            // address, and the cursor moves past the dot. From now on offsets need the header
            // taken off.
            klass = mono_class_from_mono_type(type);
            base = at;
            inValueType = true;
            cursor = dot + 1;
        }
    }

    // AnimationEvent -----------------------------------------------------------------------

    void AnimationEvent_CUSTOM_Create(ScriptingObject* self)
    {
        // The new record is owned by the managed event, and m_Ptr is its sole link here;
        // AnimationEvent_CUSTOM_Destroy is what frees it. An existing pointer would be
        // overwritten, so this is meant for a fresh object.
        SetPointer(ToMono(self), new AnimationEvent());
    }

    // Gives the typed delete the void pointer signature that ReleaseOnMainThread takes. A null
    // event is fine, as deleting null does nothing.
    void DeleteEvent(void* event) { delete static_cast<AnimationEvent*>(event); }

    // Runs on the collector's finaliser thread; the record belongs to the managed event alone
    // and is freed on the main thread.
    void AnimationEvent_CUSTOM_Destroy(ScriptingObject* self)
    {
        if (self == nullptr)
            return;
        // The pointer is read first and then cleared, so a second Destroy finds null and cannot
        // queue the same record again. For an event that was lent to a handler the pointer is
        // already null, which keeps the collector from freeing the native side's record.
        AnimationEvent* event = static_cast<AnimationEvent*>(GetPointer(self));
        SetPointer(ToMono(self), nullptr);
        ReleaseOnMainThread(&DeleteEvent, event);
    }

// Defines a getter and a setter for a field scripts see as float. The explicit conversion in the
// getter allows the native field to have another numeric type. With no record the getter yields 0
// and the setter does nothing. Name becomes part of the function names used in the registration
// list, and Field is the member of the native AnimationEvent.
#define VIREO_EVENT_FLOAT_PROPERTY(Name, Field)                                          \
    float AnimationEvent_Get_##Name(ScriptingObject* self)                              \
    {                                                                                   \
        AnimationEvent* event = EventOrThrow(self);                                     \
        return event != nullptr ? float(event->Field) : 0.0f;                           \
    }                                                                                   \
    void AnimationEvent_Set_##Name(ScriptingObject* self, float value)                  \
    {                                                                                   \
        if (AnimationEvent* event = EventOrThrow(self))                                 \
            event->Field = value;                                                       \
    }
// The same pair for integer fields. The value passes through unconverted and unchecked, so the
// range of messageOptions is not enforced here.
#define VIREO_EVENT_INT_PROPERTY(Name, Field)                                            \
    int AnimationEvent_Get_##Name(ScriptingObject* self)                                \
    {                                                                                   \
        AnimationEvent* event = EventOrThrow(self);                                     \
        return event != nullptr ? event->Field : 0;                                     \
    }                                                                                   \
    void AnimationEvent_Set_##Name(ScriptingObject* self, int value)                    \
    {                                                                                   \
        if (AnimationEvent* event = EventOrThrow(self))                                 \
            event->Field = value;                                                       \
    }
// The same pair for text. The getter makes a new managed string on each read, and without a record
// it yields null rather than an empty string.
#define VIREO_EVENT_STRING_PROPERTY(Name, Field)                                         \
    ScriptingString* AnimationEvent_Get_##Name(ScriptingObject* self)                   \
    {                                                                                   \
        AnimationEvent* event = EventOrThrow(self);                                     \
        return event != nullptr ? CreateScriptingString(event->Field) : nullptr;        \
    }                                                                                   \
    void AnimationEvent_Set_##Name(ScriptingObject* self, ScriptingString* value)       \
    {                                                                                   \
        if (AnimationEvent* event = EventOrThrow(self))                                 \
            event->Field = ScriptingStringToStdString(value);                           \
    }

    // Script names and native fields differ in one place: stringParameter is kept in data, the
    // same member InvokeAnimationEvent passes to a handler that takes a string.
    VIREO_EVENT_FLOAT_PROPERTY(Time, time)
    VIREO_EVENT_FLOAT_PROPERTY(FloatParameter, floatParameter)
    VIREO_EVENT_INT_PROPERTY(IntParameter, intParameter)
    VIREO_EVENT_INT_PROPERTY(MessageOptions, messageOptions)
    VIREO_EVENT_STRING_PROPERTY(StringParameter, data)
    VIREO_EVENT_STRING_PROPERTY(FunctionName, functionName)

    ScriptingObject* AnimationEvent_Get_ObjectReferenceParameter(ScriptingObject* self)
    {
        // The stored reference is turned into its managed counterpart at the time of reading, so
        // the event itself holds no managed object.
        AnimationEvent* event = EventOrThrow(self);
        return event != nullptr ? ObjectToScriptingObject(event->objectReferenceParameter) : nullptr;
    }

    void AnimationEvent_Set_ObjectReferenceParameter(ScriptingObject* self, ScriptingObject* value)
    {
        // The reference is built from the object's instance ID, with 0 standing for a null value,
        // so assigning an object does not keep its managed wrapper alive through this event.
        if (AnimationEvent* event = EventOrThrow(self))
            event->objectReferenceParameter = PPtr<Object>::FromInstanceID(value != nullptr ? GetInstanceIDFromScriptingObject(value) : 0);
    }

    ScriptingObject* AnimationEvent_Get_AnimationState(ScriptingObject* self)
    {
        // The state that sent the event, through the same single wrapper that Animation_GetState
        // returns. An event without a sender gives null. self also serves as the sibling from
        // which the AnimationState class is found.
        AnimationEvent* event = EventOrThrow(self);
        return event != nullptr ? StateWrapper(event->stateSender, ToMono(self)) : nullptr;
    }

    // AnimationState -----------------------------------------------------------------------

    ScriptingBool AnimationState_Get_Enabled(ScriptingObject* self)
    {
        // The accessors of this group share one shape: StateOrThrow resolves the native state, and
        // the null test supplies 0, null or no action if the raise returns. Booleans cross to
        // managed code as 1 or 0.
        AnimationState* state = StateOrThrow(self);
        return state != nullptr && state->IsEnabled() ? 1 : 0;
    }
    void AnimationState_Set_Enabled(ScriptingObject* self, ScriptingBool value)
    {
        // Any non-zero value counts as true, so the native side receives a proper bool.
        if (AnimationState* state = StateOrThrow(self))
            state->SetEnabled(value != 0);
    }
    float AnimationState_Get_Weight(ScriptingObject* self)
    {
        AnimationState* state = StateOrThrow(self);
        return state != nullptr ? state->GetWeight() : 0.0f;
    }
    void AnimationState_Set_Weight(ScriptingObject* self, float value)
    {
        // Goes through SetWeightImmediate, so the assigned weight is applied directly and not as
        // the target of a fade.
        if (AnimationState* state = StateOrThrow(self))
            state->SetWeightImmediate(value, false);
    }
    float AnimationState_Get_Time(ScriptingObject* self)
    {
        AnimationState* state = StateOrThrow(self);
        // The state's time is narrowed to float for scripts. Code that needs the finer value, such
        // as the normalized time below, has to start from GetTime and not from this property.
        return state != nullptr ? float(state->GetTime()) : 0.0f;
    }
    void AnimationState_Set_Time(ScriptingObject* self, float value)
    {
        // The float is passed on as it is: no wrapping or clamping to the clip's length takes
        // place in this binding.
        if (AnimationState* state = StateOrThrow(self))
            state->SetTime(value);
    }
    float AnimationState_Get_Speed(ScriptingObject* self)
    {
        AnimationState* state = StateOrThrow(self);
        return state != nullptr ? state->GetSpeed() : 0.0f;
    }
    void AnimationState_Set_Speed(ScriptingObject* self, float value)
    {
        if (AnimationState* state = StateOrThrow(self))
            state->SetSpeed(value);
    }
    float AnimationState_Get_Length(ScriptingObject* self)
    {
        AnimationState* state = StateOrThrow(self);
        return state != nullptr ? state->GetLength() : 0.0f;
    }
    // Time over length in double precision, then narrowed.
    float AnimationState_Get_NormalizedTime(ScriptingObject* self)
    {
        // Narrowing after the division keeps the rounding to a single step. A time of 3 with a
        // length of 2 gives 1.5: the result is not limited to the range 0 to 1, and its whole part
        // counts the completed lengths.
        AnimationState* state = StateOrThrow(self);
        return state != nullptr ? float(state->GetTime() / double(state->GetLength())) : 0.0f;
    }
    void AnimationState_Set_Layer(ScriptingObject* self, int layer)
    {
        // The layer number is not checked here; it goes to the state unchanged.
        if (AnimationState* state = StateOrThrow(self))
            state->SetLayer(layer);
    }
    ScriptingObject* AnimationState_Get_Clip(ScriptingObject* self)
    {
        // The clip is converted like other engine objects, so it comes back as the clip's own
        // managed object and not as a wrapper of the StateWrapper kind.
        AnimationState* state = StateOrThrow(self);
        return state != nullptr ? ObjectToScriptingObject(state->GetClip()) : nullptr;
    }
    ScriptingString* AnimationState_Get_Name(ScriptingObject* self)
    {
        AnimationState* state = StateOrThrow(self);
        // This is the state's name, which Animation_GetState takes as its key; it need not be the
        // name of the clip.
        return state != nullptr ? CreateScriptingString(state->GetName()) : nullptr;
    }

    // Animation ----------------------------------------------------------------------------

    Animation* Self(ScriptingObject* self) { return ScriptingObjectToNativeOrThrow<Animation>(self); }

    // The component accessors follow the same shape as those of the state, with Self in place of
    // StateOrThrow. The component is an engine object, so it is resolved through the general
    // object binding rather than through the m_Ptr helpers of this file.
    ScriptingBool Animation_Get_PlayAutomatically(ScriptingObject* self)
    {
        Animation* a = Self(self);
        return a != nullptr && a->GetPlayAutomatically() ? 1 : 0;
    }
    void Animation_Set_PlayAutomatically(ScriptingObject* self, ScriptingBool value)
    {
        if (Animation* a = Self(self))
            a->SetPlayAutomatically(value != 0);
    }
    ScriptingBool Animation_Get_AnimatePhysics(ScriptingObject* self)
    {
        Animation* a = Self(self);
        return a != nullptr && a->GetAnimatePhysics() ? 1 : 0;
    }
    void Animation_Set_AnimatePhysics(ScriptingObject* self, ScriptingBool value)
    {
        // Normalises the managed boolean, as the other boolean setters do.
        if (Animation* a = Self(self))
            a->SetAnimatePhysics(value != 0);
    }
    ScriptingBool Animation_Get_IsPlaying(ScriptingObject* self)
    {
        // Asks about the component as a whole; Animation_IsPlaying below asks about one named
        // animation.
        Animation* a = Self(self);
        return a != nullptr && a->IsPlayingAny() ? 1 : 0;
    }
    void Animation_Stop(ScriptingObject* self)
    {
        // Acts on the whole component. Scripts reach the named form through a separate internal
        // call, Animation_StopByName.
        if (Animation* a = Self(self))
            a->Stop();
    }
    void Animation_StopByName(ScriptingObject* self, ScriptingString* name)
    {
        // The name is converted only once the component is known to exist. The rewind pair below
        // is split in the same way.
        if (Animation* a = Self(self))
            a->StopNamed(ScriptingStringToStdString(name));
    }
    void Animation_Rewind(ScriptingObject* self)
    {
        if (Animation* a = Self(self))
            a->Rewind();
    }
    void Animation_RewindByName(ScriptingObject* self, ScriptingString* name)
    {
        if (Animation* a = Self(self))
            a->RewindNamed(ScriptingStringToStdString(name));
    }
    void Animation_Sample(ScriptingObject* self)
    {
        // Evaluates the animation at the moment of the call, so state times and weights set by a
        // script beforehand are what it works from.
        if (Animation* a = Self(self))
            a->Sample();
    }
    void Animation_SyncLayer(ScriptingObject* self, int layer)
    {
        if (Animation* a = Self(self))
            a->SyncLayer(layer);
    }
    ScriptingBool Animation_IsPlaying(ScriptingObject* self, ScriptingString* name)
    {
        // False stands for a missing component as well as for an animation that is not playing.
        Animation* a = Self(self);
        return a != nullptr && a->IsPlaying(ScriptingStringToStdString(name)) ? 1 : 0;
    }
    ScriptingBool Animation_Play(ScriptingObject* self, ScriptingString* name, int mode)
    {
        // The result tells the script whether playback was started. The mode reaches the component
        // as a plain integer, without a range check here.
        Animation* a = Self(self);
        return a != nullptr && a->Play(ScriptingStringToStdString(name), mode) ? 1 : 0;
    }
    ScriptingBool Animation_PlayDefaultAnimation(ScriptingObject* self, int mode)
    {
        // Takes no name: the component chooses its default animation. As with Play, 0 covers both
        // a refusal and a missing component.
        Animation* a = Self(self);
        return a != nullptr && a->PlayDefault(mode) ? 1 : 0;
    }
    void Animation_CrossFade(ScriptingObject* self, ScriptingString* name, float fadeLength, int mode)
    {
        // Nothing is reported back to the script, unlike Play; the fade length and mode go through
        // unchanged.
        if (Animation* a = Self(self))
            a->CrossFade(ScriptingStringToStdString(name), fadeLength, mode);
    }
    void Animation_Blend(ScriptingObject* self, ScriptingString* name, float targetWeight, float fadeLength)
    {
        // Differs from CrossFade in carrying a target weight of its own and no play mode.
        if (Animation* a = Self(self))
            a->Blend(ScriptingStringToStdString(name), targetWeight, fadeLength);
    }
    ScriptingObject* Animation_CrossFadeQueued(ScriptingObject* self, ScriptingString* name, float fadeLength, int queue, int mode)
    {
        Animation* a = Self(self);
        // The queued call answers with a state, which is wrapped so that the script can adjust
        // that particular playback. If the component yields no state, the script receives null.
        return a != nullptr ? StateWrapper(a->CrossFadeQueued(ScriptingStringToStdString(name), fadeLength, queue, mode), ToMono(self)) : nullptr;
    }
    ScriptingObject* Animation_PlayQueued(ScriptingObject* self, ScriptingString* name, int queue, int mode)
    {
        Animation* a = Self(self);
        // As for the queued cross-fade, but without a fade length. self is handed to StateWrapper
        // to locate the AnimationState class when a new wrapper has to be made.
        return a != nullptr ? StateWrapper(a->PlayQueued(ScriptingStringToStdString(name), queue, mode), ToMono(self)) : nullptr;
    }
    int Animation_GetClipCount(ScriptingObject* self)
    {
        Animation* a = Self(self);
        // Counts clips; the states reached by index have their own count in
        // Animation_GetStateCount, and the two numbers should not be interchanged as loop limits.
        return a != nullptr ? a->GetClipCount() : 0;
    }
    ScriptingObject* Animation_GetState(ScriptingObject* self, ScriptingString* name)
    {
        Animation* a = Self(self);
        // An unknown name that yields no state gives null and raises nothing, in contrast to a bad
        // index in Animation_GetStateAtIndex.
        return a != nullptr ? StateWrapper(a->GetState(ScriptingStringToStdString(name)), ToMono(self)) : nullptr;
    }
    ScriptingObject* Animation_GetStateAtIndex(ScriptingObject* self, int index)
    {
        Animation* a = Self(self);
        if (a == nullptr)
            return nullptr;
        // Valid indices run from 0 to the state count less one: with three states, 0 to 2 pass
        // while -1 and 3 raise. The check comes before the native lookup, which is therefore not
        // called with an index outside the range.
        if (index < 0 || index >= a->GetStateCount())
        {
            RaiseVireoException("Animation State out of bounds!");
            // Ends the call if the raise comes back to native code, so the bad index goes no
            // further.
            return nullptr;
        }
        return StateWrapper(a->GetStateAtIndex(index), ToMono(self));
    }
    int Animation_GetStateCount(ScriptingObject* self)
    {
        Animation* a = Self(self);
        // The upper limit for Animation_GetStateAtIndex. Adding or removing states can change it,
        // so an enumeration should not keep an old value across such calls.
        return a != nullptr ? a->GetStateCount() : 0;
    }
    ScriptingObject* Animation_Get_Clip(ScriptingObject* self)
    {
        Animation* a = Self(self);
        // The default clip, or null when none is set.
        return a != nullptr ? ObjectToScriptingObject(a->GetClip()) : nullptr;
    }
    // Null (or an object that is no clip) clears the default clip.
    void Animation_Set_Clip(ScriptingObject* self, ScriptingObject* clip)
    {
        // The conversion used here does not raise, whereas AddClip and RemoveClip use the raising
        // one: null is a meaningful value for this property but not for those calls.
        if (Animation* a = Self(self))
            a->SetClip(ScriptingObjectToNative<AnimationClip>(clip));
    }
    int Animation_Get_WrapMode(ScriptingObject* self)
    {
        Animation* a = Self(self);
        // 0 is also the answer when the component could not be resolved.
        return a != nullptr ? a->GetWrapMode() : 0;
    }
    void Animation_Set_WrapMode(ScriptingObject* self, int mode)
    {
        if (Animation* a = Self(self))
            a->SetWrapMode(mode);
    }
    ScriptingBool Animation_Get_AnimateOnlyIfVisible(ScriptingObject* self)
    {
        Animation* a = Self(self);
        return a != nullptr && a->GetAnimateOnlyIfVisible() ? 1 : 0;
    }
    void Animation_Set_AnimateOnlyIfVisible(ScriptingObject* self, ScriptingBool value)
    {
        // A boolean view of the culling type: true selects culling by renderers and false always
        // animating. Setting it replaces whichever culling type was chosen before, including one
        // that the boolean cannot express.
        if (Animation* a = Self(self))
            a->SetCullingType(value != 0 ? Animation::kCulling_BasedOnRenderers : Animation::kCulling_AlwaysAnimate);
    }
    int Animation_Get_CullingType(ScriptingObject* self)
    {
        Animation* a = Self(self);
        return a != nullptr ? a->GetCullingType() : 0;
    }
    void Animation_Set_CullingType(ScriptingObject* self, int type)
    {
        // Stores the integer as given; this and animateOnlyIfVisible write the same setting, so
        // the later assignment wins.
        if (Animation* a = Self(self))
            a->SetCullingType(type);
    }
    void Animation_Get_LocalBounds(ScriptingObject* self, AABB* bounds)
    {
        // The result is written into the caller's struct, which stays untouched when the component
        // is missing. bounds must point to valid storage, as it is not tested.
        if (Animation* a = Self(self))
            *bounds = a->GetLocalBounds();
    }
    void Animation_Set_LocalBounds(ScriptingObject* self, const AABB* bounds)
    {
        // The struct is passed by address to avoid a by-value struct in the call's signature; it
        // is read during the call and must not be null.
        if (Animation* a = Self(self))
            a->SetLocalBounds(*bounds);
    }
    // The clip is resolved before the name is read.
    void Animation_AddClip(ScriptingObject* self, ScriptingObject* clip, ScriptingString* name, int firstFrame, int lastFrame,
                           ScriptingBool addLoopFrame)
    {
        // The component is resolved first and the clip second, so with both invalid the exception
        // concerns the component.
        Animation* a = Self(self);
        if (a == nullptr)
            return;
        AnimationClip* source = ScriptingObjectToNativeOrThrow<AnimationClip>(clip);
        if (source == nullptr)
            return;
        // The frame limits are passed on unchecked, and the loop-frame flag is reduced to a bool.
        a->AddClip(source, ScriptingStringToStdString(name), firstFrame, lastFrame, addLoopFrame != 0);
    }
    void Animation_RemoveClip(ScriptingObject* self, ScriptingObject* clip)
    {
        Animation* a = Self(self);
        if (a == nullptr)
            return;
        // Removal by clip object. A null or destroyed clip is treated as an error here, while
        // removal by name has no clip to validate.
        if (AnimationClip* removed = ScriptingObjectToNativeOrThrow<AnimationClip>(clip))
            a->RemoveClip(removed);
    }
    void Animation_RemoveClip2(ScriptingObject* self, ScriptingString* name)
    {
        // Removal by name, for a script that does not hold the clip object.
        if (Animation* a = Self(self))
            a->RemoveClipNamed(ScriptingStringToStdString(name));
    }

    // AnimationClip ------------------------------------------------------------------------

    AnimationClip* Clip(ScriptingObject* self) { return ScriptingObjectToNativeOrThrow<AnimationClip>(self); }

    // Bound to its managed object before it wakes.
    void AnimationClip_CUSTOM_Internal_CreateAnimationClip(ScriptingObject* self)
    {
        // If no object can be created the managed clip stays unbound, and the accessors below then
        // handle it as an object without a native side.
        Object* clip = Object::CreateObjectOfClass(ClassID_AnimationClip, 0, kMemAnimation, kCreateObjectDefault);
        if (clip == nullptr)
            return;
        // The order matters: Reset gives the new clip its default state, binding links it to self,
        // and the awake step comes last so that it sees a complete, bound object.
        clip->Reset();
        BindScriptingObject(self, clip);
        clip->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    }
    float AnimationClip_Get_Length(ScriptingObject* self)
    {
        AnimationClip* clip = Clip(self);
        return clip != nullptr ? clip->GetRange().second : 0.0f;
    }
    float AnimationClip_Get_StartTime(ScriptingObject* self)
    {
        // GetRange yields the start and stop times as a pair: for a range of 0.5 to 2, startTime
        // reads 0.5 and stopTime reads 2.
        AnimationClip* clip = Clip(self);
        return clip != nullptr ? clip->GetRange().first : 0.0f;
    }
    float AnimationClip_Get_StopTime(ScriptingObject* self)
    {
        AnimationClip* clip = Clip(self);
        return clip != nullptr ? clip->GetRange().second : 0.0f;
    }
    float AnimationClip_Get_FrameRate(ScriptingObject* self)
    {
        // Scripts see the clip's sample rate under the name frameRate.
        AnimationClip* clip = Clip(self);
        return clip != nullptr ? clip->GetSampleRate() : 0.0f;
    }
    AnimationCurve* CurveRecord(ScriptingObject* curve)
    {
        // Reads the record's address from the first field after the object header, without the
        // lookup by name used for m_Ptr. This depends on the managed curve class keeping that
        // pointer as its first field. A null curve gives a null record, which SetCurve receives as
        // such.
        return curve != nullptr ? *reinterpret_cast<AnimationCurve**>(reinterpret_cast<char*>(curve) + sizeof(MonoObject)) : nullptr;
    }
    void AnimationClip_CUSTOM_SetCurve(ScriptingObject* self, ScriptingString* path, ScriptingObject* type,
                                       ScriptingString* property, ScriptingObject* curve)
    {
        // The arguments are checked from the type onwards and the clip last, so a null type is
        // reported even when the clip is invalid too.
        if (type == nullptr)
        {
            RaiseNullReferenceException("(null)");
            return;
        }
        ScriptingClass* klass = ScriptingTypeToClass(type);
        // -1 marks a type with no script class behind it. It is not rejected here but passed on to
        // the clip.
        const int classID = klass != nullptr ? GetClassIDForScriptingClass(klass) : -1;
        PPtr<Object> script;
        // Script components all share this one class ID, so the ID alone cannot say which script
        // the curve animates; the MonoScript reference carries that. For built-in classes the
        // reference stays empty.
        if (classID == ClassID_MonoBehaviour)
        {
            MonoScript* found = FindScriptForClass(klass);
            // A class without a script asset is logged, not raised, and the clip is left
            // unchanged.
            if (found == nullptr)
            {
                ErrorString("The script class couldn't be found");
                return;
            }
            // Held by instance ID, which is also what RunsScript compares first when deciding
            // whether a component runs this script.
            script = PPtr<Object>::FromInstanceID(found->GetInstanceID());
        }
        AnimationClip* clip = Clip(self);
        if (clip == nullptr)
            return;
        // The path names the animated object, the class ID with the script names the component,
        // and the property names the field. For a script that property is a dotted path such as
        // "settings.speed", resolved later by FindScriptField.
        clip->SetCurve(ScriptingStringToStdString(path), classID, script, ScriptingStringToStdString(property), CurveRecord(curve));
    }
    void AnimationClip_EnsureQuaternionContinuity(ScriptingObject* self)
    {
        // Works on the curves the clip holds at this moment; curves set afterwards need another
        // call.
        if (AnimationClip* clip = Clip(self))
            clip->EnsureQuaternionContinuity();
    }
    void AnimationClip_ClearCurves(ScriptingObject* self)
    {
        // Resolves the clip like the other accessors and leaves the work to it; the managed clip
        // stays bound and can receive new curves.
        if (AnimationClip* clip = Clip(self))
            clip->ClearCurves();
    }
    int AnimationClip_Get_WrapMode(ScriptingObject* self)
    {
        // The clip's own wrap mode, separate from the component's in Animation_Get_WrapMode; 0
        // also stands for a clip that could not be resolved.
        AnimationClip* clip = Clip(self);
        return clip != nullptr ? clip->GetWrapMode() : 0;
    }
    void AnimationClip_Set_WrapMode(ScriptingObject* self, int mode)
    {
        if (AnimationClip* clip = Clip(self))
            clip->SetWrapMode(mode);
    }
    // The event is checked before the clip.
    void AnimationClip_AddEvent(ScriptingObject* self, ScriptingObject* event)
    {
        // A null argument and an event whose record is gone are treated alike. The latter happens
        // when a script keeps the event passed to its handler and adds it after the handler has
        // returned.
        AnimationEvent* record = event != nullptr ? static_cast<AnimationEvent*>(GetPointer(event)) : nullptr;
        if (record == nullptr)
        {
            RaiseNullReferenceException("(null)");
            return;
        }
        // Ownership of the record does not move: the managed event's pointer is left in place, and
        // AnimationEvent_CUSTOM_Destroy will still free the record when that event is collected.
        if (AnimationClip* clip = Clip(self))
            clip->AddEvent(*record);
    }
    void AnimationClip_Get_LocalBounds(ScriptingObject* self, AABB* bounds)
    {
        // As with the component's bounds, the output is left as it was when there is no clip.
        if (AnimationClip* clip = Clip(self))
            *bounds = clip->GetBounds();
    }
    void AnimationClip_Set_LocalBounds(ScriptingObject* self, const AABB* bounds)
    {
        // These bounds belong to the clip and are set independently of those stored on an
        // Animation component.
        if (AnimationClip* clip = Clip(self))
            clip->SetBounds(*bounds);
    }
}

// Connects the native animation code to the script functions above: releasing state wrappers,
// firing events, and finding script fields to animate. Calling it again is harmless, because it
// passes the same functions each time; StateWrapper does so whenever it makes a new wrapper.
void InstallAnimationScriptingHooks()
{
    // Static storage keeps this table valid after the function returns.
    static const ScriptingObjectHooksForStates kStateHooks = {&ReleaseStateWrapper};
    SetAnimationStateScriptHooks(kStateHooks);
    // From here on, events that fire reach script components through InvokeAnimationEvent.
    SetAnimationEventInvoker(&InvokeAnimationEvent);
    // The pair works together: RunsScript tells whether a component matches the script a curve was
    // made for, and FindScriptField then gives the address of the field to write.
    const AnimationScriptFieldHooks kFieldHooks = {&RunsScript, &FindScriptField};
    SetAnimationScriptFieldHooks(kFieldHooks);
}

// The identifiers must follow the managed names exactly: "VireoEngine.Animation::get_clip" becomes
// VireoEngine_Animation__get_clip, the dot giving one underscore and the two colons giving two.
// Names with INTERNAL_ in them follow the managed declarations, so the C++ function beside them
// can be called something simpler. When a function is renamed, the second argument changes and the
// first must not.
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationEvent__Create, AnimationEvent_CUSTOM_Create)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationEvent__Destroy, AnimationEvent_CUSTOM_Destroy)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationEvent__get_stringParameter, AnimationEvent_Get_StringParameter)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationEvent__set_stringParameter, AnimationEvent_Set_StringParameter)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationEvent__get_floatParameter, AnimationEvent_Get_FloatParameter)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationEvent__set_floatParameter, AnimationEvent_Set_FloatParameter)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationEvent__get_intParameter, AnimationEvent_Get_IntParameter)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationEvent__set_intParameter, AnimationEvent_Set_IntParameter)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationEvent__get_objectReferenceParameter, AnimationEvent_Get_ObjectReferenceParameter)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationEvent__set_objectReferenceParameter, AnimationEvent_Set_ObjectReferenceParameter)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationEvent__get_functionName, AnimationEvent_Get_FunctionName)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationEvent__set_functionName, AnimationEvent_Set_FunctionName)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationEvent__get_time, AnimationEvent_Get_Time)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationEvent__set_time, AnimationEvent_Set_Time)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationEvent__get_messageOptions, AnimationEvent_Get_MessageOptions)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationEvent__set_messageOptions, AnimationEvent_Set_MessageOptions)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationEvent__get_animationState, AnimationEvent_Get_AnimationState)

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationState__get_enabled, AnimationState_Get_Enabled)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationState__set_enabled, AnimationState_Set_Enabled)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationState__get_weight, AnimationState_Get_Weight)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationState__set_weight, AnimationState_Set_Weight)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationState__get_time, AnimationState_Get_Time)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationState__set_time, AnimationState_Set_Time)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationState__get_speed, AnimationState_Get_Speed)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationState__set_speed, AnimationState_Set_Speed)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationState__get_length, AnimationState_Get_Length)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationState__get_name, AnimationState_Get_Name)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationState__get_normalizedTime, AnimationState_Get_NormalizedTime)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationState__set_layer, AnimationState_Set_Layer)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationState__get_clip, AnimationState_Get_Clip)

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__get_playAutomatically, Animation_Get_PlayAutomatically)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__set_playAutomatically, Animation_Set_PlayAutomatically)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__get_animatePhysics, Animation_Get_AnimatePhysics)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__set_animatePhysics, Animation_Set_AnimatePhysics)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__get_isPlaying, Animation_Get_IsPlaying)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__INTERNAL_CALL_Stop, Animation_Stop)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__Internal_StopByName, Animation_StopByName)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__INTERNAL_CALL_Rewind, Animation_Rewind)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__Internal_RewindByName, Animation_RewindByName)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__INTERNAL_CALL_Sample, Animation_Sample)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__INTERNAL_CALL_SyncLayer, Animation_SyncLayer)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__IsPlaying, Animation_IsPlaying)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__Play, Animation_Play)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__PlayDefaultAnimation, Animation_PlayDefaultAnimation)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__CrossFade, Animation_CrossFade)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__Blend, Animation_Blend)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__CrossFadeQueued, Animation_CrossFadeQueued)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__PlayQueued, Animation_PlayQueued)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__GetClipCount, Animation_GetClipCount)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__GetState, Animation_GetState)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__GetStateAtIndex, Animation_GetStateAtIndex)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__GetStateCount, Animation_GetStateCount)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__get_clip, Animation_Get_Clip)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__set_clip, Animation_Set_Clip)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__get_wrapMode, Animation_Get_WrapMode)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__set_wrapMode, Animation_Set_WrapMode)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__get_animateOnlyIfVisible, Animation_Get_AnimateOnlyIfVisible)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__set_animateOnlyIfVisible, Animation_Set_AnimateOnlyIfVisible)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__get_cullingType, Animation_Get_CullingType)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__set_cullingType, Animation_Set_CullingType)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__INTERNAL_get_localBounds, Animation_Get_LocalBounds)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__INTERNAL_set_localBounds, Animation_Set_LocalBounds)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__AddClip, Animation_AddClip)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__RemoveClip, Animation_RemoveClip)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Animation__RemoveClip2, Animation_RemoveClip2)

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationClip__Internal_CreateAnimationClip, AnimationClip_CUSTOM_Internal_CreateAnimationClip)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationClip__get_length, AnimationClip_Get_Length)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationClip__get_startTime, AnimationClip_Get_StartTime)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationClip__get_stopTime, AnimationClip_Get_StopTime)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationClip__get_frameRate, AnimationClip_Get_FrameRate)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationClip__SetCurve, AnimationClip_CUSTOM_SetCurve)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationClip__INTERNAL_CALL_EnsureQuaternionContinuity, AnimationClip_EnsureQuaternionContinuity)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationClip__INTERNAL_CALL_ClearCurves, AnimationClip_ClearCurves)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationClip__get_wrapMode, AnimationClip_Get_WrapMode)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationClip__set_wrapMode, AnimationClip_Set_WrapMode)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationClip__AddEvent, AnimationClip_AddEvent)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationClip__INTERNAL_get_localBounds, AnimationClip_Get_LocalBounds)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationClip__INTERNAL_set_localBounds, AnimationClip_Set_LocalBounds)
