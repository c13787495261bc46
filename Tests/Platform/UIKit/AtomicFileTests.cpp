/*
 * Checks that WriteFileAtomically either puts the whole new file in place or fails with a message
 * on standard output, keeping the old contents and leaving no temporary file behind. Failures are
 * real ones from the file system, provoked by awkward paths and by a limit on file size. The tests
 * compare the list of names in the folder as well as the contents, which is how a leftover
 * temporary file would show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "Platform/UIKit/AtomicFile.h"
#include "Tests/Platform/UIKit/ScopedTestFolder.h"

namespace
{
namespace fs = std::filesystem;

// Reads in binary so the bytes compare exactly. A file that cannot be opened gives an empty
// string.
std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lists one level only, folders included. The names are sorted because directory iteration has no
// fixed order.
std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Writes through WriteFileAtomically and answers what it reported on the console.
std::string WriteAndReport(const std::string& path, const std::string& bytes, bool& written)
{
    testing::internal::CaptureStdout();
    written = WriteFileAtomically(path, bytes.data(), bytes.size());
    return testing::internal::GetCapturedStdout();
}

// Files larger than the limit cannot be written while it lives, as a full disk would refuse.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_Old);
        // Passing the limit raises SIGXFSZ, which by default kills the process. Ignored, it lets
        // the write fail with "File too large" instead.
        m_OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_Old;
        // Only the soft limit is lowered; the hard limit stays, so the destructor can raise the
        // soft one again without privileges.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_Old);
        std::signal(SIGXFSZ, m_OldHandler);
    }

private:
    rlimit m_Old;
    void (*m_OldHandler)(int);
};
}

TEST(AtomicFile, WritesTheWholeFileAndMakesItsFolders)
{
    ScopedTestFolder folder;
    const std::string path = folder.Path() + "/a/b/store";
    const std::string bytes(100000, 'x');
    bool written = false;
    EXPECT_EQ("", WriteAndReport(path, bytes, written));
    EXPECT_TRUE(written);
    EXPECT_EQ(bytes, Contents(path));
    // The store is the only entry, so no temporary file stayed beside it.
    EXPECT_EQ(std::vector<std::string>{"store"}, Entries(folder.Path() + "/a/b"));
}

TEST(AtomicFile, EachFailureIsReportedAndLeavesTheOldFileAndNoTemporary)
{
    ScopedTestFolder folder;
    const std::string root = folder.Path();
    // A file where a folder should be; the old contents of a store; a folder where the file
    // should be.
    std::ofstream(root + "/blocker") << "plain file";
    std::ofstream(root + "/store") << "old contents";
    fs::create_directory(root + "/taken");
    // 250 characters fit the usual limit of 255 for a name, but the longer name of the temporary
    // file does not.
    const std::string longName(250, 'n');

    struct Case
    {
        const char* what;
        std::string path;
        std::string message;
    };
    // The cases fail at successive stages: making the folder, creating the temporary file, and the
    // final rename.
    const Case cases[] = {
        {"folder is a file", root + "/blocker/store",
         "Could not create the folder '" + root + "/blocker': File exists"},
        {"folder below a file", root + "/blocker/sub/store",
         "Could not create the folder '" + root + "/blocker/sub': Not a directory"},
        {"temporary name too long", root + "/" + longName,
         "Could not create a temporary file for '" + root + "/" + longName + "': File name too long"},
        {"rename onto a folder", root + "/taken", "Could not write '" + root + "/taken': Is a directory"},
    };
    // In sorted order, to match what Entries returns.
    const std::vector<std::string> before = {"blocker", "store", "taken"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starts as true, so a false afterwards can only come from the call.
        bool written = true;
        const std::string report = WriteAndReport(c.path, "new contents", written);
        EXPECT_FALSE(written);
        EXPECT_NE(std::string::npos, report.find(c.message)) << report;
        EXPECT_EQ(before, Entries(root));
    }
    EXPECT_EQ("plain file", Contents(root + "/blocker"));
    EXPECT_TRUE(fs::is_empty(root + "/taken"));

    // A write cut short (the file may not grow past 64 kB) keeps the old store.
    bool written = true;
    std::string report;
    {
        // The limit holds for the whole process, so the block lifts it before the checks run. The
        // 1,048,576 bytes written are 16 times the 65,536 allowed.
        ScopedFileSizeLimit limit(65536);
        report = WriteAndReport(root + "/store", std::string(1 << 20, 'y'), written);
    }
    EXPECT_FALSE(written);
    EXPECT_NE(std::string::npos, report.find("Could not write '" + root + "/store': File too large")) << report;
    EXPECT_EQ("old contents", Contents(root + "/store"));
    EXPECT_EQ(before, Entries(root));
}
