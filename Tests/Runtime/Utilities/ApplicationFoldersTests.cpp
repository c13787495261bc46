/*
 * Checks how folder paths are built from three injected queries and which folders are created when
 * asked for. The query functions read globals that the fixture points into a fresh temporary
 * folder, so a test can change an answer midway. TearDown withdraws the queries before it removes
 * that folder.
 */
#include <gtest/gtest.h>
#include "Runtime/Utilities/ApplicationFolders.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cstdlib>
#include <filesystem>

namespace
{
    std::string gBundle, gDocuments, gCaches;
    std::string Bundle() { return gBundle; }
    std::string Documents() { return gDocuments; }
    std::string Caches() { return gCaches; }

    class ApplicationFoldersTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // mkdtemp replaces the X characters in place, so it needs a writable buffer;
            // afterwards pattern holds the real name.
            std::string pattern = (std::filesystem::temp_directory_path() / "vireo-folders-XXXXXX").string();
            ASSERT_NE(nullptr, mkdtemp(&pattern[0]));
            m_Root = pattern;
            // Only m_Root exists at this point, so creating either home folder also has to create
            // its parents.
            gBundle = m_Root + "/App.app";
            gDocuments = m_Root + "/home/Documents";
            gCaches = m_Root + "/home/Library/Caches";
            SetSystemFolderQueries(Bundle, Documents, Caches);
        }
        void TearDown() override
        {
            SetSystemFolderQueries(nullptr, nullptr, nullptr);
            std::error_code ignored;
            // The overload with an error code does not throw when the removal fails.
            std::filesystem::remove_all(m_Root, ignored);
        }
        std::string m_Root;
    };
}

TEST_F(ApplicationFoldersTest, DataFoldersComeFromTheBundle)
{
    EXPECT_EQ(m_Root + "/App.app/Data", GetDataFolder());
    EXPECT_EQ(m_Root + "/App.app/Data/Raw", GetStreamingAssetsFolder());
    EXPECT_FALSE(IsDirectoryCreated(GetDataFolder())) << "only asked, never created";
}

TEST_F(ApplicationFoldersTest, PersistentAndCacheFoldersAreCreatedWithParents)
{
    EXPECT_EQ(gDocuments, GetPersistentDataFolder());
    EXPECT_TRUE(IsDirectoryCreated(gDocuments));
    EXPECT_EQ(gCaches, GetTemporaryCacheFolder());
    EXPECT_TRUE(IsDirectoryCreated(gCaches));
    EXPECT_EQ(gCaches, GetTemporaryCacheFolder()) << "already there";
}

TEST_F(ApplicationFoldersTest, EmptyOrUncreatableFoldersGiveEmptyText)
{
    gDocuments.clear();
    EXPECT_EQ("", GetPersistentDataFolder());

    ASSERT_TRUE(WriteBytesToFile("x", 1, m_Root + "/blocker"));
    // A regular file stands where the parent folder would be, so the folder cannot be created and
    // the answer is empty.
    gCaches = m_Root + "/blocker/Caches";
    EXPECT_EQ("", GetTemporaryCacheFolder());

    SetSystemFolderQueries(nullptr, nullptr, nullptr);
    EXPECT_EQ("", GetPersistentDataFolder());
    EXPECT_EQ("Data", GetDataFolder());
}
