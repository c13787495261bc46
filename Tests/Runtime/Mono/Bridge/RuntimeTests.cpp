#include <gtest/gtest.h>
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/ScriptingAccessors.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"

namespace
{
    std::string ImageName(ScriptingClass* klass)
    {
        return klass != nullptr ? mono_image_get_name(mono_class_get_image(ToMono(klass))) : "(none)";
    }
}

TEST(ManagedRuntimeTest, LoadsTheEngineAndTheTestAssembliesFromTheDataFolder)
{
    MonoManager& manager = SharedMonoManager();
    EXPECT_TRUE(IsManagedRuntimeRunning());
    EXPECT_STREQ("Vireo Root Domain", mono_domain_get_friendly_name(ToMono(GetScriptingRootDomain())));
    ASSERT_EQ(4, manager.GetAssemblyImageCount());
    EXPECT_STREQ("VireoEngine", mono_image_get_name(ToMono(manager.GetEngineImage())));
    EXPECT_EQ(nullptr, manager.GetAssemblyImage(1)) << "slot 1 is never loaded";
    EXPECT_STREQ("VireoTestScripts", mono_image_get_name(ToMono(manager.GetAssemblyImage(2))));
    EXPECT_STREQ("VireoTestScriptsDuplicate", mono_image_get_name(ToMono(manager.GetAssemblyImage(3))));
    EXPECT_EQ(std::vector<std::string>(), ReportsOfSharedLoad());
    EXPECT_EQ(&manager, GetMonoManagerPtr());
    EXPECT_EQ(static_cast<ScriptingManager*>(&manager), GetScriptingManagerPtr());
}

TEST(ManagedRuntimeTest, AssemblyMaskRequestsTheEngineAndExistingGameAssembliesOnly)
{
    ScopedMonoManager manager({"VireoEngine.dll", "VireoTestScripts.dll", "VireoTestScripts.dll", "Missing.dll"});
    EXPECT_EQ((MonoManager::AssemblyMask{true, false, true, false}), manager->BuildAssemblyMask());
    EXPECT_EQ("Managed/VireoTestScripts.dll", manager->GetAssemblyPath(2));

    ScopedMonoManager engineOnly({"Missing.dll"});
    EXPECT_EQ((MonoManager::AssemblyMask{true}), engineOnly->BuildAssemblyMask()) << "slot 0 even when missing";
}

TEST(ManagedRuntimeTest, AssemblySlotsByNameAndImage)
{
    MonoManager& manager = SharedMonoManager();
    EXPECT_EQ(2, manager.GetAssemblyIndexFromName("VireoTestScripts.dll"));
    EXPECT_EQ(-1, manager.GetAssemblyIndexFromName("VireoTestScripts"));
    EXPECT_EQ(3, manager.GetAssemblyIndexFromImage(manager.GetAssemblyImage(3)));
    EXPECT_EQ(-1, manager.GetAssemblyIndexFromImage(nullptr));
}

TEST(ManagedRuntimeTest, FindClassAsksTheClassLibraryFirstThenTheSlotsInOrder)
{
    MonoManager& manager = SharedMonoManager();
    EXPECT_EQ("VireoTestScripts", ImageName(manager.FindClass("Shared", "Duplicate")));
    EXPECT_EQ("mscorlib", ImageName(manager.FindClass("System.Collections", "Stack")));
    EXPECT_EQ("VireoEngine", ImageName(manager.FindClass("VireoEngine", "MonoBehaviour")));
    EXPECT_EQ(nullptr, manager.FindClass("VireoEngine", "NoSuchClass"));
}

TEST(ManagedRuntimeTest, FindClassInAssemblyBySlotNameOrAlreadyLoadedAssembly)
{
    MonoManager& manager = SharedMonoManager();
    EXPECT_EQ("VireoTestScriptsDuplicate",
              ImageName(manager.FindClassInAssembly("Duplicate", "Shared", "VireoTestScriptsDuplicate.dll")));
    EXPECT_EQ("mscorlib", ImageName(manager.FindClassInAssembly("Random", "System", "mscorlib.dll")));
    EXPECT_EQ(nullptr, manager.FindClassInAssembly("Duplicate", "Shared", "VireoEditorOnly.dll")) << "slot not loaded";
    EXPECT_EQ(nullptr, manager.FindClassInAssembly("Duplicate", "Shared", "Unknown.dll"));
}

TEST(ManagedRuntimeTest, FindBuiltinClassLooksInTheEngineAssemblyOnly)
{
    MonoManager& manager = SharedMonoManager();
    ReportCapture log;
    EXPECT_NE(nullptr, manager.FindBuiltinClass("SerializeField"));
    EXPECT_EQ(nullptr, manager.FindBuiltinClass("ScriptProbe", true)) << "a test script's class";
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(nullptr, manager.FindBuiltinClass("Missing"));
    EXPECT_EQ((std::vector<std::string>{"Mono Class Missing couldn't be found! This might lead to random crashes later on!"}),
              log.Messages());
}

TEST(ManagedRuntimeTest, PlatformAssemblyIsOneDirectlyInASearchPath)
{
    SharedMonoManager();
    const std::string managed = std::string(VIREO_TEST_DATA_FOLDER) + "/Managed";
    struct Case
    {
        std::string path;
        bool platform;
    };
    std::string backslashed = managed + "\\VireoEngine.dll";
    const Case cases[] = {
        {managed + "/VireoEngine.dll", true},
        {backslashed, true},
        {managed + "/Sub/VireoEngine.dll", false},
        {managed + "Other/VireoEngine.dll", false},
        {"VireoEngine.dll", false},
    };
    for (const Case& c : cases)
    {
        ReportCapture log;
        EXPECT_EQ(c.platform, IsPlatformAssembly(c.path.c_str())) << c.path;
        const std::string expected = std::string(c.platform ? "Platform" : "Non platform") + " assembly: " + c.path +
                                     " (this message is harmless)\n";
        EXPECT_EQ(expected, log.Console());
    }
}

TEST(ManagedRuntimeTest, ReloadWithoutTheEngineAssemblyLoadsNothing)
{
    ScopedMonoManager manager({"Missing.dll", "", "VireoTestScripts.dll"});
    ReportCapture log;
    EXPECT_EQ(MonoManager::kFailedLoadingEngineAssembly, manager->ReloadAssembly(manager->BuildAssemblyMask()));
    EXPECT_EQ((std::vector<std::string>{"Loading script assembly \"Managed/Missing.dll\" failed!"}), log.Messages());
    EXPECT_EQ(nullptr, manager->GetEngineImage());
    EXPECT_EQ(nullptr, manager->GetAssemblyImage(2)) << "every image is dropped";
    EXPECT_EQ(nullptr, manager->GetCoreScriptingClasses().monoBehaviour);
    EXPECT_EQ(nullptr, manager->GetClassForClassID(ClassID_Object));
    EXPECT_EQ(nullptr, manager->CreateManagedObjectForClassID(ClassID_Object));
}

TEST(ManagedRuntimeTest, ReloadReportsAGameAssemblyThatFailsAndKeepsTheRest)
{
    ScopedDataFile corrupt("Managed/Corrupt.dll", "not an assembly");
    ScopedMonoManager manager({"VireoEngine.dll", "Unused.dll", "VireoTestScripts.dll", "Corrupt.dll", "Absent.dll"});
    ReportCapture log;
    EXPECT_EQ(MonoManager::kFailedLoadingScriptAssemblies, manager->ReloadAssembly(manager->BuildAssemblyMask()));
    EXPECT_EQ((std::vector<std::string>{"Loading script assembly \"Managed/Corrupt.dll\" failed!"}), log.Messages());
    EXPECT_NE(std::string::npos, log.Console().find("Failed loading assembly Managed/Corrupt.dll\n"));
    EXPECT_NE(std::string::npos, log.Console().find("Begin MonoManager ReloadAssembly\n"));
    EXPECT_NE(std::string::npos, log.Console().find("- Completed reload, in "));
    EXPECT_NE(nullptr, manager->GetEngineImage());
    EXPECT_NE(nullptr, manager->GetAssemblyImage(2));
    EXPECT_NE(nullptr, manager->GetCoreScriptingClasses().monoBehaviour);

    // A second reload is reported, not refused.
    ReportCapture again;
    EXPECT_EQ(MonoManager::kEverythingLoaded, manager->ReloadAssembly(MonoManager::AssemblyMask{true}));
    EXPECT_EQ(1, again.Count("Reload Assembly may not be called multiple times in the player"));
}

TEST(ManagedRuntimeTest, FindEngineMethodSearchesTheEngineNamespaces)
{
    SharedMonoManager();
    ScriptingMethod* method = FindEngineMethod("StackTraceUtility", "SetProjectFolder");
    ASSERT_NE(nullptr, method);
    EXPECT_STREQ("SetProjectFolder", ScriptingMethodGetName(method));
    EXPECT_EQ(nullptr, FindEngineMethod("NoSuchClass", "SetProjectFolder"));
    EXPECT_EQ(nullptr, FindEngineMethod("StackTraceUtility", "NoSuchMethod"));
}

TEST(ManagedRuntimeTest, ProjectFolderIsTheCurrentDirectoryWithASlash)
{
    SharedMonoManager();
    ScriptingClass* utility = TestClass("VireoEngine", "StackTraceUtility");
    MonoClassField* field = mono_class_get_field_from_name(ToMono(utility), "projectFolder");
    ASSERT_NE(nullptr, field);
    MonoString* folder = nullptr;
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), ToMono(utility)), field, &folder);
    char* text = mono_string_to_utf8(folder);
    EXPECT_EQ(std::string(VIREO_TEST_DATA_FOLDER) + "/", text);
    mono_free(text);
}

TEST(ManagedRuntimeTest, SerializedFormListsTheScriptsAndTheAssemblyNames)
{
    ScopedMonoManager manager({"VireoEngine.dll", "Game.dll"});
    manager->GetScripts().insert(PPtr<MonoScript>::FromInstanceID(8));
    manager->GetScripts().insert(PPtr<MonoScript>::FromInstanceID(4));

    dynamic_array<UInt8> bytes(kMemDynamicArray);
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer write(0);
    write.GetCachedWriter().InitWrite(writer);
    manager->TransferWrite(write);
    ASSERT_TRUE(write.GetCachedWriter().CompleteWriting());
    // Count, then a reference per script in instance-ID order (outside a serialized file the
    // instance ID, then 0); count, then each name as length, bytes and padding.
    const std::vector<int32_t> expectedWords = {2, 4, 0, 8, 0, 2, 15};
    ASSERT_GE(bytes.size(), expectedWords.size() * 4);
    for (size_t i = 0; i < expectedWords.size(); ++i)
    {
        int32_t word;
        std::memcpy(&word, bytes.data() + i * 4, 4);
        EXPECT_EQ(expectedWords[i], word) << "word " << i;
    }
    EXPECT_EQ(0, std::memcmp(bytes.data() + 28, "VireoEngine.dll\0", 16));

    ScopedMonoManager read({});
    MemoryCacheReader reader(bytes.data(), bytes.size());
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
    read->TransferRead(transfer);
    EXPECT_EQ(bytes.size(), transfer.GetCachedReader().End());
    EXPECT_EQ((MonoManager::AssemblyNames{"VireoEngine.dll", "Game.dll"}), read->GetAssemblyNames());
    EXPECT_EQ(manager->GetScripts(), read->GetScripts());

    TypeTree tree;
    TypeTreeTransfer typeTree(tree, 0, manager.operator->(), int(sizeof(MonoManager)));
    manager->TransferTypeTree(typeTree);
    EXPECT_EQ("MonoManager", tree.m_Type);
    EXPECT_EQ(2, tree.m_Version);
    const TypeTree* scripts = FindTypeTreeNodeByPath(tree, "m_Scripts");
    ASSERT_NE(nullptr, scripts);
    EXPECT_EQ("set", scripts->m_Type);
    const TypeTree* script = FindTypeTreeNodeByPath(tree, "m_Scripts.Array.data");
    ASSERT_NE(nullptr, script);
    EXPECT_EQ("PPtr<MonoScript>", script->m_Type);
    const TypeTree* names = FindTypeTreeNodeByPath(tree, "m_AssemblyNames");
    ASSERT_NE(nullptr, names);
    EXPECT_EQ("vector", names->m_Type);
}
