// Internal calls of VireoEngine.ParticleSystem, in the order the managed class declares them.
// Each waits for the frame's particle jobs before it touches the system.
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

namespace
{
    // Gives scripts access to particle systems and their renderers through small free functions
    // that the registrations at the end bind to managed names. A particle call turns its managed
    // self into a native pointer through Synced, which also waits for running particle jobs, and
    // then forwards to one method of the system. Renderer calls go through RendererSelf, which
    // does no such wait. When the lookup yields null, getters return a neutral value and setters
    // or commands do nothing. Nothing is cached between calls, so each one repeats the lookup.
    ParticleSystem* Synced(ScriptingObject* self)
    {
        ParticleSystem* system = ScriptingObjectToNativeOrThrow<ParticleSystem>(self);
        // The wait takes no system argument, so it is not limited to this one. It must come before
        // the pointer is handed out, or a caller could read or write state that a job is still
        // changing. With no system there is nothing to protect and the wait is skipped.
        if (system != nullptr)
            ParticleSystem::SyncJobs();
        return system;
    }

    ScriptingBool ParticleSystem_Get_Custom_PropIsPlaying(ScriptingObject* self)
    {
        ParticleSystem* system = Synced(self);
        // The null test comes first and short-circuits, so a missing system reads as not playing.
        return system != nullptr && system->IsPlaying() ? 1 : 0;
    }

    ScriptingBool ParticleSystem_Get_Custom_PropLoop(ScriptingObject* self)
    {
        ParticleSystem* system = Synced(self);
        return system != nullptr && system->GetLoop() ? 1 : 0;
    }

    // Any nonzero value counts as true, since the managed flag arrives as an integer type and is
    // compared with 0.
    void ParticleSystem_Set_Custom_PropLoop(ScriptingObject* self, ScriptingBool value)
    {
        if (ParticleSystem* system = Synced(self))
            system->SetLoop(value != 0);
    }

    float ParticleSystem_Get_Custom_PropTime(ScriptingObject* self)
    {
        ParticleSystem* system = Synced(self);
        // A result of 0 can also mean that the lookup failed, not just that the system is at its
        // start.
        return system != nullptr ? system->GetTime() : 0.0f;
    }

    float ParticleSystem_Get_Custom_PropDuration(ScriptingObject* self)
    {
        ParticleSystem* system = Synced(self);
        return system != nullptr ? system->GetDuration() : 0.0f;
    }

    float ParticleSystem_Get_Custom_PropStartSize(ScriptingObject* self)
    {
        ParticleSystem* system = Synced(self);
        return system != nullptr ? system->GetStartSize() : 0.0f;
    }

    // The size is forwarded as given; no clamp or sign check happens at this level.
    void ParticleSystem_Set_Custom_PropStartSize(ScriptingObject* self, float value)
    {
        if (ParticleSystem* system = Synced(self))
            system->SetStartSize(value);
    }

    // The colour comes back through the pointer, not as a return value. It is written on both
    // paths, with a default-constructed colour when there is no system, so the caller's variable
    // is set either way.
    void ParticleSystem_CUSTOM_INTERNAL_get_startColor(ScriptingObject* self, ColorRGBAf* value)
    {
        ParticleSystem* system = Synced(self);
        *value = system != nullptr ? system->GetStartColor() : ColorRGBAf();
    }

    void ParticleSystem_CUSTOM_INTERNAL_set_startColor(ScriptingObject* self, ColorRGBAf* value)
    {
        // The pointer is read only once a system is found, and it must then point to a valid
        // colour.
        if (ParticleSystem* system = Synced(self))
            system->SetStartColor(*value);
    }

    // The flag is fixed to true here, so the script side cannot choose it through this call. Clear
    // below does the same, while Stop takes no flag.
    void ParticleSystem_CUSTOM_Internal_Play(ScriptingObject* self)
    {
        if (ParticleSystem* system = Synced(self))
            system->Play(true);
    }

    void ParticleSystem_CUSTOM_Internal_Stop(ScriptingObject* self)
    {
        if (ParticleSystem* system = Synced(self))
            system->Stop();
    }

    void ParticleSystem_CUSTOM_Internal_Clear(ScriptingObject* self)
    {
        if (ParticleSystem* system = Synced(self))
            system->Clear(true);
    }

    // A missing system counts as not alive, so a script that polls until the effect ends does not
    // wait on it.
    ScriptingBool ParticleSystem_CUSTOM_Internal_IsAlive(ScriptingObject* self)
    {
        ParticleSystem* system = Synced(self);
        return system != nullptr && system->IsAlive() ? 1 : 0;
    }
}

namespace
{
    // Touches no particle state itself, so it leaves out the job wait that Synced makes.
    ParticleSystemRenderer* RendererSelf(ScriptingObject* self) { return ScriptingObjectToNativeOrThrow<ParticleSystemRenderer>(self); }

    // The mode travels as a plain integer and is not range-checked before it reaches the renderer.
    void ParticleSystemRenderer_Set_Custom_PropRenderMode(ScriptingObject* self, int mode)
    {
        if (ParticleSystemRenderer* renderer = RendererSelf(self))
            renderer->SetRenderMode(mode);
    }

    // Reads slot 0, the same slot the setter below writes, so the script property covers one mesh
    // even though the renderer's methods take an index.
    ScriptingObject* ParticleSystemRenderer_Get_Custom_PropMesh(ScriptingObject* self)
    {
        ParticleSystemRenderer* renderer = RendererSelf(self);
        return renderer != nullptr ? ObjectToScriptingObject(static_cast<Mesh*>(renderer->GetMesh(0))) : nullptr;
    }

    // Stored by instance ID (0 for null, no class test); the cached indices follow.
    void ParticleSystemRenderer_Set_Custom_PropMesh(ScriptingObject* self, ScriptingObject* mesh)
    {
        // The renderer is looked up first; if that fails, the mesh argument is never examined.
        if (ParticleSystemRenderer* renderer = RendererSelf(self))
            renderer->SetMesh(0, PPtr<Mesh>::FromInstanceID(mesh != nullptr ? GetInstanceIDFromScriptingObject(mesh) : 0));
    }
}

// The functions above have internal linkage, so these lines are how code elsewhere reaches them. A
// new call needs both a function and an entry here.
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_ParticleSystem__get_isPlaying, ParticleSystem_Get_Custom_PropIsPlaying)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_ParticleSystem__get_loop, ParticleSystem_Get_Custom_PropLoop)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_ParticleSystem__set_loop, ParticleSystem_Set_Custom_PropLoop)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_ParticleSystem__get_time, ParticleSystem_Get_Custom_PropTime)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_ParticleSystem__get_duration, ParticleSystem_Get_Custom_PropDuration)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_ParticleSystem__get_startSize, ParticleSystem_Get_Custom_PropStartSize)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_ParticleSystem__set_startSize, ParticleSystem_Set_Custom_PropStartSize)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_ParticleSystem__INTERNAL_get_startColor, ParticleSystem_CUSTOM_INTERNAL_get_startColor)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_ParticleSystem__INTERNAL_set_startColor, ParticleSystem_CUSTOM_INTERNAL_set_startColor)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_ParticleSystem__Internal_Play, ParticleSystem_CUSTOM_Internal_Play)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_ParticleSystem__Internal_Stop, ParticleSystem_CUSTOM_Internal_Stop)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_ParticleSystem__Internal_Clear, ParticleSystem_CUSTOM_Internal_Clear)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_ParticleSystem__Internal_IsAlive, ParticleSystem_CUSTOM_Internal_IsAlive)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_ParticleSystemRenderer__set_renderMode, ParticleSystemRenderer_Set_Custom_PropRenderMode)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_ParticleSystemRenderer__get_mesh, ParticleSystemRenderer_Get_Custom_PropMesh)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_ParticleSystemRenderer__set_mesh, ParticleSystemRenderer_Set_Custom_PropMesh)
