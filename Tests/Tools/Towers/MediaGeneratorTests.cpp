// The project's media generator run again into a folder of its own: every file it writes is
// byte for byte the committed one, and the interface atlas's sprite list holds the names the
// screens derive from the game's enumerations in Kinds.cs.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/ProjectBundle.h"

namespace
{
    namespace fs = std::filesystem;

    // Root of the committed files: the generator script is found below it, and its output is
    // compared with what lies here.
    const std::string kProject = std::string(VIREO_SOURCE_FOLDER) + "/Content/Towers";

    // The member names of one enumeration of Kinds.cs.
    std::vector<std::string> Members(const std::string& kinds, const std::string& enumeration)
    {
        std::vector<std::string> names;
        // The newline directly after the name keeps a longer name with the same beginning from
        // matching. It also requires the opening brace on a later line; otherwise the list comes
        // back empty.
        const size_t start = kinds.find("public enum " + enumeration + "\n");
        if (start == std::string::npos)
            return names;
        const size_t open = kinds.find('{', start), close = kinds.find('}', start);
        const std::string body = kinds.substr(open + 1, close - open - 1);
        // Only members with an explicit decimal value are found: "Alpha = 3, Beta" gives Alpha
        // alone.
        const std::regex member(R"((\w+)\s*=\s*\d+)");
        for (std::sregex_iterator i(body.begin(), body.end(), member), end; i != end; ++i)
            names.push_back((*i)[1].str());
        return names;
    }

    class MediaGenerator : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            // Google Test calls this once before the suite's first test, so the generator runs
            // once and the tests share its folder, status and log.
            s_Folder = new ScopedTestFolder();
            s_Status = RunProgram({"python3", kProject + "/Tools/make_media.py", s_Folder->Path() + "/out"}, {},
                                  s_Folder->Path() + "/log.txt");
            s_Log = ReadFile(s_Folder->Path() + "/log.txt");
        }

        static void TearDownTestSuite()
        {
            delete s_Folder;
            s_Folder = nullptr;
        }

        static ScopedTestFolder* s_Folder;
        static int s_Status;
        static std::string s_Log;
    };

    ScopedTestFolder* MediaGenerator::s_Folder = nullptr;
    // Not zero, so the status assertions can't pass unless a run has set it.
    int MediaGenerator::s_Status = -1;
    std::string MediaGenerator::s_Log;

    TEST_F(MediaGenerator, ARunWritesTheCommittedBytes)
    {
        // Stops before the directory walk, which throws if a failed run left no output folder.
        ASSERT_EQ(0, s_Status) << s_Log;
        const fs::path out = fs::path(s_Folder->Path()) / "out";
        std::set<std::string> written;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(out))
        {
            if (!entry.is_regular_file())
                continue;
            // Forward slashes on every platform, as in the expected names below.
            const std::string relative = fs::relative(entry.path(), out).generic_string();
            written.insert(relative);
            const fs::path committed = fs::path(kProject) / relative;
            ASSERT_TRUE(fs::exists(committed)) << relative << " is not committed";
            // Comparing inside EXPECT_TRUE keeps the bytes of images out of the failure message,
            // and the loop goes on to the next file after a difference.
            EXPECT_TRUE(ReadFile(entry.path().string()) == ReadFile(committed.string())) << relative << " differs from the committed file";
        }
        // The walk checks only what was written, so a run that left files out would pass it; these
        // must be among them.
        for (const char* expected : {"Resources/UI/Interface.png", "Resources/UI/InterfaceSprites.txt", "Resources/UI/Interface.mat",
                                     "Resources/Atlases/UI/Interface.prefab", "Resources/UI/ReferenceAtlas.prefab",
                                     "Resources/Textures/Localized/en/Banner.png", "Resources/Textures/Localized/de/Banner.png"})
            EXPECT_EQ(1u, written.count(expected)) << expected;
    }

    TEST_F(MediaGenerator, TheAtlasListsTheSpritesTheScreensDeriveFromTheEnumerations)
    {
        ASSERT_EQ(0, s_Status) << s_Log;
        std::set<std::string> sprites;
        // This is the committed list, not the new run's; the byte comparison in the other test
        // ties the two together.
        std::istringstream lines(ReadFile(kProject + "/Resources/UI/InterfaceSprites.txt"));
        // The name ends at the first space; a line without one is taken whole.
        for (std::string line; std::getline(lines, line);)
            sprites.insert(line.substr(0, line.find(' ')));
        const std::string kinds = ReadFile(kProject + "/Scripts/Foundation/Kinds.cs");
        const std::vector<std::string> towers = Members(kinds, "TowerTypes"), mobs = Members(kinds, "MobTypes");
        // An empty result from Members would let the loops below pass unchecked. A member added to
        // either enumeration needs its count changed here.
        ASSERT_EQ(9u, towers.size());
        ASSERT_EQ(7u, mobs.size());
        for (const std::string& tower : towers)
            for (const char* suffix : {"Unlocked", "Locked", "Icon", "IconDimmed"})
                EXPECT_EQ(1u, sprites.count(tower + suffix)) << tower + suffix;
        for (const std::string& mob : mobs)
            EXPECT_EQ(1u, sprites.count(mob + "Icon")) << mob + "Icon";
        for (const char* fixed : {"Frame", "Button", "ButtonPressed", "Lock", "StarFull", "StarEmpty", "Checkmark"})
            EXPECT_EQ(1u, sprites.count(fixed)) << fixed;
    }
}
