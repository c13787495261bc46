#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>
#include "Runtime/Mono/MonoScriptCache.h"
#include "Tests/Support/ReportCapture.h"

class Object;

// Support for the script-class tests: a described class hierarchy standing in for the managed
// runtime behind the script cache, and a recorder of reports.

namespace ScriptTest
{
// The object model with the script classes, game objects and the delayed-call manager
// registered with their factories, the behaviour managers and the message table, once.
// Registers the script classes with their factories; the first registration of a class ID
// stays in force, and the engine's class list still names them without factories.
void RegisterScriptTestClasses();
void EnsureScriptTestModel();

struct FakeClass;

struct FakeMethod
{
    std::string name;
    std::vector<FakeClass*> parameters;
    // One ECMA-335 element type code per parameter.
    std::vector<int> elementTypes;
    FakeClass* returns;
    bool rpc;
    // Run when the method is called (lifecycle tests); answers whether it threw.
    std::function<bool(Object* context)> action;
};

struct FakeClass
{
    std::string name;
    std::string nameSpace;
    FakeClass* parent;
    // The native class this engine class names, -1 for none.
    int classID;
    bool isAbstract;
    bool isUnsupported;
    std::deque<FakeMethod> methods;

    // Declares an instance method; element types default to 18 (class) per parameter.
    FakeMethod& Method(const std::string& methodName, const std::vector<FakeClass*>& parameterClasses = {},
                       FakeClass* returnClass = nullptr, const std::vector<int>& elements = {});
};

inline ScriptingClass* AsClass(FakeClass* klass) { return reinterpret_cast<ScriptingClass*>(klass); }
inline ScriptingMethod* AsMethod(FakeMethod* method) { return reinterpret_cast<ScriptingMethod*>(method); }

// Owns the classes and installs itself as the cache's runtime while installed.
class FakeRuntime
{
public:
    FakeRuntime();
    void Install();
    void Uninstall();

    FakeClass& Script(const std::string& name, FakeClass* parent);
    FakeClass& Engine(const std::string& name, FakeClass* parent, int classID);

    FakeClass* systemObject;
    FakeClass* engineObject;
    FakeClass* component;
    FakeClass* behaviour;
    FakeClass* monoBehaviour;
    FakeClass* scriptableObject;
    FakeClass* enumerator;
    FakeClass* collision;
    FakeClass* collision2D;
    FakeClass* renderTexture;
    FakeClass* bitStream;
    FakeClass* networkMessageInfo;
    FakeClass* networkPlayer;
    FakeClass* singleArray;
    FakeClass* int32;
    FakeClass* single;
    FakeClass* boolean;
    FakeClass* rpcAttribute;

private:
    FakeClass& Add(const std::string& nameSpace, const std::string& name, FakeClass* parent, int classID);
    const ScriptCacheRuntime* m_Previous = nullptr;
    std::deque<FakeClass> m_Classes;
    ScriptCacheClasses m_Core;
};

}

using namespace ScriptTest;
