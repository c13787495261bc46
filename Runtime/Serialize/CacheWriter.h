#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include "Runtime/Serialize/SerializeTypes.h"
#include "Runtime/Serialize/UnalignedValue.h"

class MemoryCacheWriter;

// A destination exposed as numbered blocks of one fixed size that a writer locks, fills and
// unlocks.
class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() {}

    // Called once with the number of bytes written.
    virtual bool CompleteWriting(size_t size) = 0;
    virtual void LockCacheBlock(int block, UInt8** start, UInt8** end) = 0;
    virtual void UnlockCacheBlock(int block) = 0;
    virtual size_t GetCacheSize() const = 0;
    virtual std::string GetPathName() const = 0;
    virtual size_t GetFileLength() const = 0;
    // Writers are not contiguous memory: the default reports it and answers null.
    virtual void* GetAddressOfMemory();
    // The memory stream, whose blocks the cursor changes without a virtual call; null for
    // every other destination.
    virtual MemoryCacheWriter* AsMemoryCacheWriter() { return nullptr; }
};

// The writing cursor. A write that fits strictly inside the locked block is a compare and
// a copy; one that reaches the block end moves on to the next block at once.
class BlockCachedWriter
{
public:
    BlockCachedWriter();

    void InitWrite(CacheWriterBase& cacher);

    void Write(const void* source, size_t length)
    {
        if (length < size_t(m_BlockEnd - m_Cursor))
        {
            std::memcpy(m_Cursor, source, length);
            m_Cursor += length;
        }
        else
            WriteSlow(source, length);
    }

    template<class T>
    void WriteValue(const T& value)
    {
        // The end of the value is compared with the block end as an address: the sum is
        // the cursor that follows, so the check costs no separate subtraction.
        UInt8* const cursor = m_Cursor;
        const uintptr_t next = reinterpret_cast<uintptr_t>(cursor) + sizeof(T);
        if (__builtin_expect(next < reinterpret_cast<uintptr_t>(m_BlockEnd), 1))
        {
            UnalignedValue::Store(cursor, value);
            m_Cursor = reinterpret_cast<UInt8*>(next);
        }
        else if constexpr (sizeof(T) <= 16)
        {
            // Handed over in registers: a value made for the write (a count, an ID pair)
            // needs no stack slot for its address on the way that does not leave the block.
            UInt64 words[2] = {0, 0};
            std::memcpy(words, &value, sizeof(T));
            WriteWordsAtBlockEnd<sizeof(T)>(words[0], words[1]);
        }
        else
            WriteBytesAtBlockEnd(&value, sizeof(T));
    }

    // Writes make(element) for each element of [first, last) (random access), exactly as
    // one WriteValue each, with the cursor kept in a register for the values that fit in
    // the block.
    template<class It, class Make>
    void WriteEach(It first, It last, Make make)
    {
        typedef decltype(make(*first)) Value;
        while (first != last)
        {
            // A value is stored in the block only with room to spare (strictly less than
            // what is left), so a block of r bytes left takes (r - 1) / size of them.
            UInt8* cursor = m_Cursor;
            const size_t room = size_t(m_BlockEnd - cursor);
            const size_t fit = room != 0 ? (room - 1) / sizeof(Value) : 0;
            const It stop = size_t(last - first) <= fit ? last : first + fit;
            for (; first != stop; ++first)
            {
                UnalignedValue::Store(cursor, make(*first));
                cursor += sizeof(Value);
            }
            m_Cursor = cursor;
            if (first == last)
                return;
            WriteValue(make(*first));
            ++first;
        }
    }

    // A write of at most one block that may span two.
    void WriteAcrossBlocks(const void* source, size_t length);
    // Moves the cursor to an absolute position, changing blocks when needed.
    void UpdateWriteBlock(size_t position);
    void Align4();
    size_t GetPosition() const { return size_t(m_Cursor - m_BlockStart) + size_t(m_Block) * m_CacheSize; }
    // Releases the block and completes the cacher with the final position.
    bool CompleteWriting();

    CacheWriterBase* GetCacher() const { return m_Cacher; }

private:
    BlockCachedWriter(const BlockCachedWriter&) = delete;
    BlockCachedWriter& operator=(const BlockCachedWriter&) = delete;

    void WriteSlow(const void* source, size_t length);
    // What WriteValue does with a value that does not fit strictly inside the block: the
    // memory stream's next block, another destination's blocks, or a value bigger than one.
    // The memory stream's blocks lie one after another in its array and hold 256 bytes, so
    // there the next block is locked first and the value stored whole where it begins.
    template<size_t Size>
    __attribute__((noinline, cold)) void WriteWordsAtBlockEnd(UInt64 first, UInt64 second)
    {
        const UInt64 words[2] = {first, second};
        if (m_Memory != nullptr)
        {
            UInt8* at = EnterNextMemoryBlock();
            std::memcpy(at, words, Size);
            m_Cursor = at + Size;
        }
        else
            WriteBytesAtBlockEnd(words, Size);
    }
    void WriteBytesAtBlockEnd(const void* source, size_t length);
    // Locks the memory stream's next block and answers where the cursor's position now lies.
    UInt8* EnterNextMemoryBlock();
    // The same when the array must grow first.
    __attribute__((noinline)) UInt8* EnterGrownMemoryBlock();
    // Unlocks the current block and locks the given one.
    void SwitchBlock(int block);
    void StoreInBlock(const UInt8* source, size_t position, size_t length);

    UInt8* m_Cursor;
    UInt8* m_BlockStart;
    UInt8* m_BlockEnd;
    int m_Block;
    CacheWriterBase* m_Cacher;
    MemoryCacheWriter* m_Memory;
    size_t m_CacheSize;
};
