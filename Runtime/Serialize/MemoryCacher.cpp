/*
 * Serves block reads from memory and collects written bytes in a growing array. Both readers lock
 * a block by handing out pointers into the caller's memory, without a copy, so that memory must
 * outlive them. Past the end a lock yields null pointers and a direct read yields zeros. The
 * writer works on the caller's array itself, growing it in Extend and trimming it in
 * CompleteWriting.
 */
#include "Runtime/Serialize/MemoryCacher.h"
#include <algorithm>
#include <cstring>

MemoryCacherReadBlocks::MemoryCacherReadBlocks(UInt8** blocks, size_t length, size_t blockSize)
    : m_Blocks(blocks), m_Length(length), m_BlockSize(blockSize)
{
}

void MemoryCacherReadBlocks::LockCacheBlock(int block, UInt8** start, UInt8** end)
{
    const size_t base = size_t(block) * m_BlockSize;
    // A block past the data has no entry in the pointer array.
    if (block < 0 || base >= m_Length || m_Blocks == nullptr)
    {
        *start = *end = nullptr;
        return;
    }
    *start = m_Blocks[block];
    *end = *start + std::min(m_BlockSize, m_Length - base);
}

void MemoryCacherReadBlocks::DirectRead(void* destination, size_t position, size_t length)
{
    UInt8* out = static_cast<UInt8*>(destination);
    if (length == 0)
        return;
    std::memset(out, 0, length);
    // Index of the last block touched, inclusive. With 4-byte blocks, position 6 and length 5 span
    // blocks 1 and 2: 2 bytes come from the first, 3 from the second.
    const size_t last = (position + length - 1) / m_BlockSize;
    for (size_t block = position / m_BlockSize; block <= last; ++block)
    {
        UInt8* start;
        UInt8* end;
        LockCacheBlock(int(block), &start, &end);
        const size_t base = block * m_BlockSize;
        // A block past the data has start equal to end, so the range is empty and its zeros stay.
        const size_t from = std::max(position, base);
        const size_t to = std::min(position + length, base + size_t(end - start));
        if (from < to)
            std::memcpy(out + (from - position), start + (from - base), to - from);
        UnlockCacheBlock(int(block));
    }
}

MemoryCacheReader::MemoryCacheReader(const UInt8* data, size_t size)
    : m_Data(data), m_Size(size), m_LockCount(0)
{
    if (data != nullptr)
        m_EndOfContiguousData = data + size;
}

MemoryCacheReader::MemoryCacheReader(const dynamic_array<UInt8>& data)
    : MemoryCacheReader(data.data(), data.size())
{
}

void MemoryCacheReader::LockCacheBlock(int block, UInt8** start, UInt8** end)
{
    // Counted before the range check, so a lock that yields null pointers counts too.
    ++m_LockCount;
    const size_t base = size_t(block) * kBlockSize;
    if (block < 0 || base >= m_Size)
    {
        *start = *end = nullptr;
        return;
    }
    *start = const_cast<UInt8*>(m_Data) + base;
    *end = *start + std::min(m_Size - base, kBlockSize);
}

void MemoryCacheReader::DirectRead(void* destination, size_t position, size_t length)
{
    UInt8* out = static_cast<UInt8*>(destination);
    // The position test keeps the unsigned subtraction from wrapping. With 10 bytes, position 8
    // and length 5 copy 2 and zero 3.
    const size_t available = position < m_Size ? std::min(length, m_Size - position) : 0;
    if (available != 0)
        std::memcpy(out, m_Data + position, available);
    if (available < length)
        std::memset(out + available, 0, length - available);
}

MemoryCacheWriter::MemoryCacheWriter(dynamic_array<UInt8>& data)
    : m_Data(&data), m_LockCount(0)
{
}

void MemoryCacheWriter::Extend(size_t size)
{
    // At least doubles, so many small extensions seldom move the data: from capacity 100, 101
    // gives 200 and 500 gives 500.
    if (size > m_Data->capacity())
        m_Data->reserve(std::max(m_Data->capacity() * 2, size));
    m_Data->resize_uninitialized(size);
}

bool MemoryCacheWriter::CompleteWriting(size_t size)
{
    m_Data->resize_uninitialized(size);
    // In place: a copy into an exact new array would move the whole stream once more.
    m_Data->shrink_to_fit();
    return true;
}
