#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Object;
struct ScriptingClass;
struct ScriptingMethod;

// The shared record of one script class: the class, what kind of script it makes, and the
// method handles that passed the engine's signature checks. Every method the engine calls by
// name is tested once here against the arguments it will be called with; a mismatch is
// reported once per script and leaves only that slot empty.

// The fixed slots, in order; slot kMonoScriptMethodCount + i belongs to engine message i.
enum MonoScriptMethodSlot
{
    kUpdate = 0,
    kLateUpdate,
    kFixedUpdate,
    kAwake,
    kStart,
    kMain,
    kRenderObject,
    kOnEnable,
    kOnDisable,
    kOnDisableINTERNAL,
    kCoroutineStart,
    kCoroutineMain,
    kRenderImageFilter,
    kDrawGizmos,
    kGUI,
    kValidateProperties,
    kSerializeNetView,
    kNetworkInstantiate,
    kOnDestroy,
    kAudioFilterRead,
    kMonoScriptMethodCount
};

// Script types; the script component adds kScriptTypeMissing for a script it cannot resolve.
enum MonoScriptType
{
    kScriptTypeMonoBehaviourDerived = 0,
    kScriptTypeScriptableObjectDerived = 1,
    kScriptTypeNotInitialized = -1,
    kScriptTypeClassNotDerived = -2,
    kScriptTypeClassNotFound = -3,
    kScriptTypeClassIsAbstract = -4,
    kScriptTypeClassIsUnsupported = -6,
    kScriptTypeMissing = -7
};

// ECMA-335 element type codes the message checks read.
enum
{
    kElementTypeBoolean = 2,
    kElementTypeI4 = 8,
    kElementTypeR4 = 12
};

// The managed classes the checks compare against; null when the loaded assemblies lack one.
struct ScriptCacheClasses
{
    ScriptingClass* monoBehaviour;
    ScriptingClass* scriptableObject;
    ScriptingClass* enumerator;      // System.Collections.IEnumerator
    ScriptingClass* systemObject;
    ScriptingClass* collision;
    ScriptingClass* collision2D;
    ScriptingClass* renderTexture;
    ScriptingClass* bitStream;
    ScriptingClass* networkMessageInfo;
    ScriptingClass* singleArray;     // one-dimensional array of System.Single
    ScriptingClass* int32;
    ScriptingClass* rpcAttribute;
};

// What the cache reads of the managed runtime; the bridge installs it at start-up. Without it
// every class builds as not initialised.
struct ScriptCacheRuntime
{
    const ScriptCacheClasses* (*getClasses)();
    // Class attribute 0x80.
    bool (*isAbstract)(ScriptingClass* klass);
    // The further tests that make a class unusable as a script (type -6).
    bool (*isUnsupported)(ScriptingClass* klass);
    // The class is base, derives from it or implements it.
    bool (*isSubclassOf)(ScriptingClass* klass, ScriptingClass* base);
    std::string (*getClassName)(ScriptingClass* klass);
    // The class's own instance methods in declaration order.
    void (*getOwnMethods)(ScriptingClass* klass, std::vector<ScriptingMethod*>& out);
    // Null for a class without one.
    ScriptingClass* (*getParent)(ScriptingClass* klass);
    std::string (*getMethodName)(ScriptingMethod* method);
    int (*getParameterCount)(ScriptingMethod* method);
    ScriptingClass* (*getParameterClass)(ScriptingMethod* method, int index);
    int (*getParameterElementType)(ScriptingMethod* method, int index);
    // Null when the method returns nothing.
    ScriptingClass* (*getReturnClass)(ScriptingMethod* method);
    bool (*hasAttribute)(ScriptingMethod* method, ScriptingClass* attribute);
    // The class of that name in namespace "VireoEngine" of the engine assembly, or null.
    ScriptingClass* (*findEngineClass)(const char* name);
    // The native class ID a managed class maps to, -1 for none.
    int (*getClassIDForClass)(ScriptingClass* klass);
    // Changes whenever the method handles and classes handed out before may have gone stale:
    // the methods of each class are read once for every script deriving from it until then.
    unsigned (*getMethodGeneration)();
};
void SetScriptCacheRuntime(const ScriptCacheRuntime* runtime);
const ScriptCacheRuntime* GetScriptCacheRuntime();

// Installed by networking to learn the remote-procedure methods of every new cache.
typedef void RPCMethodHook(const char* methodName);
void SetRPCMethodHook(RPCMethodHook* hook);

class MonoScriptCache
{
public:
    typedef std::map<std::string, ScriptingMethod*> MethodsByName;

    // A new cache with reference count 1; script gives the errors their context and may be null.
    static MonoScriptCache* Build(ScriptingClass* klass, const Object* script);
    static bool CheckMethodSignature(ScriptingMethod* method, ScriptingClass* const* expected, int count,
                                     const Object* script);

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Frees the cache at 0.
    void Release();

    ScriptingClass* klass;
    int scriptType;
    std::string className;
    std::vector<ScriptingMethod*> methods;
    // The instance methods of the class and its bases by name, the most derived of a name;
    // shared by the caches of one class.
    std::shared_ptr<const MethodsByName> methodsByName;

    ScriptingMethod* FindMethodByName(const std::string& name) const;

    ScriptingMethod* GetMethod(int slot) const
    {
        return slot >= 0 && size_t(slot) < methods.size() ? methods[size_t(slot)] : nullptr;
    }
    int GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

private:
    explicit MonoScriptCache(ScriptingClass* klass_);
    ~MonoScriptCache() {}
    MonoScriptCache(const MonoScriptCache&) = delete;
    MonoScriptCache& operator=(const MonoScriptCache&) = delete;

    void FillMethods(const Object* script);
    void FillMessageSlots(const Object* script);

    std::atomic<int> m_RefCount;
};
