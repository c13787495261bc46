// Internal calls of VireoEngine.RectOffset, in the order the managed class declares them: the
// wrapper's first field holds its native record.
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

namespace
{
    // Manages a native RectOffset on behalf of a managed wrapper and exposes its four edges.
    // NativeRecord finds the pointer field inside the wrapper; Init fills it, Cleanup frees and
    // clears it, and the edge accessors reach it through Offset, which raises an exception when it
    // is null. Init must run before any edge is used, and the record lives until Cleanup.
    void*& NativeRecord(ScriptingObject* self)
    {
        // The first field follows the object header, which on armv7 is two 4-byte pointers, so the
        // offset is 8. Returning a reference lets Init and Cleanup assign the field as well as
        // read it.
        return *reinterpret_cast<void**>(reinterpret_cast<char*>(self) + sizeof(MonoObject));
    }

    // Null with NullReferenceException pending when the record is gone.
    RectOffset* Offset(ScriptingObject* self)
    {
        // self is tested before the field is read, so a null wrapper and an empty field end in the
        // same exception.
        RectOffset* record = self != nullptr ? static_cast<RectOffset*>(NativeRecord(self)) : nullptr;
        if (record == nullptr)
            RaiseNullReferenceExceptionEmpty();
        return record;
    }

    // The record is on the native heap, out of the garbage collector's reach, so the wrapper owns
    // it until Cleanup. self must not be null here, as NativeRecord does not test it.
    void RectOffset_CUSTOM_Init(ScriptingObject* self)
    {
        NativeRecord(self) = new RectOffset();
    }

    void RectOffset_CUSTOM_Cleanup(ScriptingObject* self)
    {
        delete static_cast<RectOffset*>(NativeRecord(self));
        // Clearing the field makes a second Cleanup delete null, which does nothing, and makes
        // later edge calls raise the exception instead of using freed memory.
        NativeRecord(self) = nullptr;
    }

    // The 0 returned for a missing record is just a filler beside the pending exception; the other
    // getters do the same.
    int RectOffset_Get_Custom_PropLeft(ScriptingObject* self) { RectOffset* r = Offset(self); return r != nullptr ? r->left : 0; }
    void RectOffset_Set_Custom_PropLeft(ScriptingObject* self, int value) { if (RectOffset* r = Offset(self)) r->left = value; }
    int RectOffset_Get_Custom_PropRight(ScriptingObject* self) { RectOffset* r = Offset(self); return r != nullptr ? r->right : 0; }
    void RectOffset_Set_Custom_PropRight(ScriptingObject* self, int value) { if (RectOffset* r = Offset(self)) r->right = value; }
    int RectOffset_Get_Custom_PropTop(ScriptingObject* self) { RectOffset* r = Offset(self); return r != nullptr ? r->top : 0; }
    void RectOffset_Set_Custom_PropTop(ScriptingObject* self, int value) { if (RectOffset* r = Offset(self)) r->top = value; }
    int RectOffset_Get_Custom_PropBottom(ScriptingObject* self) { RectOffset* r = Offset(self); return r != nullptr ? r->bottom : 0; }
    void RectOffset_Set_Custom_PropBottom(ScriptingObject* self, int value) { if (RectOffset* r = Offset(self)) r->bottom = value; }
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RectOffset__Init, RectOffset_CUSTOM_Init)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RectOffset__Cleanup, RectOffset_CUSTOM_Cleanup)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RectOffset__get_left, RectOffset_Get_Custom_PropLeft)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RectOffset__set_left, RectOffset_Set_Custom_PropLeft)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RectOffset__get_right, RectOffset_Get_Custom_PropRight)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RectOffset__set_right, RectOffset_Set_Custom_PropRight)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RectOffset__get_top, RectOffset_Get_Custom_PropTop)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RectOffset__set_top, RectOffset_Set_Custom_PropTop)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RectOffset__get_bottom, RectOffset_Get_Custom_PropBottom)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RectOffset__set_bottom, RectOffset_Set_Custom_PropBottom)
