/*
 * Builds the record that tells the engine what a script class is and which of its methods can be
 * called. Build classifies the class first, then takes its method table from a store shared
 * between script classes, and fills the slots in two passes: fixed names, then engine messages.
 * Both passes look methods up in methodsByName, so that table has to be set before they run.
 * Everything known of the managed side comes through the installed ScriptCacheRuntime. A mutex
 * guards the store, while the slot checks, error reports and remote-procedure hook run outside it.
 */
#include "Runtime/Mono/MonoScriptCache.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StartupTimes.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // Only the pointer is kept, so the installed table has to outlive its use here. Build tests it
    // for null before calling through it, and FillMethods and FillMessageSlots rely on that test.
    const ScriptCacheRuntime* gRuntime = nullptr;
    RPCMethodHook* gRPCMethodHook = nullptr;

    // Indexed by MonoScriptMethodSlot, so the order must follow the enum exactly. Start stands at
    // 4 and 10 and Main at 5 and 11: each pair is one managed method looked up twice, for the
    // plain slot and for the coroutine slot.
    const char* const kSlotNames[kMonoScriptMethodCount] = {
        "Update", "LateUpdate", "FixedUpdate", "Awake", "Start", "Main", "OnRenderObject", "OnEnable",
        "OnDisable", "OnDisableINTERNAL", "Start", "Main", "OnRenderImage", "OnDrawGizmos", "OnGUI",
        "OnValidate", "OnSerializeNetworkView", "OnNetworkInstantiate", "OnDestroy", "OnAudioFilterRead"};

    // Without a script the report carries instance ID 0. The line number is that of the call
    // below, the same for every check, so the message text has to identify the method.
    void ReportScriptError(const std::string& message, const Object* script)
    {
        ReportMessage(message.c_str(), 0, "Runtime/Mono/MonoScriptCache", __LINE__, kReportError,
                      script != nullptr ? script->GetInstanceID() : 0);
    }

    std::string ClassNameOf(ScriptingClass* klass)
    {
        return klass != nullptr ? gRuntime->getClassName(klass) : std::string();
    }

    // What every script deriving from a class finds of it: the instance methods of the class
    // and its bases by name (the most derived of a name, the first declared within a class)
    // and the names whose method carries the remote-procedure attribute. A game's scripts share
    // their bases, the engine's behaviour classes above all, so each class is read once per
    // set of method handles instead of once per script.
    struct ClassMethods
    {
        // Held by its own shared pointer so that a MonoScriptCache can keep the table after
        // gClassMethods is cleared. Nothing writes to it once GetClassMethods has returned it.
        std::shared_ptr<MonoScriptCache::MethodsByName> byName = std::make_shared<MonoScriptCache::MethodsByName>();
        std::set<std::string> rpcNames;
    };

    // Guards the store and the three values below that say what it was built from. It is not
    // recursive, so GetClassMethods, which calls itself for the parent, must not take it; Build
    // locks it once around the whole lookup.
    std::mutex gClassMethodsLock;
    std::map<ScriptingClass*, std::shared_ptr<const ClassMethods> > gClassMethods;
    const ScriptCacheRuntime* gClassMethodsRuntime = nullptr;
    ScriptingClass* gClassMethodsRPC = nullptr;
    unsigned gClassMethodsGeneration = 0;

    // Both are classes, so the chain of bases answers without the runtime's own test, which
    // first sets the class up completely (fields, layout, interfaces): most library scripts
    // are never used, and one that is gets set up when its first instance is made.
    bool DerivesFrom(ScriptingClass* klass, ScriptingClass* base)
    {
        // The walk starts at the class itself, so a class counts as derived from itself. Only
        // parents are followed: an interface passed as base would not be found.
        for (ScriptingClass* c = klass; c != nullptr; c = gRuntime->getParent(c))
            if (c == base)
                return true;
        return false;
    }

    // Called with the lock held.
    std::shared_ptr<const ClassMethods> GetClassMethods(ScriptingClass* klass, ScriptingClass* rpcAttribute)
    {
        // The recursion climbs to the first class already stored, or to one without a parent, and
        // stores each class on the way back. For C : B : A with A stored, only B and C are read; a
        // later D : B then reads D alone.
        std::map<ScriptingClass*, std::shared_ptr<const ClassMethods> >::const_iterator found = gClassMethods.find(klass);
        if (found != gClassMethods.end())
            return found->second;
        std::shared_ptr<ClassMethods> built = std::make_shared<ClassMethods>();
        MonoScriptCache::MethodsByName& byName = *built->byName;
        // The base's names are copied whole, then the class's own methods replace them: the
        // first declared of each own name wins.
        if (ScriptingClass* parent = gRuntime->getParent(klass))
        {
            const std::shared_ptr<const ClassMethods> base = GetClassMethods(parent, rpcAttribute);
            byName = *base->byName;
            built->rpcNames = base->rpcNames;
        }
        std::vector<ScriptingMethod*> own;
        gRuntime->getOwnMethods(klass, own);
        std::vector<std::string> ownNames;
        for (ScriptingMethod* method : own)
        {
            std::string name = gRuntime->getMethodName(method);
            // Overloads share a name and only the first declared counts, its attribute included.
            // With a plain Fire() declared before an attributed Fire(int), the table holds Fire()
            // and Fire is not a remote-procedure name.
            if (std::find(ownNames.begin(), ownNames.end(), name) != ownNames.end())
                continue;
            ownNames.push_back(name);
            // An override decides afresh whether its name is a remote procedure: if the base's
            // Fire has the attribute and this class's Fire has not, the inherited name is removed,
            // in step with the method byName now gives.
            if (rpcAttribute != nullptr && gRuntime->hasAttribute(method, rpcAttribute))
                built->rpcNames.insert(name);
            else
                built->rpcNames.erase(name);
            byName[name] = method;
        }
        gClassMethods[klass] = built;
        return built;
    }
}

void SetScriptCacheRuntime(const ScriptCacheRuntime* runtime)
{
    gRuntime = runtime;
}

const ScriptCacheRuntime* GetScriptCacheRuntime()
{
    return gRuntime;
}

void SetRPCMethodHook(RPCMethodHook* hook)
{
    gRPCMethodHook = hook;
}

// The count starts at 1 for the caller of Build, who therefore owes one Release.
MonoScriptCache::MonoScriptCache(ScriptingClass* klass_)
    : klass(klass_), scriptType(kScriptTypeNotInitialized), m_RefCount(1)
{
}

// fetch_sub returns the count before the subtraction, so 1 marks the last holder: with two holders
// the first call sees 2, the second sees 1 and deletes. A caller must not touch the cache after
// its own Release.
void MonoScriptCache::Release()
{
    // acq_rel: the thread that frees must see every write made by the other holders.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

// Failure is told by scriptType, not by a null result: each early return hands back a cache with
// no slots, for which GetMethod answers null. The order of the tests decides the code, so an
// abstract class deriving from MonoBehaviour is reported as abstract, and a null class as not
// found even without a runtime.
MonoScriptCache* MonoScriptCache::Build(ScriptingClass* klass, const Object* script)
{
    StartupPhaseScope timed(kStartupScriptCaches);
    MonoScriptCache* cache = new MonoScriptCache(klass);
    if (klass == nullptr)
    {
        cache->scriptType = kScriptTypeClassNotFound;
        return cache;
    }
    if (gRuntime == nullptr)
        return cache;

    cache->className = gRuntime->getClassName(klass);
    if (gRuntime->isAbstract(klass))
    {
        cache->scriptType = kScriptTypeClassIsAbstract;
        return cache;
    }
    if (gRuntime->isUnsupported(klass))
    {
        cache->scriptType = kScriptTypeClassIsUnsupported;
        return cache;
    }
    const ScriptCacheClasses& core = *gRuntime->getClasses();
    if (core.monoBehaviour != nullptr && DerivesFrom(klass, core.monoBehaviour))
        cache->scriptType = kScriptTypeMonoBehaviourDerived;
    else if (core.scriptableObject != nullptr && DerivesFrom(klass, core.scriptableObject))
        cache->scriptType = kScriptTypeScriptableObjectDerived;
    else
    {
        cache->scriptType = kScriptTypeClassNotDerived;
        return cache;
    }

    // A copy, so that the hook can run after the lock is released; a hook that led back into Build
    // would otherwise lock the same mutex twice.
    std::set<std::string> rpcNames;
    {
        std::lock_guard<std::mutex> hold(gClassMethodsLock);
        const unsigned generation = gRuntime->getMethodGeneration();
        // Stored handles hold only for the runtime, generation and attribute class they were read
        // with. If one differs the whole store goes, since each table also contains handles copied
        // from its bases.
        if (gClassMethodsRuntime != gRuntime || gClassMethodsGeneration != generation || gClassMethodsRPC != core.rpcAttribute)
        {
            gClassMethods.clear();
            gClassMethodsRuntime = gRuntime;
            gClassMethodsGeneration = generation;
            gClassMethodsRPC = core.rpcAttribute;
        }
        const std::shared_ptr<const ClassMethods> shared = GetClassMethods(klass, core.rpcAttribute);
        cache->methodsByName = shared->byName;
        rpcNames = shared->rpcNames;
    }

    MessageTable* table = GetMessageTablePtr();
    // Must be sized before either pass writes by index. With the 20 fixed slots, message 3 lands
    // in slot 23; without a message table only slots 0 to 19 exist.
    cache->methods.assign(size_t(kMonoScriptMethodCount + (table != nullptr ? table->GetMessageCount() : 0)), nullptr);
    cache->FillMethods(script);
    cache->FillMessageSlots(script);

    if (gRPCMethodHook != nullptr)
    {
        // Runs for each cache that gets this far, so a name inherited from a common base reaches
        // the hook once per deriving script and again on a rebuild. The text belongs to rpcNames
        // and ends with this call of Build, so a hook that keeps it must copy it.
        for (const std::string& name : rpcNames)
            gRPCMethodHook(name.c_str());
    }
    return cache;
}

ScriptingMethod* MonoScriptCache::FindMethodByName(const std::string& name) const
{
    if (methodsByName == nullptr)
        return nullptr;
    MethodsByName::const_iterator found = methodsByName->find(name);
    return found != methodsByName->end() ? found->second : nullptr;
}

// A slot is written only when its method passes. A refused one keeps the null from Build's assign
// and does not stop the slots after it.
void MonoScriptCache::FillMethods(const Object* script)
{
    const ScriptCacheClasses& core = *gRuntime->getClasses();
    for (int slot = 0; slot < kMonoScriptMethodCount; ++slot)
    {
        const char* name = kSlotNames[slot];
        ScriptingMethod* method = FindMethodByName(name);
        if (method == nullptr)
            continue;

        // The cases that take arguments end in continue, so only slots called without arguments
        // reach the checks after the switch.
        switch (slot)
        {
        case kRenderImageFilter:
        {
            ScriptingClass* expected[2] = {core.renderTexture, core.renderTexture};
            if (CheckMethodSignature(method, expected, 2, script))
                methods[size_t(slot)] = method;
            continue;
        }
        case kSerializeNetView:
        {
            ScriptingClass* expected[2] = {core.bitStream, core.networkMessageInfo};
            // The message info may be left out: a single parameter is checked against the bit
            // stream alone. Other counts, such as 0 or 3, are checked as 2 and so refused with an
            // error asking for exactly 2.
            const int count = gRuntime->getParameterCount(method) == 1 ? 1 : 2;
            if (CheckMethodSignature(method, expected, count, script))
                methods[size_t(slot)] = method;
            continue;
        }
        case kNetworkInstantiate:
        {
            ScriptingClass* expected[1] = {core.networkMessageInfo};
            if (CheckMethodSignature(method, expected, 1, script))
                methods[size_t(slot)] = method;
            continue;
        }
        case kAudioFilterRead:
        {
            ScriptingClass* expected[2] = {core.singleArray, core.int32};
            if (CheckMethodSignature(method, expected, 2, script))
                methods[size_t(slot)] = method;
            continue;
        }
        default:
            break;
        }

        const bool coroutineSlot = slot == kCoroutineStart || slot == kCoroutineMain;
        if (gRuntime->getParameterCount(method) != 0)
        {
            // Start and Main have two slots each; the first one already reported the method.
            if (!coroutineSlot)
                ReportScriptError(std::string("Script error: ") + name + "() can not take parameters.", script);
            continue;
        }
        // A Start returning IEnumerator is passed over silently for kStart and accepted for
        // kCoroutineStart, while one returning void fills both; Main works alike. Other names have
        // no coroutine slot, so there the same return type is an error.
        ScriptingClass* returnClass = gRuntime->getReturnClass(method);
        if (returnClass != nullptr && returnClass == core.enumerator && !coroutineSlot)
        {
            if (slot != kStart && slot != kMain)
                ReportScriptError(std::string("Script error: ") + name + "() can not be a coroutine.", script);
            continue;
        }
        methods[size_t(slot)] = method;
    }
}

void MonoScriptCache::FillMessageSlots(const Object* script)
{
    MessageTable* table = GetMessageTablePtr();
    if (table == nullptr)
        return;
    const ScriptCacheClasses& core = *gRuntime->getClasses();
    const char* const kIgnored = "The message will be ignored.";

    // Messages not marked for scripts keep a null slot. A method without parameters is accepted
    // whatever the message carries, since the type tests apply only to a count of 1.
    for (int id = 0; id < table->GetMessageCount(); ++id)
    {
        const EngineMessage& message = table->GetMessage(id);
        if ((message.options & kSendToScripts) == 0)
            continue;
        ScriptingMethod* method = FindMethodByName(message.name);
        if (method == nullptr)
            continue;
        const std::string head = std::string("Script error: ") + message.name + "\n";

        const int parameterCount = gRuntime->getParameterCount(method);
        if (parameterCount >= 2)
        {
            ReportScriptError(head + "The message must have 0 or 1 parameters.\n" + kIgnored, script);
            continue;
        }
        if (parameterCount == 1)
        {
            const int d = message.parameterClassID;
            if (d == 0)
            {
                ReportScriptError(head + "The message may not have any parameters.\n" + kIgnored, script);
                continue;
            }
            ScriptingClass* t = gRuntime->getParameterClass(method, 0);
            const int k = gRuntime->getParameterElementType(method, 0);

            bool accepted = false;
            std::string expected;
            if (message.scriptParameterTypeName != nullptr && t != nullptr &&
                t == gRuntime->findEngineClass(message.scriptParameterTypeName))
                accepted = true;
            else if (t != nullptr && t == core.systemObject)
                accepted = true;
            else if (d == kMessageParameterCollision2D)
            {
                accepted = t != nullptr && t == core.collision2D;
                expected = "Collision2D";
            }
            else if (d == kMessageParameterCollision)
            {
                accepted = t != nullptr && t == core.collision;
                expected = "Collision";
            }
            else
            {
                // The message's class must be the parameter's class or derive from it: a method
                // taking a base class can receive a derived object, but not the reverse.
                const int mapped = t != nullptr ? gRuntime->getClassIDForClass(t) : -1;
                if (mapped != -1 && IsDerivedFromClassID(d, mapped))
                    accepted = true;
                else if (d == kMessageParameterControllerHit)
                    accepted = true;
                else if (k == kElementTypeBoolean && d == kMessageParameterBool)
                    accepted = true;
                else
                    expected = Object::ClassIDToString(d);
            }
            // Float and int parameters are told by element type instead of class. The two do not
            // mix: an int parameter (8) on a float message, which wants 12, is refused.
            if (!accepted)
                accepted = (k == kElementTypeR4 && d == kMessageParameterFloat) || (k == kElementTypeI4 && d == kMessageParameterInt);
            if (!accepted)
            {
                ReportScriptError(head + "This message parameter has to be of type: " + expected + "\n" + kIgnored, script);
                continue;
            }
        }
        methods[size_t(kMonoScriptMethodCount + id)] = method;
    }
}

// The array expected must hold count entries. The first parameter that does not fit reports the
// full list of types and ends the check.
bool MonoScriptCache::CheckMethodSignature(ScriptingMethod* method, ScriptingClass* const* expected, int count,
                                           const Object* script)
{
    if (gRuntime == nullptr || method == nullptr)
        return false;
    const std::string name = gRuntime->getMethodName(method);
    const std::string head = "Script error: " + name + ".\n";
    if (gRuntime->getParameterCount(method) != count)
    {
        ReportScriptError(FormatString("%sThe function must have exactly %i parameters.\n%s", head.c_str(), count,
                                       "The function will be ignored."),
                          script);
        return false;
    }
    ScriptingClass* systemObject = gRuntime->getClasses()->systemObject;
    for (int i = 0; i < count; ++i)
    {
        ScriptingClass* parameter = gRuntime->getParameterClass(method, i);
        // The test runs from argument to parameter: the class passed in must be the parameter's
        // class, derive from it or implement it. A parameter typed as a base of RenderTexture fits
        // a RenderTexture argument; one typed as a subclass does not. Where the expected class is
        // null, only a System.Object parameter fits.
        const bool accepted = parameter != nullptr &&
                              (parameter == systemObject ||
                               (expected[i] != nullptr && gRuntime->isSubclassOf(expected[i], parameter)));
        if (accepted)
            continue;
        std::string names;
        for (int j = 0; j < count; ++j)
        {
            if (j != 0)
                names += " and ";
            names += ClassNameOf(expected[j]);
        }
        ReportScriptError(head + "The function parameters have to be of type: " + names + "." + "\n" +
                              "The function will be ignored.",
                          script);
        return false;
    }
    return true;
}
