#pragma once

#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Utilities/dynamic_array.h"

// Reads data that lies in memory as separately allocated blocks (the memory-block streams
// use 102400-byte blocks). Owns nothing.
class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    MemoryCacherReadBlocks(UInt8** blocks, size_t length, size_t blockSize);

    void DirectRead(void* destination, size_t position, size_t length) override;
    void LockCacheBlock(int block, UInt8** start, UInt8** end) override;
    void UnlockCacheBlock(int /*block*/) override {}
    size_t GetCacheSize() const override { return m_BlockSize; }
    std::string GetPathName() const override { return "none"; }
    size_t GetFileLength() const override { return m_Length; }
    void* GetAddressOfMemory() override { return m_Blocks != nullptr ? m_Blocks[0] : nullptr; }

private:
    UInt8** m_Blocks;
    size_t m_Length;
    size_t m_BlockSize;
};

// Reads a caller-owned byte array in 256-byte blocks.
class MemoryCacheReader : public CacheReaderBase
{
public:
    static constexpr size_t kBlockSize = 256;

    MemoryCacheReader(const UInt8* data, size_t size);
    explicit MemoryCacheReader(const dynamic_array<UInt8>& data);

    void DirectRead(void* destination, size_t position, size_t length) override;
    void LockCacheBlock(int block, UInt8** start, UInt8** end) override;
    void UnlockCacheBlock(int /*block*/) override { --m_LockCount; }
    size_t GetCacheSize() const override { return kBlockSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    size_t GetFileLength() const override { return m_Size; }
    void* GetAddressOfMemory() override { return const_cast<UInt8*>(m_Data); }

    int GetLockCount() const { return m_LockCount; }

private:
    const UInt8* m_Data;
    size_t m_Size;
    int m_LockCount;
};

// Writes into a caller-owned growable byte array in 256-byte blocks.
class MemoryCacheWriter final : public CacheWriterBase
{
public:
    static constexpr size_t kBlockSize = 256;

    explicit MemoryCacheWriter(dynamic_array<UInt8>& data);

    // Cuts the array to the final size; an owned array is also shrunk to exactly it.
    bool CompleteWriting(size_t size) override;
    void LockCacheBlock(int block, UInt8** start, UInt8** end) override { LockBlock(block, start, end); }
    void UnlockCacheBlock(int /*block*/) override { UnlockBlock(); }
    MemoryCacheWriter* AsMemoryCacheWriter() override { return this; }

    // The same as the two above, for a cursor that knows its destination: the block switch
    // of a memory stream is a few instructions, so it is taken without a virtual call.
    void LockBlock(int block, UInt8** start, UInt8** end)
    {
        ++m_LockCount;
        const size_t needed = (size_t(block) + 1) * kBlockSize;
        if (m_Data->size() < needed)
        {
            if (needed <= m_Data->capacity())
                m_Data->resize_uninitialized(needed);
            else
                Extend(needed);
        }
        *start = m_Data->data() + size_t(block) * kBlockSize;
        *end = *start + kBlockSize;
    }
    void UnlockBlock() { --m_LockCount; }
    // LockBlock when the array needs no growth for the block; false, with nothing changed,
    // when it does.
    bool LockBlockInPlace(int block, UInt8** start, UInt8** end)
    {
        const size_t needed = (size_t(block) + 1) * kBlockSize;
        if (m_Data->size() < needed)
        {
            if (needed > m_Data->capacity())
                return false;
            m_Data->resize_uninitialized(needed);
        }
        ++m_LockCount;
        *start = m_Data->data() + size_t(block) * kBlockSize;
        *end = *start + kBlockSize;
        return true;
    }
    size_t GetCacheSize() const override { return kBlockSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    size_t GetFileLength() const override { return m_Data->size(); }

    int GetLockCount() const { return m_LockCount; }

private:
    void Extend(size_t size);

    dynamic_array<UInt8>* m_Data;
    int m_LockCount;
};
