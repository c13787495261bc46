// Internal calls of VireoEngine.NavMeshAgent, in the order the managed class declares them.
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

namespace
{
    // Common lookup for the calls below. It can return null, so each call tests the agent first;
    // getters then answer 0 and setters do nothing.
    NavMeshAgent* Self(ScriptingObject* self)
    {
        return ScriptingObjectToNativeOrThrow<NavMeshAgent>(self);
    }

    // The vector comes back through the pointer rather than as a return value. Without an agent
    // nothing is written, so the caller's variable keeps what it held before.
    void NavMeshAgent_CUSTOM_INTERNAL_get_destination(ScriptingObject* self, Vector3f* value)
    {
        if (NavMeshAgent* agent = Self(self))
            *value = agent->GetDestination();
    }

    // A result of 0 is ambiguous: it may be the agent's real offset or the answer for a missing
    // agent.
    float NavMeshAgent_Get_Custom_PropBaseOffset(ScriptingObject* self)
    {
        NavMeshAgent* agent = Self(self);
        return agent != nullptr ? agent->GetBaseOffset() : 0.0f;
    }

    // The offset is forwarded unchecked, so any limits are up to SetBaseOffset.
    void NavMeshAgent_Set_Custom_PropBaseOffset(ScriptingObject* self, float value)
    {
        if (NavMeshAgent* agent = Self(self))
            agent->SetBaseOffset(value);
    }

    // The && binds tighter than the conditional, so the agent is tested before it is used and the
    // whole test picks 1 or 0.
    ScriptingBool NavMeshAgent_Get_Custom_PropIsOnOffMeshLink(ScriptingObject* self)
    {
        NavMeshAgent* agent = Self(self);
        return agent != nullptr && agent->IsOnOffMeshLink() ? 1 : 0;
    }

    // Reports 0 both for an agent without a path and for a missing agent.
    ScriptingBool NavMeshAgent_Get_Custom_PropHasPath(ScriptingObject* self)
    {
        NavMeshAgent* agent = Self(self);
        return agent != nullptr && agent->HasPath() ? 1 : 0;
    }

    // The path's record is the managed path's first field.
    ScriptingBool NavMeshAgent_CUSTOM_SetPath(ScriptingObject* self, ScriptingObject* path)
    {
        // The path is checked before the agent is looked up, so a null path is reported first when
        // both are unusable. It also has to come before the record is read out of the object.
        if (path == nullptr)
        {
            RaiseNullReferenceException("(null)");
            return 0;
        }
        NavMeshAgent* agent = Self(self);
        if (agent == nullptr)
            return 0;
        // Steps over the MonoObject header to the first field and reads the pointer stored there.
        // Adding a managed field in front of it would make this read the wrong memory.
        const NavMeshPath* record = *reinterpret_cast<NavMeshPath**>(reinterpret_cast<char*>(path) + sizeof(MonoObject));
        // A managed path can exist while its record pointer is null. It raises the same exception
        // as a null path, and the dereference below depends on this test.
        if (record == nullptr)
        {
            RaiseNullReferenceException("(null)");
            return 0;
        }
        // The record is passed as a const object and is not freed here; it still belongs to the
        // managed path.
        return agent->SetPath(*record) ? 1 : 0;
    }

    // The unsigned mask is returned as a signed int with the same bits: a mask with all 32 bits
    // set reaches the script as -1.
    int NavMeshAgent_Get_Custom_PropWalkableMask(ScriptingObject* self)
    {
        NavMeshAgent* agent = Self(self);
        return agent != nullptr ? int(agent->GetWalkableMask()) : 0;
    }

    // The reverse of the getter's cast. A script value of -1 becomes 0xFFFFFFFF, so every bit is
    // set and none is lost on the way.
    void NavMeshAgent_Set_Custom_PropWalkableMask(ScriptingObject* self, int value)
    {
        if (NavMeshAgent* agent = Self(self))
            agent->SetWalkableMask(UInt32(value));
    }

    // As with the other float getters, a missing agent reads as 0, the same as an agent whose
    // speed is 0.
    float NavMeshAgent_Get_Custom_PropSpeed(ScriptingObject* self)
    {
        NavMeshAgent* agent = Self(self);
        return agent != nullptr ? agent->GetSpeed() : 0.0f;
    }

    // Does nothing without an agent; otherwise the value goes on unclamped to SetSpeed.
    void NavMeshAgent_Set_Custom_PropSpeed(ScriptingObject* self, float value)
    {
        if (NavMeshAgent* agent = Self(self))
            agent->SetSpeed(value);
    }

    float NavMeshAgent_Get_Custom_PropAngularSpeed(ScriptingObject* self)
    {
        NavMeshAgent* agent = Self(self);
        return agent != nullptr ? agent->GetAngularSpeed() : 0.0f;
    }

    // No unit conversion happens here or in the getter, so scripts and the native agent use the
    // same unit.
    void NavMeshAgent_Set_Custom_PropAngularSpeed(ScriptingObject* self, float value)
    {
        if (NavMeshAgent* agent = Self(self))
            agent->SetAngularSpeed(value);
    }

    float NavMeshAgent_Get_Custom_PropAcceleration(ScriptingObject* self)
    {
        NavMeshAgent* agent = Self(self);
        return agent != nullptr ? agent->GetAcceleration() : 0.0f;
    }

    // Returns the agent's own figure, without applying any scale here.
    float NavMeshAgent_Get_Custom_PropHeight(ScriptingObject* self)
    {
        NavMeshAgent* agent = Self(self);
        return agent != nullptr ? agent->GetHeight() : 0.0f;
    }

    // Forwards zero and negative heights as well; this layer does not filter them.
    void NavMeshAgent_Set_Custom_PropHeight(ScriptingObject* self, float value)
    {
        if (NavMeshAgent* agent = Self(self))
            agent->SetHeight(value);
    }
}

// A getter and its setter are separate entries, so a property that scripts can both read and write
// needs two lines here.
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_NavMeshAgent__INTERNAL_get_destination, NavMeshAgent_CUSTOM_INTERNAL_get_destination)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_NavMeshAgent__get_baseOffset, NavMeshAgent_Get_Custom_PropBaseOffset)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_NavMeshAgent__set_baseOffset, NavMeshAgent_Set_Custom_PropBaseOffset)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_NavMeshAgent__get_isOnOffMeshLink, NavMeshAgent_Get_Custom_PropIsOnOffMeshLink)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_NavMeshAgent__get_hasPath, NavMeshAgent_Get_Custom_PropHasPath)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_NavMeshAgent__SetPath, NavMeshAgent_CUSTOM_SetPath)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_NavMeshAgent__get_walkableMask, NavMeshAgent_Get_Custom_PropWalkableMask)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_NavMeshAgent__set_walkableMask, NavMeshAgent_Set_Custom_PropWalkableMask)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_NavMeshAgent__get_speed, NavMeshAgent_Get_Custom_PropSpeed)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_NavMeshAgent__set_speed, NavMeshAgent_Set_Custom_PropSpeed)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_NavMeshAgent__get_angularSpeed, NavMeshAgent_Get_Custom_PropAngularSpeed)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_NavMeshAgent__set_angularSpeed, NavMeshAgent_Set_Custom_PropAngularSpeed)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_NavMeshAgent__get_acceleration, NavMeshAgent_Get_Custom_PropAcceleration)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_NavMeshAgent__get_height, NavMeshAgent_Get_Custom_PropHeight)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_NavMeshAgent__set_height, NavMeshAgent_Set_Custom_PropHeight)
