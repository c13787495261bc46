// Internal calls of VireoEngine.Resources, VireoEngine.TextAsset and VireoEngine.AsyncOperation.
#include <algorithm>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptHandles.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoObjectQueries.h"
#include "Runtime/BaseClasses/TextAsset.h"
#include "Runtime/Scripting/ScriptingAccessors.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // Fetches the resource manager from the manager table. The cast is unchecked and relies on the
    // slot index matching the type. Load and LoadAll test for null before using it.
    ResourceManager* GetResourceManagerIfLoaded()
    {
        return static_cast<ResourceManager*>(GetManagerFromTable(ManagerContext::kResourceManager));
    }

    // The entry's asset, loaded with its dependencies, when it or a component of its game
    // object is of the class; else null.
    Object* MatchResource(const PPtr<Object>& entry, ResourceManager& resources, ScriptingObject* type,
                          ScriptingClass* klass)
    {
        // Resolving the entry may have to load the asset, and an entry that yields nothing is
        // passed over by both callers.
        Object* object = entry.Get();
        if (object == nullptr)
            return nullptr;
        // Dependencies are loaded before the wrapper is made and the class is tested, so a match
        // is handed to script with what it refers to already requested.
        resources.PreloadDependencies(object->GetInstanceID());
        ScriptingObject* managed = ObjectToScriptingObject(object);
        if (managed == nullptr)
            return nullptr;
        // The test is made on the managed class, so asking for a base class also accepts assets of
        // classes derived from it.
        if (ScriptingObjectIsSubclassOf(ScriptingObjectGetClass(managed), klass))
            return object;
        // The class ID test is what makes the static cast below valid. Asking for a component type
        // on a prefab fails the class test above, since the asset is a game object, and succeeds
        // here with the component itself as the result.
        if (object->GetClassID() == ClassID_GameObject)
        {
            ScriptingObject* component = GetComponentByScriptingType(static_cast<GameObject&>(*object), type);
            if (component != nullptr)
                return GetCachedPtrFromScriptingObject(component);
        }
        return nullptr;
    }

    // An entry at or below the folder: "sprites" takes "sprites" and "sprites/a", not
    // "spritesheet".
    bool IsInFolder(const std::string& entryPath, const std::string& folder)
    {
        // An empty folder takes the whole table. Leaving early also means that back() below is
        // never called on an empty string.
        if (folder.empty())
            return true;
        if (entryPath.size() < folder.size() || entryPath.compare(0, folder.size(), folder) != 0)
            return false;
        // For "sprites", of length 7, "spritesheet" has 'h' at index 7 and is refused, while
        // "sprites/a" has '/' there and is accepted. A folder given as "sprites/" already ends at
        // a boundary, so its last character settles it. Equal lengths are tested first, so the
        // index stays within the path.
        return entryPath.size() == folder.size() || entryPath[folder.size()] == '/' || folder.back() == '/';
    }

    // Returns the first entry at the exact path that fits the type. Several assets may share one
    // path, so the range is walked until one matches, and later entries are not loaded.
    ScriptingObject* Resources_CUSTOM_Load(ScriptingString* path, ScriptingObject* type)
    {
        if (type == nullptr)
        {
            RaiseNullReferenceException("(null)");
            return nullptr;
        }
        // A type with no scripting class, or a resource manager that is absent, gives null
        // quietly; only a null type raises.
        ScriptingClass* klass = ScriptingTypeToClass(type);
        ResourceManager* resources = GetResourceManagerIfLoaded();
        if (klass == nullptr || resources == nullptr)
            return nullptr;
        // The path is lowered before the lookup, for ASCII letters only, so other letters must
        // match the stored path exactly.
        const ResourceManager::range found = resources->GetPathRange(ToLowerASCIICopy(ScriptingStringToStdString(path)));
        for (ResourceManager::Container::const_iterator i = found.first; i != found.second; ++i)
            if (Object* match = MatchResource(i->second, *resources, type, klass))
                return ObjectToScriptingObject(match);
        return nullptr;
    }

    // Collects the matches at or below a folder. It goes through the whole table and filters by
    // path, so its cost grows with the number of entries, not with the size of the folder.
    ScriptingArray* Resources_CUSTOM_LoadAll(ScriptingString* path, ScriptingObject* type)
    {
        if (type == nullptr)
        {
            RaiseNullReferenceException("(null)");
            return nullptr;
        }
        ScriptingClass* klass = ScriptingTypeToClass(type);
        ResourceManager* resources = GetResourceManagerIfLoaded();
        std::vector<int> ids;
        // Without a class or a manager the ID list stays empty, and the call still goes on to
        // build its array instead of returning null as Load does.
        if (klass != nullptr && resources != nullptr)
        {
            const std::string folder = ToLowerASCIICopy(ScriptingStringToStdString(path));
            const ResourceManager::range all = resources->GetAll();
            // Both sides are lowered, which makes the folder test ignore ASCII case. The path test
            // comes first so that entries outside the folder are not loaded. Duplicates are kept:
            // two entries that lead to the same object add its ID twice.
            for (ResourceManager::Container::const_iterator i = all.first; i != all.second; ++i)
                if (IsInFolder(ToLowerASCIICopy(i->first), folder))
                    if (Object* match = MatchResource(i->second, *resources, type, klass))
                        ids.push_back(match->GetInstanceID());
        }
        // Looked up again by ID: loading the later entries may have destroyed an earlier one.
        std::vector<Object*> objects;
        for (int id : ids)
            objects.push_back(Object::FindLoadedObject(id));
        return CreateEngineObjectArray(objects);
    }

    // Finds loaded objects in two passes: a native search by class ID, then a filter on the
    // managed class.
    ScriptingArray* Resources_CUSTOM_FindObjectsOfTypeAll(ScriptingObject* type)
    {
        if (type == nullptr)
        {
            RaiseNullReferenceExceptionEmpty();
            return nullptr;
        }
        ScriptingClass* klass = ScriptingTypeToClass(type);
        // A missing class and a class with no native ID both end up as -1, so one test covers the
        // two cases.
        const int classID = klass != nullptr ? GetClassIDForScriptingClass(klass) : -1;
        if (classID == -1)
        {
            ErrorString("FindAllObjectsOfType: The type has to be derived from VireoEngine.Object.");
            return nullptr;
        }
        std::vector<Object*> objects;
        Object::FindObjectsOfType(classID, &objects, true);
        // Sorting by instance ID gives script an order that does not depend on how the search
        // walked its objects.
        std::sort(objects.begin(), objects.end(), [](Object* a, Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
        std::vector<MonoObject*> found;
        for (Object* object : objects)
        {
            ScriptingObject* managed = ObjectToScriptingObject(object);
            // The class ID names a native class, while the requested class can be a narrower
            // managed one that shares it. If the search finds 5 objects and 2 pass this test, the
            // array has length 2.
            if (managed != nullptr && ScriptingObjectIsSubclassOf(ScriptingObjectGetClass(managed), klass))
                found.push_back(ToMono(managed));
        }
        MonoArray* array = mono_array_new(mono_domain_get(), ToMono(klass), found.size());
        for (size_t i = 0; i < found.size(); ++i)
            mono_array_setref(array, i, found[i]);
        return ToScripting(array);
    }

    // Uses the resolver that does not raise, so null or an already destroyed asset is ignored.
    void Resources_CUSTOM_UnloadAsset(ScriptingObject* asset)
    {
        if (Object* object = ScriptingObjectToNative<Object>(asset))
            Object::DestroyLocked(object);
    }

    // Queues the work and returns a wrapper for the operation, which script can poll through
    // isDone and progress.
    ScriptingObject* Resources_CUSTOM_UnloadUnusedAssets()
    {
        return WrapAsyncOperationForScripting(QueueUnloadUnusedAssets());
    }

    // Builds the string from a C pointer, so it ends at the first zero byte. Data made of a, b,
    // zero, c gives the text "ab", while the bytes getter returns 4 bytes.
    ScriptingString* TextAsset_Get_Custom_PropText(ScriptingObject* self)
    {
        TextAsset* asset = ScriptingObjectToNativeOrThrow<TextAsset>(self);
        if (asset == nullptr)
            return nullptr;
        return CreateScriptingString(asset->GetScript().c_str());
    }

    ScriptingArray* TextAsset_Get_Custom_PropBytes(ScriptingObject* self)
    {
        TextAsset* asset = ScriptingObjectToNativeOrThrow<TextAsset>(self);
        if (asset == nullptr)
            return nullptr;
        const std::string& script = asset->GetScript();
        MonoArray* array = mono_array_new(mono_domain_get(), mono_get_byte_class(), script.size());
        // An empty asset gives a zero length array, not null; the guard avoids taking the address
        // of an element that does not exist. Reading the array as char fits because both element
        // types are one byte wide.
        if (!script.empty())
            std::copy(script.begin(), script.end(), mono_array_addr(array, char, 0));
        return ToScripting(array);
    }

    // Async operations are not engine objects with an instance ID, so the pointer is read from the
    // script handle instead. The cast is unchecked. After raising, the null is still returned,
    // which is why both getters test it.
    AsyncOperation* OperationOrThrow(ScriptingObject* self)
    {
        AsyncOperation* operation = static_cast<AsyncOperation*>(GetScriptHandlePointer(self));
        if (operation == nullptr)
            RaiseNullReferenceExceptionEmpty();
        return operation;
    }

    ScriptingBool AsyncOperation_Get_Custom_PropIsDone(ScriptingObject* self)
    {
        AsyncOperation* operation = OperationOrThrow(self);
        return operation != nullptr && operation->IsDone() ? 1 : 0;
    }

    // Reports 0 when there is no operation, the same value as one that has made no progress.
    float AsyncOperation_Get_Custom_PropProgress(ScriptingObject* self)
    {
        AsyncOperation* operation = OperationOrThrow(self);
        return operation != nullptr ? operation->GetProgress() : 0.0f;
    }
}

// Mono looks these up by managed name and calls the function directly, so parameter lists must
// stay in step with the managed declarations.
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Resources__Load, Resources_CUSTOM_Load)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Resources__LoadAll, Resources_CUSTOM_LoadAll)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Resources__FindObjectsOfTypeAll, Resources_CUSTOM_FindObjectsOfTypeAll)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Resources__UnloadAsset, Resources_CUSTOM_UnloadAsset)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Resources__UnloadUnusedAssets, Resources_CUSTOM_UnloadUnusedAssets)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_TextAsset__get_text, TextAsset_Get_Custom_PropText)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_TextAsset__get_bytes, TextAsset_Get_Custom_PropBytes)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AsyncOperation__get_isDone, AsyncOperation_Get_Custom_PropIsDone)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AsyncOperation__get_progress, AsyncOperation_Get_Custom_PropProgress)
