/*
 * Checks that filling in the scripting classes' rows leaves the class list's IDs and names in
 * place and yields classes with factories, sizes and base classes, then that the assembly mask is
 * worked out from files on disk. Registration lasts for the whole process, so both tests go
 * through one helper that registers only when needed and can run alone or in either order. The
 * second test also changes the working folder and the base folder, which are process-wide, and
 * puts them back.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/PlayerLoop/MonoPlayerHooks.h"
#include "Runtime/Utilities/File.h"

// The scripting library fills in the rows of its classes in the one class list; these are the
// only tests of this executable that build the object model in their process.

namespace
{
    // Copies the names into strings, so a snapshot taken before registration does not change with
    // the list.
    std::vector<std::pair<int, std::string> > ListOrder()
    {
        std::vector<std::pair<int, std::string> > rows;
        const EngineClassInfo* list = GetEngineClassList();
        for (int i = 0; i < kEngineClassCount; ++i)
            rows.push_back(std::make_pair(list[i].classID, std::string(list[i].name)));
        return rows;
    }
}

namespace
{
    void EnsureScriptingClasses()
    {
        // A record for this one class stands for the whole registration having run, so a second
        // caller does nothing.
        if (Object::GetClassRecord(ClassID_MonoManager) != nullptr)
            return;
        RegisterScriptingClasses();
        RegisterAllClasses();
        Object::RunClassRegistration();
    }
}

TEST(ScriptingClassRows, FillingTheRowsKeepsTheListAndGivesTheClassesTheirFactories)
{
    const std::vector<std::pair<int, std::string> > before = ListOrder();
    // Called twice on purpose: a repeated fill must neither add, reorder nor rename rows.
    RegisterScriptingClasses();
    RegisterScriptingClasses();
    EXPECT_EQ(before, ListOrder());
    // An ID with no row in the list is refused with false.
    EXPECT_FALSE(SetEngineClassCallbacks(-5, nullptr, nullptr, nullptr, nullptr));

    EnsureScriptingClasses();
    const struct { int classID; int baseClassID; } expected[] = {
        {ClassID_TextAsset, ClassID_NamedObject},       {ClassID_MonoScript, ClassID_TextAsset},
        {ClassID_MonoBehaviour, ClassID_Behaviour},     {ClassID_DelayedCallManager, ClassID_GlobalGameManager},
        {ClassID_MonoManager, ClassID_GlobalGameManager}};
    for (const auto& row : expected)
    {
        const ClassRecord* record = Object::GetClassRecord(row.classID);
        ASSERT_NE(nullptr, record) << row.classID;
        EXPECT_NE(nullptr, record->factory) << record->className;
        EXPECT_GT(record->size, 0u) << record->className;
        EXPECT_TRUE(IsDerivedFromClassID(row.classID, row.baseClassID)) << record->className;
    }

    Object* behaviour = Object::CreateObjectOfClass(ClassID_MonoBehaviour, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(nullptr, behaviour);
    EXPECT_TRUE(behaviour->IsDerivedFrom(ClassID_Behaviour));
    Object::DestroyObject(behaviour);
}

// The game's assemblies are requested when their file exists below the current folder, which
// may be given relative to the working folder.
TEST(ScriptingClassRows, AssemblyMaskFindsTheGameAssemblyBelowARelativeCurrentFolder)
{
    EnsureScriptingClasses();
    namespace fs = std::filesystem;
    // mkdtemp writes the final name over the X characters, so it needs this writable string.
    std::string pattern = (fs::temp_directory_path() / "vireo-mask-XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(&pattern[0]));
    const fs::path data = fs::path(pattern) / "Data";
    fs::create_directories(data / "Managed");
    std::ofstream(data / "Managed" / "Game.dll") << "not read here";

    // Saved because the relative "Data" below is resolved through the working folder; it is
    // restored before the temporary folder is removed.
    const fs::path previous = fs::current_path();
    fs::current_path(pattern);
    SetBaseFolder("Data");
    MonoManager* manager = static_cast<MonoManager*>(
        Object::CreateObjectOfClass(ClassID_MonoManager, 0, kMemManager, kCreateObjectDefault));
    ASSERT_NE(nullptr, manager);
    manager->GetAssemblyNames() = {"VireoEngine.dll", "Editor.dll", "Game.dll", "Missing.dll"};
    // Game.dll was written, so it is requested, and Missing.dll was not. VireoEngine.dll is
    // requested although no such file was created here, while Editor.dll is left out.
    EXPECT_EQ((MonoManager::AssemblyMask{true, false, true, false}), manager->BuildAssemblyMask());

    Object::DestroyObject(manager);
    SetBaseFolder(std::string());
    fs::current_path(previous);
    fs::remove_all(pattern);
}
