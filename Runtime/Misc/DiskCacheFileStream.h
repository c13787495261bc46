#pragma once

#include <cstdio>
#include <string>
#include "PlatformDependent/CommonWebPlugin/FileStream.h"

// What both disk-cache file streams share: a temporary folder of the download cache that
// receives one file per directory entry, held by an exclusive lock on its "__lock" while the
// stream lives, and moved into place as the cache entry when the download ends.
class DiskCacheFileStreamBase
{
public:
    DiskCacheFileStreamBase(const std::string& cacheURL, int version);
    virtual ~DiskCacheFileStreamBase();
    bool IsOpen() const { return !m_TempFolder.empty() && m_LockFile >= 0; }

protected:
    // Writes the output range [position, position + count) into the files it overlaps.
    bool WriteOutput(FileStream& stream, uint32_t position, const uint8_t* bytes, size_t count);
    bool CheckSpace(FileStream& stream, uint64_t totalSize);
    void Commit(FileStream& stream);

private:
    void CloseDataFile();

    std::string m_CacheURL;
    int m_Version;
    std::string m_TempFolder;
    int m_LockFile;
    std::FILE* m_DataFile;
    int m_DataEntry;
    uint64_t m_BytesWritten;
};

class CompressedFileStreamDiskCache : public CompressedFileStream, public DiskCacheFileStreamBase
{
public:
    CompressedFileStreamDiskCache(const std::string& cacheURL, int version);
    void AddFile(const std::string& name, uint32_t begin, uint32_t end) override;
    void Finish() override;
    int GetKind() const override { return kCompressedDiskCache; }
    void StoreDecoded(size_t count) override;
};

class UncompressedFileStreamDiskCache : public UncompressedFileStream, public DiskCacheFileStreamBase
{
public:
    UncompressedFileStreamDiskCache(const std::string& cacheURL, int version);
    void AddFile(const std::string& name, uint32_t begin, uint32_t end) override;
    void Finish() override;
    void ProcessData(const uint8_t* bytes, size_t count) override;
    int GetKind() const override { return kUncompressedDiskCache; }
    uint8_t** GetBlocks() override { return nullptr; }

private:
    bool m_DirectoryRead = false;
    // The first bytes, kept until the directory in them can be read.
    std::string m_Start;
};
