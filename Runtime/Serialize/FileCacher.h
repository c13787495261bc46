#pragma once

#include <vector>
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Utilities/File.h"

// Reads a file through a few large cached blocks, evicting the least recently used
// unlocked one. Serialized files use 7168-byte blocks and keep at most 2. A reader that walks
// forward has the following blocks read with the one it asks for, in one system call; they
// wait in a per-thread buffer outside the block cache until they are asked for.
class FileCacherRead : public CacheReaderBase
{
public:
    static constexpr size_t kSerializedFileBlockSize = 7168;
    static constexpr int kSerializedFileMaxBlocks = 2;

    // The path is made absolute against the player's base folder. A file that cannot be
    // opened is reported; the cacher then has length 0.
    FileCacherRead(const std::string& path, size_t blockSize, int maxCachedBlocks);
    ~FileCacherRead() override;

    void DirectRead(void* destination, size_t position, size_t length) override;
    void LockCacheBlock(int block, UInt8** start, UInt8** end) override;
    void UnlockCacheBlock(int block) override;
    size_t GetCacheSize() const override { return m_BlockSize; }
    std::string GetPathName() const override { return m_Path; }
    size_t GetFileLength() const override { return m_FileLength; }

    int GetCachedBlockCount() const { return int(m_Blocks.size()); }
    bool IsBlockCached(int block) const;

private:
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    struct CacheBlock
    {
        UInt8* data;
        int block;
        int lockCount;
        unsigned useStamp;
    };

    // Bytes of the file that block holds.
    size_t BlockBytes(int block) const;
    // Fills destination with the file's bytes of that block; answers how many arrived.
    size_t ReadBlock(int block, UInt8* destination, size_t bytes);
    void FreeLeastRecentlyUsedUnlocked();

    std::string m_Path;
    std::vector<CacheBlock> m_Blocks;
    size_t m_BlockSize;
    int m_MaxCachedBlocks;
    unsigned m_UseCounter;
    size_t m_FileLength;
    File m_File;
    bool m_IsOpen;
    // Never reused: tags this cacher's bytes in the read-ahead buffer.
    unsigned long long m_Serial;
    // The block the file was last read for; the next one means the reader walks forward.
    int m_LastReadBlock;
    // The last run read ahead for this cacher.
    size_t m_ReadAheadStart;
    size_t m_ReadAheadEnd;
};
