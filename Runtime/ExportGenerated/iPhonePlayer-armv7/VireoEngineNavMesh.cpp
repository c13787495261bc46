// Internal calls of VireoEngine.NavMesh and VireoEngine.NavMeshPath: path queries on the
// level's navigation mesh into a record the managed path owns (its first field).
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Mono/MainThreadReleases.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

namespace
{
    NavMeshPath*& PathRecord(ScriptingObject* path)
    {
        return *reinterpret_cast<NavMeshPath**>(reinterpret_cast<char*>(path) + sizeof(MonoObject));
    }

    // The layer costs apply; only the mask comes from the caller.
    ScriptingBool NavMesh_CUSTOM_INTERNAL_CALL_CalculatePathInternal(const Vector3f* source, const Vector3f* target, int mask,
                                                                   ScriptingObject* path)
    {
        NavMeshPath* record = path != nullptr ? PathRecord(path) : nullptr;
        if (record == nullptr)
        {
            RaiseNullReferenceExceptionEmpty();
            return 0;
        }
        NavMeshSettings* settings = GetNavMeshSettings();
        NavMesh* mesh = settings != nullptr ? settings->GetNavMesh() : nullptr;
        if (mesh == nullptr)
            return 0;
        NavMeshQueryFilter filter;
        NavMeshQueryFilter::Init(filter, uint32_t(mask));
        return mesh->CalculatePath(*source, *target, filter, *record) > 0 ? 1 : 0;
    }

    void NavMeshPath_CUSTOM_NavMeshPath(ScriptingObject* self)
    {
        PathRecord(self) = new NavMeshPath();
    }

    void DeletePath(void* record) { delete static_cast<NavMeshPath*>(record); }

    // The finaliser's call: the record goes on the main thread. The address stays in the
    // object, which nothing can reach any more.
    void NavMeshPath_CUSTOM_DestroyNavMeshPath(ScriptingObject* self)
    {
        if (self != nullptr)
            ReleaseOnMainThread(&DeletePath, PathRecord(self));
    }

    void NavMeshPath_CUSTOM_ClearCornersInternal(ScriptingObject* self)
    {
        NavMeshPath* record = self != nullptr ? PathRecord(self) : nullptr;
        if (record == nullptr)
        {
            RaiseNullReferenceExceptionEmpty();
            return;
        }
        record->Clear();
    }
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_NavMesh__INTERNAL_CALL_CalculatePathInternal, NavMesh_CUSTOM_INTERNAL_CALL_CalculatePathInternal)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_NavMeshPath___ctor, NavMeshPath_CUSTOM_NavMeshPath)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_NavMeshPath__DestroyNavMeshPath, NavMeshPath_CUSTOM_DestroyNavMeshPath)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_NavMeshPath__ClearCornersInternal, NavMeshPath_CUSTOM_ClearCornersInternal)
