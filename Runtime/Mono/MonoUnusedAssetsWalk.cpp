/*
 * Finds the engine objects that managed code can still reach and reports their instance IDs to a
 * mark callback. Roots come from static fields, script instances and running coroutines; each is
 * pushed on an explicit stack, and draining it follows fields and array elements until nothing new
 * turns up. One walk object is shared through a global by the marking calls of a collection, so
 * its visited set spans them. The finishing hook must end each collection, since it deletes the
 * walk and releases the handles that pin what was visited.
 */
#include "Runtime/Mono/MonoUnusedAssetsWalk.h"

#include <cstring>
#include <unordered_set>
#include <vector>
#include "Runtime/Misc/GarbageCollector.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include <mono/metadata/tokentype.h>
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

namespace
{
    const uint32_t kFieldStatic = 0x0010;
    const uint32_t kFieldLiteral = 0x0040;
    // The runtime's object header: vtable and synchronisation word.
    const size_t kObjectHeaderSize = 2 * sizeof(void*);

    // One collection's walk. Every object it visits is held by a pinned handle until the walk
    // ends, so the addresses in the visited set stay valid if the collector runs meanwhile.
    class LivenessWalk
    {
    public:
        LivenessWalk() : m_EngineObject(nullptr)
        {
            // Without a manager the engine class stays null, and Follow then marks nothing.
            if (MonoManager* manager = GetMonoManagerPtr())
                m_EngineObject = ToMono(manager->GetCoreScriptingClasses().engineObject);
        }

        // Until this runs, whatever the walk has visited can be neither moved nor collected.
        ~LivenessWalk()
        {
            for (uint32_t handle : m_Handles)
                mono_gchandle_free(handle);
        }

        void SetMarker(UnusedAssetsScriptingHooks::MarkFunction* mark, void* context)
        {
            m_Mark = mark;
            m_Context = context;
        }

        // An object visited earlier in the same collection is not pushed again, so a repeated root
        // costs one lookup.
        void FromObject(MonoObject* root)
        {
            Push(root);
            Drain();
        }

        void FromStaticFields()
        {
            // The callback only pushes the values it finds; they are followed once the enumeration
            // is over.
            mono_assembly_foreach(&LivenessWalk::VisitAssembly, this);
            Drain();
        }

    private:
        static void VisitAssembly(void* assembly, void* self)
        {
            static_cast<LivenessWalk*>(self)->StaticFieldsOf(mono_assembly_get_image(static_cast<MonoAssembly*>(assembly)));
        }

        void StaticFieldsOf(MonoImage* image)
        {
            if (image == nullptr || image == mono_get_corlib())
                return;
            MonoDomain* domain = mono_domain_get();
            const int rows = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
            // Row 1 is the module's own pseudo-class.
            for (int row = 2; row <= rows; ++row)
            {
                MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | uint32_t(row));
                // Open generic definitions, and the classes nested in one (generic through
                // their outer class's parameters), have no statics of their own to read.
                if (klass == nullptr || IsInGenericDefinition(klass))
                    continue;
                // Checked first because asking for the vtable makes the runtime create it, which
                // is wasted on a class without statics.
                if (!HasStaticFields(klass))
                    continue;
                MonoVTable* vtable = mono_class_vtable(domain, klass);
                if (vtable == nullptr)
                    continue;
                void* iterator = nullptr;
                while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
                {
                    const uint32_t flags = mono_field_get_flags(field);
                    // Literal fields are compile-time constants that exist only in metadata and
                    // have no storage to read.
                    if ((flags & kFieldStatic) == 0 || (flags & kFieldLiteral) != 0)
                        continue;
                    MonoType* type = mono_field_get_type(field);
                    if (mono_type_is_reference(type))
                    {
                        MonoObject* value = nullptr;
                        mono_field_static_get_value(vtable, field, &value);
                        Push(value);
                    }
                    else if (MonoClass* valueClass = StructClass(type))
                    {
                        // The static struct is copied out as bare data without an object header,
                        // which is the form StructFields expects.
                        std::vector<char> buffer(size_t(mono_class_value_size(valueClass, nullptr)) + 16);
                        mono_field_static_get_value(vtable, field, buffer.data());
                        StructFields(valueClass, buffer.data());
                    }
                }
            }
        }

        // The runtime's names for generic types carry a backtick and the parameter count, as in
        // "List`1". A nested class such as "Enumerator" has none in its own name, so the outer
        // classes are checked too.
        static bool IsInGenericDefinition(MonoClass* klass)
        {
            for (MonoClass* k = klass; k != nullptr; k = mono_class_get_nesting_type(k))
                if (std::strchr(mono_class_get_name(k), '`') != nullptr)
                    return true;
            return false;
        }

        static bool HasStaticFields(MonoClass* klass)
        {
            void* iterator = nullptr;
            while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
            {
                const uint32_t flags = mono_field_get_flags(field);
                if ((flags & kFieldStatic) != 0 && (flags & kFieldLiteral) == 0)
                    return true;
            }
            return false;
        }

        // A struct type that may hold references; null for primitives, enums and pointers.
        static MonoClass* StructClass(MonoType* type)
        {
            // A generic instance can be a class or a struct, so the kind alone does not settle it
            // and the class is asked below. An int has a primitive kind and leaves here.
            const int kind = mono_type_get_type(type);
            if (kind != MONO_TYPE_VALUETYPE && kind != MONO_TYPE_GENERICINST)
                return nullptr;
            MonoClass* klass = mono_class_from_mono_type(type);
            if (klass == nullptr || !mono_class_is_valuetype(klass) || mono_class_is_enum(klass))
                return nullptr;
            return klass;
        }

        // The fields of a struct whose data starts at data (no object header).
        void StructFields(MonoClass* klass, char* data)
        {
            void* iterator = nullptr;
            while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
            {
                if ((mono_field_get_flags(field) & kFieldStatic) != 0)
                    continue;
                MonoType* type = mono_field_get_type(field);
                // Field offsets are counted from the start of a boxed object, header included.
                // With 8-byte pointers the header takes 16 bytes, so a first field at offset 16
                // lies at data + 0 and one at offset 24 at data + 8.
                char* at = data + mono_field_get_offset(field) - kObjectHeaderSize;
                if (mono_type_is_reference(type))
                {
                    MonoObject* value;
                    std::memcpy(&value, at, sizeof(value));
                    Push(value);
                }
                else if (MonoClass* inner = StructClass(type))
                {
                    // A field of the struct's own type would make this recurse forever.
                    if (inner != klass)
                        StructFields(inner, at);
                }
            }
        }

        // The one way into the walk. Entering the object in the visited set before it is followed
        // ends cycles: if A refers to B and B back to A, the second push of A returns here. The
        // handle is pinned (the 1), because the set compares addresses and a moved object would
        // look like a new one.
        void Push(MonoObject* object)
        {
            if (object == nullptr || !m_Visited.insert(object).second)
                return;
            m_Handles.push_back(mono_gchandle_new(object, 1));
            m_Stack.push_back(object);
        }

        // A loop over an explicit stack instead of recursion, so a long linked list of objects
        // does not use up the native stack.
        void Drain()
        {
            while (!m_Stack.empty())
            {
                MonoObject* object = m_Stack.back();
                m_Stack.pop_back();
                Follow(object);
            }
        }

        void Follow(MonoObject* object)
        {
            MonoClass* klass = mono_object_get_class(object);
            // Marking does not end the visit: the fields of an engine object, such as those of a
            // script instance, are followed as well.
            if (m_EngineObject != nullptr && m_Mark != nullptr && mono_object_isinst(object, m_EngineObject) != nullptr)
                m_Mark(GetInstanceIDFromScriptingObject(ToScripting(object)), m_Context);
            // Strings hold only characters, so there is nothing to follow.
            if (klass == mono_get_string_class())
                return;
            if (mono_class_get_rank(klass) > 0)
            {
                FollowArray(reinterpret_cast<MonoArray*>(object), klass);
                return;
            }
            // mono_class_get_fields lists only the fields a class declares itself, so the
            // inherited ones need the walk up through the parents.
            for (MonoClass* k = klass; k != nullptr; k = mono_class_get_parent(k))
            {
                void* iterator = nullptr;
                while (MonoClassField* field = mono_class_get_fields(k, &iterator))
                {
                    // Static fields do not lie inside the instance, and their offsets must not be
                    // applied to its address. They are read in StaticFieldsOf.
                    if ((mono_field_get_flags(field) & kFieldStatic) != 0)
                        continue;
                    MonoType* type = mono_field_get_type(field);
                    // Here the base is the object itself, header included, so the offset applies
                    // as it is. An inner struct found at this address is bare data again, and
                    // StructFields subtracts the header.
                    char* at = reinterpret_cast<char*>(object) + mono_field_get_offset(field);
                    if (mono_type_is_reference(type))
                    {
                        MonoObject* value;
                        std::memcpy(&value, at, sizeof(value));
                        Push(value);
                    }
                    else if (MonoClass* inner = StructClass(type))
                        StructFields(inner, at);
                }
            }
        }

        void FollowArray(MonoArray* array, MonoClass* arrayClass)
        {
            MonoClass* element = mono_class_get_element_class(arrayClass);
            // This is the total number of elements, also for an array of several dimensions, so
            // one linear index reaches them all.
            const uintptr_t length = mono_array_length(array);
            if (!mono_class_is_valuetype(element))
            {
                for (uintptr_t i = 0; i < length; ++i)
                    Push(mono_array_get(array, MonoObject*, i));
                return;
            }
            // Elements that cannot hold references, such as those of a byte array, are not visited
            // one by one.
            if (mono_class_is_enum(element) || StructClass(mono_class_get_type(element)) == nullptr)
                return;
            const int size = mono_array_element_size(arrayClass);
            // Struct elements lie side by side without headers, so each address can go to
            // StructFields directly.
            for (uintptr_t i = 0; i < length; ++i)
                StructFields(element, mono_array_addr_with_size(array, size, i));
        }

        MonoClass* m_EngineObject;
        UnusedAssetsScriptingHooks::MarkFunction* m_Mark = nullptr;
        void* m_Context = nullptr;
        std::unordered_set<MonoObject*> m_Visited;
        std::vector<MonoObject*> m_Stack;
        std::vector<uint32_t> m_Handles;
    };

    // Shared by the calls of one collection, so that no managed object is followed twice.
    LivenessWalk* gWalk = nullptr;

    // The first marking call of a collection creates the walk, whichever hook it comes from.
    // Callback and context are set anew on each call, while the visited objects carry over.
    LivenessWalk& CurrentWalk(UnusedAssetsScriptingHooks::MarkFunction* mark, void* context)
    {
        if (gWalk == nullptr)
            gWalk = new LivenessWalk();
        gWalk->SetMarker(mark, context);
        return *gWalk;
    }

    void MarkStaticRoots(UnusedAssetsScriptingHooks::MarkFunction* mark, void* context)
    {
        if (GetMonoManagerPtr() == nullptr)
            return;
        CurrentWalk(mark, context).FromStaticFields();
    }

    // The object must be a MonoBehaviour, as the cast is unchecked. Coroutines are walked even
    // without a managed instance. The locals of a C# iterator are fields of its enumerator, so an
    // asset used only inside a running coroutine is still found.
    void MarkBehaviour(Object& object, UnusedAssetsScriptingHooks::MarkFunction* mark, void* context)
    {
        if (GetMonoManagerPtr() == nullptr)
            return;
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(object);
        LivenessWalk& walk = CurrentWalk(mark, context);
        if (ScriptingObject* instance = behaviour.GetInstance())
            walk.FromObject(ToMono(instance));
        behaviour.GetActiveCoroutines().ForEach([&walk](Coroutine& coroutine) {
            if (ScriptingObject* enumerator = coroutine.GetEnumerator())
                walk.FromObject(ToMono(enumerator));
        });
    }

    void DisableForUnload(Object& object)
    {
        static_cast<MonoBehaviour&>(object).CallDisableForUnload();
    }

    // Resetting the pointer makes the next collection start with an empty visited set; otherwise
    // objects seen last time would be skipped and their assets left unmarked. Without a walk this
    // does nothing.
    void FinishMarking()
    {
        delete gWalk;
        gWalk = nullptr;
    }
}

void InstallMonoUnusedAssetsHooks()
{
    // Static because the hooks are handed over by address and have to outlive this call.
    static const UnusedAssetsScriptingHooks kHooks = {&MarkStaticRoots, &MarkBehaviour, &DisableForUnload, &FinishMarking};
    SetUnusedAssetsScriptingHooks(&kHooks);
}
