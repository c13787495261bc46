/*
 * Lets a test replace chosen script component calls of a scripting backend with plain functions. A
 * test fills a table of function pointers and hands it to the backend, whose overrides look up
 * their entry on each call and fall back to the base class when it is null. The overrides are
 * stamped out by one macro, so a new call needs a table member and a matching macro line.
 */
#pragma once

#include <string>
#include <vector>
#include "Runtime/BaseClasses/ScriptingBackend.h"

// A scripting backend for tests whose script components are fakes: the component group
// answers from a table of plain functions (null members answer as the null backend does).
struct ComponentCalls
{
    // The members have no default values, so a table should be value-initialised, as with "= {}",
    // before some are set; otherwise the unset ones are not reliably null. Plain function pointers
    // carry no context, so a fake that needs state must keep it in a global or static. Positional
    // initialisers depend on the order of the members.
    int (*getScriptStatusCode)(MonoScript* script);
    bool (*isEditorScript)(MonoScript* script);
    std::string (*getScriptName)(MonoScript* script);
    ScriptingClass* (*getScriptClass)(MonoScript* script);
    void (*getRequiredComponentTypes)(ScriptingClass* klass, std::vector<ScriptingClass*>& out);
    std::string (*getClassNamespace)(ScriptingClass* klass);
    std::string (*getClassName)(ScriptingClass* klass);
    bool (*isSubclassOf)(ScriptingClass* klass, ScriptingClass* base);
    ScriptingClass* (*getComponentClass)(Component& component);
    MonoScript* (*findScriptForClass)(ScriptingClass* klass);
    MonoScript* (*findScriptForClassName)(const char* className);
    MonoScript* (*createScriptForClass)(ScriptingClass* klass);
    MonoScript* (*getScript)(Component& behaviour);
    void (*setScript)(Component& behaviour, MonoScript* script);
    bool (*isBeingDestroyed)(Component& behaviour);
    std::string (*getScriptClassFullName)(Component& behaviour);
    ScriptingObject* (*objectToScriptingObject)(Object& object);
    ScriptingClass* (*scriptingTypeToClass)(ScriptingObject* type);
    bool (*isEngineScriptingClass)(ScriptingClass* klass);
};

class ComponentCallsBackend : public ScriptingBackend
{
public:
    // The table is copied: it need not outlive this call, and later changes to the caller's table
    // have no effect here.
    explicit ComponentCallsBackend(const ComponentCalls& calls) : m_Calls(calls) {}

// Params and Args come with their own parentheses, which keep their commas inside one macro
// argument and then serve as the parameter list and the call. IsSubclassOf thus calls
// m_Calls.isSubclassOf (k, b) or ScriptingBackend::IsSubclassOf (k, b). Naming the base class
// bypasses virtual dispatch; without it the fallback would call itself forever. The same return
// works for void results, since both branches are then void expressions.
#define VIREO_FORWARD(Method, member, Result, Params, Args)                                   \
    Result Method Params override                                                              \
    {                                                                                          \
        return m_Calls.member != nullptr ? m_Calls.member Args : ScriptingBackend::Method Args; \
    }
    // Not taken from the table: the answer is true even when every member is null.
    bool HasScriptComponents() const override { return true; }
    VIREO_FORWARD(GetScriptStatusCode, getScriptStatusCode, int, (MonoScript* s), (s))
    VIREO_FORWARD(IsEditorScript, isEditorScript, bool, (MonoScript* s), (s))
    VIREO_FORWARD(GetScriptName, getScriptName, std::string, (MonoScript* s), (s))
    VIREO_FORWARD(GetScriptClass, getScriptClass, ScriptingClass*, (MonoScript* s), (s))
    VIREO_FORWARD(GetRequiredComponentTypes, getRequiredComponentTypes, void,
                  (ScriptingClass* k, std::vector<ScriptingClass*>& out), (k, out))
    VIREO_FORWARD(GetClassNamespace, getClassNamespace, std::string, (ScriptingClass* k), (k))
    VIREO_FORWARD(GetClassName, getClassName, std::string, (ScriptingClass* k), (k))
    VIREO_FORWARD(IsSubclassOf, isSubclassOf, bool, (ScriptingClass* k, ScriptingClass* b), (k, b))
    VIREO_FORWARD(GetComponentClass, getComponentClass, ScriptingClass*, (Component& c), (c))
    VIREO_FORWARD(FindScriptForClass, findScriptForClass, MonoScript*, (ScriptingClass* k), (k))
    VIREO_FORWARD(FindScriptForClassName, findScriptForClassName, MonoScript*, (const char* n), (n))
    VIREO_FORWARD(CreateScriptForClass, createScriptForClass, MonoScript*, (ScriptingClass* k), (k))
    VIREO_FORWARD(GetScript, getScript, MonoScript*, (Component& c), (c))
    VIREO_FORWARD(SetScript, setScript, void, (Component& c, MonoScript* s), (c, s))
    VIREO_FORWARD(IsBeingDestroyed, isBeingDestroyed, bool, (Component& c), (c))
    VIREO_FORWARD(GetScriptClassFullName, getScriptClassFullName, std::string, (Component& c), (c))
    VIREO_FORWARD(ObjectToScriptingObject, objectToScriptingObject, ScriptingObject*, (Object& o), (o))
    VIREO_FORWARD(ScriptingTypeToClass, scriptingTypeToClass, ScriptingClass*, (ScriptingObject* t), (t))
    VIREO_FORWARD(IsEngineScriptingClass, isEngineScriptingClass, bool, (ScriptingClass* k), (k))
#undef VIREO_FORWARD

private:
    ComponentCalls m_Calls;
};
