// Internal calls of VireoEngine.Coroutine and VireoEngine.AsyncOperation: the finalisers'
// release of the native object whose address the managed object holds in "m_Ptr".
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

namespace
{
    // Reads the native pointer and clears it, so that no second call releases it again.
    void* TakeNativePointer(ScriptingObject* self)
    {
        if (self == nullptr)
            return nullptr;
        MonoObject* object = ToMono(self);
        MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(object), "m_Ptr");
        if (field == nullptr)
            return nullptr;
        void* pointer = nullptr;
        mono_field_get_value(object, field, &pointer);
        void* cleared = nullptr;
        mono_field_set_value(object, field, &cleared);
        return pointer;
    }

    // Runs on the collector's finaliser thread: the record itself is released on the main
    // thread.
    void Coroutine_CUSTOM_ReleaseCoroutine(ScriptingObject* self)
    {
        Coroutine::ReleaseFromManagedOnAnyThread(static_cast<Coroutine*>(TakeNativePointer(self)));
    }

    // The operation's reference count is atomic: any thread may drop the managed reference.
    void AsyncOperation_CUSTOM_InternalDestroy(ScriptingObject* self)
    {
        AsyncOperation* operation = static_cast<AsyncOperation*>(TakeNativePointer(self));
        if (operation == nullptr)
        {
            RaiseNullReferenceExceptionEmpty();
            return;
        }
        operation->Release();
    }
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AsyncOperation__InternalDestroy, AsyncOperation_CUSTOM_InternalDestroy)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Coroutine__ReleaseCoroutine, Coroutine_CUSTOM_ReleaseCoroutine)
