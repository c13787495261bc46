#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializeTypes.h"
#include "Runtime/Serialize/UnalignedValue.h"

// Data exposed as numbered blocks of one fixed size. A client locks a block, reads between
// its start and end, and unlocks it; long runs may bypass the blocks with DirectRead.
class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() {}

    // Copies [position, position + length); bytes the data does not have are zero.
    virtual void DirectRead(void* destination, size_t position, size_t length) = 0;
    // end - start is what the block holds: less than the block size for the last block,
    // nothing past the data.
    virtual void LockCacheBlock(int block, UInt8** start, UInt8** end) = 0;
    virtual void UnlockCacheBlock(int block) = 0;
    virtual size_t GetCacheSize() const = 0;
    virtual std::string GetPathName() const = 0;
    virtual size_t GetFileLength() const = 0;
    // Address of the whole data when it is one piece of memory; the default reports that
    // the cacher has none and answers null.
    virtual void* GetAddressOfMemory();

    // The end of the data when all of it lies in one piece of memory that stays in place,
    // with each block right after the one before; null otherwise. Asked without a call on
    // every block lock.
    const UInt8* GetEndOfContiguousData() const { return m_EndOfContiguousData; }

protected:
    const UInt8* m_EndOfContiguousData = nullptr;
};

// A block lock that one reader leaves to the next read of the same cacher. Objects of a file
// lie one after another, so the next read mostly starts in the block the last one ended in:
// it takes the lock over in place of an unlock and a lock of the same block. A read that
// starts elsewhere releases the lock first, so the cacher sees the same blocks locked, in the
// same order, as without it. The owner calls Release before the cacher goes.
//
// A lock that End kept also remembers the cacher's block size and data length, which a
// cacher that is read keeps for its life, so that the next read need not ask for them; a
// lock filled in by hand leaves cacheSize 0, and the next read asks.
struct KeptBlockLock
{
    CacheReaderBase* cacher = nullptr;
    int block = -1;
    UInt8* start = nullptr;
    UInt8* end = nullptr;
    size_t cacheSize = 0;
    size_t fileLength = 0;

    void Release()
    {
        if (block != -1)
            cacher->UnlockCacheBlock(block);
        block = -1;
    }
};

// The reading cursor. Reads inside the locked block are a compare and a copy; everything
// else goes through the slow paths, which check the bounds first. Once a check fails the
// reader stays out of bounds: slow-path reads give zeros and SetPosition does nothing, so no
// read ever leaves the locked block.
class BlockCachedReader
{
public:
    // Inline: a file load makes one reader per object.
    BlockCachedReader()
        : m_Cursor(nullptr), m_BlockStart(nullptr), m_BlockEnd(nullptr), m_LockedEnd(nullptr), m_Cacher(nullptr), m_Block(-1),
          m_CacheSize(0), m_RangeStart(0), m_RangeEnd(0), m_CheckedEnd(0), m_FileLength(0), m_OutOfBounds(false),
          m_ActiveResourceImage(nullptr), m_ResourceImages()
    {
    }
    ~BlockCachedReader() { UnlockBlock(); }

    // Reads are allowed in [position, position + size) of the cacher's data. With kept, a
    // lock it holds on the first block is taken over, and one on another block released.
    void InitRead(CacheReaderBase& cacher, size_t position, size_t size, KeptBlockLock* kept = nullptr);
    void SetPosition(size_t position);
    size_t GetPosition() const
    {
        return size_t(reinterpret_cast<std::uintptr_t>(m_Cursor) - reinterpret_cast<std::uintptr_t>(m_BlockStart)) +
               size_t(m_Block) * m_CacheSize;
    }

    void Read(void* destination, size_t length)
    {
        if (length <= Available())
        {
            std::memcpy(destination, m_Cursor, length);
            m_Cursor += length;
        }
        else
            ReadSlow(destination, length);
    }

    template<class T>
    void ReadValue(T& value)
    {
        if (FitsInBlock<sizeof(T)>())
        {
            UnalignedValue::Load(value, m_Cursor);
            m_Cursor += sizeof(T);
        }
        else
            ReadValueOutOfBlock(&value, sizeof(T));
    }

    // The address of the next length bytes when the locked block holds them all, the cursor
    // moved past them; otherwise null, and nothing is read.
    const UInt8* TakeInBlock(size_t length)
    {
        if (length > Available())
            return nullptr;
        const UInt8* taken = m_Cursor;
        m_Cursor += length;
        return taken;
    }

    // Copies length bytes when the locked block holds them all; otherwise reads nothing and
    // answers false, so a caller can fall back to reads of its parts.
    bool ReadInBlock(void* destination, size_t length)
    {
        const UInt8* taken = TakeInBlock(length);
        if (taken == nullptr)
            return false;
        std::memcpy(destination, taken, length);
        return true;
    }

    // The same for one value of a trivially copyable type.
    template<class T>
    bool ReadValueInBlock(T& value)
    {
        if (!FitsInBlock<sizeof(T)>())
            return false;
        UnalignedValue::Load(value, m_Cursor);
        m_Cursor += sizeof(T);
        return true;
    }

    // For each element of [first, last): take(element, value) with a Value read from the
    // locked block when it holds one, exactly as ReadValueInBlock; slow(element) otherwise.
    // The cursor stays in a register for the values the block holds.
    template<class Value, class It, class Take, class Slow>
    void ReadEach(It first, It last, Take take, Slow slow)
    {
        while (first != last)
        {
            const UInt8* cursor = m_Cursor;
            size_t fit = Available() / sizeof(Value);
            for (; fit != 0 && first != last; --fit, ++first)
            {
                Value value;
                UnalignedValue::Load(value, cursor);
                cursor += sizeof(Value);
                take(*first, value);
            }
            m_Cursor = const_cast<UInt8*>(cursor);
            if (first == last)
                return;
            slow(*first);
            ++first;
        }
    }

    // A read of at most one block that may span two.
    void ReadAcrossBlocks(void* destination, size_t length);
    void Skip(size_t length);
    // Relative to the block start, which lies on a multiple of the block size.
    void Align4();
    // Checks the final position, releases the block and answers the position. With kept
    // (when it holds no lock) the block stays locked there for the next read.
    size_t End(KeptBlockLock* kept = nullptr);

    // Reports every failing check and marks the reader out of bounds; true when in bounds.
    // Inline for what an earlier check already proved: every array count is checked.
    bool CheckBounds(size_t position, size_t length)
    {
        if (!m_OutOfBounds && position >= m_RangeStart && position <= m_CheckedEnd && length <= m_CheckedEnd - position)
            return true;
        return CheckBoundsSlow(position, length);
    }
    bool IsOutOfBounds() const { return m_OutOfBounds; }
    // Reports why the read cannot go on (naming the file) and marks the reader out of bounds.
    void FailRead(const char* reason);
    size_t GetRangeStart() const { return m_RangeStart; }
    size_t GetRangeEnd() const { return m_RangeEnd; }
    CacheReaderBase* GetCacher() const { return m_Cacher; }

    // The file's three side images in ResourceImageGroup order; any may be null.
    void SetResourceImages(ResourceImage* const images[kResourceImageCount]);
    // The next array or blob takes its data from this image instead of the stream.
    void SetActiveResourceImage(int group);
    ResourceImage* GetActiveResourceImage() const { return m_ActiveResourceImage; }
    void ClearActiveResourceImage() { m_ActiveResourceImage = nullptr; }
    // Address of [offset, offset + size) in the active image; null (reported) when there is
    // no active image or the range lies outside it.
    const UInt8* ResolveResourceImage(size_t offset, size_t size);
    // Where a consumer that streams the image itself finds the data; false without an
    // active image.
    bool GetStreamedResource(UInt32 offset, UInt32 size, StreamedResource& outResource) const;

private:
    BlockCachedReader(const BlockCachedReader&) = delete;
    BlockCachedReader& operator=(const BlockCachedReader&) = delete;

    // Bytes left in the locked block; 0 when the cursor lies past it.
    size_t Available() const
    {
        const std::uintptr_t cursor = reinterpret_cast<std::uintptr_t>(m_Cursor);
        const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(m_BlockEnd);
        return cursor < end ? size_t(end - cursor) : 0;
    }
    // Whether the locked block holds the next Size bytes, as Size <= Available(): for a
    // small fixed size the end of the value is compared with the block end as an address,
    // which is false as well for a cursor past the block.
    template<size_t Size>
    bool FitsInBlock() const
    {
        static_assert(Size <= (size_t(1) << 20), "a value read in one piece is small");
        const std::uintptr_t next = reinterpret_cast<std::uintptr_t>(m_Cursor) + Size;
        return __builtin_expect(next <= reinterpret_cast<std::uintptr_t>(m_BlockEnd), 1);
    }
    void ReadSlow(void* destination, size_t length);
    // What ReadValue does with a value the block does not hold: across two blocks, or in
    // pieces when it is bigger than one. One call, kept off the way of values in the block.
    __attribute__((noinline, cold)) void ReadValueOutOfBlock(void* destination, size_t length);
    bool CheckBoundsSlow(size_t position, size_t length);
    void LockBlock(int block);
    // Over contiguous data the locked block runs on to the start of the block the range
    // ends in: reads there change no block, and that last block is reached as before.
    void RunOnOverContiguousBlocks();
    void UnlockBlock()
    {
        if (m_Block != -1)
            UnlockBlockSlow();
    }
    void UnlockBlockSlow();
    // Copies the part of [position, position + length) that the locked block holds.
    void CopyFromBlock(UInt8* destination, size_t position, size_t length) const;

    UInt8* m_Cursor;
    UInt8* m_BlockStart;
    UInt8* m_BlockEnd;
    // The end the cacher gave for the locked block, before InitRead cut it to the range.
    UInt8* m_LockedEnd;
    CacheReaderBase* m_Cacher;
    int m_Block;
    size_t m_CacheSize;
    size_t m_RangeStart;
    size_t m_RangeEnd;
    // The end of the range part a check found inside the file: reads up to it need no
    // further look at the file's length, which does not shrink under a reader.
    size_t m_CheckedEnd;
    // The cacher's data length as InitRead found it.
    size_t m_FileLength;
    bool m_OutOfBounds;
    ResourceImage* m_ActiveResourceImage;
    ResourceImage* m_ResourceImages[kResourceImageCount];
};
