/*
 * Checks that destroying an async operation from C# gives up the managed object's native reference
 * exactly once. The test plants a counted native operation in the managed object's pointer field,
 * calls the script-side destroy twice, and watches the retain count, the field and the destructor
 * flag.
 */
#include <gtest/gtest.h>
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingAccessors.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"

namespace
{
    // Reports its own deletion through a flag owned by the test, which must outlive the operation.
    class CountedOperation : public AsyncOperation
    {
    public:
        explicit CountedOperation(bool* deleted) : m_Deleted(deleted) {}
        ~CountedOperation() override { *m_Deleted = true; }
        bool IsDone() override { return false; }
        float GetProgress() override { return 0.0F; }

    private:
        bool* m_Deleted;
    };

    // Returns null both for a missing field and for a cleared one. The test can tell them apart
    // because SetNativePointer has already asserted that the field exists.
    void* NativePointer(ScriptingObject* object)
    {
        MonoObject* mono = ToMono(object);
        MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(mono), "m_Ptr");
        void* pointer = nullptr;
        if (field != nullptr)
            mono_field_get_value(mono, field, &pointer);
        return pointer;
    }

    void SetNativePointer(ScriptingObject* object, void* pointer)
    {
        MonoObject* mono = ToMono(object);
        MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(mono), "m_Ptr");
        ASSERT_NE(nullptr, field);
        // Mono expects the address of the value for a pointer-sized field, hence the address of
        // the local and not the pointer itself.
        mono_field_set_value(mono, field, &pointer);
    }
}

TEST(AsyncOperationHandleTest, InternalDestroyDropsTheManagedReferenceOnce)
{
    ScriptingClass* klass = SharedMonoManager().FindClass("VireoEngine", "AsyncOperation");
    ASSERT_NE(nullptr, klass);
    bool deleted = false;
    CountedOperation* operation = new CountedOperation(&deleted);
    // The creator's reference and the one the managed object takes over.
    operation->Retain();
    ScriptingObject* managed = ScriptingObjectNew(klass);
    SetNativePointer(managed, operation);

    ScriptingInvocation destroy(klass, "InternalDestroy");
    destroy.object = managed;
    destroy.flags = 0;
    destroy.Call();
    EXPECT_EQ(nullptr, destroy.exception);
    // The count went from 1 at creation to 2 with Retain, and is back at 1: the managed share is
    // gone and the test's own keeps the operation alive for the checks below.
    EXPECT_EQ(1, operation->GetRetainCount());
    EXPECT_EQ(nullptr, NativePointer(managed));

    // Nothing is left to release: the call raises instead of releasing twice.
    destroy.Call();
    ASSERT_NE(nullptr, destroy.exception);
    EXPECT_STREQ("NullReferenceException", mono_class_get_name(mono_object_get_class(ToMono(static_cast<ScriptingObject*>(destroy.exception)))));
    EXPECT_EQ(1, operation->GetRetainCount());
    EXPECT_FALSE(deleted);
    // The last reference goes from 1 to 0 and runs the destructor, which sets the flag.
    operation->Release();
    EXPECT_TRUE(deleted);
}
