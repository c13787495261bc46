// The DataBuilder program itself: its command line, and what a failed write leaves behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
    bool Exists(const std::string& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0;
    }

    // The program's exit status, run through the shell in folder with the given prefix
    // (limits, traps) before it.
    int RunBuilder(const std::string& folder, const std::string& prefix, const std::string& arguments)
    {
        const std::string command = "cd '" + folder + "' && " + prefix + "'" VIREO_DATA_BUILDER "' " + arguments +
                                    " >/dev/null 2>&1";
        const int status = std::system(("sh -c \"" + command + "\"").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    class DataBuilderProgramTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            std::string pattern = testing::TempDir() + "vireo-databuilder-program-XXXXXX";
            std::vector<char> buffer(pattern.begin(), pattern.end());
            buffer.push_back('\0');
            const char* made = mkdtemp(buffer.data());
            ASSERT_NE(nullptr, made);
            m_Folder = made;
        }
        void TearDown() override { std::system(("rm -rf '" + m_Folder + "'").c_str()); }

        std::string m_Folder;
    };
}

TEST_F(DataBuilderProgramTest, SampleWithoutAFolderIsAUsageError)
{
    EXPECT_EQ(2, RunBuilder(m_Folder, "", "sample"));
    EXPECT_FALSE(Exists(m_Folder + "/sample")) << "no folder named after the command";
    EXPECT_EQ(2, RunBuilder(m_Folder, "", "sample a b"));
    EXPECT_EQ(2, RunBuilder(m_Folder, "", ""));
}

// Files may be at most 1 KB (and the signal that would end the program is ignored): the
// write fails part-way, and the folder it made is gone. A folder that was there stays.
TEST_F(DataBuilderProgramTest, FailedWriteRemovesTheFolderItMade)
{
    const std::string limited = "trap '' XFSZ; ulimit -f 1; ";
    EXPECT_EQ(1, RunBuilder(m_Folder, limited, "NewData 3"));
    EXPECT_FALSE(Exists(m_Folder + "/NewData"));

    ASSERT_EQ(0, mkdir((m_Folder + "/Existing").c_str(), 0755));
    EXPECT_EQ(1, RunBuilder(m_Folder, limited, "Existing 3"));
    EXPECT_TRUE(Exists(m_Folder + "/Existing"));

    EXPECT_EQ(0, RunBuilder(m_Folder, "", "Whole 3"));
    EXPECT_TRUE(Exists(m_Folder + "/Whole/mainData"));
}
