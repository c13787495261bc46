#pragma once

#include <cstddef>
#include <cstdio>
#include <set>
#include <string>

// Files through the C library's buffered streams. Relative paths resolve against the
// player's base folder; "/" is the only separator.

// Set during engine initialisation, before any relative path is used; cleared at shut-down.
void SetBaseFolder(const std::string& path);
std::string GetBaseFolder();
bool IsAbsolutePath(const std::string& path);
// For names read from data: true for a non-empty relative path without a ".." component or
// a NUL byte, which therefore stays inside the folder it is joined to.
bool IsPathInsideFolder(const std::string& path);
// The path with control bytes (NUL included) shown as \xNN, for messages.
std::string SanitizedPathForMessage(const std::string& path);
std::string PathToAbsolutePath(const std::string& path);

// Open modes; only these four exist.
enum FilePermission
{
    kFileRead = 0,      // "rb"
    kFileWrite = 1,     // "wb"
    kFileReadWrite = 2, // "r+b"
    kFileAppend = 3     // "ab"
};

// Open options (bits).
enum FileOpenOptions
{
    kFileOpenSilent = 1 << 0, // no error message when opening fails
    kFileOpenRetry = 1 << 1   // up to 4 more attempts, 0.2 seconds apart
};

// Null for a mode outside the four, or when the system cannot open the file.
std::FILE* OpenFileWithMode(const std::string& path, int mode);

// The pause between retried opens; null restores Thread::Sleep. Lets tests run without
// waiting in real time.
typedef void (*FileRetrySleepFunction)(double seconds);
void SetFileRetrySleepFunction(FileRetrySleepFunction sleep);

// Tracks its own position so that a positioned call at the current position needs no
// seek; -1 after a failed operation makes the next positioned call seek again.
// A regular file opened for reading only is read with pread straight into the caller's
// buffer: one system call and no copy through the stream's buffer. The stream is then
// moved to the tracked position before it is used again.
class File
{
public:
    File();
    // Closes a stream its owner left open, so that buffered writes are not lost.
    ~File();

    bool Open(const std::string& path, int mode, int options = 0);
    // Always true; a failing close is reported.
    bool Close();

    std::size_t Read(void* buffer, std::size_t size);
    // Positions are 64-bit: files past 2 GiB are read and written where they are asked.
    std::size_t Read(long long position, void* buffer, std::size_t size);
    bool Write(const void* data, std::size_t size);
    bool Write(long long position, const void* data, std::size_t size);

private:
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool SeekTo(long long position);
    // Reads from the descriptor at the tracked or given position (read-only regular files).
    std::size_t ReadAt(long long position, void* buffer, std::size_t size);
    // Moves the stream to the tracked position after reads that went around it.
    bool SyncStream();
    // Position -1 after a failed read that went around the stream.
    void LosePosition();
    // Length of the open stream from a seek to its end, rewound to the start; -1 on failure.
    long LengthAndRewind();

    friend bool ReadStringFromFile(std::string* outData, const std::string& path);
    friend bool ReadFromFile(const std::string& path, void* buffer, std::size_t size);
    friend bool WriteBytesToFile(const void* data, std::size_t size, const std::string& path);
    friend bool IsFileOrDirectoryInUse(const std::string& path);

    long long m_Position;
    std::string m_Path;
    std::FILE* m_File;
    // Reads go to the descriptor; the stream's own offset is then left behind.
    bool m_ReadsAtPosition;
    bool m_StreamBehind;
};

bool ReadStringFromFile(std::string* outData, const std::string& path);
// True only when the file holds at least size bytes and all of them were read.
bool ReadFromFile(const std::string& path, void* buffer, std::size_t size);
bool WriteBytesToFile(const void* data, std::size_t size, const std::string& path);
// 0 when the file cannot be opened.
std::size_t GetFileLength(const std::string& path);

bool IsFileCreated(const std::string& path);
bool IsDirectoryCreated(const std::string& path);
// False when a file is in the way; true when the directory already exists.
bool CreateDirectory(const std::string& path);
// Creates the folder and every missing parent; true when the folder exists afterwards.
bool CreateDirectoryRecursive(const std::string& path);
// Recursive; symbolic links are removed, never followed.
bool DeleteFileOrDirectory(const std::string& path);
// Inserts the given path joined with each entry's name, skipping ignored entries.
bool GetFolderContentsAtPath(const std::string& path, std::set<std::string>& paths);
// A file is in use when an exclusive lock on it cannot be taken (or it cannot be opened).
bool IsFileOrDirectoryInUse(const std::string& path);
