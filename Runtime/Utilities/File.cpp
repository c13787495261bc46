/*
 * Resolves relative paths against one process-wide base folder, and reads, writes, lists, creates
 * and deletes what they name. A File pairs a C stream with a tracked position: reads of a
 * read-only regular file bypass the stream with pread, and SyncStream catches the stream up before
 * a call uses it again. The whole-file readers open a File, measure it with LengthAndRewind, which
 * leaves it at the start, then read. The base folder and the retry pause are plain statics without
 * a lock, so set them before other threads call in.
 */
#include "Runtime/Utilities/File.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

static std::string s_BaseFolder;
static FileRetrySleepFunction s_RetrySleep = nullptr;

void SetBaseFolder(const std::string& path)
{
    s_BaseFolder = path;
}

std::string GetBaseFolder()
{
    return s_BaseFolder;
}

bool IsAbsolutePath(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

bool IsPathInsideFolder(const std::string& path)
{
    if (path.empty() || IsAbsolutePath(path) || path.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    for (;;)
    {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        // The whole component must equal "..", so "a..b" and "..." pass, while "a/../b" is refused
        // at its second component.
        if (path.compare(start, end - start, "..") == 0)
            return false;
        if (slash == std::string::npos)
            return true;
        // After a trailing slash start equals path.size(), which find and compare both accept:
        // "a/" ends with an empty component and answers true.
        start = slash + 1;
    }
}

std::string SanitizedPathForMessage(const std::string& path)
{
    std::string shown;
    // The unsigned type matters: as signed chars, UTF-8 bytes from 0x80 up would be negative and
    // count as control bytes. A newline is shown as \x0A.
    for (unsigned char c : path)
    {
        if (c < 0x20 || c == 0x7F)
            shown += FormatString("\\x%02X", unsigned(c));
        else
            shown += char(c);
    }
    return shown;
}

std::string PathToAbsolutePath(const std::string& path)
{
    return IsAbsolutePath(path) ? path : AppendPathName(s_BaseFolder, path);
}

std::FILE* OpenFileWithMode(const std::string& path, int mode)
{
    static const char* const kModeTexts[] = { "rb", "wb", "r+b", "ab" };
    // The mode indexes the table above, so the table must keep the order of FilePermission.
    if (mode < kFileRead || mode > kFileAppend)
        return nullptr;
    return std::fopen(PathToAbsolutePath(path).c_str(), kModeTexts[mode]);
}

void SetFileRetrySleepFunction(FileRetrySleepFunction sleep)
{
    s_RetrySleep = sleep;
}

File::File()
    : m_Position(0), m_File(nullptr), m_ReadsAtPosition(false), m_StreamBehind(false)
{
}

File::~File()
{
    if (m_File)
        Close();
}

bool File::Open(const std::string& path, int mode, int options)
{
    Close();
    m_Path = path;

    m_File = OpenFileWithMode(path, mode);
    // With kFileOpenRetry a file that stays unavailable costs five attempts and four pauses, about
    // 0.8 seconds in which the calling thread is blocked.
    for (int retry = 0; m_File == nullptr && (options & kFileOpenRetry) && retry < 4; ++retry)
    {
        if (s_RetrySleep)
            s_RetrySleep(0.2);
        else
            Thread::Sleep(0.2);
        m_File = OpenFileWithMode(path, mode);
    }

    if (m_File)
    {
        // An append stream need not start at 0, so its position is asked from the stream.
        m_Position = mode == kFileAppend ? static_cast<long long>(ftello(m_File)) : 0;
        // Pipes and devices keep the stream: they cannot be read at a position.
        struct stat info;
        m_ReadsAtPosition = mode == kFileRead && fstat(fileno(m_File), &info) == 0 && S_ISREG(info.st_mode);
        m_StreamBehind = false;
        return true;
    }

    if (!(options & kFileOpenSilent))
        ErrorString("Failed to open file at path: " + path);
    return false;
}

bool File::Close()
{
    if (m_File)
    {
        // Closing flushes buffered writes, so an error here can mean lost data; it is only logged.
        // The pointer is dropped either way, because a stream may not be used after fclose, even a
        // failed one.
        if (std::fclose(m_File) != 0)
            ErrorString("Closing file " + m_Path);
        m_File = nullptr;
    }
    m_ReadsAtPosition = false;
    m_StreamBehind = false;
    m_Path.clear();
    return true;
}

bool File::SeekTo(long long position)
{
    static_assert(sizeof(off_t) >= sizeof(long long), "file offsets must be 64-bit");
    // Cleared before the seek, so that after a failure SyncStream does not try again with a
    // position that is no longer known.
    m_StreamBehind = false;
    if (position < 0 || fseeko(m_File, off_t(position), SEEK_SET) != 0)
    {
        m_Position = -1;
        return false;
    }
    m_Position = position;
    return true;
}

// Needed because pread moves neither the stream nor the descriptor's offset: after 100 bytes read
// at 0, m_Position is 100 while the stream still stands at 0.
bool File::SyncStream()
{
    // An unknown position leaves the stream where it is, as after a failed stream read.
    if (!m_StreamBehind || m_Position == -1)
        return true;
    return SeekTo(m_Position);
}

void File::LosePosition()
{
    // The stream goes where the last good read left off, as a failed stream call leaves it.
    SyncStream();
    // Must follow the sync: SyncStream does nothing once the position is -1.
    m_Position = -1;
}

// Repeats pread until the request is met or the file ends, since one call may deliver less than
// asked: 100 bytes may come as 60 at position and 40 at position + 60. A call interrupted by a
// signal is repeated.
std::size_t File::ReadAt(long long position, void* buffer, std::size_t size)
{
    if (position < 0)
    {
        LosePosition();
        return 0;
    }
    const int descriptor = fileno(m_File);
    char* out = static_cast<char*>(buffer);
    std::size_t total = 0;
    while (total < size)
    {
        const ssize_t got = pread(descriptor, out + total, size - total, off_t(position + static_cast<long long>(total)));
        if (got > 0)
            total += static_cast<std::size_t>(got);
        else if (got == 0)
            break; // the end of the file: a short read is no error
        else if (errno != EINTR)
        {
            // Bytes already fetched are given up: the caller gets 0, though the start of the
            // buffer may have been overwritten.
            LosePosition();
            return 0;
        }
    }
    // Advances by what was read, not by what was asked: 20 bytes requested at 90 of a 100-byte
    // file return 10 and leave the position at 100.
    m_Position = position + static_cast<long long>(total);
    m_StreamBehind = true;
    return total;
}

// A stream that failed part-way has moved by an unknown amount: the position becomes -1 so
// that the next positioned call seeks, and sequential calls leave it there.
#define VIREO_ADVANCE_POSITION(count) \
    do { if (m_Position != -1) m_Position += static_cast<long long>(count); } while (0)

std::size_t File::Read(void* buffer, std::size_t size)
{
    if (!m_File)
    {
        ErrorString("Reading failed because the file was not opened");
        return 0;
    }
    // A lost position gives pread no offset, so a sequential read then continues from the stream,
    // which LosePosition left after the last good read.
    if (m_ReadsAtPosition && m_Position != -1)
        return ReadAt(m_Position, buffer, size);
    if (!SyncStream())
        return 0;
    const std::size_t count = std::fread(buffer, 1, size, m_File);
    // A short count alone may just be the end of the file; ferror tells the two apart. The flag
    // has to be cleared, or the next short read at the end would count as a failure too.
    if (count != size && std::ferror(m_File))
    {
        std::clearerr(m_File);
        m_Position = -1;
        return 0;
    }
    VIREO_ADVANCE_POSITION(count);
    return count;
}

// An unopened file is reported by the sequential form.
std::size_t File::Read(long long position, void* buffer, std::size_t size)
{
    if (m_File && m_ReadsAtPosition)
        return ReadAt(position, buffer, size);
    // The seek is skipped only when the tracked position matches and the stream really stands
    // there; after a pread the numbers can match while the stream lags behind.
    if (m_File && (position != m_Position || m_StreamBehind) && !SeekTo(position))
        return 0;
    return Read(buffer, size);
}

bool File::Write(const void* data, std::size_t size)
{
    if (!m_File)
    {
        ErrorString("Writing failed because the file was not opened");
        return false;
    }
    if (!SyncStream())
        return false;
    // Success means the stream accepted the bytes, not that they reached the disk; a caller that
    // needs to know must flush, as WriteBytesToFile does.
    if (std::fwrite(data, 1, size, m_File) != size)
    {
        std::clearerr(m_File);
        m_Position = -1;
        return false;
    }
    VIREO_ADVANCE_POSITION(size);
    return true;
}

bool File::Write(long long position, const void* data, std::size_t size)
{
    if (m_File && (position != m_Position || m_StreamBehind) && !SeekTo(position))
        return false;
    return Write(data, size);
}

#undef VIREO_ADVANCE_POSITION

// Needs an open file, as m_File is used unchecked. The closing SeekTo(0) also resets m_Position,
// so the next sequential read starts at the first byte.
long File::LengthAndRewind()
{
    // A directory opens for reading on Linux but has no meaningful length.
    struct stat info;
    if (fstat(fileno(m_File), &info) != 0 || S_ISDIR(info.st_mode))
        return -1;
    if (std::fseek(m_File, 0, SEEK_END) != 0)
        return -1;
    const long length = std::ftell(m_File);
    if (length < 0 || !SeekTo(0))
        return -1;
    return length;
}

// A failure to open or measure leaves outData as it was; a short read, for example of a file that
// shrank after it was measured, clears it.
bool ReadStringFromFile(std::string* outData, const std::string& path)
{
    File file;
    if (!file.Open(path, kFileRead))
        return false;
    const long length = file.LengthAndRewind();
    if (length < 0)
    {
        file.Close();
        return false;
    }
    outData->resize(static_cast<std::size_t>(length));
    // An empty file skips the read and succeeds with an empty string.
    const std::size_t count = length > 0 ? file.Read(&(*outData)[0], outData->size()) : 0;
    file.Close();
    if (count != static_cast<std::size_t>(length))
    {
        outData->clear();
        return false;
    }
    return true;
}

bool ReadFromFile(const std::string& path, void* buffer, std::size_t size)
{
    File file;
    if (!file.Open(path, kFileRead))
        return false;
    const long length = file.LengthAndRewind();
    // Checked before reading, so a file that is too short leaves the buffer untouched.
    if (length < 0 || static_cast<std::size_t>(length) < size)
    {
        file.Close();
        return false;
    }
    const std::size_t count = file.Read(buffer, size);
    file.Close();
    return count == size;
}

bool WriteBytesToFile(const void* data, std::size_t size, const std::string& path)
{
    File file;
    // Opening with "wb" truncates at once: the old contents are gone even if the write then fails.
    if (!file.Open(path, kFileWrite))
        return false;
    // Flushing here lets a full disk answer false instead of failing silently in the close.
    const bool written = file.Write(data, size) && std::fflush(file.m_File) == 0;
    file.Close();
    return written;
}

std::size_t GetFileLength(const std::string& path)
{
    // A regular file's size comes from the descriptor: a stream would allocate its buffer
    // for the seek. Anything else is measured by the stream as before.
    const int descriptor = open(PathToAbsolutePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // Callers cannot tell this 0 from the length of an empty file.
    if (descriptor < 0)
        return 0;
    struct stat described;
    const bool regular = fstat(descriptor, &described) == 0 && S_ISREG(described.st_mode);
    close(descriptor);
    if (regular)
        return static_cast<std::size_t>(described.st_size);

    std::FILE* stream = OpenFileWithMode(path, kFileRead);
    if (!stream)
        return 0;
    long length = 0;
    struct stat info;
    if (fstat(fileno(stream), &info) == 0 && !S_ISDIR(info.st_mode) && std::fseek(stream, 0, SEEK_END) == 0)
        length = std::ftell(stream);
    std::fclose(stream);
    // Directories and failed seeks leave length at 0, and a failed ftell gives -1; both come out
    // as 0.
    return length > 0 ? static_cast<std::size_t>(length) : 0;
}

bool IsFileCreated(const std::string& path)
{
    struct stat info;
    // Whatever exists and is not a directory counts, devices and pipes included. stat follows
    // links, so a link with no target does not count.
    return stat(PathToAbsolutePath(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool IsDirectoryCreated(const std::string& path)
{
    struct stat info;
    return stat(PathToAbsolutePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CreateDirectory(const std::string& path)
{
    if (IsFileCreated(path))
        return false;
    if (IsDirectoryCreated(path))
        return true;
    // mkdir makes the last component only, so a missing parent answers false here.
    return mkdir(PathToAbsolutePath(path).c_str(), 0755) == 0;
}

bool CreateDirectoryRecursive(const std::string& path)
{
    if (IsDirectoryCreated(path))
        return true;
    if (IsFileCreated(path))
        return false;
    const std::string parent = DeleteLastPathNameComponent(path);
    // The recursion climbs until it meets an existing folder or an empty parent, then creates
    // folders on the way back down.
    if (!parent.empty() && !CreateDirectoryRecursive(parent))
        return false;
    // The result is ignored on purpose of the check below: if another process creates the folder
    // first, mkdir fails but the folder exists, which is success.
    CreateDirectory(path);
    return IsDirectoryCreated(path);
}

// Removes the contents before the directory, as rmdir accepts only empty ones. Each level keeps
// its directory stream open while it recurses, so very deep trees use many descriptors.
static bool DeleteAbsolutePath(const std::string& absolutePath)
{
    struct stat info;
    if (lstat(absolutePath.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode))
        return unlink(absolutePath.c_str()) == 0;

    DIR* directory = opendir(absolutePath.c_str());
    if (!directory)
        return false;
    bool deleted = true;
    // The first entry that cannot be deleted ends the loop and keeps the directory; entries
    // removed before it stay removed.
    while (deleted)
    {
        const dirent* entry = readdir(directory);
        if (!entry)
            break;
        // Without this the recursion would enter the directory itself and its parent.
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        deleted = DeleteAbsolutePath(AppendPathName(absolutePath, entry->d_name));
    }
    closedir(directory);
    return deleted && rmdir(absolutePath.c_str()) == 0;
}

bool DeleteFileOrDirectory(const std::string& path)
{
    // An empty path would resolve to the base folder itself and wipe the player's data.
    if (path.empty())
        return false;
    return DeleteAbsolutePath(PathToAbsolutePath(path));
}

static bool IsIgnoredDirectoryEntry(const char* name)
{
    const std::size_t length = std::strlen(name);
    // The length test protects name[length - 1]. The leading dot also covers "." and "..", which
    // keeps IsFileOrDirectoryInUse from walking into itself or upwards.
    if (length == 0 || name[0] == '.' || name[length - 1] == '~')
        return true;
    if (StrICmp(name, "cvs") == 0)
        return true;
    // For "a.tmp" the length is 5 and the comparison starts at offset 1; names under 4 characters
    // would start before the text.
    return length >= 4 && StrICmp(name + length - 4, ".tmp") == 0;
}

// Lists one level and adds to what the set already holds. The names keep the form of path, so a
// relative path yields relative entries that resolve against the base folder again.
bool GetFolderContentsAtPath(const std::string& path, std::set<std::string>& paths)
{
    DIR* directory = opendir(PathToAbsolutePath(path).c_str());
    if (!directory)
        return false;
    while (const dirent* entry = readdir(directory))
    {
        if (!IsIgnoredDirectoryEntry(entry->d_name))
            paths.insert(AppendPathName(path, entry->d_name));
    }
    closedir(directory);
    return true;
}

// A missing path is not in use. A folder is in use as soon as one entry below it is, ignored
// entries aside.
bool IsFileOrDirectoryInUse(const std::string& path)
{
    const std::string absolutePath = PathToAbsolutePath(path);
    struct stat info;
    if (stat(absolutePath.c_str(), &info) != 0)
        return false;

    if (S_ISDIR(info.st_mode))
    {
        DIR* directory = opendir(absolutePath.c_str());
        if (!directory)
            return false;
        bool inUse = false;
        while (!inUse)
        {
            const dirent* entry = readdir(directory);
            if (!entry)
                break;
            if (IsIgnoredDirectoryEntry(entry->d_name))
                continue;
            // Built from path, not absolutePath, because the calls that receive it resolve it
            // themselves.
            const std::string entryPath = AppendPathName(path, entry->d_name);
            // Linked directories are not entered: a link back up the tree would walk it again and again.
            struct stat entryInfo;
            if (lstat(AppendPathName(absolutePath, entry->d_name).c_str(), &entryInfo) == 0 &&
                S_ISLNK(entryInfo.st_mode) && IsDirectoryCreated(entryPath))
                continue;
            inUse = IsFileOrDirectoryInUse(entryPath);
        }
        closedir(directory);
        return inUse;
    }

    if (S_ISREG(info.st_mode))
    {
        File file;
        if (!file.Open(path, kFileRead))
            return true;
        const int descriptor = fileno(file.m_File);
        // LOCK_NB answers at once instead of waiting for the holder. flock locks are advisory, so
        // a process that has the file open without locking it goes unnoticed, and the answer holds
        // only for this moment.
        const bool locked = flock(descriptor, LOCK_EX | LOCK_NB) == 0;
        if (locked)
            flock(descriptor, LOCK_UN);
        file.Close();
        return !locked;
    }

    // Pipes, sockets and devices are never reported as in use.
    return false;
}
