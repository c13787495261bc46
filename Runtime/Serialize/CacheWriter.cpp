/*
 * Carries a writing cursor over a destination's fixed-size blocks, one locked at a time, for
 * writes that reach the end of the locked block. InitWrite comes first and CompleteWriting last;
 * in between, block start, block end, cursor and block number change together, because the
 * position is computed from them. Writes longer than a block are cut into pieces. The memory
 * stream takes a shorter way, storing a small value whole across the border of two adjoining
 * blocks.
 */
#include "Runtime/Serialize/CacheWriter.h"
#include <algorithm>
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Utilities/LogAssert.h"

void* CacheWriterBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}

// With null pointers and a block size of 0, a write before InitWrite finds no room, reaches
// WriteSlow and is dropped there.
BlockCachedWriter::BlockCachedWriter()
    : m_Cursor(nullptr), m_BlockStart(nullptr), m_BlockEnd(nullptr), m_Block(-1), m_Cacher(nullptr), m_Memory(nullptr), m_CacheSize(0)
{
}

void BlockCachedWriter::InitWrite(CacheWriterBase& cacher)
{
    m_Cacher = &cacher;
    m_Memory = cacher.AsMemoryCacheWriter();
    m_CacheSize = cacher.GetCacheSize();
    m_Block = 0;
    cacher.LockCacheBlock(0, &m_BlockStart, &m_BlockEnd);
    m_Cursor = m_BlockStart;
}

// Leaves m_Cursor pointing into the old block; the caller must set it afterwards.
void BlockCachedWriter::SwitchBlock(int block)
{
    if (m_Memory != nullptr)
    {
        m_Memory->UnlockBlock();
        m_Memory->LockBlock(block, &m_BlockStart, &m_BlockEnd);
    }
    else
    {
        m_Cacher->UnlockCacheBlock(m_Block);
        m_Cacher->LockCacheBlock(block, &m_BlockStart, &m_BlockEnd);
    }
    m_Block = block;
}

UInt8* BlockCachedWriter::EnterNextMemoryBlock()
{
    // The usual way: the array already has room for the next block, and the block change
    // is a few stores with no call.
    const size_t offset = size_t(m_Cursor - m_BlockStart);
    const int next = m_Block + 1;
    UInt8* start;
    UInt8* end;
    if (!m_Memory->LockBlockInPlace(next, &start, &end))
        return EnterGrownMemoryBlock();
    m_Memory->UnlockBlock();
    m_BlockStart = start;
    m_BlockEnd = end;
    m_Block = next;
    // The result may lie before m_BlockStart, in the tail of the previous block. With 256-byte
    // blocks and offset 254, it is start - 2, so a 4-byte value ends at start + 2.
    return start - MemoryCacheWriter::kBlockSize + offset;
}

UInt8* BlockCachedWriter::EnterGrownMemoryBlock()
{
    // Taken before LockBlock overwrites m_BlockStart.
    const size_t offset = size_t(m_Cursor - m_BlockStart);
    m_Memory->UnlockBlock();
    // The array may move as it grows: the position is found again from the new block.
    m_Memory->LockBlock(m_Block + 1, &m_BlockStart, &m_BlockEnd);
    ++m_Block;
    return m_BlockStart - MemoryCacheWriter::kBlockSize + offset;
}

// Stores just the overlap with the locked block, so the same call made before and after a block
// change writes both halves.
void BlockCachedWriter::StoreInBlock(const UInt8* source, size_t position, size_t length)
{
    const size_t blockBase = size_t(m_Block) * m_CacheSize;
    const size_t blockEnd = blockBase + size_t(m_BlockEnd - m_BlockStart);
    const size_t from = std::max(position, blockBase);
    const size_t to = std::min(position + length, blockEnd);
    if (from < to)
        std::memcpy(m_BlockStart + (from - blockBase), source + (from - position), to - from);
}

void BlockCachedWriter::WriteAcrossBlocks(const void* source, size_t length)
{
    if (m_Cacher == nullptr)
        return;
    const UInt8* in = static_cast<const UInt8*>(source);
    const size_t room = size_t(m_BlockEnd - m_Cursor);
    if (length >= room && length <= m_CacheSize && size_t(m_BlockEnd - m_BlockStart) == m_CacheSize)
    {
        // The usual way here: a whole block, filled up, so the end lies in the next block
        // (length - room < one block) and no division is needed to find it.
        UnalignedValue::CopySmall(m_Cursor, in, room);
        SwitchBlock(m_Block + 1);
        const size_t rest = length - room;
        UnalignedValue::CopySmall(m_BlockStart, in + room, std::min(rest, size_t(m_BlockEnd - m_BlockStart)));
        m_Cursor = m_BlockStart + rest;
        return;
    }
    // A block shorter than the block size, or a write that ends inside the block, comes here. If
    // the block does not change, the second store repeats the same bytes.
    const size_t position = GetPosition();
    StoreInBlock(in, position, length);
    UpdateWriteBlock(position + length);
    StoreInBlock(in, position, length);
}

void BlockCachedWriter::WriteBytesAtBlockEnd(const void* source, size_t length)
{
    // EnterNextMemoryBlock advances a single block, so longer values must be split first.
    if (length > m_CacheSize)
    {
        WriteSlow(source, length);
        return;
    }
    if (m_Memory == nullptr)
    {
        WriteAcrossBlocks(source, length);
        return;
    }
    UInt8* at = EnterNextMemoryBlock();
    std::memcpy(at, source, length);
    m_Cursor = at + length;
}

void BlockCachedWriter::WriteSlow(const void* source, size_t length)
{
    if (m_Cacher == nullptr)
        return;
    const UInt8* in = static_cast<const UInt8*>(source);
    while (length != 0)
    {
        const size_t piece = std::min(length, m_CacheSize);
        WriteAcrossBlocks(in, piece);
        in += piece;
        length -= piece;
    }
}

void BlockCachedWriter::UpdateWriteBlock(size_t position)
{
    // A position on a border belongs to the later block: with 256-byte blocks, 512 gives block 2,
    // offset 0.
    const int block = int(position / m_CacheSize);
    if (block != m_Block)
        SwitchBlock(block);
    m_Cursor = m_BlockStart + (position - size_t(m_Block) * m_CacheSize);
}

void BlockCachedWriter::Align4()
{
    static const UInt8 zero = 0;
    // Both pointers are read again each round, since a zero that fills the block moves the cursor
    // to the next one.
    while ((m_Cursor - m_BlockStart) % 4 != 0)
        WriteValue(zero);
}

bool BlockCachedWriter::CompleteWriting()
{
    if (m_Cacher == nullptr)
        return false;
    // Must be read before the block number and pointers are reset.
    const size_t position = GetPosition();
    m_Cacher->UnlockCacheBlock(m_Block);
    m_Block = -1;
    m_Cursor = m_BlockStart = m_BlockEnd = nullptr;
    return m_Cacher->CompleteWriting(position);
}
