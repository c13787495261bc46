#include "Runtime/Mono/MonoFieldSerialization.h"

#include <string>
#include <cstdio>
#include "Runtime/Mono/MonoIncludes.h"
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
        kTypeBoolean = 0x02,
        kTypeU1 = 0x05,
        kTypeI4 = 0x08,
        kTypeR4 = 0x0C,
        kTypeR8 = 0x0D,
        kTypeString = 0x0E,
        kTypeValueType = 0x11,
        kTypeClass = 0x12
    };
    enum
    {
        kFieldAccessMask = 0x07,
        kFieldStatic = 0x10,
        kFieldInitOnly = 0x20,
        kFieldNotSerialized = 0x80,
        kTypeSerializable = 0x2000
    };
    enum
    {
        kFieldMeta = 0x800,
        kBoolMeta = 0x900,
        kTransferAsArrayOfFloats = 0x200000
    };
    const int kMaxNestingDepth = 7;

    MonoObject* Target(UInt32 handle) { return handle != 0 ? mono_gchandle_get_target(handle) : nullptr; }

    // Fields of floats only: the vectors, quaternion, rect, matrix and color.
    struct FloatStructLayout
    {
        const char* typeName;
        int count;
        const char* const* children;
        int metaFlags;
        int version;
        int childMeta;
    };
    const char* const kXY[] = {"x", "y"};
    const char* const kXYZ[] = {"x", "y", "z"};
    const char* const kXYZW[] = {"x", "y", "z", "w"};
    const char* const kRect[] = {"x", "y", "width", "height"};
    const char* const kRGBA[] = {"r", "g", "b", "a"};
    const char* const kMatrix[] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
        "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};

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
        MonoObject* object = Target(handle);
        if (object != nullptr && !TransferFunction::IsReading())
            mono_field_get_value(object, field, storage);
        body();
        object = Target(handle);
        if (object != nullptr && TransferFunction::IsReading())
            mono_field_set_value(object, field, storage);
    }

    template<class TransferFunction>
    void TransferScalar(TransferFunction& transfer, const ScriptFieldLevel& level, MonoClassField* field,
        const char* name, int code)
    {
        switch (code)
        {
        case kTypeBoolean:
        case kTypeU1:
        {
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

    template<class TransferFunction>
    void TransferStringField(TransferFunction& transfer, const ScriptFieldLevel& level, MonoClassField* field, const char* name)
    {
        std::string text;
        MonoObject* object = Target(level.instanceHandle);
        if (object != nullptr && !TransferFunction::IsReading())
        {
            MonoString* managed = nullptr;
            mono_field_get_value(object, field, &managed);
            if (managed != nullptr)
            {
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
        const ScriptingClass* klass = ToScripting(fieldClass);
        const int vectorMeta = kFieldMeta | kTransferAsArrayOfFloats;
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
            float values[16] = {};
            WithFieldValue(transfer, level.instanceHandle, field, values, [&] { TransferFloatStruct(transfer, name, values, layout); });
            return true;
        }
        if (klass == core.bounds)
        {
            float values[6] = {};
            WithFieldValue(transfer, level.instanceHandle, field, values, [&] {
                if constexpr (TransferFunction::IsTypeTreeTransfer())
                {
                    const FloatStructLayout half = {"Vector3f", 3, kXYZ, kTransferAsArrayOfFloats, 1, 0};
                    transfer.BeginField(name, "AABB", values, kFieldMeta);
                    TransferFloatStruct(transfer, "m_Center", values, half);
                    TransferFloatStruct(transfer, "m_Extent", values + 3, half);
                    transfer.EndField();
                }
                else
                {
                    for (float& value : values)
                        transfer.Transfer(value, "x");
                }
            });
            return true;
        }
        if (klass == core.color32 || klass == core.layerMask)
        {
            const bool color = klass == core.color32;
            UInt32 value = 0;
            WithFieldValue(transfer, level.instanceHandle, field, &value, [&] {
                TransferUInt32Struct(transfer, name, value, color ? "ColorRGBA" : "BitField",
                    color ? "rgba" : "m_Bits", color ? 1 : 0x400001);
            });
            return true;
        }
        return false;
    }

    // One reference to an engine object: the managed object's instance ID as a reference,
    // and on reading the managed object of the ID read.
    template<class TransferFunction>
    void TransferScriptPPtrField(TransferFunction& transfer, const ScriptFieldLevel& level, MonoClassField* field,
        const char* name, MonoClass* fieldClass)
    {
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
            if (transfer.IsWritingBack())
            {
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

    bool IsSubclass(MonoClass* klass, ScriptingClass* base)
    {
        return base != nullptr && mono_class_is_subclass_of(klass, ToMono(base), false);
    }

    // Answers false when the depth limit ended the level.
    template<class TransferFunction>
    bool WalkLevel(const ScriptFieldLevel& level, TransferFunction& transfer)
    {
        MonoClass* klass = ToMono(level.klass);
        const CoreScriptingClasses& core = *level.coreClasses;

        MonoClass* parent = mono_class_get_parent(klass);
        if (parent != nullptr && ToScripting(parent) != core.monoBehaviour && ToScripting(parent) != core.scriptableObject)
        {
            ScriptFieldLevel baseLevel = level;
            baseLevel.klass = ToScripting(parent);
            baseLevel.privateFields = HasSerializePrivateVariables(baseLevel.klass, core);
            if (!WalkLevel(baseLevel, transfer))
                return false;
        }

        void* iterator = nullptr;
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
            case kTypeValueType:
            {
                MonoClass* fieldClass = mono_class_from_mono_type(type);
                if (TransferCoreStruct(transfer, level, field, name, fieldClass))
                    break;
                if (mono_class_is_enum(fieldClass))
                {
                    const int underlying = mono_type_get_type(mono_class_enum_basetype(fieldClass));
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
                if (IsSubclass(fieldClass, core.multicastDelegate))
                    break;
                if (GetClassIDForScriptingClass(ToScripting(fieldClass)) != -1)
                {
                    TransferScriptPPtrField(transfer, level, field, name, fieldClass);
                    break;
                }
                // The native-backed classes are not walked here.
                const ScriptingClass* sc = ToScripting(fieldClass);
                if (sc == core.animationCurve || sc == core.rectOffset || sc == core.guiStyle)
                    break;
                if (fieldClass == klass)
                    break;
                if (level.depth > kMaxNestingDepth)
                    return false;
                ScriptFieldLevel nested;
                if (!PrepareNestedClassField(ToScripting(field), ToScripting(fieldClass), level.instanceHandle, level, nested))
                    break;
                if constexpr (TransferFunction::IsTypeTreeTransfer())
                {
                    transfer.BeginField(name, mono_class_get_name(fieldClass), nullptr, kFieldMeta);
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

    template<class TransferFunction>
    void TransferInstance(ScriptingObject* instance, ScriptingClass* klass, TransferFunction& transfer)
    {
        ScriptingManager* manager = GetScriptingManagerPtr();
        if (instance == nullptr || klass == nullptr || manager == nullptr)
            return;
        const CoreScriptingClasses& core = manager->GetCoreScriptingClasses();
        ScriptFieldLevel level = {mono_gchandle_new(ToMono(instance), false), klass,
            HasSerializePrivateVariables(klass, core), &core, 0};
        TransferScriptFields(level, transfer);
        mono_gchandle_free(level.instanceHandle);
    }

    bool HasAttribute(MonoCustomAttrInfo* attributes, ScriptingClass* attributeClass)
    {
        if (attributes == nullptr)
            return false;
        const bool found = attributeClass != nullptr && mono_custom_attrs_has_attr(attributes, ToMono(attributeClass));
        mono_custom_attrs_free(attributes);
        return found;
    }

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

const char* MakeScriptPPtrTypeName(ScriptingClass* klass, char* buffer)
{
    if (buffer == nullptr)
        return "PPtr<$>";
    // Longer class names are cut to fit the buffer.
    std::snprintf(buffer, kScriptPPtrTypeNameSize, "PPtr<$%.*s>", int(kScriptPPtrTypeNameSize - 8),
        klass != nullptr ? mono_class_get_name(ToMono(klass)) : "");
    return buffer;
}

bool HasSerializePrivateVariables(ScriptingClass* klass, const CoreScriptingClasses& coreClasses)
{
    if (klass == nullptr || coreClasses.serializePrivateVariables == nullptr)
        return false;
    return HasAttribute(mono_custom_attrs_from_class(ToMono(klass)), coreClasses.serializePrivateVariables);
}

bool HasSerializeField(ScriptingClass* klass, ScriptingField* field, const CoreScriptingClasses& coreClasses)
{
    if (klass == nullptr || field == nullptr || coreClasses.serializeField == nullptr)
        return false;
    return HasAttribute(mono_custom_attrs_from_field(ToMono(klass), ToMono(field)), coreClasses.serializeField);
}

bool IsSerializedScriptField(ScriptingClass* klass, ScriptingField* field, bool privateFields,
    const CoreScriptingClasses& coreClasses)
{
    const UInt32 flags = mono_field_get_flags(ToMono(field));
    if ((flags & (kFieldStatic | kFieldInitOnly | kFieldNotSerialized)) != 0)
        return false;
    // Public fields (the access bits other than private and internal) are always taken.
    const bool alwaysTaken = (flags & 1) == 0 && (flags & 0xF) != 4;
    return alwaysTaken || privateFields || HasSerializeField(klass, field, coreClasses);
}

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
                handle = mono_gchandle_new(value, false);
                MonoObject* exception = nullptr;
                MonoMethod* constructor = mono_class_get_method_from_name(klass, ".ctor", 0);
                if (constructor != nullptr)
                    mono_runtime_invoke(constructor, Target(handle), nullptr, &exception);
                mono_field_set_value(Target(ownerHandle), ToMono(field), Target(handle));
            }
        }
        else
        {
            handle = mono_gchandle_new(value, false);
        }
    }
    else
    {
        MonoObject* value = mono_object_new(mono_domain_get(), klass);
        if (value != nullptr)
            handle = mono_gchandle_new(value, false);
    }

    out.instanceHandle = handle;
    out.klass = fieldClass;
    out.privateFields = HasSerializePrivateVariables(fieldClass, *owner.coreClasses);
    out.coreClasses = owner.coreClasses;
    out.depth = owner.depth + 1;
    return handle != 0;
}

void TransferScriptFields(const ScriptFieldLevel& level, BinaryWriteTransfer& transfer) { WalkLevel(level, transfer); }
void TransferScriptFields(const ScriptFieldLevel& level, BinaryReadTransfer& transfer) { WalkLevel(level, transfer); }
void TransferScriptFields(const ScriptFieldLevel& level, TypeTreeTransfer& transfer) { WalkLevel(level, transfer); }
void TransferScriptFields(const ScriptFieldLevel& level, PPtrRemapTransfer& transfer) { WalkLevel(level, transfer); }

void TransferScriptInstance(ScriptingObject* instance, ScriptingClass* klass, BinaryWriteTransfer& transfer) { TransferInstance(instance, klass, transfer); }
void TransferScriptInstance(ScriptingObject* instance, ScriptingClass* klass, BinaryReadTransfer& transfer) { TransferInstance(instance, klass, transfer); }
void TransferScriptInstance(ScriptingObject* instance, ScriptingClass* klass, TypeTreeTransfer& transfer) { TransferInstance(instance, klass, transfer); }
void TransferScriptInstance(ScriptingObject* instance, ScriptingClass* klass, PPtrRemapTransfer& transfer) { TransferInstance(instance, klass, transfer); }
