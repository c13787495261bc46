#include "Runtime/Serialize/FileCacher.h"
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // Blocks read in one call once a reader walks forward: each system call costs about as
    // much as copying a block, and the run stays small enough to be copied from the cache.
    const size_t kReadAheadBlocks = 8;

    // Two files read in turn (a level and its shared assets) each keep their run.
    const int kReadAheadSlots = 2;

    std::atomic<unsigned long long> s_NextCacherSerial(1);

    // File bytes read past the block that was asked for. Per thread that reads, from the C
    // library rather than the engine's heaps, so that the cache's own allocations are all the
    // heaps see; owner 0 means empty.
    struct ReadAheadBuffer
    {
        unsigned long long owner = 0;
        unsigned long long filled = 0;
        size_t start = 0;
        size_t end = 0;
        size_t capacity = 0;
        UInt8* data = nullptr;

        ReadAheadBuffer() = default;
        ReadAheadBuffer(const ReadAheadBuffer&) = delete;
        ReadAheadBuffer& operator=(const ReadAheadBuffer&) = delete;
        ~ReadAheadBuffer() { std::free(data); }

        bool Reserve(size_t bytes)
        {
            if (capacity >= bytes)
                return true;
            UInt8* grown = static_cast<UInt8*>(std::realloc(data, bytes));
            if (grown == nullptr)
                return false;
            data = grown;
            capacity = bytes;
            return true;
        }
    };

    struct ReadAheadSlots
    {
        ReadAheadBuffer slots[kReadAheadSlots];
        unsigned long long fillCounter = 0;

        ReadAheadBuffer* Find(unsigned long long owner)
        {
            for (ReadAheadBuffer& slot : slots)
            {
                if (slot.owner == owner)
                    return &slot;
            }
            return nullptr;
        }

        // The owner's own slot, else the one filled longest ago.
        ReadAheadBuffer& Choose(unsigned long long owner)
        {
            if (ReadAheadBuffer* own = Find(owner))
                return *own;
            ReadAheadBuffer* oldest = &slots[0];
            for (ReadAheadBuffer& slot : slots)
            {
                if (slot.filled < oldest->filled)
                    oldest = &slot;
            }
            return *oldest;
        }
    };

    thread_local ReadAheadSlots t_ReadAhead;
}

FileCacherRead::FileCacherRead(const std::string& path, size_t blockSize, int maxCachedBlocks)
    : m_Path(PathToAbsolutePath(path)), m_BlockSize(blockSize), m_MaxCachedBlocks(maxCachedBlocks),
      m_UseCounter(0), m_FileLength(0), m_IsOpen(false), m_Serial(s_NextCacherSerial.fetch_add(1)), m_LastReadBlock(-2),
      m_ReadAheadStart(0), m_ReadAheadEnd(0)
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

size_t FileCacherRead::ReadBlock(int block, UInt8* destination, size_t bytes)
{
    const size_t base = size_t(block) * m_BlockSize;
    const bool forward = block - 1 == m_LastReadBlock;
    m_LastReadBlock = block;
    ReadAheadSlots& slots = t_ReadAhead;
    if (ReadAheadBuffer* own = slots.Find(m_Serial))
    {
        if (base >= own->start && base < own->end && bytes <= own->end - base)
        {
            std::memcpy(destination, own->data + (base - own->start), bytes);
            return bytes;
        }
    }
    // A run that other files took over before it was used is not read again at once, so that
    // files read in turn cost no more than one block per call.
    const bool runLost = base >= m_ReadAheadStart && base < m_ReadAheadEnd;
    // BlockBytes put base inside the file.
    const size_t run = forward && !runLost && m_BlockSize <= SIZE_MAX / kReadAheadBlocks
                           ? std::min(kReadAheadBlocks * m_BlockSize, m_FileLength - base)
                           : 0;
    ReadAheadBuffer& ahead = slots.Choose(m_Serial);
    if (run <= bytes || !ahead.Reserve(run))
        return m_File.Read((long long)base, destination, bytes);
    ahead.owner = 0;
    const size_t got = m_File.Read((long long)base, ahead.data, run);
    ahead.owner = m_Serial;
    ahead.filled = ++slots.fillCounter;
    ahead.start = base;
    ahead.end = base + got;
    m_ReadAheadStart = base;
    m_ReadAheadEnd = base + run;
    const size_t used = std::min(got, bytes);
    std::memcpy(destination, ahead.data, used);
    return used;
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
            got = ReadBlock(block, fresh.data, bytes);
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
