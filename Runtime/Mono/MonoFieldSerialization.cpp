/*
 * Walks the fields of a managed script object through the Mono runtime and hands the serialized
 * ones to a transfer, so one set of rules writes, reads, describes and remaps script data.
 * TransferScriptInstance opens a level with a handle to the object; WalkLevel takes base classes
 * first, picks a transfer by type code, and calls itself for nested classes and their arrays. The
 * passes must choose the same fields in the same order, since the binary data is just values in
 * sequence. Objects are held by GC handles and looked up again after calls that may move them.
 * Null lists, wrappers and nested objects are filled in on the way, when writing too.
 */
#include "Runtime/Mono/MonoFieldSerialization.h"

#include <string>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <vector>
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Serialize/GradientTransfer.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingAccessors.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptObjects.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Serialize/TransferFunctions/BinaryReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TransferFunctions/PPtrRemapTransfer.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // Runtime element-type codes.
    enum
    {
        // These values are the runtime's own, as mono_type_get_type returns them, so they cannot
        // be renumbered. Types without a code here, such as long, short and char, reach the
        // default branch of WalkLevel and have no data in any pass.
        kTypeBoolean = 0x02,
        kTypeU1 = 0x05,
        kTypeI4 = 0x08,
        kTypeR4 = 0x0C,
        kTypeR8 = 0x0D,
        kTypeString = 0x0E,
        kTypeValueType = 0x11,
        kTypeClass = 0x12,
        kTypeGenericInst = 0x15,
        kTypeSZArray = 0x1D
    };
    // Flags of two sources share this enum: the kField ones are for mono_field_get_flags, while
    // kTypeSerializable is tested against mono_class_get_flags. Keep them apart, because a bit
    // changes its meaning with the source: 0x20 is init-only on a field and interface on a type.
    enum
    {
        kFieldAccessMask = 0x07,
        kFieldStatic = 0x10,
        kFieldInitOnly = 0x20,
        kFieldNotSerialized = 0x80,
        kTypeSerializable = 0x2000
    };
    // Type attribute flags.
    enum
    {
        kTypeInterface = 0x20,
        kTypeAbstract = 0x80
    };
    // Meta flags handed to the transfers along with a field. kBoolMeta is kFieldMeta with one more
    // bit, 0x800 + 0x100 = 0x900, and the vector structs combine two of them: 0x800 | 0x200000 =
    // 0x200800.
    enum
    {
        kFieldMeta = 0x800,
        kBoolMeta = 0x900,
        kTransferAsArrayOfFloats = 0x200000
    };
    // Depth counts from 0 at the script object itself. A level of depth 7 may still open one of
    // depth 8, but at depth 8 no further nested class or array of them is entered. This is what
    // ends a cycle of types, such as A holding a B that holds an A, where null fields would
    // otherwise be filled with new objects without end.
    const int kMaxNestingDepth = 7;

    // Handle 0 stands for a level without an instance, as when the type tree describes an array
    // element. Do not keep the returned pointer across a call that may allocate: the handles here
    // are not pinned, so a collection can move the object. Ask again instead.
    MonoObject* Target(UInt32 handle) { return handle != 0 ? mono_gchandle_get_target(handle) : nullptr; }

    // Fields of floats only: the vectors, quaternion, rect, matrix and color.
    struct FloatStructLayout
    {
        // Null while no core struct has matched, which is how TransferCoreStruct tells whether the
        // layout was filled in.
        const char* typeName;
        // Number of floats. It must match the entries in children and fit the caller's value
        // buffer.
        int count;
        const char* const* children;
        int metaFlags;
        // Version 1 leaves SetVersion uncalled; Rectf is the one layout here with version 2.
        int version;
        int childMeta;
    };
    const char* const kXY[] = {"x", "y"};
    const char* const kXYZ[] = {"x", "y", "z"};
    const char* const kXYZW[] = {"x", "y", "z", "w"};
    const char* const kRect[] = {"x", "y", "width", "height"};
    const char* const kRGBA[] = {"r", "g", "b", "a"};
    // Names go with the floats by position: values[0] is e00, values[1] is e01 and values[4] is
    // e10.
    const char* const kMatrix[] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
        "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};

    // Node names, version and flags are for the type tree; the other passes get just the floats in
    // order. Both branches must visit the same floats in the same sequence, or the description
    // would not fit the bytes: a Vector3f is x, y, z and nothing before them.
    template<class TransferFunction>
    void TransferFloatStruct(TransferFunction& transfer, const char* name, float* values, const FloatStructLayout& layout)
    {
        if constexpr (TransferFunction::IsTypeTreeTransfer())
        {
            transfer.BeginField(name, layout.typeName, values, layout.metaFlags);
            if (layout.version != 1)
                transfer.SetVersion(layout.version);
            for (int i = 0; i < layout.count; ++i)
                transfer.Transfer(values[i], layout.children[i], layout.childMeta);
            transfer.EndField();
        }
        else
        {
            for (int i = 0; i < layout.count; ++i)
                transfer.Transfer(values[i], layout.children[i]);
        }
    }

    // The struct is a single 32-bit value under a node of version 2. LayerMaskElement describes
    // the array form of the same BitField, so a change to its version, child name or child flags
    // has to be made in both places.
    template<class TransferFunction>
    void TransferUInt32Struct(TransferFunction& transfer, const char* name, UInt32& value, const char* typeName,
        const char* childName, int childMeta)
    {
        if constexpr (TransferFunction::IsTypeTreeTransfer())
        {
            transfer.BeginField(name, typeName, &value, kFieldMeta);
            transfer.SetVersion(2);
            transfer.Transfer(value, childName, childMeta);
            transfer.EndField();
        }
        else
        {
            transfer.Transfer(value, childName);
        }
    }

    // Copies a value field of the object into storage before the transfer and back after.
    template<class TransferFunction, class Body>
    void WithFieldValue(TransferFunction&, UInt32 handle, MonoClassField* field, void* storage, Body body)
    {
        // The storage must be at least as large as the managed field, as Mono copies the whole
        // value. Without an instance it keeps what the caller put there, which is zeros in this
        // code.
        MonoObject* object = Target(handle);
        if (object != nullptr && !TransferFunction::IsReading())
            mono_field_get_value(object, field, storage);
        body();
        // Looked up again, because the earlier pointer would be stale if a collection ran during
        // the body.
        object = Target(handle);
        if (object != nullptr && TransferFunction::IsReading())
            mono_field_set_value(object, field, storage);
    }

    // Enums come here too, with the code of their underlying type, so an enum based on int is
    // stored exactly like an int. The value goes through a local variable by WithFieldValue; a
    // code outside the cases below transfers nothing.
    template<class TransferFunction>
    void TransferScalar(TransferFunction& transfer, const ScriptFieldLevel& level, MonoClassField* field,
        const char* name, int code)
    {
        switch (code)
        {
        case kTypeBoolean:
        case kTypeU1:
        {
            // Bool and byte share one byte of storage and differ only in the meta flags. The Align
            // call is part of the format: it has to run in reading and writing alike, or the
            // fields that follow would be read from the wrong place.
            UInt8 value = 0;
            WithFieldValue(transfer, level.instanceHandle, field, &value, [&] {
                transfer.Transfer(value, name, code == kTypeBoolean ? kBoolMeta : kFieldMeta);
                transfer.Align();
            });
            break;
        }
        case kTypeI4:
        {
            SInt32 value = 0;
            WithFieldValue(transfer, level.instanceHandle, field, &value, [&] { transfer.TransferWithTypeString(value, name, "int", kFieldMeta); });
            break;
        }
        case kTypeR4:
        {
            float value = 0;
            WithFieldValue(transfer, level.instanceHandle, field, &value, [&] { transfer.Transfer(value, name, kFieldMeta); });
            break;
        }
        case kTypeR8:
        {
            // No shared serialize traits for double: described and copied here.
            double value = 0;
            WithFieldValue(transfer, level.instanceHandle, field, &value, [&] {
                if constexpr (TransferFunction::IsTypeTreeTransfer())
                {
                    transfer.BeginField(name, "double", &value, kFieldMeta);
                    // The node has no child nodes, so its 8 bytes are stated here.
                    transfer.SetByteSize(int(sizeof(double)));
                    transfer.EndField();
                }
                else
                {
                    transfer.TransferBasicData(value);
                }
            });
            break;
        }
        default:
            break;
        }
    }

    // Strings travel as UTF-8 in a std::string. A null string is written as an empty one and
    // therefore comes back as an empty string, not as null.
    template<class TransferFunction>
    void TransferStringField(TransferFunction& transfer, const ScriptFieldLevel& level, MonoClassField* field, const char* name)
    {
        std::string text;
        MonoObject* object = Target(level.instanceHandle);
        if (object != nullptr && !TransferFunction::IsReading())
        {
            MonoString* managed = nullptr;
            // Mono fills in a reference through a pointer to it, but mono_field_set_value takes a
            // reference as the object itself. Hence the address here and the plain pointer where
            // the string is stored.
            mono_field_get_value(object, field, &managed);
            if (managed != nullptr)
            {
                // The UTF-8 copy belongs to the caller and has to be released with mono_free, not
                // with the C++ allocator.
                char* utf8 = mono_string_to_utf8(managed);
                if (utf8 != nullptr)
                    text = utf8;
                mono_free(utf8);
            }
        }
        transfer.Transfer(text, name, kFieldMeta);
        object = Target(level.instanceHandle);
        if (object != nullptr && TransferFunction::IsReading())
        {
            MonoString* managed = mono_string_new_len(mono_domain_get(), text.data(), unsigned(text.size()));
            mono_field_set_value(object, field, managed);
        }
    }

    // True when the value type is one of the core structs and was transferred.
    template<class TransferFunction>
    bool TransferCoreStruct(TransferFunction& transfer, const ScriptFieldLevel& level, MonoClassField* field,
        const char* name, MonoClass* fieldClass)
    {
        const CoreScriptingClasses& core = *level.coreClasses;
        // Classes are compared by pointer and not by name, so a script's own struct called Vector3
        // is not taken for the core one.
        const ScriptingClass* klass = ToScripting(fieldClass);
        const int vectorMeta = kFieldMeta | kTransferAsArrayOfFloats;
        // In order: type name, float count, child names, node flags, version, child flags. A
        // color, for example, becomes four floats r, g, b, a with node flags 0x200800, version 1
        // and child flags 1.
        FloatStructLayout layout = {nullptr, 0, nullptr, kFieldMeta, 1, 0};
        if (klass == core.vector2)
            layout = {"Vector2f", 2, kXY, vectorMeta, 1, 0};
        else if (klass == core.vector3)
            layout = {"Vector3f", 3, kXYZ, vectorMeta, 1, 0};
        else if (klass == core.vector4)
            layout = {"Vector4f", 4, kXYZW, vectorMeta, 1, 0};
        else if (klass == core.quaternion)
            layout = {"Quaternionf", 4, kXYZW, vectorMeta, 1, 0};
        else if (klass == core.rect)
            layout = {"Rectf", 4, kRect, kFieldMeta, 2, 0};
        else if (klass == core.matrix4x4)
            layout = {"Matrix4x4f", 16, kMatrix, kFieldMeta, 1, 0};
        else if (klass == core.color)
            layout = {"ColorRGBA", 4, kRGBA, vectorMeta, 1, 1};

        if (layout.typeName != nullptr)
        {
            // Sized for the matrix, the largest layout. A Vector2 uses the first two floats and
            // the rest stay zero.
            float values[16] = {};
            WithFieldValue(transfer, level.instanceHandle, field, values, [&] { TransferFloatStruct(transfer, name, values, layout); });
            return true;
        }
        if (klass == core.bounds)
        {
            // The center is in values[0] to values[2] and the extent in values[3] to values[5].
            float values[6] = {};
            WithFieldValue(transfer, level.instanceHandle, field, values, [&] {
                if constexpr (TransferFunction::IsTypeTreeTransfer())
                {
                    // The two halves are inner nodes, so they go without kFieldMeta, which is on
                    // the AABB node of the field itself.
                    const FloatStructLayout half = {"Vector3f", 3, kXYZ, kTransferAsArrayOfFloats, 1, 0};
                    transfer.BeginField(name, "AABB", values, kFieldMeta);
                    TransferFloatStruct(transfer, "m_Center", values, half);
                    TransferFloatStruct(transfer, "m_Extent", values + 3, half);
                    transfer.EndField();
                }
                else
                {
                    // One name does for all six floats, because these passes go by order.
                    for (float& value : values)
                        transfer.Transfer(value, "x");
                }
            });
            return true;
        }
        if (klass == core.color32 || klass == core.layerMask)
        {
            // Both structs are four bytes and move as one UInt32. The choice affects just the
            // description: ColorRGBA with the child rgba, or BitField with the child m_Bits.
            const bool color = klass == core.color32;
            UInt32 value = 0;
            WithFieldValue(transfer, level.instanceHandle, field, &value, [&] {
                TransferUInt32Struct(transfer, name, value, color ? "ColorRGBA" : "BitField",
                    color ? "rgba" : "m_Bits", color ? 1 : 0x400001);
            });
            return true;
        }
        // Lets the caller try the field as an enum next. A struct that is neither a core struct
        // nor an enum has no data in any pass.
        return false;
    }

    // One reference to an engine object: the managed object's instance ID as a reference,
    // and on reading the managed object of the ID read.
    template<class TransferFunction>
    void TransferScriptPPtrField(TransferFunction& transfer, const ScriptFieldLevel& level, MonoClassField* field,
        const char* name, MonoClass* fieldClass)
    {
        // Stays 0 without an instance, so that the type tree still has a value to describe.
        SInt32 instanceID = 0;
        MonoObject* object = Target(level.instanceHandle);
        if (object != nullptr && !TransferFunction::IsReading())
        {
            MonoObject* value = nullptr;
            mono_field_get_value(object, field, &value);
            instanceID = GetInstanceIDFromScriptingObject(ToScripting(value));
        }
        if constexpr (TransferFunction::IsTypeTreeTransfer())
        {
            char typeName[kScriptPPtrTypeNameSize];
            transfer.BeginField(name, MakeScriptPPtrTypeName(ToScripting(fieldClass), typeName), &instanceID, kFieldMeta);
            transfer.TransferPPtr(instanceID);
            transfer.EndField();
        }
        else if constexpr (TransferFunction::IsRemapPPtrTransfer())
        {
            transfer.PushMetaFlag(kFieldMeta);
            transfer.TransferPPtr(instanceID);
            transfer.PopMetaFlag();
            // The remap may have changed the ID. The field is set only in a pass that writes back;
            // any other remap pass leaves the script object as it was.
            if (transfer.IsWritingBack())
            {
                // The object for the ID is found before the owner is looked up. If that step
                // allocates, a pointer to the owner taken earlier could be stale.
                ScriptingObject* value = InstanceIDToScriptingObject(instanceID, (transfer.GetFlags() & kLoadingThreadRead) != 0);
                object = Target(level.instanceHandle);
                if (object != nullptr)
                    mono_field_set_value(object, field, ToMono(value));
            }
        }
        else
        {
            transfer.TransferPPtr(instanceID);
        }
        if constexpr (TransferFunction::IsReading())
        {
            ScriptingObject* value = InstanceIDToScriptingObject(instanceID, (transfer.GetFlags() & kLoadingThreadRead) != 0);
            object = Target(level.instanceHandle);
            if (object != nullptr)
                mono_field_set_value(object, field, ToMono(value));
        }
    }

    // ---- Arrays and lists of values: a count, then the elements. ----

    enum ArrayElementKind
    {
        kArrayUnsupported,
        kArrayByte,
        kArrayBool,
        kArrayInt,
        kArrayFloat,
        kArrayString,
        kArrayVector2,
        kArrayVector3,
        kArrayVector4,
        kArrayQuaternion,
        kArrayMatrix,
        kArrayColor,
        kArrayRect,
        kArrayColor32,
        kArrayLayerMask,
        kArrayRectOffset,
        kArrayGUIStyle,
        kArrayObject,
        kArrayNested
    };

    // Declared ahead because the array code needs both before they are defined: WalkLevel and the
    // nested array functions call each other.
    bool IsLoadedScriptImage(MonoImage* image);
    template<class TransferFunction>
    bool WalkLevel(const ScriptFieldLevel& level, TransferFunction& transfer);

    // A layer mask element: the single field's "BitField" form.
    struct LayerMaskElement
    {
        UInt32 bits = 0;

        static const char* GetTypeString() { return "BitField"; }
        static constexpr bool MightContainPPtr() { return false; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(2);
            transfer.Transfer(bits, "m_Bits", 0x400001);
        }
    };
    static_assert(sizeof(LayerMaskElement) == 4 && sizeof(ColorRGBA32) == 4, "elements copied as the managed values");

    // Where one array or list field keeps its elements: the array and, for a list, its count.
    struct ScriptArrayLevel
    {
        MonoClassField* field = nullptr;      // the field of the owner holding the array or list
        bool isList = false;
        MonoClassField* itemsField = nullptr; // the list's item array
        MonoClassField* sizeField = nullptr;  // the list's element count
        // Set for lists only; GetOrCreateList makes a missing list from it.
        MonoClass* listClass = nullptr;
        // The declared element class, which is also the class given to new arrays.
        MonoClass* elementClass = nullptr;
        ArrayElementKind kind = kArrayUnsupported;
    };

    // Sorts an element class by type code first, then by identity with the core classes, then by
    // the rules for engine objects, nested classes and enums. What has no kind is left out: arrays
    // of double, of Bounds or of other arrays get no data, although a single double or Bounds
    // field does.
    ArrayElementKind ElementKind(MonoClass* elementClass, const CoreScriptingClasses& core, const char* fieldName)
    {
        const int code = mono_type_get_type(mono_class_get_type(elementClass));
        switch (code)
        {
        case kTypeU1: return kArrayByte;
        case kTypeI4: return kArrayInt;
        case kTypeR4: return kArrayFloat;
        case kTypeString: return kArrayString;
        case kTypeBoolean: return kArrayBool;
        default: break;
        }
        const ScriptingClass* klass = ToScripting(elementClass);
        if (klass == core.vector3) return kArrayVector3;
        if (klass == core.vector2) return kArrayVector2;
        if (klass == core.vector4) return kArrayVector4;
        if (klass == core.quaternion) return kArrayQuaternion;
        if (klass == core.matrix4x4) return kArrayMatrix;
        if (klass == core.color) return kArrayColor;
        if (klass == core.color32) return kArrayColor32;
        if (klass == core.rect) return kArrayRect;
        if (klass == core.layerMask) return kArrayLayerMask;
        // Rect offsets and GUI styles are classes as well, so they are picked out before the class
        // rules below.
        if (klass == core.rectOffset) return kArrayRectOffset;
        if (klass == core.guiStyle) return kArrayGUIStyle;
        // An engine object is stored as a reference. Testing for it ahead of the serializable
        // classes keeps its fields from being walked as part of the array.
        if (code == kTypeClass && GetClassIDForScriptingClass(ToScripting(elementClass)) != -1)
            return kArrayObject;
        if (code == kTypeClass)
        {
            // Serializable, concrete, not an interface, from a loaded script assembly.
            const UInt32 flags = mono_class_get_flags(elementClass);
            MonoImage* image = mono_class_get_image(elementClass);
            // Being serializable is not enough: null slots are filled with new instances, and an
            // abstract class or an interface can have none. Classes of the core library are turned
            // down even when they are marked serializable.
            if ((flags & kTypeSerializable) != 0 && (flags & (kTypeAbstract | kTypeInterface)) == 0 &&
                image != mono_get_corlib() && IsLoadedScriptImage(image))
                return kArrayNested;
            return kArrayUnsupported;
        }
        if (code == kTypeValueType && mono_class_is_enum(elementClass))
        {
            // An enum element is stored like its underlying type, while a new array still gets the
            // enum class. Other widths, such as an enum based on long, are reported and skipped.
            const int underlying = mono_type_get_type(mono_class_enum_basetype(elementClass));
            if (underlying == kTypeU1)
                return kArrayByte;
            if (underlying == kTypeI4)
                return kArrayInt;
            ReportMessage(FormatString("Unsupported enum type: %s", fieldName).c_str(), 0, "", 539, kReportError);
        }
        return kArrayUnsupported;
    }

    // False when the field is neither an array nor the core library's List`1 of a supported
    // element kind: it is then skipped in every pass.
    bool ResolveArrayField(MonoClassField* field, MonoType* type, int code, const CoreScriptingClasses& core, const char* name,
        ScriptArrayLevel& out)
    {
        out.field = field;
        MonoClass* fieldClass = mono_class_from_mono_type(type);
        if (code == kTypeSZArray)
        {
            out.elementClass = mono_class_get_element_class(fieldClass);
        }
        else
        {
            // The suffix `1 stands for one type parameter, so the name covers a list of any
            // element type. The image test keeps out a script's own class of that name, and other
            // generic types end here too.
            if (std::strcmp(mono_class_get_name(fieldClass), "List`1") != 0 || mono_class_get_image(fieldClass) != mono_get_corlib())
                return false;
            out.isList = true;
            out.listClass = fieldClass;
            // The list's private fields are reached directly, so elements can be copied as a block
            // without a managed call for each. In a list of int, _items is declared as int[],
            // which is how the element class is found below.
            out.itemsField = mono_class_get_field_from_name(fieldClass, "_items");
            out.sizeField = mono_class_get_field_from_name(fieldClass, "_size");
            if (out.itemsField == nullptr || out.sizeField == nullptr)
                return false;
            out.elementClass = mono_class_get_element_class(mono_class_from_mono_type(mono_field_get_type(out.itemsField)));
        }
        if (out.elementClass == nullptr)
            return false;
        out.kind = ElementKind(out.elementClass, core, name);
        return out.kind != kArrayUnsupported;
    }

    // The list object of the field, made and stored when the field holds none.
    MonoObject* GetOrCreateList(UInt32 ownerHandle, const ScriptArrayLevel& level)
    {
        MonoObject* owner = Target(ownerHandle);
        if (owner == nullptr)
            return nullptr;
        MonoObject* list = nullptr;
        mono_field_get_value(owner, level.field, &list);
        if (list == nullptr)
        {
            list = mono_object_new(mono_domain_get(), level.listClass);
            // The constructor has to run: it gives the list its item array, without which scripts
            // could not use it.
            mono_runtime_object_init(list);
            // The allocation or the constructor may have set off a collection, so the owner is
            // fetched anew before the store.
            owner = Target(ownerHandle);
            mono_field_set_value(owner, level.field, list);
        }
        return list;
    }

    // The managed array and its element count (a list's count may be below its array's length).
    MonoArray* CurrentArray(UInt32 ownerHandle, const ScriptArrayLevel& level, size_t& count)
    {
        // A null array gives a count of 0 and a null result, so callers test the count before
        // touching the array. For a list, asking is not free of effects: a null field gets a new
        // empty list, in a writing pass as well.
        count = 0;
        MonoObject* owner = Target(ownerHandle);
        if (owner == nullptr)
            return nullptr;
        MonoArray* array = nullptr;
        if (level.isList)
        {
            MonoObject* list = GetOrCreateList(ownerHandle, level);
            if (list == nullptr)
                return nullptr;
            mono_field_get_value(list, level.itemsField, &array);
            SInt32 size = 0;
            mono_field_get_value(list, level.sizeField, &size);
            // Spare capacity is not counted: a list with room for 8 and a size of 3 gives 3. A
            // negative size gives 0, and a size above the array's length is cut to that length, so
            // copies stay inside the array.
            count = array != nullptr && size > 0 ? std::min<size_t>(size_t(size), mono_array_length(array)) : 0;
            return array;
        }
        mono_field_get_value(owner, level.field, &array);
        count = array != nullptr ? mono_array_length(array) : 0;
        return array;
    }

    // The counterpart of CurrentArray. For a list, the items and the size are set on the list
    // object already in the field, so scripts that hold the list see the new contents. For a plain
    // array the field gets the array and the count is not used.
    void StoreArray(UInt32 ownerHandle, const ScriptArrayLevel& level, MonoArray* array, size_t count)
    {
        if (level.isList)
        {
            MonoObject* list = GetOrCreateList(ownerHandle, level);
            if (list == nullptr)
                return;
            mono_field_set_value(list, level.itemsField, array);
            SInt32 size = SInt32(count);
            // The size is a value type, hence its address; the array above is a reference and goes
            // in as it is.
            mono_field_set_value(list, level.sizeField, &size);
            return;
        }
        if (MonoObject* owner = Target(ownerHandle))
            mono_field_set_value(owner, level.field, array);
    }

    // Plain values: the managed elements have the native element's layout.
    template<class T, class TransferFunction>
    void TransferValueArray(TransferFunction& transfer, UInt32 ownerHandle, const ScriptArrayLevel& level, const char* name,
        int metaFlags, bool align)
    {
        // Elements pass through a native vector, so the managed array is touched only by the block
        // copies before and after the transfer. T must have the managed element's exact size, as
        // sizeof(T) is the step of both copies.
        std::vector<T> values;
        if constexpr (!TransferFunction::IsReading())
        {
            size_t count = 0;
            MonoArray* array = CurrentArray(ownerHandle, level, count);
            values.resize(count);
            // With no elements the array may be null, so there must be no copy.
            if (count != 0)
                std::memcpy(values.data(), mono_array_addr_with_size(array, sizeof(T), 0), count * sizeof(T));
        }
        transfer.Transfer(values, name, metaFlags);
        // One-byte elements ask for this, as their total length, say three bools, need not end
        // where a wider value may start.
        if (align)
            transfer.Align();
        if constexpr (TransferFunction::IsReading())
        {
            // Each read makes a new array, of length 0 when there are no elements, so an array
            // that was null when written comes back empty. The declared element class keeps an
            // enum array typed as its enum.
            MonoArray* array = mono_array_new(mono_domain_get(), level.elementClass, values.size());
            if (!values.empty())
                std::memcpy(mono_array_addr_with_size(array, sizeof(T), 0), values.data(), values.size() * sizeof(T));
            StoreArray(ownerHandle, level, array, values.size());
        }
    }

    // Managed strings are references and cannot be block copied, so each one is converted on its
    // own. A null entry keeps its place as an empty text, and the indices of the others do not
    // shift.
    template<class TransferFunction>
    void TransferStringArray(TransferFunction& transfer, UInt32 ownerHandle, const ScriptArrayLevel& level, const char* name)
    {
        std::vector<std::string> texts;
        if constexpr (!TransferFunction::IsReading())
        {
            size_t count = 0;
            MonoArray* array = CurrentArray(ownerHandle, level, count);
            texts.resize(count);
            for (size_t i = 0; i < count; ++i)
            {
                MonoString* managed = mono_array_get(array, MonoString*, i);
                if (managed == nullptr)
                    continue;
                if (char* utf8 = mono_string_to_utf8(managed))
                {
                    texts[i] = utf8;
                    mono_free(utf8);
                }
            }
        }
        transfer.Transfer(texts, name, kFieldMeta);
        if constexpr (TransferFunction::IsReading())
        {
            MonoArray* array = mono_array_new(mono_domain_get(), mono_get_string_class(), texts.size());
            for (size_t i = 0; i < texts.size(); ++i)
            {
                MonoString* text = mono_string_new_len(mono_domain_get(), texts[i].data(), unsigned(texts[i].size()));
                // The setref form carries the write barrier that the collector needs for stored
                // references. A string that could not be made is replaced by the empty one.
                mono_array_setref(array, i, text != nullptr ? text : mono_string_empty(mono_domain_get()));
            }
            StoreArray(ownerHandle, level, array, texts.size());
        }
    }

    // References to engine objects, as instance IDs. An object of another class than the
    // element class never enters the typed array: that slot reads as null.
    template<class TransferFunction>
    void TransferObjectArray(TransferFunction& transfer, UInt32 ownerHandle, const ScriptArrayLevel& level, const char* name)
    {
        std::vector<PPtr<Object> > references;
        if constexpr (!TransferFunction::IsReading())
        {
            size_t count = 0;
            MonoArray* array = CurrentArray(ownerHandle, level, count);
            references.resize(count);
            for (size_t i = 0; i < count; ++i)
                references[i].SetInstanceID(GetInstanceIDFromScriptingObject(ToScripting(mono_array_get(array, MonoObject*, i))));
        }
        if constexpr (TransferFunction::IsRemapPPtrTransfer())
        {
            // The flag is pushed around the call here instead of being passed as an argument; push
            // and pop must stay paired.
            transfer.PushMetaFlag(kFieldMeta);
            transfer.Transfer(references, name);
            transfer.PopMetaFlag();
            // Without write-back there is nothing to store, and the script keeps its array.
            if (!transfer.IsWritingBack())
                return;
        }
        else
        {
            transfer.Transfer(references, name, kFieldMeta);
        }
        if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
        {
            const bool threaded = (transfer.GetFlags() & kLoadingThreadRead) != 0;
            // A new array starts out with null slots. Its length stays that of the references even
            // where an ID finds no fitting object, so the other references keep their indices.
            MonoArray* array = mono_array_new(mono_domain_get(), level.elementClass, references.size());
            for (size_t i = 0; i < references.size(); ++i)
            {
                ScriptingObject* value = InstanceIDToScriptingObject(references[i].GetInstanceID(), threaded);
                if (value != nullptr && ScriptingObjectIsSubclassOf(ScriptingObjectGetClass(value), ToScripting(level.elementClass)))
                    mono_array_setref(array, i, ToMono(value));
            }
            StoreArray(ownerHandle, level, array, references.size());
        }
    }

    // The native record behind a native-backed wrapper: the wrapper's first field.
    template<class Record>
    Record* NativeRecordOf(MonoObject* wrapper)
    {
        // Reads the pointer right behind the object header, so the wrapper class must keep its
        // native pointer as its first instance field. The result is null when the wrapper is null
        // or its pointer is not set.
        return wrapper != nullptr ? *reinterpret_cast<Record**>(reinterpret_cast<char*>(wrapper) + sizeof(MonoObject)) : nullptr;
    }

    // A new wrapper made with its constructor, which makes its native record.
    MonoObject* NewNativeBackedObject(MonoClass* klass)
    {
        MonoObject* wrapper = mono_object_new(mono_domain_get(), klass);
        if (wrapper != nullptr)
            mono_runtime_object_init(wrapper);
        return wrapper;
    }

    // A GUI style read from data runs its managed Apply (caching its font and backgrounds).
    void ApplyGUIStyleAfterTransfer(MonoObject* wrapper)
    {
        if (wrapper == nullptr)
            return;
        // Looked up by name on the object's own class; a class without an Apply that takes no
        // parameters is left alone.
        MonoMethod* apply = mono_class_get_method_from_name(mono_object_get_class(wrapper), "Apply", 0);
        if (apply == nullptr)
            return;
        // Giving Mono a place for the exception keeps it from passing through native code. It is
        // logged and the read goes on.
        MonoObject* exception = nullptr;
        mono_runtime_invoke(apply, wrapper, nullptr, &exception);
        if (exception != nullptr)
            LogManagedException(reinterpret_cast<ScriptingException*>(exception), 0);
    }

    // Called after each record read. This general form does nothing and GUIStyle has its own
    // below; a record type whose wrapper caches values from it would need one too.
    template<class Record>
    void AfterRecordRead(MonoObject*) {}
    template<>
    void AfterRecordRead<GUIStyle>(MonoObject* wrapper) { ApplyGUIStyleAfterTransfer(wrapper); }

    // Native-backed elements (rect offsets, GUI styles): copied out of their native records,
    // a null element as a default one; read into new objects. A remap pass gives null
    // elements their objects; references inside the records are remapped in place.
    template<class Record, class TransferFunction>
    void TransferNativeRecordArray(TransferFunction& transfer, UInt32 ownerHandle, const ScriptArrayLevel& level, const char* name)
    {
        if constexpr (TransferFunction::IsRemapPPtrTransfer())
        {
            size_t count = 0;
            MonoArray* array = CurrentArray(ownerHandle, level, count);
            for (size_t i = 0; i < count; ++i)
            {
                MonoObject* element = mono_array_get(array, MonoObject*, i);
                if (element == nullptr && transfer.IsWritingBack())
                {
                    // Making the object runs its constructor, which may move the array, so the
                    // array is fetched again before the store. Null slots are filled only when
                    // writing back.
                    element = NewNativeBackedObject(level.elementClass);
                    array = CurrentArray(ownerHandle, level, count);
                    mono_array_setref(array, i, element);
                }
                // Compiled only for records that can hold references. For the others the remap
                // pass does no more than fill null slots.
                if constexpr (Record::MightContainPPtr())
                    if (Record* record = NativeRecordOf<Record>(element))
                        transfer.Transfer(*record, name, kFieldMeta);
            }
            return;
        }
        else
        {
            std::vector<Record> records;
            if constexpr (!TransferFunction::IsReading())
            {
                size_t count = 0;
                MonoArray* array = CurrentArray(ownerHandle, level, count);
                // The resize makes default records, and a null element simply leaves its own in
                // place.
                records.resize(count);
                for (size_t i = 0; i < count; ++i)
                    if (const Record* record = NativeRecordOf<Record>(mono_array_get(array, MonoObject*, i)))
                        records[i] = *record;
            }
            transfer.Transfer(records, name, kFieldMeta);
            if constexpr (TransferFunction::IsReading())
            {
                MonoArray* array = mono_array_new(mono_domain_get(), level.elementClass, records.size());
                // Each wrapper made in the loop can trigger a collection. The handle keeps the new
                // array alive and, since it is not pinned, has to be asked for the current address
                // each time.
                uint32_t arrayHandle = mono_gchandle_new(reinterpret_cast<MonoObject*>(array), false);
                for (size_t i = 0; i < records.size(); ++i)
                {
                    MonoObject* wrapper = NewNativeBackedObject(level.elementClass);
                    if (Record* record = NativeRecordOf<Record>(wrapper))
                        *record = records[i];
                    array = reinterpret_cast<MonoArray*>(mono_gchandle_get_target(arrayHandle));
                    // Stored before the follow-up call, so that the array keeps the wrapper alive
                    // while managed code runs.
                    mono_array_setref(array, i, wrapper);
                    AfterRecordRead<Record>(wrapper);
                }
                array = reinterpret_cast<MonoArray*>(mono_gchandle_get_target(arrayHandle));
                mono_gchandle_free(arrayHandle);
                StoreArray(ownerHandle, level, array, records.size());
            }
        }
    }

    // ---- Arrays and lists of nested serializable classes: elements walked in place. ----

    // The element at index, made with its parameterless constructor when the slot is null.
    // The array is held by a handle: making an element may move it.
    MonoObject* GetOrCreateArrayElement(UInt32 arrayHandle, MonoClass* elementClass, size_t index)
    {
        MonoArray* array = reinterpret_cast<MonoArray*>(Target(arrayHandle));
        MonoObject* element = mono_array_get(array, MonoObject*, index);
        if (element != nullptr)
            return element;
        element = mono_object_new(mono_domain_get(), elementClass);
        if (element == nullptr)
            return nullptr;
        // The new element is not in the array yet, so this handle is what keeps it alive during
        // its constructor.
        const UInt32 elementHandle = mono_gchandle_new(element, false);
        if (MonoMethod* constructor = mono_class_get_method_from_name(elementClass, ".ctor", 0))
        {
            // An exception from the constructor ends here, and the element is used as far as it
            // was built. Without a parameterless constructor its fields keep their zeros.
            MonoObject* exception = nullptr;
            mono_runtime_invoke(constructor, Target(elementHandle), nullptr, &exception);
        }
        element = Target(elementHandle);
        mono_array_setref(reinterpret_cast<MonoArray*>(Target(arrayHandle)), index, element);
        // From here on the array keeps the element alive. The caller gets a plain pointer and
        // takes its own handle before doing anything else.
        mono_gchandle_free(elementHandle);
        return element;
    }

    // The array to read n elements into: a list keeps its item array when it is long enough
    // and holds no more than n; an array is kept when its length is n. Otherwise a new array.
    MonoArray* ResizeNestedClassArray(UInt32 ownerHandle, const ScriptArrayLevel& level, size_t n)
    {
        size_t count = 0;
        MonoArray* array = CurrentArray(ownerHandle, level, count);
        bool keep = array != nullptr;
        if (keep && level.isList)
        {
            SInt32 size = 0;
            mono_field_get_value(GetOrCreateList(ownerHandle, level), level.sizeField, &size);
            // With n = 5, a list of capacity 8 and size 3 keeps its array. With n = 2 it gets a
            // new one, since its third item would otherwise linger behind the new end. A negative
            // size counts as 0, because the cast to size_t would make it huge.
            keep = mono_array_length(array) >= n && size_t(std::max<SInt32>(size, 0)) <= n;
        }
        else if (keep)
        {
            keep = mono_array_length(array) == n;
        }
        if (!keep)
            array = mono_array_new(mono_domain_get(), level.elementClass, n);
        // Needed for a kept array too, as a list's size still has to become n. Elements already in
        // a kept array are read into, not replaced.
        StoreArray(ownerHandle, level, array, n);
        return array;
    }

    // Walks the first count elements, each as a level one deeper than the owner. A null slot is
    // filled first, in writing and remap passes too, so the element has fields to give. Elements
    // are walked as the declared class: fields added by a derived class are not transferred.
    template<class TransferFunction>
    void WalkArrayElements(TransferFunction& transfer, const ScriptFieldLevel& owner, const ScriptArrayLevel& level,
        MonoArray* array, size_t count)
    {
        if (array == nullptr || count == 0)
            return;
        // Walking an element can allocate, so array and element are both held by handles and not
        // by plain pointers during the walk.
        const UInt32 arrayHandle = mono_gchandle_new(reinterpret_cast<MonoObject*>(array), false);
        const ScriptingClass* elementClass = ToScripting(level.elementClass);
        for (size_t i = 0; i < count; ++i)
        {
            MonoObject* element = GetOrCreateArrayElement(arrayHandle, level.elementClass, i);
            if (element == nullptr)
                continue;
            ScriptFieldLevel elementLevel = {mono_gchandle_new(element, false), const_cast<ScriptingClass*>(elementClass),
                HasSerializePrivateVariables(const_cast<ScriptingClass*>(elementClass), *owner.coreClasses),
                owner.coreClasses, owner.depth + 1};
            WalkLevel(elementLevel, transfer);
            // Freed before the next element, so the number of open handles grows with the depth
            // and not with the array's length.
            mono_gchandle_free(elementLevel.instanceHandle);
        }
        mono_gchandle_free(arrayHandle);
    }

    // The stored form is a count followed by the fields of each element, with nothing between
    // elements. The type tree describes one element under the name data, and the remap pass visits
    // the elements without touching a count.
    template<class TransferFunction>
    void TransferNestedClassArray(TransferFunction& transfer, const ScriptFieldLevel& owner, const ScriptArrayLevel& level,
        const char* name)
    {
        const UInt32 handle = owner.instanceHandle;
        if constexpr (TransferFunction::IsTypeTreeTransfer())
        {
            MonoClass* elementClass = level.elementClass;
            transfer.BeginField(name, mono_class_get_name(elementClass), nullptr, kFieldMeta);
            SInt32 size = 0;
            transfer.BeginArray("Array", "Array", &size, 0);
            transfer.BeginField("data", "Generic Mono", nullptr, 0);
            // Handle 0 means that the element is described from its class alone, which works for
            // an empty or null array as well.
            ScriptFieldLevel description = {0, ToScripting(elementClass),
                HasSerializePrivateVariables(ToScripting(elementClass), *owner.coreClasses), owner.coreClasses, owner.depth + 1};
            WalkLevel(description, transfer);
            transfer.EndField();
            transfer.EndArray();
            transfer.EndField();
            // Matches the other passes, where CurrentArray makes the missing list.
            if (level.isList && handle != 0)
                GetOrCreateList(handle, level);
        }
        else if constexpr (TransferFunction::IsRemapPPtrTransfer())
        {
            size_t count = 0;
            MonoArray* array = CurrentArray(handle, level, count);
            transfer.PushMetaFlag(kFieldMeta);
            WalkArrayElements(transfer, owner, level, array, count);
            transfer.PopMetaFlag();
        }
        else if constexpr (TransferFunction::IsReading())
        {
            SInt32 stored = 0;
            transfer.Transfer(stored, "size");
            // Each element takes at least a byte: a count beyond the bytes left reads as none.
            BlockCachedReader& reader = transfer.GetCachedReader();
            // Going through UInt32 turns a negative count into a very large one, -1 into
            // 4294967295, so the bounds check below covers both cases.
            size_t n = size_t(UInt32(stored));
            if (reader.IsOutOfBounds() || !reader.CheckBounds(reader.GetPosition(), n))
                n = 0;
            MonoArray* array = ResizeNestedClassArray(handle, level, n);
            WalkArrayElements(transfer, owner, level, array, n);
        }
        else
        {
            size_t count = 0;
            MonoArray* array = CurrentArray(handle, level, count);
            SInt32 stored = SInt32(count);
            transfer.Transfer(stored, "size");
            WalkArrayElements(transfer, owner, level, array, count);
        }
    }

    // Routes an array or list by the kind of its elements. Objects, nested classes and native
    // records are dealt with first, because a remap pass has work to do in them and does not get
    // as far as the switch over plain values.
    template<class TransferFunction>
    void TransferScriptArrayField(TransferFunction& transfer, const ScriptFieldLevel& owner, MonoClassField* field,
        const char* name, MonoType* type, int code)
    {
        ScriptArrayLevel level;
        if (!ResolveArrayField(field, type, code, *owner.coreClasses, name, level))
            return;
        const UInt32 handle = owner.instanceHandle;
        if (level.kind == kArrayNested)
        {
            // Past the depth limit only this field is dropped and the walk goes on, whereas a
            // nested class field there ends its level.
            if (owner.depth <= kMaxNestingDepth)
                TransferNestedClassArray(transfer, owner, level, name);
            return;
        }
        if (level.kind == kArrayObject)
        {
            TransferObjectArray(transfer, handle, level, name);
            return;
        }
        if (level.kind == kArrayRectOffset)
        {
            TransferNativeRecordArray<RectOffset>(transfer, handle, level, name);
            return;
        }
        if (level.kind == kArrayGUIStyle)
        {
            TransferNativeRecordArray<GUIStyle>(transfer, handle, level, name);
            return;
        }
        // Values hold no references: a remap pass only makes the missing list.
        if constexpr (TransferFunction::IsRemapPPtrTransfer())
        {
            if (level.isList)
                GetOrCreateList(handle, level);
            return;
        }
        switch (level.kind)
        {
        // The last argument asks for alignment after the data. One-byte elements need it; the
        // other value elements are whole multiples of 4 bytes, such as 12 for a Vector3f.
        case kArrayByte: TransferValueArray<UInt8>(transfer, handle, level, name, kFieldMeta, true); break;
        case kArrayBool: TransferValueArray<UInt8>(transfer, handle, level, name, kBoolMeta, true); break;
        case kArrayInt: TransferValueArray<SInt32>(transfer, handle, level, name, kFieldMeta, false); break;
        case kArrayFloat: TransferValueArray<float>(transfer, handle, level, name, kFieldMeta, false); break;
        case kArrayString: TransferStringArray(transfer, handle, level, name); break;
        case kArrayVector2: TransferValueArray<Vector2f>(transfer, handle, level, name, kFieldMeta, false); break;
        case kArrayVector3: TransferValueArray<Vector3f>(transfer, handle, level, name, kFieldMeta, false); break;
        case kArrayVector4: TransferValueArray<Vector4f>(transfer, handle, level, name, kFieldMeta, false); break;
        case kArrayQuaternion: TransferValueArray<Quaternionf>(transfer, handle, level, name, kFieldMeta, false); break;
        case kArrayMatrix: TransferValueArray<Matrix4x4f>(transfer, handle, level, name, kFieldMeta, false); break;
        case kArrayColor: TransferValueArray<ColorRGBAf>(transfer, handle, level, name, kFieldMeta, false); break;
        case kArrayRect: TransferValueArray<Rectf>(transfer, handle, level, name, kFieldMeta, false); break;
        case kArrayColor32: TransferValueArray<ColorRGBA32>(transfer, handle, level, name, kFieldMeta, false); break;
        case kArrayLayerMask: TransferValueArray<LayerMaskElement>(transfer, handle, level, name, kFieldMeta, false); break;
        default: break;
        }
    }

    // The wrapper held by the field, made with its constructor (which makes its native record)
    // when the field is null; null without an owning object.
    MonoObject* GetOrCreateNativeBackedObject(UInt32 ownerHandle, MonoClassField* field, MonoClass* fieldClass)
    {
        MonoObject* owner = Target(ownerHandle);
        if (owner == nullptr)
            return nullptr;
        MonoObject* wrapper = nullptr;
        mono_field_get_value(owner, field, &wrapper);
        if (wrapper == nullptr)
        {
            wrapper = NewNativeBackedObject(fieldClass);
            owner = Target(ownerHandle);
            mono_field_set_value(owner, field, wrapper);
        }
        return wrapper;
    }

    // Works on the native record in place, so scripts keep the wrapper they hold. A null field
    // gets a new wrapper in any pass that has an instance, and a write then stores the values its
    // constructor set.
    template<class Record, class TransferFunction>
    void TransferNativeBackedField(TransferFunction& transfer, const ScriptFieldLevel& level, MonoClassField* field,
        const char* name, MonoClass* fieldClass)
    {
        MonoObject* wrapper = GetOrCreateNativeBackedObject(level.instanceHandle, field, fieldClass);
        Record* record = NativeRecordOf<Record>(wrapper);
        if constexpr (TransferFunction::IsRemapPPtrTransfer())
        {
            if constexpr (Record::MightContainPPtr())
                if (record != nullptr)
                    transfer.Transfer(*record, name, kFieldMeta);
            return;
        }
        else
        {
            // The type tree describes the field without an instance as well.
            Record description;
            // On a read without a record, the values go into the spare one. That moves the reader
            // past them, so the next field starts at the right place.
            transfer.Transfer(record != nullptr ? *record : description, name, kFieldMeta);
            if constexpr (TransferFunction::IsReading())
                if (record != nullptr)
                    AfterRecordRead<Record>(wrapper);
        }
    }

    bool IsSubclass(MonoClass* klass, ScriptingClass* base)
    {
        // A base class that is not set matches nothing. The last argument leaves interfaces out of
        // the test.
        return base != nullptr && mono_class_is_subclass_of(klass, ToMono(base), false);
    }

    // Answers false when the depth limit ended the level.
    template<class TransferFunction>
    bool WalkLevel(const ScriptFieldLevel& level, TransferFunction& transfer)
    {
        MonoClass* klass = ToMono(level.klass);
        const CoreScriptingClasses& core = *level.coreClasses;

        // Base classes come first: for C : B : MonoBehaviour the order is B's fields, then C's.
        // The climb stops below MonoBehaviour and ScriptableObject, whose own fields are not
        // walked here; a plain nested class goes up to the root class.
        MonoClass* parent = mono_class_get_parent(klass);
        if (parent != nullptr && ToScripting(parent) != core.monoBehaviour && ToScripting(parent) != core.scriptableObject)
        {
            // The same object at the same depth, seen as its parent class. Private fields are
            // decided class by class: the attribute on a derived class does not open those of its
            // base.
            ScriptFieldLevel baseLevel = level;
            baseLevel.klass = ToScripting(parent);
            baseLevel.privateFields = HasSerializePrivateVariables(baseLevel.klass, core);
            // A base level cut off by the depth limit ends the derived level as well, before any
            // of its fields.
            if (!WalkLevel(baseLevel, transfer))
                return false;
        }

        void* iterator = nullptr;
        // Gives the fields that klass itself declares, inherited ones not included, and null at
        // the end.
        while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
        {
            if (!IsSerializedScriptField(level.klass, ToScripting(field), level.privateFields, core))
                continue;

            const char* name = mono_field_get_name(field);
            MonoType* type = mono_field_get_type(field);
            const int code = mono_type_get_type(type);
            switch (code)
            {
            case kTypeBoolean:
            case kTypeU1:
            case kTypeI4:
            case kTypeR4:
            case kTypeR8:
                TransferScalar(transfer, level, field, name, code);
                break;
            case kTypeString:
                TransferStringField(transfer, level, field, name);
                break;
            case kTypeSZArray:
            case kTypeGenericInst:
                TransferScriptArrayField(transfer, level, field, name, type, code);
                break;
            case kTypeValueType:
            {
                MonoClass* fieldClass = mono_class_from_mono_type(type);
                if (TransferCoreStruct(transfer, level, field, name, fieldClass))
                    break;
                if (mono_class_is_enum(fieldClass))
                {
                    const int underlying = mono_type_get_type(mono_class_enum_basetype(fieldClass));
                    // A single enum field follows the same rule as an enum element: byte and int
                    // are supported, other widths are reported and get no data.
                    if (underlying == kTypeU1 || underlying == kTypeI4)
                        TransferScalar(transfer, level, field, name, underlying);
                    else
                        ReportMessage(FormatString("Unsupported enum type: %s", name).c_str(), 0, "", 563, kReportError);
                }
                break;
            }
            case kTypeClass:
            {
                MonoClass* fieldClass = mono_class_from_mono_type(type);
                // Delegate fields have no data form and are passed over in each pass.
                if (IsSubclass(fieldClass, core.multicastDelegate))
                    break;
                // An engine object is stored as a reference and not by its contents, so this test
                // has to come before the nested class rules.
                if (GetClassIDForScriptingClass(ToScripting(fieldClass)) != -1)
                {
                    TransferScriptPPtrField(transfer, level, field, name, fieldClass);
                    break;
                }
                // The four classes compared below keep their data in a native record, so they are
                // transferred through that record and not by their managed fields.
                const ScriptingClass* sc = ToScripting(fieldClass);
                if (sc == core.rectOffset)
                {
                    TransferNativeBackedField<RectOffset>(transfer, level, field, name, fieldClass);
                    break;
                }
                if (sc == core.gradient)
                {
                    TransferNativeBackedField<GradientNEW>(transfer, level, field, name, fieldClass);
                    break;
                }
                if (sc == core.animationCurve)
                {
                    TransferNativeBackedField<AnimationCurveTpl<float>>(transfer, level, field, name, fieldClass);
                    break;
                }
                if (sc == core.guiStyle)
                {
                    TransferNativeBackedField<GUIStyle>(transfer, level, field, name, fieldClass);
                    break;
                }
                // A class with a field of its own type, such as a node with a next node, is not
                // followed. Since null fields are filled with new objects, each node would
                // otherwise get another one, down to the depth limit.
                if (fieldClass == klass)
                    break;
                // Tested before the class is examined: at depth 8, a class field that gets this
                // far ends the level, serializable or not, and later fields are left out. The
                // position of this test is part of the format, because the passes have to stop at
                // the same field.
                if (level.depth > kMaxNestingDepth)
                    return false;
                ScriptFieldLevel nested;
                // On success, nested holds a handle that is freed below once the walk is done. On
                // failure there is no handle to free.
                if (!PrepareNestedClassField(ToScripting(field), ToScripting(fieldClass), level.instanceHandle, level, nested))
                    break;
                if constexpr (TransferFunction::IsTypeTreeTransfer())
                {
                    transfer.BeginField(name, mono_class_get_name(fieldClass), nullptr, kFieldMeta);
                    // The result is not used: a nested level cut short by the depth limit does not
                    // stop this one.
                    WalkLevel(nested, transfer);
                    transfer.EndField();
                }
                else if constexpr (TransferFunction::IsRemapPPtrTransfer())
                {
                    transfer.PushMetaFlag(kFieldMeta);
                    WalkLevel(nested, transfer);
                    transfer.PopMetaFlag();
                }
                else
                {
                    WalkLevel(nested, transfer);
                }
                if (nested.instanceHandle != 0)
                    mono_gchandle_free(nested.instanceHandle);
                break;
            }
            default:
                break;
            }
        }
        return true;
    }

    // Opens the top level at depth 0 for a whole object. The handle is freed on return, so nothing
    // may hold on to the level after the walk.
    template<class TransferFunction>
    void TransferInstance(ScriptingObject* instance, ScriptingClass* klass, TransferFunction& transfer)
    {
        ScriptingManager* manager = GetScriptingManagerPtr();
        // Without the scripting manager there are no core classes to compare with, so nothing is
        // transferred.
        if (instance == nullptr || klass == nullptr || manager == nullptr)
            return;
        const CoreScriptingClasses& core = manager->GetCoreScriptingClasses();
        ScriptFieldLevel level = {mono_gchandle_new(ToMono(instance), false), klass,
            HasSerializePrivateVariables(klass, core), &core, 0};
        TransferScriptFields(level, transfer);
        mono_gchandle_free(level.instanceHandle);
    }

    // Takes over the attribute list and frees it, whether or not the attribute is found, so
    // callers must not use the list again. A null list counts as not found.
    bool HasAttribute(MonoCustomAttrInfo* attributes, ScriptingClass* attributeClass)
    {
        if (attributes == nullptr)
            return false;
        const bool found = attributeClass != nullptr && mono_custom_attrs_has_attr(attributes, ToMono(attributeClass));
        mono_custom_attrs_free(attributes);
        return found;
    }

    // Compares by pointer with the images that the Mono manager lists. Without a manager no image
    // qualifies, and so no nested class is walked.
    bool IsLoadedScriptImage(MonoImage* image)
    {
        MonoManager* manager = GetMonoManagerPtr();
        if (manager == nullptr)
            return false;
        for (int i = 0; i < manager->GetAssemblyImageCount(); ++i)
        {
            if (ToMono(manager->GetAssemblyImage(i)) == image)
                return true;
        }
        return false;
    }
}

// For Texture2D the result is PPtr<$Texture2D>. The name may take the buffer size less 8: six
// characters stand before it, one after it, and the closing zero needs one. The result is the
// caller's buffer and lives no longer than that; a null class gives an empty name, and a null
// buffer a fixed text.
const char* MakeScriptPPtrTypeName(ScriptingClass* klass, char* buffer)
{
    if (buffer == nullptr)
        return "PPtr<$>";
    // Longer class names are cut to fit the buffer.
    std::snprintf(buffer, kScriptPPtrTypeNameSize, "PPtr<$%.*s>", int(kScriptPPtrTypeNameSize - 8),
        klass != nullptr ? mono_class_get_name(ToMono(klass)) : "");
    return buffer;
}

// Looks for the attribute that opens a class's private fields to serialization. When the attribute
// class is not known the answer is false, and private fields then depend on their own attribute.
bool HasSerializePrivateVariables(ScriptingClass* klass, const CoreScriptingClasses& coreClasses)
{
    if (klass == nullptr || coreClasses.serializePrivateVariables == nullptr)
        return false;
    return HasAttribute(mono_custom_attrs_from_class(ToMono(klass)), coreClasses.serializePrivateVariables);
}

// Fetches the field's attributes on each call. IsSerializedScriptField therefore asks last, for
// fields that neither their access nor their class lets in.
bool HasSerializeField(ScriptingClass* klass, ScriptingField* field, const CoreScriptingClasses& coreClasses)
{
    if (klass == nullptr || field == nullptr || coreClasses.serializeField == nullptr)
        return false;
    return HasAttribute(mono_custom_attrs_from_field(ToMono(klass), ToMono(field)), coreClasses.serializeField);
}

// Decides which fields exist for the format, so a change here changes the stored data of scripts.
// Static, init-only and not-serialized fields are refused first and no attribute brings them back:
// a public static field has flags 0x16, and 0x16 & 0xB0 leaves 0x10.
bool IsSerializedScriptField(ScriptingClass* klass, ScriptingField* field, bool privateFields,
    const CoreScriptingClasses& coreClasses)
{
    const UInt32 flags = mono_field_get_flags(ToMono(field));
    if ((flags & (kFieldStatic | kFieldInitOnly | kFieldNotSerialized)) != 0)
        return false;
    // Public fields (the access bits other than private and internal) are always taken.
    const bool alwaysTaken = (flags & 1) == 0 && (flags & 0xF) != 4;
    // Public is access value 6, even and not 4, so it is taken. Private is 1 and internal is 3,
    // both odd, and protected is 4, so these need the attribute on the class or on the field.
    return alwaysTaken || privateFields || HasSerializeField(klass, field, coreClasses);
}

// Sets up the level for the object in a nested class field and answers false when the field is not
// to be walked. After true, out.instanceHandle is a new handle that the caller must free. An owner
// handle other than 0 must have a live target.
bool PrepareNestedClassField(ScriptingField* field, ScriptingClass* fieldClass, UInt32 ownerHandle,
    const ScriptFieldLevel& owner, ScriptFieldLevel& out)
{
    MonoClass* klass = ToMono(fieldClass);
    if ((mono_class_get_flags(klass) & kTypeSerializable) == 0)
        return false;
    MonoImage* image = mono_class_get_image(klass);
    if (image == mono_get_corlib() || !IsLoadedScriptImage(image))
        return false;

    UInt32 handle = 0;
    if (ownerHandle != 0)
    {
        MonoObject* value = nullptr;
        mono_field_get_value(Target(ownerHandle), ToMono(field), &value);
        if (value == nullptr)
        {
            value = mono_object_new(mono_domain_get(), klass);
            if (value != nullptr)
            {
                // Taken before the constructor runs, so that the new object survives a collection.
                // Owner and object are both looked up again for the store.
                handle = mono_gchandle_new(value, false);
                // A constructor that throws does not stop the pass: the object is stored and
                // walked as far as it was built.
                MonoObject* exception = nullptr;
                MonoMethod* constructor = mono_class_get_method_from_name(klass, ".ctor", 0);
                if (constructor != nullptr)
                    mono_runtime_invoke(constructor, Target(handle), nullptr, &exception);
                mono_field_set_value(Target(ownerHandle), ToMono(field), Target(handle));
            }
        }
        else
        {
            // An existing object is used in place, so a read changes the very object that scripts
            // may already hold.
            handle = mono_gchandle_new(value, false);
        }
    }
    else
    {
        // No owner to look in, as below an array element that is only being described. A new
        // object with zeroed fields carries the walk; its constructor is not run, it is stored
        // nowhere, and it lives as long as the handle.
        MonoObject* value = mono_object_new(mono_domain_get(), klass);
        if (value != nullptr)
            handle = mono_gchandle_new(value, false);
    }

    out.instanceHandle = handle;
    out.klass = fieldClass;
    // Decided by the nested class's own attribute, not taken over from the owner.
    out.privateFields = HasSerializePrivateVariables(fieldClass, *owner.coreClasses);
    out.coreClasses = owner.coreClasses;
    out.depth = owner.depth + 1;
    return handle != 0;
}

// One overload for each kind of transfer, which lets the templates stay private to this code. A
// new kind needs a line here and one among the instance overloads below.
void TransferScriptFields(const ScriptFieldLevel& level, BinaryWriteTransfer& transfer) { WalkLevel(level, transfer); }
void TransferScriptFields(const ScriptFieldLevel& level, BinaryReadTransfer& transfer) { WalkLevel(level, transfer); }
void TransferScriptFields(const ScriptFieldLevel& level, TypeTreeTransfer& transfer) { WalkLevel(level, transfer); }
void TransferScriptFields(const ScriptFieldLevel& level, PPtrRemapTransfer& transfer) { WalkLevel(level, transfer); }

// These start from a whole object and make the handle themselves, while the overloads above
// continue from a level whose handle stays the caller's to free. A null instance or class
// transfers nothing.
void TransferScriptInstance(ScriptingObject* instance, ScriptingClass* klass, BinaryWriteTransfer& transfer) { TransferInstance(instance, klass, transfer); }
void TransferScriptInstance(ScriptingObject* instance, ScriptingClass* klass, BinaryReadTransfer& transfer) { TransferInstance(instance, klass, transfer); }
void TransferScriptInstance(ScriptingObject* instance, ScriptingClass* klass, TypeTreeTransfer& transfer) { TransferInstance(instance, klass, transfer); }
void TransferScriptInstance(ScriptingObject* instance, ScriptingClass* klass, PPtrRemapTransfer& transfer) { TransferInstance(instance, klass, transfer); }
