/*
 * Backs the script cache with a class hierarchy described in plain C++ structs, so that tests can
 * run it without a managed runtime. A FakeRuntime builds the hierarchy; Install publishes it
 * through file-level globals and hands the cache a table of free functions that read it. The
 * cache's opaque class and method handles are simply addresses of FakeClass and FakeMethod
 * objects, so the runtime must outlive their use. Install has to come before lookups by name or
 * attribute, and Uninstall puts back the table that was active before. Apart from that, the code
 * registers the native classes with factories, ahead of the engine's own class list.
 */
#include "Tests/Runtime/Mono/MonoScriptTestSupport.h"
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/DelayedCallManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace ScriptTest
{
void RegisterScriptTestClasses();

namespace
{
    // Registers the script classes before any test of the executable builds the object model.
    // A death-test child runs from a fresh process of its own and is left untouched.
    class ScriptClassesEnvironment : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
            if (GTEST_FLAG_GET(internal_run_death_test).empty())
                RegisterScriptTestClasses();
        }
    };
    ::testing::Environment* const sEnvironment = ::testing::AddGlobalTestEnvironment(new ScriptClassesEnvironment);

    const int kElementTypeClass = 18;

    // Both pointers are set only between Install and Uninstall. HasAttribute and FindEngineClass
    // dereference them without a check, while the other callbacks need nothing but the handle they
    // are given.
    FakeRuntime* gInstalled = nullptr;
    std::deque<FakeClass>* gClasses = nullptr;

    // Undoes AsClass and AsMethod. The cast checks nothing, so a handle that did not come from a
    // FakeClass or FakeMethod must not reach these callbacks.
    FakeClass* Fake(ScriptingClass* klass) { return reinterpret_cast<FakeClass*>(klass); }
    FakeMethod* Fake(ScriptingMethod* method) { return reinterpret_cast<FakeMethod*>(method); }

    // A copy of the installed runtime's core classes. The cache gets the address of this copy,
    // which stays the same from one installed hierarchy to the next; only the contents change.
    ScriptCacheClasses gCore;
    const ScriptCacheClasses* GetClasses() { return &gCore; }
    bool IsAbstract(ScriptingClass* klass) { return Fake(klass)->isAbstract; }
    bool IsUnsupported(ScriptingClass* klass) { return Fake(klass)->isUnsupported; }
    bool IsSubclassOf(ScriptingClass* klass, ScriptingClass* base)
    {
        // The walk starts at the class itself, so a class counts as its own subclass.
        // MonoBehaviour against Component goes MonoBehaviour, Behaviour, Component and answers
        // true at the third step; a null class answers false.
        for (FakeClass* c = Fake(klass); c != nullptr; c = c->parent)
            if (c == Fake(base))
                return true;
        return false;
    }
    std::string GetClassName(ScriptingClass* klass) { return Fake(klass)->name; }
    // Appends to the list without clearing it, and reports only methods declared on this class;
    // inherited ones are reached through GetParent. The handles stay valid when more methods are
    // declared later, because a deque does not move its elements when one is added at the end.
    void GetOwnMethods(ScriptingClass* klass, std::vector<ScriptingMethod*>& out)
    {
        for (FakeMethod& m : Fake(klass)->methods)
            out.push_back(AsMethod(&m));
    }
    ScriptingClass* GetParent(ScriptingClass* klass) { return AsClass(Fake(klass)->parent); }
    // Every installed hierarchy is new: classes and methods of the last one may sit at the
    // same addresses.
    unsigned gGeneration = 0;
    unsigned GetMethodGeneration() { return gGeneration; }
    std::string GetMethodName(ScriptingMethod* method) { return Fake(method)->name; }
    int GetParameterCount(ScriptingMethod* method) { return int(Fake(method)->parameters.size()); }
    ScriptingClass* GetParameterClass(ScriptingMethod* method, int index)
    {
        return AsClass(Fake(method)->parameters[size_t(index)]);
    }
    // The index is not checked against the parameter count. FakeClass::Method keeps both lists
    // equally long, so an index valid for the class is valid for the element type.
    int GetParameterElementType(ScriptingMethod* method, int index)
    {
        return Fake(method)->elementTypes[size_t(index)];
    }
    ScriptingClass* GetReturnClass(ScriptingMethod* method) { return AsClass(Fake(method)->returns); }
    bool HasAttribute(ScriptingMethod* method, ScriptingClass* attribute)
    {
        // Only the RPC attribute is modelled: the flag on the method counts when the attribute
        // asked for is the installed runtime's own rpcAttribute, and any other attribute answers
        // false.
        return Fake(method)->rpc && Fake(attribute) == gInstalled->rpcAttribute;
    }
    ScriptingClass* FindEngineClass(const char* name)
    {
        // The namespace has to match as well, since System and VireoEngine both have a class named
        // Object.
        for (FakeClass& c : *gClasses)
            if (c.nameSpace == "VireoEngine" && c.name == name)
                return AsClass(&c);
        return nullptr;
    }
    int GetClassIDForClass(ScriptingClass* klass)
    {
        // A script class carries -1 and so takes the ID of its nearest ancestor that has one: a
        // script derived from MonoBehaviour answers ClassID_MonoBehaviour. Int32 leads only to
        // System.Object and answers -1.
        for (FakeClass* c = Fake(klass); c != nullptr; c = c->parent)
            if (c->classID != -1)
                return c->classID;
        return -1;
    }

    // Filled by position, so the order must follow the fields of ScriptCacheRuntime. Entries with
    // the same signature, such as IsAbstract and IsUnsupported, would swap without a compile
    // error.
    const ScriptCacheRuntime kRuntime = {
        &GetClasses, &IsAbstract, &IsUnsupported, &IsSubclassOf, &GetClassName, &GetOwnMethods, &GetParent,
        &GetMethodName, &GetParameterCount, &GetParameterClass, &GetParameterElementType, &GetReturnClass,
        &HasAttribute, &FindEngineClass, &GetClassIDForClass, &GetMethodGeneration};
}

void RegisterScriptTestClasses()
{
    // The first registration of a class ID stays in force, and the engine's class list still
    // names these classes without their factories.
    GameObject::RegisterClass();
    Component::RegisterClass();
    Behaviour::RegisterClass();
    Transform::RegisterClass();
    NamedObject::RegisterClass();
    TagManager::RegisterClass();
    TextAsset::RegisterClass();
    MonoScript::RegisterClass();
    MonoBehaviour::RegisterClass();
    DelayedCallManager::RegisterClass();
    MonoManager::RegisterClass();
}

void EnsureScriptTestModel()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Has to precede RegisterAllClasses, or the entries without factories would be the first
    // registration and stay in force. Repeating it after the test environment's SetUp changes
    // nothing for the same reason.
    RegisterScriptTestClasses();
    RegisterAllClasses();
    Object::RunClassRegistration();
    InitManagerTableClassIDs();
    GameObject::InitializeClass();
    InitializeBehaviourManagers();
    if (GetMessageTablePtr() == nullptr)
    {
        MessageTable::Create();
        GetMessageTable().Initialize();
    }
}

FakeMethod& FakeClass::Method(const std::string& methodName, const std::vector<FakeClass*>& parameterClasses,
                              FakeClass* returnClass, const std::vector<int>& elements)
{
    FakeMethod method{methodName, parameterClasses, elements, returnClass, false, nullptr};
    // Missing codes are filled with 18 and surplus ones cut off: two parameters with the codes {8}
    // end up as {8, 18}.
    method.elementTypes.resize(parameterClasses.size(), kElementTypeClass);
    methods.push_back(method);
    // A described class that changes is a new set of methods to the cache.
    ++gGeneration;
    return methods.back();
}

FakeRuntime::FakeRuntime()
{
    // Parents are added before their children because Add stores the parent's address. These
    // addresses remain valid as m_Classes grows, which a vector would not guarantee.
    systemObject = &Add("System", "Object", nullptr, -1);
    engineObject = &Add("VireoEngine", "Object", systemObject, ClassID_Object);
    component = &Add("VireoEngine", "Component", engineObject, ClassID_Component);
    behaviour = &Add("VireoEngine", "Behaviour", component, ClassID_Behaviour);
    monoBehaviour = &Add("VireoEngine", "MonoBehaviour", behaviour, ClassID_MonoBehaviour);
    // Shares its class ID with MonoBehaviour, so the two can be told apart only by ancestry: this
    // one has no Component above it.
    scriptableObject = &Add("VireoEngine", "ScriptableObject", engineObject, ClassID_MonoBehaviour);
    enumerator = &Add("System.Collections", "IEnumerator", nullptr, -1);
    collision = &Add("VireoEngine", "Collision", systemObject, -1);
    collision2D = &Add("VireoEngine", "Collision2D", systemObject, -1);
    renderTexture = &Add("VireoEngine", "RenderTexture", engineObject, ClassID_RenderTexture);
    bitStream = &Add("VireoEngine", "BitStream", systemObject, -1);
    networkMessageInfo = &Add("VireoEngine", "NetworkMessageInfo", systemObject, -1);
    networkPlayer = &Add("VireoEngine", "NetworkPlayer", systemObject, -1);
    singleArray = &Add("System", "Single[]", systemObject, -1);
    int32 = &Add("System", "Int32", systemObject, -1);
    single = &Add("System", "Single", systemObject, -1);
    boolean = &Add("System", "Boolean", systemObject, -1);
    rpcAttribute = &Add("VireoEngine", "RPC", systemObject, -1);

    // Also positional. Classes left out here, such as networkPlayer, single and boolean, are not
    // part of the core set handed to the cache.
    m_Core = ScriptCacheClasses{AsClass(monoBehaviour), AsClass(scriptableObject),
                                AsClass(enumerator), AsClass(systemObject), AsClass(collision), AsClass(collision2D),
                                AsClass(renderTexture), AsClass(bitStream), AsClass(networkMessageInfo),
                                AsClass(singleArray), AsClass(int32), AsClass(rpcAttribute)};
}

FakeClass& FakeRuntime::Add(const std::string& nameSpace, const std::string& name, FakeClass* parent, int classID)
{
    m_Classes.push_back(FakeClass{name, nameSpace, parent, classID, false, false, {}});
    return m_Classes.back();
}

FakeClass& FakeRuntime::Script(const std::string& name, FakeClass* parent)
{
    return Add("", name, parent, -1);
}

FakeClass& FakeRuntime::Engine(const std::string& name, FakeClass* parent, int classID)
{
    return Add("VireoEngine", name, parent, classID);
}

void FakeRuntime::Install()
{
    // Never reset, not even by Uninstall, so a later hierarchy cannot repeat the generation of an
    // earlier one.
    ++gGeneration;
    gInstalled = this;
    gClasses = &m_Classes;
    gCore = m_Core;
    // Read before the new table is set; otherwise Uninstall would restore kRuntime instead of the
    // previous table.
    m_Previous = GetScriptCacheRuntime();
    SetScriptCacheRuntime(&kRuntime);
}

void FakeRuntime::Uninstall()
{
    SetScriptCacheRuntime(m_Previous);
    gInstalled = nullptr;
    gClasses = nullptr;
}
}
