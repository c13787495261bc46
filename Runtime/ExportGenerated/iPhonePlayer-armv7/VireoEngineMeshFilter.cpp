// Internal calls of VireoEngine.MeshFilter, in the order the managed class declares them.
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

namespace
{
    // Reads through GetInstantiatedMesh, where the sharedMesh getter below reads through
    // GetSharedMesh, so the two getters are not interchangeable.
    ScriptingObject* MeshFilter_Get_Custom_PropMesh(ScriptingObject* self)
    {
        MeshFilter* filter = ScriptingObjectToNativeOrThrow<MeshFilter>(self);
        // The conversion can yield null even in its OrThrow form, so the filter is tested before
        // use and the script then gets null.
        return filter != nullptr ? ObjectToScriptingObject(filter->GetInstantiatedMesh()) : nullptr;
    }

    // The value is resolved to a native Mesh pointer before it is handed on, unlike the sharedMesh
    // setter, which passes an instance ID.
    void MeshFilter_Set_Custom_PropMesh(ScriptingObject* self, ScriptingObject* value)
    {
        if (MeshFilter* filter = ScriptingObjectToNativeOrThrow<MeshFilter>(self))
            filter->SetSharedMeshFromObject(ScriptingObjectToNative<Mesh>(value));
    }

    ScriptingObject* MeshFilter_Get_Custom_PropSharedMesh(ScriptingObject* self)
    {
        MeshFilter* filter = ScriptingObjectToNativeOrThrow<MeshFilter>(self);
        // The cast turns the result of GetSharedMesh into a plain Mesh pointer, the form the
        // managed lookup is given.
        return filter != nullptr ? ObjectToScriptingObject(static_cast<Mesh*>(filter->GetSharedMesh())) : nullptr;
    }

    // The value's instance ID as it is, without a class test.
    void MeshFilter_Set_Custom_PropSharedMesh(ScriptingObject* self, ScriptingObject* value)
    {
        // No Mesh pointer is resolved here: the reference is built from the ID alone.
        if (MeshFilter* filter = ScriptingObjectToNativeOrThrow<MeshFilter>(self))
            filter->SetSharedMesh(PPtr<Mesh>::FromInstanceID(GetInstanceIDFromScriptingObject(value)));
    }
}

// Each entry ties a managed member to its function above, so renaming a function means changing
// its entry too.
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_MeshFilter__get_mesh, MeshFilter_Get_Custom_PropMesh)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_MeshFilter__set_mesh, MeshFilter_Set_Custom_PropMesh)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_MeshFilter__get_sharedMesh, MeshFilter_Get_Custom_PropSharedMesh)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_MeshFilter__set_sharedMesh, MeshFilter_Set_Custom_PropSharedMesh)
