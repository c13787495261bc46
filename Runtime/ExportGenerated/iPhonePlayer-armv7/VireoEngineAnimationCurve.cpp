// Internal calls of VireoEngine.AnimationCurve, in the order the managed class declares them:
// the wrapper's first field holds its native curve.
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

namespace
{
    AnimationCurve*& NativeCurve(ScriptingObject* self)
    {
        return *reinterpret_cast<AnimationCurve**>(reinterpret_cast<char*>(self) + sizeof(MonoObject));
    }

    float AnimationCurve_CUSTOM_Evaluate(ScriptingObject* self, float time)
    {
        AnimationCurve* curve = self != nullptr ? NativeCurve(self) : nullptr;
        if (curve == nullptr)
        {
            RaiseNullReferenceExceptionEmpty();
            return 0.0f;
        }
        return curve->Evaluate(time);
    }

    // The constructor with keys comes with the rest of the curve's script interface; the
    // parameterless one passes null.
    void AnimationCurve_CUSTOM_Init(ScriptingObject* self, ScriptingArray*)
    {
        NativeCurve(self) = new AnimationCurve();
    }

    void AnimationCurve_CUSTOM_Cleanup(ScriptingObject* self)
    {
        if (self == nullptr)
            return;
        delete NativeCurve(self);
        NativeCurve(self) = nullptr;
    }
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationCurve__Evaluate, AnimationCurve_CUSTOM_Evaluate)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationCurve__Init, AnimationCurve_CUSTOM_Init)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AnimationCurve__Cleanup, AnimationCurve_CUSTOM_Cleanup)
