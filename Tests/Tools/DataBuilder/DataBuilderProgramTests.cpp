// The DataBuilder program itself: its command line, and what a failed write leaves behind.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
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

// "--help" and "-h", wherever they stand, print the usage on the standard output; any other
// argument that begins with "-" is no folder name but a usage error. Nothing is written.
TEST_F(DataBuilderProgramTest, OptionsAreNeverTakenForFolders)
{
    const std::string out = m_Folder + "/out", err = m_Folder + "/err";
    auto run = [&](const std::string& arguments) {
        const std::string command = "cd '" + m_Folder + "' && '" VIREO_DATA_BUILDER "' " + arguments + " >'" + out + "' 2>'" + err + "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    auto read = [](const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    for (const char* help : {"--help", "-h", "--help 3", "Data --help", "project --help Data", "mesh -h", "-x --help"})
    {
        EXPECT_EQ(0, run(help)) << help;
        EXPECT_EQ(0u, read(out).find("usage: DataBuilder <data folder>")) << help << ": " << read(out);
        EXPECT_EQ("", read(err)) << help;
    }
    for (const char* arguments : {"--bogus", "-", "-x 3", "--helpme", "Data -H", "project Project -d", "sample --data",
                                  "texture Data -i", "-- Data"})
    {
        EXPECT_EQ(2, run(arguments)) << arguments;
        EXPECT_EQ("", read(out)) << arguments;
        EXPECT_EQ(0u, read(err).find("usage: DataBuilder <data folder>")) << arguments << ": " << read(err);
    }
    std::vector<std::string> left;
    DIR* folder = opendir(m_Folder.c_str());
    ASSERT_NE(nullptr, folder);
    while (dirent* entry = readdir(folder))
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != ".." && std::string(entry->d_name) != "out" &&
            std::string(entry->d_name) != "err")
            left.push_back(entry->d_name);
    closedir(folder);
    EXPECT_TRUE(left.empty()) << left.front();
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
