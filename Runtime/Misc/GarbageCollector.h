#pragma once

class Object;

// Destroys every loaded object that nothing in use refers to: a mark from the roots (scene
// objects, managers, objects flagged to stay, bundles and, with managed references, what
// scripts can still reach) along every object's references, then a sweep.
void UnloadUnusedAssets(bool includeManagedReferences);

// What the collection needs of the scripting layer, which installs it. Each marks through
// mark(instanceID, context).
struct UnusedAssetsScriptingHooks
{
    typedef void MarkFunction(int instanceID, void* context);
    // Everything the static fields of the script classes reach.
    void (*markStaticRoots)(MarkFunction* mark, void* context);
    // Everything a script component's managed object and its coroutines reach.
    void (*markBehaviour)(Object& behaviour, MarkFunction* mark, void* context);
    // OnDisable of a script object about to be destroyed.
    void (*disableForUnload)(Object& behaviour);
    // The marking is over: what the two walks above kept between calls is freed.
    void (*finishMarking)();
};
void SetUnusedAssetsScriptingHooks(const UnusedAssetsScriptingHooks* hooks);
