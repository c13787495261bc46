/*
 * Tests how the managed runtime is started and how script assemblies are selected, checked, loaded
 * and searched. Lookup tests share one loaded manager, while tests of loading, refusal and
 * serialization build scoped managers from their own lists of assembly names. A load goes in two
 * steps: BuildAssemblyMask decides which slots to request and ReloadAssembly loads them, with the
 * reports captured and compared word for word. Slot 0 is the engine and game assemblies start at
 * slot 2. Damaged images are made by changing bytes of a good assembly or by writing temporary
 * data files.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <cstring>
#include <fstream>
#include <iterator>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/AssemblyImageCheck.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptBridge.h"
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
    // Names the assembly a class came from, so lookups that could match in several assemblies can
    // be told apart. A null class gives "(none)", which makes a failed lookup a readable mismatch.
    // The image name has no file extension.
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
    // The count is of slots, not of loaded images: slot 1 is included although its image is null.
    ASSERT_EQ(4, manager.GetAssemblyImageCount());
    EXPECT_STREQ("VireoEngine", mono_image_get_name(ToMono(manager.GetEngineImage())));
    EXPECT_EQ(nullptr, manager.GetAssemblyImage(1)) << "slot 1 is never loaded";
    EXPECT_STREQ("VireoTestScripts", mono_image_get_name(ToMono(manager.GetAssemblyImage(2))));
    EXPECT_STREQ("VireoTestScriptsDuplicate", mono_image_get_name(ToMono(manager.GetAssemblyImage(3))));
    // Compared with an empty list rather than by size, so a failure prints the messages.
    EXPECT_EQ(std::vector<std::string>(), ReportsOfSharedLoad());
    EXPECT_EQ(&manager, GetMonoManagerPtr());
    EXPECT_EQ(static_cast<ScriptingManager*>(&manager), GetScriptingManagerPtr());
}

TEST(ManagedRuntimeTest, AssemblyMaskRequestsTheEngineAndExistingGameAssembliesOnly)
{
    // The same existing file is named in slots 1 and 2, but only slot 2 is requested, so it is the
    // slot and not the file that rules slot 1 out. Slot 3 is left out because its file does not
    // exist.
    ScopedMonoManager manager({"VireoEngine.dll", "VireoTestScripts.dll", "VireoTestScripts.dll", "Missing.dll"});
    EXPECT_EQ((MonoManager::AssemblyMask{true, false, true, false}), manager->BuildAssemblyMask());
    EXPECT_EQ("Managed/VireoTestScripts.dll", manager->GetAssemblyPath(2));

    ScopedMonoManager engineOnly({"Missing.dll"});
    EXPECT_EQ((MonoManager::AssemblyMask{true}), engineOnly->BuildAssemblyMask()) << "slot 0 even when missing";
}

TEST(ManagedRuntimeTest, AssemblySlotsByNameAndImage)
{
    MonoManager& manager = SharedMonoManager();
    // The name must match with its extension. Unknown names and a null image both give -1.
    EXPECT_EQ(2, manager.GetAssemblyIndexFromName("VireoTestScripts.dll"));
    EXPECT_EQ(-1, manager.GetAssemblyIndexFromName("VireoTestScripts"));
    EXPECT_EQ(3, manager.GetAssemblyIndexFromImage(manager.GetAssemblyImage(3)));
    EXPECT_EQ(-1, manager.GetAssemblyIndexFromImage(nullptr));
}

TEST(ManagedRuntimeTest, FindClassAsksTheClassLibraryFirstThenTheSlotsInOrder)
{
    MonoManager& manager = SharedMonoManager();
    // Both test assemblies have this class; slot 2 is asked before slot 3, so its copy is the one
    // returned.
    EXPECT_EQ("VireoTestScripts", ImageName(manager.FindClass("Shared", "Duplicate")));
    EXPECT_EQ("mscorlib", ImageName(manager.FindClass("System.Collections", "Stack")));
    EXPECT_EQ("VireoEngine", ImageName(manager.FindClass("VireoEngine", "MonoBehaviour")));
    EXPECT_EQ(nullptr, manager.FindClass("VireoEngine", "NoSuchClass"));
}

TEST(ManagedRuntimeTest, FindClassInAssemblyBySlotNameOrAlreadyLoadedAssembly)
{
    MonoManager& manager = SharedMonoManager();
    // This function takes the class name first and the namespace second, the reverse of FindClass.
    // Naming the assembly reaches the copy that the plain lookup hides.
    EXPECT_EQ("VireoTestScriptsDuplicate",
              ImageName(manager.FindClassInAssembly("Duplicate", "Shared", "VireoTestScriptsDuplicate.dll")));
    // The class library has no slot; it is found because the runtime has already loaded it.
    EXPECT_EQ("mscorlib", ImageName(manager.FindClassInAssembly("Random", "System", "mscorlib.dll")));
    EXPECT_EQ(nullptr, manager.FindClassInAssembly("Duplicate", "Shared", "VireoEditorOnly.dll")) << "slot not loaded";
    EXPECT_EQ(nullptr, manager.FindClassInAssembly("Duplicate", "Shared", "Unknown.dll"));
}

TEST(ManagedRuntimeTest, FindBuiltinClassLooksInTheEngineAssemblyOnly)
{
    MonoManager& manager = SharedMonoManager();
    ReportCapture log;
    EXPECT_NE(nullptr, manager.FindBuiltinClass("SerializeField"));
    // With the second argument true a failed lookup is silent, which the empty log confirms before
    // the reporting form is tried.
    EXPECT_EQ(nullptr, manager.FindBuiltinClass("ScriptProbe", true)) << "a test script's class";
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(nullptr, manager.FindBuiltinClass("Missing"));
    EXPECT_EQ((std::vector<std::string>{"Mono Class Missing couldn't be found! This might lead to random crashes later on!"}),
              log.Messages());
}

TEST(ManagedRuntimeTest, PlatformAssemblyIsOneDirectlyInASearchPath)
{
    // Called for its effect: loading the shared manager sets up the search path that the cases are
    // compared with.
    SharedMonoManager();
    const std::string managed = std::string(VIREO_TEST_DATA_FOLDER) + "/Managed";
    struct Case
    {
        std::string path;
        bool platform;
    };
    std::string backslashed = managed + "\\VireoEngine.dll";
    // The first two paths differ only in the separator before the file name, and both count. The
    // subfolder is not directly in the search path, "ManagedOther" merely begins with the same
    // letters, which a plain prefix test would accept, and the last has no folder at all.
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
        // The path is printed as it was passed in, so the backslash stays in the message.
        const std::string expected = std::string(c.platform ? "Platform" : "Non platform") + " assembly: " + c.path +
                                     " (this message is harmless)\n";
        EXPECT_EQ(expected, log.Console());
    }
}

TEST(ManagedRuntimeTest, ReloadWithoutTheEngineAssemblyLoadsNothing)
{
    // The third name is a good assembly, which shows that a failed engine load also leaves the
    // game slots empty.
    ScopedMonoManager manager({"Missing.dll", "", "VireoTestScripts.dll"});
    ReportCapture log;
    EXPECT_EQ(MonoManager::kFailedLoadingEngineAssembly, manager->ReloadAssembly(manager->BuildAssemblyMask()));
    EXPECT_EQ((std::vector<std::string>{"Loading script assembly \"Managed/Missing.dll\" failed!"}), log.Messages());
    EXPECT_EQ(nullptr, manager->GetEngineImage());
    // With no engine image the core classes and the class-ID lookups have nothing to refer to, so
    // they give null instead of keeping old pointers.
    EXPECT_EQ(nullptr, manager->GetAssemblyImage(2)) << "every image is dropped";
    EXPECT_EQ(nullptr, manager->GetCoreScriptingClasses().monoBehaviour);
    EXPECT_EQ(nullptr, manager->GetClassForClassID(ClassID_Object));
    EXPECT_EQ(nullptr, manager->CreateManagedObjectForClassID(ClassID_Object));
}

TEST(ManagedRuntimeTest, ReloadReportsAGameAssemblyThatFailsAndKeepsTheRest)
{
    ScopedDataFile corrupt("Managed/Corrupt.dll", "not an assembly");
    // Corrupt.dll exists, so it is requested and fails. Absent.dll does not exist, is not
    // requested and leaves no message, so the failure result comes from the corrupt file alone.
    ScopedMonoManager manager({"VireoEngine.dll", "Unused.dll", "VireoTestScripts.dll", "Corrupt.dll", "Absent.dll"});
    ReportCapture log;
    EXPECT_EQ(MonoManager::kFailedLoadingScriptAssemblies, manager->ReloadAssembly(manager->BuildAssemblyMask()));
    EXPECT_EQ((std::vector<std::string>{"The script assembly 'Managed/Corrupt.dll' is damaged (no DOS header); it is not loaded.",
                                        "Loading script assembly \"Managed/Corrupt.dll\" failed!"}),
              log.Messages());
    EXPECT_NE(std::string::npos, log.Console().find("Begin MonoManager ReloadAssembly\n"));
    EXPECT_NE(std::string::npos, log.Console().find("- Completed reload, in "));
    EXPECT_NE(nullptr, manager->GetEngineImage());
    EXPECT_NE(nullptr, manager->GetAssemblyImage(2));
    EXPECT_NE(nullptr, manager->GetCoreScriptingClasses().monoBehaviour);

    // A second reload is reported, not refused.
    ReportCapture again;
    // This mask asks for the engine slot only. The corrupt assembly is therefore not tried again,
    // and the result is complete success.
    EXPECT_EQ(MonoManager::kEverythingLoaded, manager->ReloadAssembly(MonoManager::AssemblyMask{true}));
    EXPECT_EQ(1, again.Count("Reload Assembly may not be called multiple times in the player"));
}

TEST(ManagedRuntimeTest, FindEngineMethodSearchesTheEngineNamespaces)
{
    SharedMonoManager();
    // No namespace is passed; the function tries the engine's own.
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
    // Static fields are stored per domain, so the value is read through the class's vtable in the
    // current domain.
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), ToMono(utility)), field, &folder);
    // The conversion allocates a new buffer, which the caller must release with mono_free.
    char* text = mono_string_to_utf8(folder);
    EXPECT_EQ(std::string(VIREO_TEST_DATA_FOLDER) + "/", text);
    mono_free(text);
}

TEST(ManagedRuntimeTest, SerializedFormListsTheScriptsAndTheAssemblyNames)
{
    ScopedMonoManager manager({"VireoEngine.dll", "Game.dll"});
    // Inserted as 8 then 4, while the written form below has 4 first: the order comes from the
    // set, not from insertion.
    manager->GetScripts().insert(PPtr<MonoScript>::FromInstanceID(8));
    manager->GetScripts().insert(PPtr<MonoScript>::FromInstanceID(4));

    dynamic_array<UInt8> bytes(kMemDynamicArray);
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer write(0);
    write.GetCachedWriter().InitWrite(writer);
    manager->TransferWrite(write);
    // The writer has to be completed before the buffer is looked at, since cached data may not
    // have reached it yet.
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
    // The 15 characters are followed by one zero byte that pads the name to 16, a multiple of
    // four.
    EXPECT_EQ(0, std::memcmp(bytes.data() + 28, "VireoEngine.dll\0", 16));

    // Starts with no names, so what is compared below can only come from the bytes.
    ScopedMonoManager read({});
    MemoryCacheReader reader(bytes.data(), bytes.size());
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
    read->TransferRead(transfer);
    // Reading must end exactly at the last byte; any other position means that the reading and
    // writing sides disagree on the layout.
    EXPECT_EQ(bytes.size(), transfer.GetCachedReader().End());
    EXPECT_EQ((MonoManager::AssemblyNames{"VireoEngine.dll", "Game.dll"}), read->GetAssemblyNames());
    EXPECT_EQ(manager->GetScripts(), read->GetScripts());

    TypeTree tree;
    // The type tree describes the same fields without their values, and nodes are looked up by a
    // dotted path through the tree.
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

// Names from "mainData" that would leave the Managed folder: a game slot is not requested at
// all, the engine slot is not loaded; each is refused with a message naming it.
TEST(ManagedRuntimeTest, AssemblyNamesThatLeaveTheManagedFolderAreRefused)
{
    // The path in slot 2 leads back to a file that exists, so the refusal is about the form of the
    // name and not about a missing file.
    ScopedMonoManager game({"VireoEngine.dll", "", "../Managed/VireoTestScripts.dll", "/etc/VireoTestScripts.dll"});
    {
        // The inner scope ends this capture before the engine case starts its own.
        ReportCapture refusals;
        EXPECT_EQ((MonoManager::AssemblyMask{true, false, false, false}), game->BuildAssemblyMask());
        EXPECT_EQ((std::vector<std::string>{
                      "The script assembly name '../Managed/VireoTestScripts.dll' does not name a file of the Managed folder; it is not loaded.",
                      "The script assembly name '/etc/VireoTestScripts.dll' does not name a file of the Managed folder; it is not loaded."}),
                  refusals.Messages());
    }

    // Slot 0 is requested whatever its name is, so here the refusal comes while loading, followed
    // by the general load failure.
    ScopedMonoManager engine({"../Managed/VireoEngine.dll"});
    ReportCapture log;
    EXPECT_EQ(MonoManager::kFailedLoadingEngineAssembly, engine->ReloadAssembly(engine->BuildAssemblyMask()));
    EXPECT_EQ((std::vector<std::string>{
                  "The script assembly name '../Managed/VireoEngine.dll' does not name a file of the Managed folder; it is not loaded.",
                  "Loading script assembly \"Managed/../Managed/VireoEngine.dll\" failed!"}),
              log.Messages());
    EXPECT_EQ(nullptr, engine->GetEngineImage());
}

namespace
{
    // A file that cannot be opened gives an empty string, which is why the test checks the size
    // before using any offset.
    std::string ReadAssembly(const char* name)
    {
        std::ifstream in(std::string(VIREO_TEST_DATA_FOLDER) + "/Managed/" + name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Copies four bytes, so the offset need not be aligned. It does no bounds check: the four
    // bytes must lie inside the string.
    uint32_t Word(const std::string& d, size_t at)
    {
        uint32_t v;
        std::memcpy(&v, &d[at], 4);
        return v;
    }
    void SetWord(std::string& d, size_t at, uint32_t v) { std::memcpy(&d[at], &v, 4); }

    // Offset of the metadata table stream's header ("#~") and of the stream itself.
    bool FindTables(const std::string& d, size_t& header, size_t& tables)
    {
        const size_t root = d.find("BSJB");
        // The length 3 is passed explicitly so that the terminating zero is part of the search;
        // without it the text would end after two characters. If the signature was not found, this
        // search starts at npos and fails too, and the test below covers both.
        const size_t name = d.find(std::string("#~\0", 3), root);
        if (root == std::string::npos || name == std::string::npos)
            return false;
        // A stream header is a four-byte offset and a four-byte size followed by the name, so it
        // starts 8 bytes before the name. The offset counts from the metadata signature, not from
        // the start of the file.
        header = name - 8;
        tables = root + Word(d, header);
        return true;
    }
}

// Images the checker refuses, each for what is wrong with it; the built assemblies pass.
TEST(ManagedRuntimeTest, DamagedAssemblyImagesAreRefusedBeforeTheRuntimeSeesThem)
{
    const std::string good = ReadAssembly("VireoTestScripts.dll");
    ASSERT_GT(good.size(), 1024u);
    std::string damage;
    // The second argument receives the reason when an image is refused; here it explains an
    // unexpected refusal.
    EXPECT_TRUE(CheckAssemblyImage(good, damage)) << damage;
    EXPECT_TRUE(CheckAssemblyImage(ReadAssembly("VireoEngine.dll"), damage)) << damage;

    size_t streamHeader = 0, tables = 0;
    ASSERT_TRUE(FindTables(good, streamHeader, tables));
    // The DOS header keeps the file offset of the PE header at 0x3C.
    const size_t pe = Word(good, 0x3C);
    // The first field's signature blob: its one-byte length sits just before it.
    std::vector<AssemblySignature> signatures;
    ASSERT_TRUE(CheckAssemblyImage(good, damage, &signatures));
    // Zero means not found yet, so the loop keeps the first signature of table 0x04 and passes
    // over later ones. The row is kept with it because the refusal message names it.
    size_t field = 0;
    uint32_t fieldRow = 0;
    for (const AssemblySignature& s : signatures)
        if (s.table == 0x04 && field == 0)
            field = s.offset, fieldRow = s.row;
    ASSERT_GT(field, 0u);
    // A length byte below 0x80 is the complete length. The cases below overwrite this one byte,
    // which would not be enough with a longer form.
    ASSERT_LT(uint8_t(good[field - 1]), 0x80u);
    // The cases hold pointers into this string, so it must outlive them.
    const std::string badField = "bad signature in metadata table 0x04, row " + std::to_string(fieldRow);
    // A null reason means that the image must be refused but the message is not fixed.
    struct Case
    {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* reason;
    };
    // Offsets follow the metadata format. Byte 15 of the table stream is the top byte of its
    // eight-byte table mask, so 0x40 there sets bit 56 + 6 = 62, a table that does not exist. The
    // row counts begin at byte 24, and the first is raised to 16,777,215. In a length byte, 0xDF
    // begins with the bits 110 and starts a four-byte length far past the heap, while 0xFF begins
    // with 111, which no form uses.
    const Case cases[] = {
        {"cut after the DOS header", [](std::string& d) { d.resize(0x80); }, "no PE header"},
        {"cut at half", [](std::string& d) { d.resize(d.size() / 2); }, nullptr},
        {"PE signature", [pe](std::string& d) { d[pe + 1] ^= 0x01; }, "no PE header"},
        {"metadata signature", [](std::string& d) { d[d.find("BSJB")] ^= 0x20; }, "bad metadata signature"},
        {"stream past the metadata", [streamHeader](std::string& d) { SetWord(d, streamHeader + 4, 0x7FFFFFF0u); },
         "stream outside the metadata"},
        {"an unknown table", [tables](std::string& d) { d[tables + 15] |= 0x40; }, "unknown metadata table"},
        {"rows past the stream", [tables](std::string& d) { SetWord(d, tables + 24, 0x00FFFFFFu); },
         "metadata tables extend past their stream"},
        {"field signature kind", [field](std::string& d) { d[field] = 0x07; }, badField.c_str()},
        {"field signature of one byte", [field](std::string& d) { d[field - 1] = 0x01; }, badField.c_str()},
        {"field signature length past the heap", [field](std::string& d) { d[field - 1] = char(0xDF); }, badField.c_str()},
        {"field signature length of no valid form", [field](std::string& d) { d[field - 1] = char(0xFF); }, badField.c_str()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from a new copy, so one change cannot hide or cause the refusal of
        // another.
        std::string bytes = good;
        c.damage(bytes);
        EXPECT_FALSE(CheckAssemblyImage(bytes, damage));
        if (c.reason != nullptr)
            EXPECT_EQ(c.reason, damage);
    }

    // Every single-byte change of the headers and tables: the checker itself never reads
    // outside the image, whatever it answers (the sanitizer build watches this).
    const size_t end = std::min(good.size(), tables + 4096);
    // Positions below 0x400 and from the tables onward are stepped through singly, up to 4096
    // bytes into the tables or the end of the file. The stretch between is sampled at every 61st
    // byte.
    for (size_t at = 0; at < end; at += (at < 0x400 || at >= tables) ? 1 : 61)
    {
        std::string bytes = good;
        // Flips all eight bits, so the byte is certain to differ. The answer is ignored, since
        // some bytes may change without making the image invalid.
        bytes[at] = char(~bytes[at]);
        CheckAssemblyImage(bytes, damage);
    }
}

// A damaged game assembly is refused by name and the player goes on as with a missing one.
TEST(ManagedRuntimeTest, DamagedGameAssemblyIsRefusedAndTheRestLoads)
{
    std::string bytes = ReadAssembly("VireoTestScriptsDuplicate.dll");
    // One byte of the metadata signature is changed in an otherwise whole assembly, so the DOS and
    // PE headers still pass and the reason names the metadata.
    bytes[bytes.find("BSJB")] = 'X';
    ScopedDataFile damaged("Managed/Damaged.dll", bytes);
    ScopedMonoManager manager({"VireoEngine.dll", "", "VireoTestScripts.dll", "Damaged.dll"});
    ReportCapture log;
    EXPECT_EQ(MonoManager::kFailedLoadingScriptAssemblies, manager->ReloadAssembly(manager->BuildAssemblyMask()));
    EXPECT_EQ((std::vector<std::string>{
                  "The script assembly 'Managed/Damaged.dll' is damaged (bad metadata signature); it is not loaded.",
                  "Loading script assembly \"Managed/Damaged.dll\" failed!"}),
              log.Messages());
    // The damaged slot stays null while the good assembly before it remains loaded.
    EXPECT_NE(nullptr, manager->GetAssemblyImage(2));
    EXPECT_EQ(nullptr, manager->GetAssemblyImage(3));
}

// An empty assembly file is read (its first read already past the size the file system gave)
// and refused as damaged, not taken for a missing one.
TEST(ManagedRuntimeTest, EmptyGameAssemblyIsReadAndRefusedAsDamaged)
{
    // The file exists, so its slot is requested, unlike that of a missing file. With no bytes to
    // read, the first check of the image already fails.
    ScopedDataFile empty("Managed/Empty.dll", "");
    ScopedMonoManager manager({"VireoEngine.dll", "", "Empty.dll"});
    ReportCapture log;
    EXPECT_EQ(MonoManager::kFailedLoadingScriptAssemblies, manager->ReloadAssembly(manager->BuildAssemblyMask()));
    EXPECT_EQ((std::vector<std::string>{"The script assembly 'Managed/Empty.dll' is damaged (no DOS header); it is not loaded.",
                                        "Loading script assembly \"Managed/Empty.dll\" failed!"}),
              log.Messages());
    EXPECT_NE(nullptr, manager->GetEngineImage());
}

// A script whose assembly is missing is not initialized (reported once per assembly); a class
// missing from a loaded assembly still differs from its file name.
TEST(ManagedRuntimeTest, ScriptsOfAMissingAssemblyAreNotInitialized)
{
    ScopedMonoManager manager({"VireoEngine.dll", "", "VireoTestScripts.dll", "Gone.dll"});
    {
        // Captures the reload's own messages in a scope that ends here, so they do not mix with
        // those the scripts cause later.
        ReportCapture reload;
        manager->ReloadAssembly(manager->BuildAssemblyMask());
    }
    // The scripts look their classes up through the bridge and the manager of the table.
    InstallMonoScriptBridge();
    SetManagerInTable(ManagerContext::kMonoManager, &*manager);
    struct Case
    {
        const char* className;
        const char* assembly;
        int scriptType;
    };
    // Two scripts name the missing assembly and get -1, and together they must cause one message.
    // The third names a loaded assembly without such a class and gets -3, with no message.
    const Case cases[] = {
        {"ScriptProbe", "Gone.dll", -1},
        {"OtherProbe", "Gone.dll", -1},
        {"NoSuchClass", "VireoTestScripts.dll", -3},
    };
    ReportCapture log;
    std::vector<MonoScript*> scripts;
    for (const Case& c : cases)
    {
        MonoScript* script = static_cast<MonoScript*>(
            Object::CreateObjectOfClass(ClassID_MonoScript, 0, kMemBaseObject, kCreateObjectDefault));
        // The names are stored first; RebuildFromNames then does the lookup and sets the script
        // type.
        script->SetNames(c.className, "", c.assembly);
        script->RebuildFromNames();
        EXPECT_EQ(c.scriptType, script->GetScriptType()) << c.className;
        scripts.push_back(script);
    }
    EXPECT_EQ((std::vector<std::string>{
                  "The script assembly \"Managed/Gone.dll\" is not loaded: the scripts of it cannot be initialized."}),
              log.Messages());

    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
        Object::CreateObjectOfClass(ClassID_MonoBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
    ReportCapture warning;
    // The first script belongs to the missing assembly and has no class, so giving it to a
    // behaviour brings a warning with the class name.
    behaviour->SetScript(PPtr<MonoScript>(scripts[0]));
    EXPECT_EQ((std::vector<std::string>{"The class in script file named 'ScriptProbe' is not yet initialized!"}),
              warning.Messages());
    // The behaviour refers to the first script, so it is destroyed before the scripts are.
    Object::DestroyObject(behaviour);
    for (MonoScript* script : scripts)
        Object::DestroyObject(script);
    UninstallMonoScriptBridge();
}
