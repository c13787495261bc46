/*
 * Computes a field's bytes by calling a static method of the game's scripts through Mono.
 * GenerateFieldBytes checks the JSON value and reads the input file, then RunByteGenerator splits
 * the method's name, finds class and method, invokes it with the text and copies the resulting
 * array out. Failures come back as false with a message; a managed exception can add the input
 * file and a line to it. The script assemblies must be loaded beforehand, since the class is
 * looked up in an image the Mono manager already holds.
 */
#include "Tools/DataBuilder/Project/GeneratedBytes.h"

#include <cstring>
#include <mono/metadata/attrdefs.h>
#include <nlohmann/json.hpp>
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"

namespace
{
    MonoImage* FindImage(const std::string& assemblyName)
    {
        MonoManager* manager = GetMonoManagerPtr();
        if (manager == nullptr)
            return nullptr;
        const MonoManager::AssemblyNames& names = manager->GetAssemblyNames();
        // A name's index is also its assembly's slot in the manager, so the position found here
        // fetches the image.
        for (size_t slot = 0; slot < names.size(); ++slot)
            if (names[slot] == assemblyName)
                return ToMono(manager->GetAssemblyImage(int(slot)));
        return nullptr;
    }

    // SZARRAY is the one-dimensional array starting at zero, so byte[,] fails here, and byte[][]
    // fails on its element class.
    bool IsByteArray(MonoType* type)
    {
        if (type == nullptr || mono_type_get_type(type) != MONO_TYPE_SZARRAY)
            return false;
        MonoClass* element = mono_class_get_element_class(mono_class_from_mono_type(type));
        return element == mono_get_byte_class();
    }

    // The public static byte[] (string) method of that name, or null.
    MonoMethod* FindMethod(MonoClass* klass, const std::string& name)
    {
        void* iterator = nullptr;
        // Overloads share a name, so a method that does not fit is passed over and the search goes
        // on. Only methods declared by the class itself are visited, not inherited ones.
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            if (name != mono_method_get_name(method))
                continue;
            const uint32_t flags = mono_method_get_flags(method, nullptr);
            // Static is a single bit, but the access level is a number within a mask and must be
            // compared whole: other levels share bits with public.
            if ((flags & MONO_METHOD_ATTR_STATIC) == 0 ||
                (flags & MONO_METHOD_ATTR_ACCESS_MASK) != MONO_METHOD_ATTR_PUBLIC)
                continue;
            MonoMethodSignature* signature = mono_method_signature(method);
            if (signature == nullptr || mono_signature_get_param_count(signature) != 1 ||
                !IsByteArray(mono_signature_get_return_type(signature)))
                continue;
            // A null iterator asks for the first parameter; the count was checked to be one.
            void* parameters = nullptr;
            MonoType* parameter = mono_signature_get_params(signature, &parameters);
            // A "ref string" parameter has the same type code as a plain string and differs only
            // by the byref mark.
            if (parameter != nullptr && mono_type_get_type(parameter) == MONO_TYPE_STRING && !mono_type_is_byref(parameter))
                return method;
        }
        return nullptr;
    }

    // A property's getter on the class or its bases.
    MonoMethod* FindGetter(MonoClass* klass, const char* name)
    {
        for (; klass != nullptr; klass = mono_class_get_parent(klass))
            if (MonoProperty* property = mono_class_get_property_from_name(klass, name))
                if (MonoMethod* getter = mono_property_get_get_method(property))
                    return getter;
        return nullptr;
    }

    // Gives an empty string for null or for an object that is no string. Mono allocates the UTF-8
    // text, so it is copied before mono_free releases it.
    std::string ManagedText(MonoObject* value)
    {
        if (value == nullptr || mono_object_get_class(value) != mono_get_string_class())
            return std::string();
        char* utf8 = mono_string_to_utf8(reinterpret_cast<MonoString*>(value));
        std::string text = utf8 != nullptr ? utf8 : "";
        mono_free(utf8);
        return text;
    }

    void DescribeException(MonoObject* exception, const std::string& inputFile, GeneratedBytesError& error)
    {
        MonoClass* klass = mono_object_get_class(exception);
        MonoObject* nested = nullptr;
        std::string message;
        // mono_runtime_invoke runs exactly the method it is given, without virtual dispatch.
        // Starting the search at the exception's own class therefore finds an override before the
        // base getter.
        if (MonoMethod* getter = FindGetter(klass, "Message"))
            message = ManagedText(mono_runtime_invoke(getter, exception, nullptr, &nested));
        // The getter is managed code and may throw as well; the exception's class name then stands
        // in, as it does for an empty message.
        if (message.empty() || nested != nullptr)
            message = std::string(mono_class_get_name(klass));
        // Only the first line: one error line per failure.
        const size_t newline = message.find('\n');
        if (newline != std::string::npos)
            message.erase(newline);
        error.message = message;
        nested = nullptr;
        if (MonoMethod* getter = FindGetter(klass, "LineNumber"))
        {
            MonoObject* boxed = mono_runtime_invoke(getter, exception, nullptr, &nested);
            // The value is unboxed as an int only after its class is checked, since a property of
            // this name could have another type.
            if (nested == nullptr && boxed != nullptr && mono_object_get_class(boxed) == mono_get_int32_class())
            {
                const int line = *static_cast<int*>(mono_object_unbox(boxed));
                // Zero or less counts as no line: file and line then keep what the caller put
                // there.
                if (line > 0)
                {
                    error.file = inputFile;
                    error.line = line;
                }
            }
        }
    }
}

bool RunByteGenerator(const std::string& assemblyName, const std::string& methodName, const std::string& text,
                      const std::string& inputFile, std::string& bytes, GeneratedBytesError& error)
{
    const std::string notAllowed = "'" + methodName + "' is no public static byte[] (string) method of the game's scripts";
    const size_t dot = methodName.rfind('.');
    MonoImage* image = FindImage(assemblyName);
    // A class and a method are both needed, so "Make", ".Make" and "Tools." are refused.
    if (dot == std::string::npos || dot == 0 || dot + 1 == methodName.size() || image == nullptr)
    {
        error.message = image == nullptr ? "the game's scripts are not loaded" : notAllowed;
        return false;
    }
    // The last dot ends the class and the one before it ends the namespace: "A.B.Tools.Make" gives
    // namespace "A.B", class "Tools" and method "Make"; "Tools.Make" has an empty namespace.
    const std::string qualified = methodName.substr(0, dot);
    const size_t classDot = qualified.rfind('.');
    const std::string nameSpace = classDot == std::string::npos ? std::string() : qualified.substr(0, classDot);
    const std::string className = classDot == std::string::npos ? qualified : qualified.substr(classDot + 1);
    // Only the game assembly's own public, non-nested classes: the lookup does not leave the image.
    MonoClass* klass = mono_class_from_name(image, nameSpace.c_str(), className.c_str());
    if (klass == nullptr || mono_class_get_image(klass) != image || mono_class_get_nesting_type(klass) != nullptr ||
        (mono_class_get_flags(klass) & MONO_TYPE_ATTR_VISIBILITY_MASK) != MONO_TYPE_ATTR_PUBLIC)
    {
        error.message = notAllowed;
        return false;
    }
    MonoMethod* method = FindMethod(klass, methodName.substr(dot + 1));
    if (method == nullptr)
    {
        error.message = notAllowed;
        return false;
    }
    // The length is passed along, so the text does not end at a zero byte.
    MonoString* argument = mono_string_new_len(mono_domain_get(), text.data(), unsigned(text.size()));
    void* arguments[] = {argument};
    MonoObject* exception = nullptr;
    // The target object is null because the method is static. With the exception pointer given, a
    // managed exception is handed back here and has to be checked before the result.
    MonoObject* result = mono_runtime_invoke(method, nullptr, arguments, &exception);
    if (exception != nullptr)
    {
        DescribeException(exception, inputFile, error);
        return false;
    }
    if (result == nullptr)
    {
        error.message = "'" + methodName + "' gave no bytes";
        return false;
    }
    // The cast holds because FindMethod accepts only methods returning byte[].
    MonoArray* array = reinterpret_cast<MonoArray*>(result);
    const uintptr_t length = mono_array_length(array);
    // Copies the elements out of the managed heap, so bytes does not depend on the array's
    // lifetime. Zero bytes are kept, and an empty array is a success with no bytes.
    bytes.assign(mono_array_addr_with_size(array, 1, 0), size_t(length));
    return true;
}

bool GenerateFieldBytes(const Json& value, const std::string& assemblyName, const ProjectFileReader& readFile,
                        std::string& bytes, GeneratedBytesError& error)
{
    // The value must be a JSON object, as key() throws on elements of anything else. The line
    // marks added by the parser are let through; other unknown keys are refused, which catches
    // misspellings.
    for (Json::const_iterator item = value.begin(); item != value.end(); ++item)
        if (!IsJsonLineKey(item.key()) && item.key() != "generated" && item.key() != "from")
        {
            error.message = "unknown key '" + item.key() + "' of a generated value";
            return false;
        }
    Json::const_iterator method = value.find("generated");
    Json::const_iterator from = value.find("from");
    if (method == value.end() || !method->is_string() || from == value.end() || !from->is_string())
    {
        error.message = "a generated value is {\"generated\": \"Class.Method\", \"from\": file}";
        return false;
    }
    const std::string input = from->get<std::string>();
    std::string text;
    // The reader's message goes straight into the error; file and line stay untouched, so the
    // error lies on the field and not in the input.
    if (!readFile(input, text, error.message))
        return false;
    return RunByteGenerator(assemblyName, method->get<std::string>(), text, input, bytes, error);
}
