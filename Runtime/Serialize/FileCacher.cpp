#include "Runtime/Serialize/FileCacher.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

FileCacherRead::FileCacherRead(const std::string& path, size_t blockSize, int maxCachedBlocks)
    : m_Path(PathToAbsolutePath(path)), m_BlockSize(blockSize), m_MaxCachedBlocks(maxCachedBlocks),
      m_UseCounter(0), m_FileLength(0), m_IsOpen(false)
{
    m_FileLength = ::GetFileLength(m_Path);
    m_IsOpen = m_File.Open(m_Path, kFileRead, kFileOpenSilent);
    if (!m_IsOpen)
    {
        ErrorString(FormatString("Could not open file %s for read", m_Path.c_str()));
        m_FileLength = 0;
    }
}

FileCacherRead::~FileCacherRead()
{
    for (CacheBlock& block : m_Blocks)
        VIREO_FREE(kMemFile, block.data);
    if (m_IsOpen)
        m_File.Close();
}

size_t FileCacherRead::BlockBytes(int block) const
{
    const size_t base = size_t(block) * m_BlockSize;
    if (block < 0 || base >= m_FileLength)
        return 0;
    return std::min(m_BlockSize, m_FileLength - base);
}

bool FileCacherRead::IsBlockCached(int block) const
{
    for (const CacheBlock& cached : m_Blocks)
    {
        if (cached.block == block)
            return true;
    }
    return false;
}

void FileCacherRead::FreeLeastRecentlyUsedUnlocked()
{
    // With every block locked none is freed and the cache grows past its maximum.
    size_t victim = m_Blocks.size();
    for (size_t i = 0; i < m_Blocks.size(); ++i)
    {
        if (m_Blocks[i].lockCount == 0 && (victim == m_Blocks.size() || m_Blocks[i].useStamp < m_Blocks[victim].useStamp))
            victim = i;
    }
    if (victim == m_Blocks.size())
        return;
    VIREO_FREE(kMemFile, m_Blocks[victim].data);
    m_Blocks.erase(m_Blocks.begin() + victim);
}

void FileCacherRead::LockCacheBlock(int block, UInt8** start, UInt8** end)
{
    CacheBlock* cached = nullptr;
    for (CacheBlock& candidate : m_Blocks)
    {
        if (candidate.block == block)
        {
            cached = &candidate;
            break;
        }
    }
    const size_t bytes = BlockBytes(block);
    if (cached == nullptr)
    {
        if (int(m_Blocks.size()) >= m_MaxCachedBlocks)
            FreeLeastRecentlyUsedUnlocked();
        CacheBlock fresh;
        fresh.data = static_cast<UInt8*>(VIREO_MALLOC_ALIGNED(kMemFile, m_BlockSize, 16));
        fresh.block = block;
        fresh.lockCount = 0;
        fresh.useStamp = 0;
        size_t got = 0;
        if (bytes != 0 && m_IsOpen)
            got = m_File.Read((long long)(size_t(block) * m_BlockSize), fresh.data, bytes);
        // A file that shrank since it was measured reads as zeros, never as stale memory.
        if (got < bytes)
            std::memset(fresh.data + got, 0, bytes - got);
        m_Blocks.push_back(fresh);
        cached = &m_Blocks.back();
    }
    cached->useStamp = ++m_UseCounter;
    ++cached->lockCount;
    *start = cached->data;
    *end = cached->data + bytes;
}

void FileCacherRead::UnlockCacheBlock(int block)
{
    for (CacheBlock& cached : m_Blocks)
    {
        if (cached.block != block)
            continue;
        if (cached.lockCount > 0 && --cached.lockCount == 0 && int(m_Blocks.size()) > m_MaxCachedBlocks)
            FreeLeastRecentlyUsedUnlocked();
        return;
    }
}

void FileCacherRead::DirectRead(void* destination, size_t position, size_t length)
{
    if (m_FileLength < position || m_FileLength - position < length)
        AssertString("m_FileSize - position < size");
    size_t got = 0;
    if (m_IsOpen && length != 0)
        got = m_File.Read((long long)(position), destination, length);
    if (got < length)
        std::memset(static_cast<UInt8*>(destination) + got, 0, length - got);
}
