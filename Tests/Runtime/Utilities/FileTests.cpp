/*
 * Exercises the whole-file helpers, the File class and the folder functions against real files in
 * a temporary folder. The fixture makes that folder the base folder, so relative names resolve
 * into it, and it records reports and retry pauses for the tests to check. The base folder and the
 * sleep function are global, so each test must put them back. Many tests end by checking that
 * nothing was reported: failed opens and use of a closed file give messages, while other I/O
 * failures show only in the return value.
 */
#include <gtest/gtest.h>
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Support/ReportCapture.h"
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
    // Global because RecordSleep is a plain function with no access to the fixture; SetUp clears
    // it for each test.
    std::vector<double> gSleeps;
    void RecordSleep(double seconds)
    {
        gSleeps.push_back(seconds);
    }

    // A fresh folder as the base folder; reports and retry pauses are recorded, not shown
    // or waited for.
    class FileTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "vireo-file-XXXXXX").string();
            ASSERT_NE(nullptr, mkdtemp(&pattern[0]));
            m_Root = pattern;
            SetBaseFolder(m_Root);
            gSleeps.clear();
            SetFileRetrySleepFunction(RecordSleep);
        }

        void TearDown() override
        {
            SetFileRetrySleepFunction(nullptr);
            SetBaseFolder("");
            std::error_code ignored;
            std::filesystem::remove_all(m_Root, ignored);
        }

        std::string Absolute(const std::string& name) const { return m_Root + "/" + name; }

        // A failed ASSERT returns from this helper only, so the calling test carries on after a
        // failed write.
        void WriteText(const std::string& name, const std::string& text)
        {
            ASSERT_TRUE(WriteBytesToFile(text.data(), text.size(), name));
        }

        std::string ReadText(const std::string& name)
        {
            std::string text;
            // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in
            // a function that returns one.
            EXPECT_TRUE(ReadStringFromFile(&text, name));
            return text;
        }

        std::string m_Root;
        ReportCapture m_Reports;
    };
}

TEST(FilePaths, RelativePathsJoinTheBaseFolder)
{
    SetBaseFolder("/var/app");
    EXPECT_EQ("/var/app", GetBaseFolder());
    EXPECT_EQ("/var/app/Data", PathToAbsolutePath("Data"));
    EXPECT_EQ("/etc/absolute", PathToAbsolutePath("/etc/absolute"));
    // A slash already at the end of the base folder is not doubled.
    SetBaseFolder("/var/app/");
    EXPECT_EQ("/var/app/Data", PathToAbsolutePath("Data"));
    // An empty base folder leaves relative paths as they are. This also resets the global, as the
    // test has no fixture to do so.
    SetBaseFolder("");
    EXPECT_EQ("Data", PathToAbsolutePath("Data"));

    EXPECT_FALSE(IsAbsolutePath(""));
    EXPECT_FALSE(IsAbsolutePath("a/b"));
    EXPECT_TRUE(IsAbsolutePath("/"));
}

TEST_F(FileTest, WholeFilesRoundTripThroughRelativePaths)
{
    // The explicit length of 6 keeps the bytes after the zero; without it the string would end
    // after "ab".
    const std::string binary("ab\0cd\xff", 6);
    WriteText("blob.bin", binary);
    EXPECT_TRUE(IsFileCreated(Absolute("blob.bin")));
    EXPECT_EQ(binary, ReadText("blob.bin"));
    EXPECT_EQ(6u, GetFileLength("blob.bin"));

    char buffer[6];
    EXPECT_TRUE(ReadFromFile("blob.bin", buffer, 6));
    EXPECT_EQ(binary, std::string(buffer, 6));
    // Asking for fewer bytes than the file holds succeeds; only a file that is too short fails.
    EXPECT_TRUE(ReadFromFile("blob.bin", buffer, 2));
    EXPECT_FALSE(ReadFromFile("blob.bin", buffer, 7)) << "file shorter than asked for";

    WriteText("empty", "");
    EXPECT_EQ("", ReadText("empty"));
    EXPECT_EQ(0u, GetFileLength("empty"));
    EXPECT_TRUE(m_Reports.Messages().empty());
}

TEST_F(FileTest, WholeFileFailuresAnswerFalse)
{
    std::string text = "stale";
    EXPECT_FALSE(ReadStringFromFile(&text, "missing.txt"));
    ASSERT_EQ(1u, m_Reports.Messages().size());
    // The message shows the path as the caller gave it, not joined to the base folder.
    EXPECT_EQ("Failed to open file at path: missing.txt", m_Reports.Messages()[0]);
    // Zero is the answer for a missing file, a folder and an empty file alike, so a length of 0
    // does not show whether a file exists.
    EXPECT_EQ(0u, GetFileLength("missing.txt"));
    EXPECT_EQ(1u, m_Reports.Messages().size()) << "the length probe reports nothing";

    // A directory opens for reading on Linux; it must not be taken for a huge file.
    ASSERT_TRUE(CreateDirectory("folder"));
    EXPECT_FALSE(ReadStringFromFile(&text, "folder"));
    EXPECT_EQ(0u, GetFileLength("folder"));
    char byte;
    EXPECT_FALSE(ReadFromFile("folder", &byte, 1));

    // Writing a file does not create the folders above it.
    EXPECT_FALSE(WriteBytesToFile("x", 1, "no/such/folder/file"));
}

TEST_F(FileTest, OpenRetriesFiveTimesSilently)
{
    File file;
    EXPECT_FALSE(file.Open("missing", kFileRead, kFileOpenSilent | kFileOpenRetry));
    // Five attempts have four pauses between them, and none follows the last.
    EXPECT_EQ((std::vector<double>{ 0.2, 0.2, 0.2, 0.2 }), gSleeps);
    EXPECT_TRUE(m_Reports.Messages().empty());

    gSleeps.clear();
    // Without flags there is a single attempt, and its failure is reported. The same File object
    // can be used again after a failed open.
    EXPECT_FALSE(file.Open("missing", kFileRead));
    EXPECT_TRUE(gSleeps.empty());
    ASSERT_EQ(1u, m_Reports.Messages().size());
    EXPECT_EQ("Failed to open file at path: missing", m_Reports.Messages()[0]);

    EXPECT_FALSE(file.Open("missing", 4, kFileOpenSilent)) << "only four modes exist";
    EXPECT_TRUE(file.Close());
}

TEST_F(FileTest, MisuseOfAClosedFileIsReported)
{
    File file;
    char buffer[4];
    EXPECT_EQ(0u, file.Read(buffer, 4));
    EXPECT_EQ(0u, file.Read(2, buffer, 4));
    EXPECT_FALSE(file.Write("ab", 2));
    EXPECT_FALSE(file.Write(1, "ab", 2));
    EXPECT_TRUE(file.Close());
    // One message for each of the four calls; closing a file that was not open succeeds and adds
    // none.
    EXPECT_EQ((std::vector<std::string>{
                  "Reading failed because the file was not opened",
                  "Reading failed because the file was not opened",
                  "Writing failed because the file was not opened",
                  "Writing failed because the file was not opened" }),
              m_Reports.Messages());
}

TEST_F(FileTest, SequentialAndPositionedAccess)
{
    WriteText("data", "0123456789");
    File file;
    ASSERT_TRUE(file.Open("data", kFileReadWrite));
    char buffer[16] = {};
    EXPECT_EQ(3u, file.Read(buffer, 3));
    EXPECT_EQ("012", std::string(buffer, 3));
    // This read ends at 9, exactly where the next write is asked to go. A C stream needs a seek or
    // flush between reading and writing even when the position does not change, so skipping the
    // seek as unnecessary would break that write.
    EXPECT_EQ(2u, file.Read(7, buffer, 2));
    EXPECT_EQ("78", std::string(buffer, 2));
    // Straight from reading into writing at the current position, and back.
    EXPECT_TRUE(file.Write(9, "X", 1));
    EXPECT_TRUE(file.Write(0, "AB", 2));
    EXPECT_EQ(3u, file.Read(2, buffer, 3));
    EXPECT_EQ("234", std::string(buffer, 3));
    // A short read at the end is no error.
    EXPECT_EQ(2u, file.Read(8, buffer, 10));
    EXPECT_EQ("8X", std::string(buffer, 2));
    EXPECT_EQ(0u, file.Read(buffer, 1));
    EXPECT_TRUE(file.Close());
    // "X" replaced the byte at 9 and "AB" those at 0 and 1; the rest is untouched.
    EXPECT_EQ("AB2345678X", ReadText("data"));

    ASSERT_TRUE(file.Open("data", kFileAppend));
    EXPECT_TRUE(file.Write("!", 1));
    file.Close();
    EXPECT_EQ("AB2345678X!", ReadText("data"));
    EXPECT_TRUE(m_Reports.Messages().empty());
}

// A regular file opened for reading only is read at positions without its stream; sequential
// reads still carry on from wherever the last read ended.
TEST_F(FileTest, ReadOnlyFileMixesPositionedAndSequentialReads)
{
    WriteText("data", "0123456789");
    // A marker for reads without a position. It differs from -1 because the steps also try -1 as
    // an invalid position.
    const long long kSequential = -2;
    struct Step
    {
        long long position;
        size_t size;
        const char* expected;
    };
    // A positioned read leaves the sequential position at its end: 7 + 2 = 9, so the next
    // sequential read of 5 gets only "9". The failed read at -1 changes nothing, so "78" follows
    // "56". The read at 20 does move the position, since a sequential read after it finds nothing
    // instead of "6".
    const Step steps[] = {
        {kSequential, 3, "012"},
        {7, 2, "78"},
        {kSequential, 5, "9"},
        {2, 3, "234"},
        {kSequential, 2, "56"},
        {-1, 2, ""},
        {kSequential, 2, "78"},
        {4, 2, "45"},
        {4, 2, "45"},
        {20, 2, ""},
        {kSequential, 1, ""},
        {0, 10, "0123456789"},
    };
    File file;
    ASSERT_TRUE(file.Open("data", kFileRead));
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << "position " << step.position << " size " << step.size);
        char buffer[16] = {};
        const size_t got = step.position == kSequential ? file.Read(buffer, step.size) : file.Read(step.position, buffer, step.size);
        // Built from the number of bytes returned, so the comparison covers the length as well as
        // the content.
        EXPECT_EQ(std::string(step.expected), std::string(buffer, got));
    }
    // The file is open, but only for reading: the write fails without a message.
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ("0123456789", ReadText("data"));
    EXPECT_TRUE(m_Reports.Messages().empty());
}

// A FIFO cannot seek, so it shows which calls seek: reads at the current position succeed,
// any other position fails.
TEST_F(FileTest, PositionedReadAtCurrentPositionDoesNotSeek)
{
    const std::string fifo = Absolute("pipe");
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    // Opening a FIFO for writing only would fail in non-blocking mode while it has no reader.
    // Linux lets O_RDWR succeed at once, and the open for reading below then does not block, as a
    // writer already exists.
    const int writer = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(6, write(writer, "abcdef", 6));

    File file;
    ASSERT_TRUE(file.Open("pipe", kFileRead));
    char buffer[3];
    // A newly opened file stands at 0 and, after three bytes, at 3, so neither of these reads
    // needs a seek.
    EXPECT_EQ(3u, file.Read(0, buffer, 3));
    EXPECT_EQ("abc", std::string(buffer, 3));
    EXPECT_EQ(3u, file.Read(3, buffer, 3));
    EXPECT_EQ("def", std::string(buffer, 3));
    // The position is now 6, so going back to 0 takes a real seek.
    EXPECT_EQ(0u, file.Read(0, buffer, 3)) << "seek on a pipe fails";
    EXPECT_FALSE(file.Write(0, "x", 1));
    file.Close();
    close(writer);
    EXPECT_TRUE(m_Reports.Messages().empty()) << "I/O failures other than misuse are silent";
}

TEST_F(FileTest, DestroyingAnOpenFileKeepsItsWrites)
{
    {
        // Not closed by hand: the bytes may still be buffered when the scope ends, so the
        // destructor has to flush and close before ReadText opens the file.
        File file;
        ASSERT_TRUE(file.Open("kept", kFileWrite));
        ASSERT_TRUE(file.Write("buffered", 8));
    }
    EXPECT_EQ("buffered", ReadText("kept"));
}

TEST_F(FileTest, CreateAndDeleteDirectories)
{
    EXPECT_FALSE(IsDirectoryCreated("a"));
    EXPECT_TRUE(CreateDirectory("a"));
    EXPECT_TRUE(IsDirectoryCreated("a"));
    EXPECT_FALSE(IsFileCreated("a"));
    EXPECT_TRUE(CreateDirectory("a")) << "existing directory";
    struct stat info;
    ASSERT_EQ(0, stat(Absolute("a").c_str(), &info));
    // The mask can be read only by setting it, so it is set to 0 and put back at once. With a mask
    // of 027, for example, the expected mode is 0755 & ~027 = 0750.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(0755u & ~mask, info.st_mode & 0777);

    WriteText("plain", "x");
    EXPECT_FALSE(CreateDirectory("plain")) << "a file is in the way";
    // CreateDirectory makes a single level; a missing parent is a failure, which
    // CreateDirectoryRecursive below avoids by creating the parents.
    EXPECT_FALSE(CreateDirectory("missing/child"));

    EXPECT_TRUE(CreateDirectoryRecursive("deep/er/est"));
    EXPECT_TRUE(IsDirectoryCreated(Absolute("deep/er/est")));
    EXPECT_FALSE(CreateDirectoryRecursive("plain/sub"));

    // A link out of the tree is removed, never followed.
    ASSERT_TRUE(CreateDirectory("outside"));
    WriteText("outside/precious", "keep me");
    WriteText("deep/er/file", "gone");
    ASSERT_EQ(0, symlink(Absolute("outside").c_str(), Absolute("deep/er/link").c_str()));
    EXPECT_TRUE(DeleteFileOrDirectory("deep"));
    EXPECT_FALSE(IsDirectoryCreated("deep"));
    EXPECT_EQ("keep me", ReadText("outside/precious"));

    EXPECT_TRUE(DeleteFileOrDirectory(Absolute("plain")));
    EXPECT_FALSE(IsFileCreated("plain"));
    EXPECT_FALSE(DeleteFileOrDirectory("plain")) << "nothing to delete";
    EXPECT_FALSE(DeleteFileOrDirectory("")) << "the empty path would be the base folder";
    EXPECT_TRUE(IsDirectoryCreated(m_Root));
}

TEST_F(FileTest, FolderContentsSkipIgnoredEntries)
{
    ASSERT_TRUE(CreateDirectoryRecursive("dir/sub"));
    // The first four are skipped: a .tmp ending in either case, a trailing tilde, a leading dot
    // and the name CVS. "a.tmpx" and "tmp" stay because neither ends in ".tmp".
    for (const char* name : { "notes.TMP", "backup~", ".hidden", "CVS", "keep.txt", "a.tmpx", "tmp" })
        WriteText(std::string("dir/") + name, "x");

    std::set<std::string> contents;
    EXPECT_TRUE(GetFolderContentsAtPath("dir", contents));
    // Entries keep the folder path as it was passed in, here relative, and a subfolder is listed
    // like a file.
    EXPECT_EQ((std::set<std::string>{ "dir/a.tmpx", "dir/keep.txt", "dir/sub", "dir/tmp" }), contents);

    EXPECT_FALSE(GetFolderContentsAtPath("nowhere", contents));
}

TEST_F(FileTest, InUseWhenAnotherHolderHasTheLock)
{
    ASSERT_TRUE(CreateDirectoryRecursive("tree/inner"));
    WriteText("tree/inner/locked", "x");
    WriteText("tree/free", "x");
    // The link leads back to its own ancestor, so a walk that followed it would go round through
    // the same folders.
    ASSERT_EQ(0, symlink(Absolute("tree").c_str(), Absolute("tree/inner/loop").c_str()));

    EXPECT_FALSE(IsFileOrDirectoryInUse("tree/free"));
    EXPECT_FALSE(IsFileOrDirectoryInUse("tree"));

    // An flock lock belongs to the open file description and not to the process, so this separate
    // open conflicts with the check just as another process would. Read access is enough for an
    // exclusive lock.
    const int holder = open(Absolute("tree/inner/locked").c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(0, flock(holder, LOCK_EX));
    EXPECT_TRUE(IsFileOrDirectoryInUse("tree/inner/locked"));
    EXPECT_TRUE(IsFileOrDirectoryInUse("tree"));
    EXPECT_FALSE(IsFileOrDirectoryInUse("tree/free"));
    // Closing the only descriptor of this open releases the lock, so the next check finds the file
    // free.
    close(holder);

    EXPECT_FALSE(IsFileOrDirectoryInUse("tree/inner/locked"));
    EXPECT_FALSE(IsFileOrDirectoryInUse("missing"));
    EXPECT_TRUE(m_Reports.Messages().empty());
}

// A sparse file with bytes past 2 GiB and past 4 GiB: positioned reads and writes land where
// they are asked, not at a truncated offset.
TEST_F(FileTest, PositionsPastTwoAndFourGiB)
{
    // The first position does not fit a signed 32-bit offset, the second not even an unsigned one:
    // cut to 32 bits, 5 GiB + 7 would become 1 GiB + 7.
    const long long kPositions[] = {(3LL << 30) + 5, (5LL << 30) + 7};
    File file;
    ASSERT_TRUE(file.Open("sparse", kFileWrite));
    EXPECT_TRUE(file.Write(0, "head", 4));
    for (long long position : kPositions)
        EXPECT_TRUE(file.Write(position, "far", 3));
    ASSERT_TRUE(file.Close());
    // The last write starts at 5 GiB + 7 and adds 3 bytes. The length counts the holes, although
    // they were not written.
    EXPECT_EQ(size_t((5LL << 30) + 10), GetFileLength("sparse"));

    ASSERT_TRUE(file.Open("sparse", kFileRead));
    char buffer[4] = {};
    for (long long position : kPositions)
    {
        SCOPED_TRACE(position);
        ASSERT_EQ(3u, file.Read(position, buffer, 3));
        EXPECT_EQ("far", std::string(buffer, 3));
        // The three bytes before each position lie in a hole, which reads as zeros, so a write
        // that landed slightly too low would show here.
        ASSERT_EQ(3u, file.Read(position - 3, buffer, 3));
        EXPECT_EQ(std::string(3, '\0'), std::string(buffer, 3));
    }
    ASSERT_EQ(4u, file.Read(0, buffer, 4));
    EXPECT_EQ("head", std::string(buffer, 4));
    file.Close();
    EXPECT_TRUE(m_Reports.Reports().empty());
}

TEST(FilePaths, NamesFromDataStayInsideTheirFolder)
{
    struct Case
    {
        std::string path;
        bool inside;
    };
    // Two dots are refused only as a whole path component, so "a..b/..c" passes. "a/.." is refused
    // although it leads back to the folder itself. The text with a zero byte is refused too: a C
    // call would stop there and see only "a". Its length is given so that the byte is kept.
    const Case cases[] = {
        {"Assembly-CSharp.dll", true},
        {"sub/level1", true},
        {"a..b/..c", true},
        {"./x", true},
        {"", false},
        {"..", false},
        {"../x", false},
        {"a/../../x", false},
        {"a/..", false},
        {"/abs/x", false},
        {std::string("a\0b", 3), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, IsPathInsideFolder(c.path)) << SanitizedPathForMessage(c.path);
    // The zero byte and the newline, byte 10, become visible escapes, so the message stays on one
    // line and is not cut short.
    EXPECT_EQ("a\\x00b\\x0A", SanitizedPathForMessage(std::string("a\0b\n", 4)));
}
