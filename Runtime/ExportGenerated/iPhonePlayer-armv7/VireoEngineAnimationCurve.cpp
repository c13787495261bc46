// Internal calls of VireoEngine.AnimationCurve, in the order the managed class declares them:
// the wrapper's first field holds its native curve, which the wrapper owns.
#include <algorithm>
#include <cstring>
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Mono/MainThreadReleases.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

namespace
{
    AnimationCurve*& NativeCurve(ScriptingObject* self)
    {
        return *reinterpret_cast<AnimationCurve**>(reinterpret_cast<char*>(self) + sizeof(MonoObject));
    }

    AnimationCurve* CurveOrThrow(ScriptingObject* self)
    {
        AnimationCurve* curve = self != nullptr ? NativeCurve(self) : nullptr;
        if (curve == nullptr)
            RaiseNullReferenceExceptionEmpty();
        return curve;
    }

    // Index checks in their order: a negative index raises even without a record.
    AnimationCurve* CurveAtIndexOrThrow(ScriptingObject* self, int index)
    {
        if (index < 0)
        {
            RaiseIndexOutOfRangeException("%s", "");
            return nullptr;
        }
        AnimationCurve* curve = CurveOrThrow(self);
        if (curve == nullptr)
            return nullptr;
        if (index >= curve->GetKeyCount())
        {
            RaiseIndexOutOfRangeException("%s", "");
            return nullptr;
        }
        return curve;
    }

    MonoClass* KeyframeClass(ScriptingObject* self)
    {
        MonoClass* klass = mono_class_from_name(mono_class_get_image(mono_object_get_class(ToMono(self))), "VireoEngine", "Keyframe");
        return klass != nullptr && mono_class_value_size(klass, nullptr) == int(sizeof(Keyframe)) ? klass : nullptr;
    }

    // A null array counts as empty; equal times may change their order.
    void AssignKeys(AnimationCurve& curve, ScriptingArray* keys)
    {
        MonoArray* array = reinterpret_cast<MonoArray*>(keys);
        const size_t count = array != nullptr ? mono_array_length(array) : 0;
        const Keyframe* first = count != 0 ? reinterpret_cast<const Keyframe*>(mono_array_addr_with_size(array, int(sizeof(Keyframe)), 0)) : nullptr;
        curve.Assign(first, first + count);
        std::sort(curve.GetKeys().begin(), curve.GetKeys().end(),
                  [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
        curve.InvalidateCache();
    }

    float AnimationCurve_CUSTOM_Evaluate(ScriptingObject* self, float time)
    {
        AnimationCurve* curve = CurveOrThrow(self);
        return curve != nullptr ? curve->Evaluate(time) : 0.0f;
    }

    int AnimationCurve_CUSTOM_AddKey(ScriptingObject* self, float time, float value)
    {
        AnimationCurve* curve = CurveOrThrow(self);
        return curve != nullptr ? curve->AddKeySmooth(time, value) : -1;
    }

    int AnimationCurve_CUSTOM_INTERNAL_CALL_AddKey_Internal(ScriptingObject* self, const Keyframe* key)
    {
        AnimationCurve* curve = CurveOrThrow(self);
        return curve != nullptr ? curve->AddKey(*key) : -1;
    }

    int AnimationCurve_CUSTOM_INTERNAL_CALL_MoveKey(ScriptingObject* self, int index, const Keyframe* key)
    {
        AnimationCurve* curve = CurveAtIndexOrThrow(self, index);
        return curve != nullptr ? curve->MoveKey(index, *key) : -1;
    }

    void AnimationCurve_CUSTOM_RemoveKey(ScriptingObject* self, int index)
    {
        if (AnimationCurve* curve = CurveAtIndexOrThrow(self, index))
            curve->RemoveKeys(index, index + 1);
    }

    int AnimationCurve_Get_Custom_PropLength(ScriptingObject* self)
    {
        AnimationCurve* curve = CurveOrThrow(self);
        return curve != nullptr ? curve->GetKeyCount() : 0;
    }

    void AnimationCurve_CUSTOM_SetKeys(ScriptingObject* self, ScriptingArray* keys)
    {
        if (AnimationCurve* curve = CurveOrThrow(self))
            AssignKeys(*curve, keys);
    }

    Keyframe AnimationCurve_CUSTOM_GetKey_Internal(ScriptingObject* self, int index)
    {
        AnimationCurve* curve = CurveAtIndexOrThrow(self, index);
        return curve != nullptr ? curve->GetKey(index) : Keyframe();
    }

    // A new array each time; empty, not null, without keys.
    ScriptingArray* AnimationCurve_CUSTOM_GetKeys(ScriptingObject* self)
    {
        AnimationCurve* curve = CurveOrThrow(self);
        MonoClass* klass = KeyframeClass(self);
        if (curve == nullptr || klass == nullptr)
            return nullptr;
        const int count = std::max(curve->GetKeyCount(), 0);
        MonoArray* array = mono_array_new(mono_domain_get(), klass, uintptr_t(count));
        if (count > 0)
            std::memcpy(mono_array_addr_with_size(array, int(sizeof(Keyframe)), 0), curve->GetKeys().data(), sizeof(Keyframe) * size_t(count));
        return reinterpret_cast<ScriptingArray*>(array);
    }

    void AnimationCurve_CUSTOM_SmoothTangents(ScriptingObject* self, int index, float weight)
    {
        if (AnimationCurve* curve = CurveAtIndexOrThrow(self, index))
            curve->SmoothTangents(index, weight);
    }

    int AnimationCurve_Get_Custom_PropPreWrapMode(ScriptingObject* self)
    {
        AnimationCurve* curve = CurveOrThrow(self);
        return curve != nullptr ? curve->GetPreWrapMode() : 0;
    }
    void AnimationCurve_Set_Custom_PropPreWrapMode(ScriptingObject* self, int mode)
    {
        if (AnimationCurve* curve = CurveOrThrow(self))
            curve->SetPreWrapMode(mode);
    }
    int AnimationCurve_Get_Custom_PropPostWrapMode(ScriptingObject* self)
    {
        AnimationCurve* curve = CurveOrThrow(self);
        return curve != nullptr ? curve->GetPostWrapMode() : 0;
    }
    void AnimationCurve_Set_Custom_PropPostWrapMode(ScriptingObject* self, int mode)
    {
        if (AnimationCurve* curve = CurveOrThrow(self))
            curve->SetPostWrapMode(mode);
    }

    void AnimationCurve_CUSTOM_Init(ScriptingObject* self, ScriptingArray* keys)
    {
        AnimationCurve* curve = new AnimationCurve();
        NativeCurve(self) = curve;
        if (keys != nullptr)
            AssignKeys(*curve, keys);
    }

    void DeleteCurve(void* curve) { delete static_cast<AnimationCurve*>(curve); }

    // The finaliser's call: the record goes on the main thread.
    void AnimationCurve_CUSTOM_Cleanup(ScriptingObject* self)
    {
        if (self == nullptr)
            return;
        AnimationCurve* curve = NativeCurve(self);
        NativeCurve(self) = nullptr;
        ReleaseOnMainThread(&DeleteCurve, curve);
    }
}

VIREO_REGISTER_RAW_INTERNAL_CALL(VireoEngine_AnimationCurve__Evaluate, AnimationCurve_CUSTOM_Evaluate)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationCurve__AddKey, AnimationCurve_CUSTOM_AddKey)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationCurve__INTERNAL_CALL_AddKey_Internal, AnimationCurve_CUSTOM_INTERNAL_CALL_AddKey_Internal)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationCurve__INTERNAL_CALL_MoveKey, AnimationCurve_CUSTOM_INTERNAL_CALL_MoveKey)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationCurve__RemoveKey, AnimationCurve_CUSTOM_RemoveKey)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationCurve__get_length, AnimationCurve_Get_Custom_PropLength)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationCurve__SetKeys, AnimationCurve_CUSTOM_SetKeys)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationCurve__GetKey_Internal, AnimationCurve_CUSTOM_GetKey_Internal)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationCurve__GetKeys, AnimationCurve_CUSTOM_GetKeys)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationCurve__SmoothTangents, AnimationCurve_CUSTOM_SmoothTangents)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationCurve__get_preWrapMode, AnimationCurve_Get_Custom_PropPreWrapMode)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationCurve__set_preWrapMode, AnimationCurve_Set_Custom_PropPreWrapMode)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationCurve__get_postWrapMode, AnimationCurve_Get_Custom_PropPostWrapMode)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationCurve__set_postWrapMode, AnimationCurve_Set_Custom_PropPostWrapMode)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationCurve__Init, AnimationCurve_CUSTOM_Init)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationCurve__Cleanup, AnimationCurve_CUSTOM_Cleanup)
