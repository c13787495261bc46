/*
 * Compares the internal calls that the engine assembly declares with the native functions
 * registered for them. The declared ones are read from the assembly's metadata, and each is turned
 * into the name that serves as key for the registry. The check runs both ways, from declared to
 * registered and back. The last test reads the registry alone and checks the order of its classes.
 */
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <strings.h>
#include <vector>
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include <mono/metadata/attrdefs.h>
#include <mono/metadata/tokentype.h>
#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"

namespace
{
    // The name the runtime binds a method's internal call by.
    std::string RuntimeName(MonoMethod* method)
    {
        MonoClass* klass = mono_method_get_class(method);
        auto own = [](MonoClass* c)
        {
            const std::string space = mono_class_get_namespace(c);
            return space.empty() ? std::string(mono_class_get_name(c)) : space + "." + mono_class_get_name(c);
        };
        std::string name = own(klass);
        // A nested class takes its namespace from the outer class and follows it after a slash, as
        // in Space.Outer/Inner::Method. One level of nesting is resolved.
        if (MonoClass* outer = mono_class_get_nesting_type(klass))
            name = own(outer) + "/" + mono_class_get_name(klass);
        return name + "::" + mono_method_get_name(method);
    }

    // Every method of the engine assembly implemented by the runtime's internal-call binding.
    std::vector<MonoMethod*> DeclaredInternalCalls()
    {
        MonoImage* image = ToMono(SharedMonoManager().GetEngineImage());
        std::vector<MonoMethod*> calls;
        const int types = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
        // Type definition tokens count from 1, and the first belongs to the module's own pseudo
        // class. Row 1 therefore gives token index 2, the first real type.
        for (int row = 1; row < types; ++row)
        {
            MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | uint32_t(row + 1));
            void* iterator = nullptr;
            while (klass != nullptr)
            {
                MonoMethod* method = mono_class_get_methods(klass, &iterator);
                if (method == nullptr)
                    break;
                uint32_t implementation = 0;
                mono_method_get_flags(method, &implementation);
                if ((implementation & MONO_METHOD_IMPL_ATTR_INTERNAL_CALL) != 0)
                    calls.push_back(method);
            }
        }
        return calls;
    }
}

TEST(InternalCallSweepTest, EveryInternalCallOfTheEngineAssemblyIsBound)
{
    const std::vector<MonoMethod*> declared = DeclaredInternalCalls();
    ASSERT_FALSE(declared.empty());
    std::set<std::string> names;
    for (MonoMethod* method : declared)
    {
        const std::string name = RuntimeName(method);
        names.insert(name);
        const void* registered = FindRegisteredInternalCall(name.c_str());
        EXPECT_NE(nullptr, registered) << name << " has no native function";
        if (registered != nullptr)
        {
            // An entry in the registry is not enough: the runtime must resolve the method to the
            // same address.
            EXPECT_EQ(registered, mono_lookup_internal_call(method)) << name;
        }
    }
    EXPECT_TRUE(names.count("VireoEngine.Object::CompareBaseObjectsInternal"));
    EXPECT_TRUE(names.count("VireoEngine.Object::get_name"));

    // Nothing is registered that the assembly does not declare.
    for (const RegisteredInternalCall& call : GetRegisteredInternalCalls())
    {
        // 12 is the length of the prefix including its dot. Calls under other names are passed
        // over.
        if (call.name.compare(0, 12, "VireoEngine.") == 0)
        {
            EXPECT_TRUE(names.count(call.name)) << call.name << " is registered but not declared";
        }
    }
}

TEST(InternalCallSweepTest, RegistrationGoesClassByClassInAlphabeticalOrder)
{
    SharedMonoManager();
    std::vector<std::string> classes;
    for (const RegisteredInternalCall& call : GetRegisteredInternalCalls())
    {
        const std::string klass = call.name.substr(0, call.name.find("::"));
        // Only a change of class adds an entry. A class whose calls were registered in two
        // separate runs would appear twice and fail the strict comparison below.
        if (classes.empty() || classes.back() != klass)
            classes.push_back(klass);
    }
    ASSERT_GE(classes.size(), 2u);
    for (size_t i = 1; i < classes.size(); ++i)
        EXPECT_LT(strcasecmp(classes[i - 1].c_str(), classes[i].c_str()), 0) << classes[i - 1] << " / " << classes[i];
}
