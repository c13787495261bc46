#include "Runtime/Misc/DiskCacheFileStream.h"

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Misc/WWW.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

DiskCacheFileStreamBase::DiskCacheFileStreamBase(const std::string& cacheURL, int version)
    : m_CacheURL(cacheURL), m_Version(version), m_LockFile(-1), m_DataFile(nullptr), m_DataEntry(-1), m_BytesWritten(0)
{
    m_TempFolder = NewTempFolder();
    if (m_TempFolder.empty())
        return;
    m_LockFile = open((m_TempFolder + "/__lock").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (m_LockFile >= 0)
        flock(m_LockFile, LOCK_EX);
}

DiskCacheFileStreamBase::~DiskCacheFileStreamBase()
{
    CloseDataFile();
    if (m_LockFile >= 0)
        close(m_LockFile);
    if (!m_TempFolder.empty() && IsDirectoryCreated(m_TempFolder))
        DeleteFileOrDirectory(m_TempFolder);
}

void DiskCacheFileStreamBase::CloseDataFile()
{
    if (m_DataFile != nullptr)
        std::fclose(m_DataFile);
    m_DataFile = nullptr;
    m_DataEntry = -1;
}

bool DiskCacheFileStreamBase::CheckSpace(FileStream& stream, uint64_t totalSize)
{
    if (!GetCachingManager().GetCache().FreeSpace(totalSize))
    {
        stream.SetError("Not enough space in cache to write file.");
        return false;
    }
    return true;
}

bool DiskCacheFileStreamBase::WriteOutput(FileStream& stream, uint32_t position, const uint8_t* bytes, size_t count)
{
    const uint64_t outEnd = uint64_t(position) + count;
    const std::vector<WebStreamFileEntry>& directory = stream.GetDirectory();
    for (size_t i = 0; i < directory.size(); ++i)
    {
        const WebStreamFileEntry& entry = directory[i];
        const uint64_t from = std::max<uint64_t>(entry.begin, position);
        const uint64_t to = std::min<uint64_t>(entry.end, outEnd);
        if (from >= to)
            continue;
        if (m_DataEntry != int(i))
        {
            CloseDataFile();
            // A file whose first bytes came earlier is opened again to be continued.
            const std::string path = m_TempFolder + "/" + entry.name;
            m_DataFile = std::fopen(path.c_str(), from == entry.begin ? "wb" : "r+b");
            if (m_DataFile == nullptr)
            {
                stream.SetError("Couldn't write to cache file!");
                return false;
            }
            m_DataEntry = int(i);
        }
        if (std::fseek(m_DataFile, long(from - entry.begin), SEEK_SET) != 0 ||
            std::fwrite(bytes + (from - position), 1, size_t(to - from), m_DataFile) != size_t(to - from))
        {
            stream.SetError("Couldn't write to cache file!");
            return false;
        }
        m_BytesWritten += to - from;
        if (to == entry.end)
            CloseDataFile();
    }
    return true;
}

void DiskCacheFileStreamBase::Commit(FileStream& stream)
{
    CloseDataFile();
    if (GetCacheFolder("Shared", true).empty())
    {
        stream.SetError("Couldn't move cache data into place.");
        return;
    }
    std::vector<std::string> names;
    for (const WebStreamFileEntry& entry : stream.GetDirectory())
    {
        names.push_back(entry.name);
        // Empty files never receive bytes but are part of the entry.
        const std::string path = m_TempFolder + "/" + entry.name;
        if (entry.begin == entry.end && !IsFileCreated(path))
            WriteBytesToFile("", 0, path);
    }
    if (!WriteEntryInfoFile(m_TempFolder, names, CachingNow()))
    {
        stream.SetError("Couldn't write cache header file.");
        return;
    }
    m_BytesWritten += GetFileLength(m_TempFolder + "/__info");
    const std::string final = GetEntryFolder(m_CacheURL, m_Version);
    if (IsDirectoryCreated(final) && !DeleteFileOrDirectory(final))
    {
        stream.SetError("Couldn't remove existing cached file.");
        return;
    }
    if (m_LockFile >= 0)
        close(m_LockFile);
    m_LockFile = -1;
    std::remove((m_TempFolder + "/__lock").c_str());
    if (std::rename(m_TempFolder.c_str(), final.c_str()) != 0)
    {
        stream.SetError("Couldn't move cache data into place.");
        return;
    }
    m_TempFolder.clear();
    PrintConsole("%s cached to %s\n", RedactURLUserInfo(m_CacheURL).c_str(), final.c_str());
    GetCachingManager().GetCache().AddEntry(final, m_BytesWritten);
}

CompressedFileStreamDiskCache::CompressedFileStreamDiskCache(const std::string& cacheURL, int version)
    : DiskCacheFileStreamBase(cacheURL, version)
{
}

void CompressedFileStreamDiskCache::AddFile(const std::string& name, uint32_t begin, uint32_t end)
{
    WebStreamFileEntry entry;
    entry.name = name;
    entry.begin = begin;
    entry.end = end;
    m_Directory.push_back(entry);
}

void CompressedFileStreamDiskCache::StoreDecoded(size_t count)
{
    const uint32_t position = GetProcessedSize();
    if (position == 0)
    {
        if (!CheckSpace(*this, m_TotalSize))
            return;
        if (!ReadWebStreamDirectory(*this, m_Output, count))
            return;
    }
    WriteOutput(*this, position, m_Output, count);
}

void CompressedFileStreamDiskCache::Finish()
{
    if (!HasError() && m_DecoderReady)
        Commit(*this);
    CompressedFileStream::Finish();
}

UncompressedFileStreamDiskCache::UncompressedFileStreamDiskCache(const std::string& cacheURL, int version)
    : DiskCacheFileStreamBase(cacheURL, version)
{
}

void UncompressedFileStreamDiskCache::AddFile(const std::string& name, uint32_t begin, uint32_t end)
{
    WebStreamFileEntry entry;
    entry.name = name;
    entry.begin = begin;
    entry.end = end;
    m_Directory.push_back(entry);
}

void UncompressedFileStreamDiskCache::ProcessData(const uint8_t* bytes, size_t count)
{
    if (HasError() || count == 0)
        return;
    const uint32_t processed = GetProcessedSize();
    const uint64_t after = uint64_t(processed) + count;
    if (after > m_DeclaredSize)
    {
        ErrorString(FormatString("Processing more than expected, %d < %d", int(after), int(m_DeclaredSize)));
        m_ProcessedSize.store(after > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(after), std::memory_order_release);
        return;
    }
    m_ProcessedSize.store(uint32_t(after), std::memory_order_release);
    if (!m_DirectoryRead)
    {
        m_Start.append(reinterpret_cast<const char*>(bytes), count);
        const bool read = ReadWebStreamDirectory(*this, reinterpret_cast<const uint8_t*>(m_Start.data()), m_Start.size());
        if (!read)
        {
            // The directory lies within the first block; until then it may still be arriving.
            if (m_Start.size() < size_t(kWebStreamBlockSize) && after < m_DeclaredSize)
                ClearError();
            return;
        }
        m_DirectoryRead = true;
        if (!CheckSpace(*this, m_DeclaredSize))
            return;
        WriteOutput(*this, 0, reinterpret_cast<const uint8_t*>(m_Start.data()), m_Start.size());
        m_Start.clear();
        return;
    }
    // Written in pieces of at most 0x40000 bytes.
    uint32_t position = processed;
    while (count > 0 && !HasError())
    {
        const size_t n = count < size_t(kWebStreamDecodeBufferSize) ? count : size_t(kWebStreamDecodeBufferSize);
        WriteOutput(*this, position, bytes, n);
        position += uint32_t(n);
        bytes += n;
        count -= n;
    }
}

void UncompressedFileStreamDiskCache::Finish()
{
    if (!HasError() && m_DirectoryRead)
        Commit(*this);
}
