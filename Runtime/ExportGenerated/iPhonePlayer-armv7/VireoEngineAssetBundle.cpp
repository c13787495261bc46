// Internal calls of VireoEngine.AssetBundle.
#include <vector>
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptHandles.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/AssetBundleCreateRequest.h"
#include "Runtime/Scripting/ScriptingAccessors.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
    // The native class behind a managed type; a script class counts as its engine base.
    bool ClassIDOfType(ScriptingObject* type, int& classID)
    {
        if (type == nullptr)
        {
            RaiseNullReferenceException("(null)");
            return false;
        }
        ScriptingClass* klass = ScriptingTypeToClass(type);
        classID = klass != nullptr ? GetClassIDForScriptingClass(klass) : -1;
        return true;
    }

    ScriptingObject* AssetBundle_CUSTOM_Load(ScriptingObject* self, ScriptingString* name, ScriptingObject* type)
    {
        int classID = -1;
        if (!ClassIDOfType(type, classID))
            return nullptr;
        AssetBundle* bundle = ScriptingObjectToNativeOrThrow<AssetBundle>(self);
        if (bundle == nullptr || classID == -1)
            return nullptr;
        return ObjectToScriptingObject(bundle->LoadAsset(ScriptingStringToStdString(name), classID));
    }

    ScriptingArray* AssetBundle_CUSTOM_LoadAll(ScriptingObject* self, ScriptingObject* type)
    {
        int classID = -1;
        if (!ClassIDOfType(type, classID))
            return nullptr;
        AssetBundle* bundle = ScriptingObjectToNativeOrThrow<AssetBundle>(self);
        if (bundle == nullptr)
            return nullptr;
        std::vector<Object*> objects;
        if (classID != -1)
            bundle->LoadAssets(bundle->m_Container.begin(), bundle->m_Container.end(), classID, objects, false);
        return CreateEngineObjectArray(objects);
    }

    void AssetBundle_CUSTOM_Unload(ScriptingObject* self, ScriptingBool unloadAllLoadedObjects)
    {
        AssetBundle* bundle = ScriptingObjectToNativeOrThrow<AssetBundle>(self);
        if (bundle != nullptr)
            UnloadAssetBundleFiles(bundle, unloadAllLoadedObjects != 0);
    }

    AssetBundleCreateRequest* CreateRequestOrThrow(ScriptingObject* self)
    {
        // The handle holds the operation as an AsyncOperation.
        AsyncOperation* operation = static_cast<AsyncOperation*>(GetScriptHandlePointer(self));
        AssetBundleCreateRequest* request = dynamic_cast<AssetBundleCreateRequest*>(operation);
        if (request == nullptr)
            RaiseNullReferenceExceptionEmpty();
        return request;
    }

    ScriptingObject* AssetBundleCreateRequest_Get_Custom_PropAssetBundle(ScriptingObject* self)
    {
        AssetBundleCreateRequest* request = CreateRequestOrThrow(self);
        return request != nullptr ? ObjectToScriptingObject(request->GetAssetBundle()) : nullptr;
    }

    void AssetBundleCreateRequest_CUSTOM_DisableCompatibilityChecks(ScriptingObject* self)
    {
        if (AssetBundleCreateRequest* request = CreateRequestOrThrow(self))
            request->DisableCompatibilityChecks();
    }
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AssetBundleCreateRequest__get_assetBundle, AssetBundleCreateRequest_Get_Custom_PropAssetBundle)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AssetBundleCreateRequest__DisableCompatibilityChecks,
                             AssetBundleCreateRequest_CUSTOM_DisableCompatibilityChecks)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AssetBundle__Load, AssetBundle_CUSTOM_Load)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AssetBundle__LoadAll, AssetBundle_CUSTOM_LoadAll)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AssetBundle__Unload, AssetBundle_CUSTOM_Unload)
