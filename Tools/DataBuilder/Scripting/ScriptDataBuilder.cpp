/*
 * Writes script assets and script components into a player data folder by running the managed
 * runtime inside the builder process. Start brings up the scripting backend and the runtime, loads
 * the assemblies and keeps the MonoManager that the other calls work with. AddScript then binds an
 * asset to a class, AddScriptComponent gives a game object a managed instance of it, and SetField
 * or SetReferenceField changes that instance. Both setters find their field through
 * ResolveFieldPath, which hands them the owning object behind a GC handle that they free.
 */
#include "Tools/DataBuilder/Scripting/ScriptDataBuilder.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <mono/metadata/attrdefs.h>
#include <mono/metadata/tokentype.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoFieldSerialization.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptBridge.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Mono/MonoScriptingBackend.h"

namespace
{
    // The whole text has to be one base-10 number: "12" passes, "12x" fails because strtol stops
    // at the x, and an empty text fails by its own test. out is written on failure too, so callers
    // use it only after true.
    bool ParseInt(const std::string& text, long& out)
    {
        char* end = nullptr;
        out = std::strtol(text.c_str(), &end, 10);
        return !text.empty() && end != text.c_str() && *end == '\0';
    }

    // Wants exactly count numbers between commas. For a count of 3, "1,2" fails before anything is
    // written, while "1,x,3" fails at its second part with out[0] already set; callers therefore
    // parse into a local and store it only on true.
    bool ParseFloats(const std::string& text, float* out, int count)
    {
        const std::vector<std::string> parts = SplitString(text, ',');
        if (int(parts.size()) != count)
            return false;
        for (int i = 0; i < count; ++i)
        {
            char* end = nullptr;
            out[i] = std::strtof(parts[size_t(i)].c_str(), &end);
            if (parts[size_t(i)].empty() || *end != '\0')
                return false;
        }
        return true;
    }

    // The object that holds the last field of the path (a GC handle the caller frees) and that
    // field; nested objects on the way are constructed when null. 0 on failure, reported.
    UInt32 ResolveFieldPath(MonoBehaviour& behaviour, const std::string& path, MonoClassField*& field)
    {
        MonoObject* instance = ToMono(behaviour.GetInstance());
        if (instance == nullptr)
        {
            ErrorString(FormatString("The script component has no instance to set '%s' on.", path.c_str()));
            return 0;
        }
        // The handle keeps the current owner alive while later steps allocate managed memory,
        // which may start a collection. It does not pin the object (false), so the pointer is
        // fetched from the handle again where a value is stored.
        UInt32 handle = mono_gchandle_new(instance, false);
        const std::vector<std::string> names = SplitString(path, '.');
        // For "a.b.c" the first round moves the handle from the component to the object in a, the
        // second to the one in b, and the third finds c and returns with the handle still on b's
        // object. Each round tests its own field, so one unserialized link refuses the whole path.
        for (size_t i = 0; i < names.size(); ++i)
        {
            MonoObject* owner = mono_gchandle_get_target(handle);
            MonoClass* ownerClass = mono_object_get_class(owner);
            field = mono_class_get_field_from_name(ownerClass, names[i].c_str());
            if (field == nullptr)
            {
                ErrorString(FormatString("The script has no field '%s'.", path.c_str()));
                mono_gchandle_free(handle);
                return 0;
            }
            // A value the player would never read is refused rather than silently dropped.
            ScriptingManager* manager = GetScriptingManagerPtr();
            // Without the manager's core classes the serialization rule cannot be evaluated, and
            // the field is then refused as well.
            const CoreScriptingClasses* core = manager != nullptr ? &manager->GetCoreScriptingClasses() : nullptr;
            if (core == nullptr ||
                !IsSerializedScriptField(ToScripting(ownerClass), ToScripting(field),
                                         HasSerializePrivateVariables(ToScripting(ownerClass), *core), *core))
            {
                ErrorString(FormatString("The field '%s' of '%s' is not serialized.", names[i].c_str(), path.c_str()));
                mono_gchandle_free(handle);
                return 0;
            }
            // The last field is returned whatever its type; whether a value fits it is left to the
            // setter.
            if (i + 1 == names.size())
                return handle;
            MonoClass* nestedClass = mono_class_from_mono_type(mono_field_get_type(field));
            // The path can step only into plain class references. "position.x" with a Vector3
            // field stops here: the field's type is MONO_TYPE_VALUETYPE, and a struct stored
            // inside its owner is no object a handle could hold.
            if (mono_type_get_type(mono_field_get_type(field)) != MONO_TYPE_CLASS || nestedClass == nullptr)
            {
                ErrorString(FormatString("The field '%s' of '%s' holds no object.", names[i].c_str(), path.c_str()));
                mono_gchandle_free(handle);
                return 0;
            }
            MonoObject* nested = nullptr;
            mono_field_get_value(owner, field, &nested);
            if (nested == nullptr)
            {
                // mono_object_new gives zeroed memory without running a constructor;
                // mono_runtime_object_init then calls the parameterless one, so the object has its
                // class's defaults before the owner points to it.
                nested = mono_object_new(mono_domain_get(), nestedClass);
                if (nested == nullptr)
                {
                    mono_gchandle_free(handle);
                    return 0;
                }
                mono_runtime_object_init(nested);
                mono_field_set_value(mono_gchandle_get_target(handle), field, nested);
            }
            // The nested object gets its own handle before the owner's is released, so there is no
            // moment at which neither of them is held.
            const UInt32 next = mono_gchandle_new(nested, false);
            mono_gchandle_free(handle);
            handle = next;
        }
        // Reached only when the split gave no names, since the last name returns from inside the
        // loop.
        mono_gchandle_free(handle);
        return 0;
    }
}

// The order of steps matters: the backend is installed before the runtime starts, and the names
// and the base folder are set before the assemblies load. m_Manager is already set when loading is
// tried, so a caller has to stop on false; the null tests in the other methods do not detect a
// failed load.
bool ScriptDataBuilder::Start(const std::string& folder, const std::vector<std::string>& assemblyNames)
{
    // The engine's current folder must be absolute: file queries resolve relative paths
    // against it.
    std::string dataFolder = folder;
    if (!IsAbsolutePath(dataFolder))
    {
        // Given a null buffer, getcwd allocates the string itself, hence the free below, which
        // also accepts the null of a failed call.
        char* cwd = getcwd(nullptr, 0);
        dataFolder = AppendPathName(cwd != nullptr ? cwd : "", dataFolder);
        std::free(cwd);
    }
    const std::string managed = AppendPathName(dataFolder, "Managed");
    // A builder run on its own brings the scripting backend the player would install.
    if (!GetScriptingBackend().HasManagedRuntime())
    {
        // Static because the backend is installed by address and has to outlive this call and this
        // builder.
        static MonoScriptingBackend scriptingBackend(&registerStrippedInternalCalls);
        InstallScriptingBackend(&scriptingBackend);
    }
    // A runtime that is already running is kept and not given this folder; the managed folder
    // matters only for a fresh start.
    if (!IsManagedRuntimeRunning() && !InitializeManagedRuntime({managed}, managed, &registerStrippedInternalCalls))
    {
        ErrorString("The managed runtime did not start.");
        return false;
    }
    InstallMonoScriptBridge();

    // The global manager comes back as a plain Object, so its class is tested before the
    // static_cast below relies on it.
    Object* manager = m_Builder.GetGlobalManager(ManagerContext::kMonoManager);
    if (manager == nullptr || !manager->IsDerivedFrom(ClassID_MonoManager))
    {
        ErrorString("The builder has no MonoManager: the scripting classes were not registered.");
        return false;
    }
    m_Manager = static_cast<MonoManager*>(manager);
    SetManagerInTable(ManagerContext::kMonoManager, m_Manager);
    m_Manager->GetAssemblyNames() = assemblyNames;
    // Assembly paths are relative to the engine's current folder, the data folder.
    SetBaseFolder(dataFolder);
    m_DataFolder = dataFolder;
    // A partial load also counts as failure: any result other than kEverythingLoaded gives false.
    return m_Manager->ReloadAssembly(m_Manager->BuildAssemblyMask()) == MonoManager::kEverythingLoaded;
}

// Needs Start first, as the script is resolved against the loaded assemblies and then registered
// with the manager. A nonzero localID fixes the object's place in the file, for data that refers
// to it by number; with 0 the builder picks the ID.
MonoScript* ScriptDataBuilder::AddScript(SerializedFileWriter& file, const std::string& className,
                                         const std::string& nameSpace, const std::string& assemblyName,
                                         int executionOrder, SInt32 localID)
{
    if (m_Manager == nullptr)
        return nullptr;
    MonoScript* script = localID != 0 ? static_cast<MonoScript*>(m_Builder.CreateObject(file, ClassID_MonoScript, localID))
                                      : m_Builder.CreateObject<MonoScript>(file);
    if (script == nullptr)
        return nullptr;
    script->SetName(className.c_str());
    script->SetNames(className, nameSpace, assemblyName);
    script->SetExecutionOrder(executionOrder);
    // Resolves the class from the names set just above, so it has to follow SetNames; the test
    // after it reads the outcome.
    script->RebuildFromNames();
    if (script->GetClass() == nullptr)
    {
        ErrorString(FormatString("No loaded assembly has the script class '%s'.", script->GetFullClassName().c_str()));
        return nullptr;
    }
    // Only a script whose class was found enters the manager's set.
    m_Manager->GetScripts().insert(PPtr<MonoScript>(script));
    return script;
}

namespace
{
    // The classes of the assembly deriving from base (which itself is left out) that are
    // neither abstract, generic nor nested, as "Namespace.Name", sorted.
    std::vector<std::string> ListDerivedClasses(MonoManager* manager, const std::string& assemblyName, MonoClass* base)
    {
        std::vector<std::string> names;
        if (manager == nullptr || base == nullptr)
            return names;
        const MonoManager::AssemblyNames& assemblies = manager->GetAssemblyNames();
        MonoImage* image = nullptr;
        // Names are compared exactly, and the search ends at the first slot that has both the name
        // and an image. An assembly that is listed but has no image gives an empty result, like an
        // unknown one.
        for (size_t slot = 0; slot < assemblies.size() && image == nullptr; ++slot)
            if (assemblies[slot] == assemblyName)
                image = ToMono(manager->GetAssemblyImage(int(slot)));
        if (image == nullptr)
            return names;
        const int types = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
        for (int row = 0; row < types; ++row)
        {
            // Metadata rows count from 1, so row 0 of the loop gives the token 0x02000001. The
            // comparison with base below is needed because mono_class_is_subclass_of also holds
            // for the class itself.
            MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | uint32_t(row + 1));
            // A generic definition's name carries its parameter count after a backquote.
            if (klass == nullptr || klass == base || mono_class_get_nesting_type(klass) != nullptr ||
                std::strchr(mono_class_get_name(klass), '`') != nullptr || (mono_class_get_flags(klass) & MONO_TYPE_ATTR_ABSTRACT) != 0 ||
                !mono_class_is_subclass_of(klass, base, false))
                continue;
            const std::string nameSpace = mono_class_get_namespace(klass);
            names.push_back(nameSpace.empty() ? std::string(mono_class_get_name(klass))
                                              : nameSpace + "." + mono_class_get_name(klass));
        }
        std::sort(names.begin(), names.end());
        return names;
    }
}

// Before Start there is no manager to ask for the base class, so the list is empty rather than an
// error; the ScriptableObject variant behaves the same way.
std::vector<std::string> ScriptDataBuilder::ListBehaviourClasses(const std::string& assemblyName)
{
    if (m_Manager == nullptr)
        return {};
    return ListDerivedClasses(m_Manager, assemblyName, ToMono(m_Manager->GetCoreScriptingClasses().monoBehaviour));
}

std::vector<std::string> ScriptDataBuilder::ListScriptableObjectClasses(const std::string& assemblyName)
{
    if (m_Manager == nullptr)
        return {};
    return ListDerivedClasses(m_Manager, assemblyName, ToMono(m_Manager->GetCoreScriptingClasses().scriptableObject));
}

MonoBehaviour* ScriptDataBuilder::AddScriptComponent(SerializedFileWriter& file, Vireo::GameObject& go,
                                                     MonoScript& script, bool enabled)
{
    MonoBehaviour* behaviour = m_Builder.CreateObject<MonoBehaviour>(file);
    if (behaviour == nullptr)
        return nullptr;
    // Quiet: the component is only stored, so no script method may run here.
    go.AttachComponentQuiet(*behaviour);
    // The managed instance is expected to exist once the script is set; the test below turns a
    // missing one into a reported null, because the field setters would have nothing to write to.
    behaviour->SetScript(PPtr<MonoScript>(&script));
    if (!enabled)
        behaviour->SetEnabled(false);
    if (behaviour->GetInstance() == nullptr)
    {
        ErrorString(FormatString("The script '%s' has no instance.", script.GetFullClassName().c_str()));
        return nullptr;
    }
    return behaviour;
}

// The type of the field, not the look of the text, decides how the value is parsed: "1" suits an
// int, a byte or a float but is refused for a bool. On a misfit the field keeps its old value,
// though null objects along the path may already have been constructed.
bool ScriptDataBuilder::SetField(MonoBehaviour& behaviour, const std::string& path, const std::string& value)
{
    MonoClassField* field = nullptr;
    const UInt32 handle = ResolveFieldPath(behaviour, path, field);
    if (handle == 0)
        return false;
    MonoType* type = mono_field_get_type(field);
    MonoClass* fieldClass = mono_class_from_mono_type(type);
    bool ok = true;
    switch (mono_type_get_type(type))
    {
    // Both types take one byte of storage and so share the write. "255" fits a byte field, while
    // "256" parses as a number and is then refused by the range test instead of wrapping to 0.
    case MONO_TYPE_BOOLEAN:
    case MONO_TYPE_U1:
    {
        long number = 0;
        const bool isBool = mono_type_get_type(type) == MONO_TYPE_BOOLEAN;
        UInt8 byte = 0;
        if (isBool && (value == "true" || value == "false"))
            byte = value == "true" ? 1 : 0;
        else if (!isBool && ParseInt(value, number) && number >= 0 && number <= 255)
            byte = UInt8(number);
        else
            ok = false;
        if (ok)
            mono_field_set_value(mono_gchandle_get_target(handle), field, &byte);
        break;
    }
    // The range is tested on the long before the narrowed copy is used: where long has 64 bits,
    // "3000000000" is refused rather than stored as a negative number.
    case MONO_TYPE_I4:
    {
        long number = 0;
        ok = ParseInt(value, number) && number >= INT32_MIN && number <= INT32_MAX;
        SInt32 stored = SInt32(number);
        if (ok)
            mono_field_set_value(mono_gchandle_get_target(handle), field, &stored);
        break;
    }
    case MONO_TYPE_R4:
    {
        float number = 0.0F;
        ok = ParseFloats(value, &number, 1);
        if (ok)
            mono_field_set_value(mono_gchandle_get_target(handle), field, &number);
        break;
    }
    // Any text is accepted, and its length is passed explicitly. For a reference field
    // mono_field_set_value takes the object pointer itself, whereas the value types above and
    // below pass the address of their data. The owner is fetched after the string is allocated.
    case MONO_TYPE_STRING:
    {
        MonoString* text = mono_string_new_len(mono_domain_get(), value.data(), unsigned(value.size()));
        mono_field_set_value(mono_gchandle_get_target(handle), field, text);
        break;
    }
    // Of the structs only a 12-byte Vector3 is taken, matched by name without its namespace. The
    // size test guarantees that the three floats fill the field exactly. Enum fields also carry
    // this type code and are refused by the name test.
    case MONO_TYPE_VALUETYPE:
    {
        float vector[3] = {0.0F, 0.0F, 0.0F};
        ok = std::string(mono_class_get_name(fieldClass)) == "Vector3" && mono_class_value_size(fieldClass, nullptr) == 12 &&
             ParseFloats(value, vector, 3);
        if (ok)
            mono_field_set_value(mono_gchandle_get_target(handle), field, vector);
        break;
    }
    default:
        ok = false;
        break;
    }
    // The one release for all cases, which is why they leave with break and not with return.
    mono_gchandle_free(handle);
    if (!ok)
        ErrorString(FormatString("The value '%s' does not fit the field '%s'.", value.c_str(), path.c_str()));
    return ok;
}

// The target's class is not compared with the field's type here, so the caller has to pass an
// object the field can hold.
bool ScriptDataBuilder::SetReferenceField(MonoBehaviour& behaviour, const std::string& path, Object* target)
{
    MonoClassField* field = nullptr;
    const UInt32 handle = ResolveFieldPath(behaviour, path, field);
    if (handle == 0)
        return false;
    // A null managed pointer has two meanings, told apart by ok: with a null target it clears the
    // field, with a real target it is an error and the field stays unchanged.
    MonoObject* managed = target != nullptr ? ToMono(ObjectToScriptingObject(target)) : nullptr;
    const bool ok = target == nullptr || managed != nullptr;
    if (ok)
        mono_field_set_value(mono_gchandle_get_target(handle), field, managed);
    else
        ErrorString(FormatString("The object for the field '%s' has no managed counterpart.", path.c_str()));
    mono_gchandle_free(handle);
    return ok;
}
