#include "Runtime/Serialize/CacheReader.h"
#include <algorithm>
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

void* CacheReaderBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}

namespace
{
    UInt8* Advance(UInt8* pointer, size_t bytes)
    {
        // The cursor may be moved past the locked block after a direct read; it is never
        // dereferenced there (Available() is 0), so it is carried as an address.
        return reinterpret_cast<UInt8*>(reinterpret_cast<std::uintptr_t>(pointer) + bytes);
    }

    void ReportOutOfBounds(const std::string& pathName, size_t position, const char* sign, size_t bound)
    {
        ErrorString(FormatString("The file '%s' is corrupted! Remove it and launch vireo again!\n[Position out of bounds! %zu %s %zu]",
                                 pathName.c_str(), position, sign, bound));
    }
}

void BlockCachedReader::LockBlock(int block)
{
    m_Block = block;
    m_Cacher->LockCacheBlock(block, &m_BlockStart, &m_BlockEnd);
    if (m_BlockEnd < m_BlockStart)
        m_BlockEnd = m_BlockStart;
    m_LockedEnd = m_BlockEnd;
    RunOnOverContiguousBlocks();
}

void BlockCachedReader::RunOnOverContiguousBlocks()
{
    const UInt8* dataEnd = m_Cacher->GetEndOfContiguousData();
    if (dataEnd == nullptr || m_BlockEnd == m_BlockStart)
        return;
    const size_t blockBase = size_t(m_Block) * m_CacheSize;
    const size_t dataSize = size_t(dataEnd - (m_BlockStart - blockBase));
    const size_t end = std::min(m_RangeEnd / m_CacheSize * m_CacheSize, dataSize);
    if (end > blockBase + size_t(m_BlockEnd - m_BlockStart))
        m_BlockEnd = m_BlockStart + (end - blockBase);
}

void BlockCachedReader::UnlockBlockSlow()
{
    if (m_Cacher != nullptr)
        m_Cacher->UnlockCacheBlock(m_Block);
    m_Block = -1;
}

void BlockCachedReader::InitRead(CacheReaderBase& cacher, size_t position, size_t size, KeptBlockLock* kept)
{
    UnlockBlock();
    m_Cacher = &cacher;
    // A lock still kept on this cacher means the cacher is the one it was taken from; the
    // sizes are there when End kept it (a lock made by hand has none).
    const bool known = kept != nullptr && kept->block != -1 && kept->cacher == &cacher && kept->cacheSize != 0;
    m_CacheSize = known ? kept->cacheSize : cacher.GetCacheSize();
    m_RangeStart = position;
    m_RangeEnd = position + size;
    m_CheckedEnd = 0;
    m_OutOfBounds = false;
    m_ActiveResourceImage = nullptr;

    // The next object mostly starts in the kept block: its number is known without a division.
    const size_t keptBase = known ? size_t(kept->block) * m_CacheSize : 0;
    const int block = known && position >= keptBase && position - keptBase < m_CacheSize ? kept->block : int(position / m_CacheSize);
    if (kept != nullptr && kept->block == block && kept->cacher == &cacher)
    {
        // The lock the last read left on this very block: the cacher already counts it.
        m_Block = block;
        m_BlockStart = kept->start;
        m_BlockEnd = m_LockedEnd = kept->end;
        kept->block = -1;
        RunOnOverContiguousBlocks();
    }
    else
    {
        if (kept != nullptr)
            kept->Release();
        LockBlock(block);
    }
    const size_t blockBase = size_t(m_Block) * m_CacheSize;
    if (m_RangeEnd - blockBase < size_t(m_BlockEnd - m_BlockStart))
        m_BlockEnd = m_BlockStart + (m_RangeEnd - blockBase);

    // The check SetPosition(position) makes, with its outcome known in place: the start is
    // the range start and lies in the block just locked.
    const size_t fileLength = known ? kept->fileLength : cacher.GetFileLength();
    m_FileLength = fileLength;
    if (position <= fileLength && position <= m_RangeEnd)
    {
        m_CheckedEnd = std::min(fileLength, m_RangeEnd);
        m_Cursor = Advance(m_BlockStart, position - blockBase);
        return;
    }
    // Stays here when the start position fails its check: no read may reach the block.
    m_Cursor = m_BlockEnd;
    CheckBoundsSlow(position, 0);
}

void BlockCachedReader::SetPosition(size_t position)
{
    CheckBounds(position, 0);
    if (m_OutOfBounds)
        return;
    // Inside the locked block (the usual case: the start of an object, an alignment) the
    // cursor moves without a division.
    if (m_Block != -1)
    {
        const size_t offset = position - size_t(m_Block) * m_CacheSize;
        if (position >= size_t(m_Block) * m_CacheSize && offset < m_CacheSize)
        {
            m_Cursor = Advance(m_BlockStart, offset);
            return;
        }
    }
    const int block = int(position / m_CacheSize);
    if (block != m_Block)
    {
        UnlockBlock();
        LockBlock(block);
    }
    m_Cursor = Advance(m_BlockStart, position - size_t(m_Block) * m_CacheSize);
}

bool BlockCachedReader::CheckBoundsSlow(size_t position, size_t length)
{
    if (m_OutOfBounds)
        return false;
    const size_t end = length > SIZE_MAX - position ? SIZE_MAX : position + length;
    const size_t fileLength = m_Cacher != nullptr ? m_Cacher->GetFileLength() : 0;
    if (end <= fileLength && end <= m_RangeEnd && position >= m_RangeStart)
    {
        m_CheckedEnd = std::min(fileLength, m_RangeEnd);
        return true;
    }

    const std::string pathName = m_Cacher != nullptr ? m_Cacher->GetPathName() : std::string();
    if (end > fileLength)
        ReportOutOfBounds(pathName, end, ">", fileLength);
    if (end > m_RangeEnd)
        ReportOutOfBounds(pathName, end, ">", m_RangeEnd);
    if (position < m_RangeStart)
        ReportOutOfBounds(pathName, end, "<", m_RangeStart);
    m_OutOfBounds = true;
    return false;
}

void BlockCachedReader::FailRead(const char* reason)
{
    if (m_OutOfBounds)
        return;
    const std::string pathName = m_Cacher != nullptr ? m_Cacher->GetPathName() : std::string();
    ErrorString(FormatString("Reading '%s' failed: %s", pathName.c_str(), reason));
    m_OutOfBounds = true;
    // Nothing is left in the block for the fast path: every later read gives zeros.
    m_Cursor = m_BlockEnd;
}

void BlockCachedReader::CopyFromBlock(UInt8* destination, size_t position, size_t length) const
{
    const size_t blockBase = size_t(m_Block) * m_CacheSize;
    const size_t blockEnd = blockBase + size_t(m_BlockEnd - m_BlockStart);
    const size_t from = std::max(position, blockBase);
    const size_t to = std::min(position + length, blockEnd);
    if (from < to)
        std::memcpy(destination + (from - position), m_BlockStart + (from - blockBase), to - from);
}

void BlockCachedReader::ReadAcrossBlocks(void* destination, size_t length)
{
    UInt8* out = static_cast<UInt8*>(destination);
    const size_t room = Available();
    if (m_Cacher != nullptr && length > room && length <= m_CacheSize && size_t(m_BlockEnd - m_BlockStart) == m_CacheSize &&
        reinterpret_cast<std::uintptr_t>(m_Cursor) <= reinterpret_cast<std::uintptr_t>(m_BlockEnd) &&
        CheckBounds(GetPosition(), length))
    {
        // The usual way here: a value cut by the end of a whole block, inside the checked
        // range, so its end lies in the next block and the bounds need no further look.
        UnalignedValue::CopySmall(out, m_Cursor, room);
        const int next = m_Block + 1;
        UnlockBlock();
        LockBlock(next);
        const size_t rest = length - room;
        const size_t held = std::min(rest, size_t(m_BlockEnd - m_BlockStart));
        UnalignedValue::CopySmall(out + room, m_BlockStart, held);
        if (held < rest)
            std::memset(out + room + held, 0, rest - held);
        m_Cursor = Advance(m_BlockStart, rest);
        return;
    }
    // Whatever the blocks do not hold reads as zero.
    std::memset(out, 0, length);
    if (m_Cacher == nullptr)
        return;
    const size_t position = GetPosition();
    if (!CheckBounds(position, length))
        return;
    SetPosition(position);
    CopyFromBlock(out, position, length);
    if (length > Available())
    {
        SetPosition(position + length);
        CopyFromBlock(out, position, length);
    }
    else
        m_Cursor += length;
}

void BlockCachedReader::ReadValueOutOfBlock(void* destination, size_t length)
{
    if (length <= m_CacheSize)
        ReadAcrossBlocks(destination, length);
    else
        ReadSlow(destination, length);
}

void BlockCachedReader::ReadSlow(void* destination, size_t length)
{
    UInt8* out = static_cast<UInt8*>(destination);
    if (m_Cacher == nullptr)
    {
        std::memset(out, 0, length);
        return;
    }
    size_t position = GetPosition();
    if (!CheckBounds(position, length))
    {
        std::memset(out, 0, length);
        return;
    }

    size_t remaining = length;
    if (position % m_CacheSize != 0)
    {
        const size_t head = std::min(m_CacheSize - position % m_CacheSize, remaining);
        ReadAcrossBlocks(out, head);
        out += head;
        position += head;
        remaining -= head;
    }

    // Whole blocks go straight from the cacher and leave the block cache alone.
    const size_t limit = std::min(m_Cacher->GetFileLength(), position + remaining);
    const size_t whole = limit > position ? (limit - position) / m_CacheSize * m_CacheSize : 0;
    if (whole != 0)
    {
        m_Cacher->DirectRead(out, position, whole);
        m_Cursor = Advance(m_Cursor, whole);
        out += whole;
        remaining -= whole;
    }

    while (remaining != 0)
    {
        const size_t piece = std::min(m_CacheSize, remaining);
        ReadAcrossBlocks(out, piece);
        out += piece;
        remaining -= piece;
    }
}

void BlockCachedReader::Skip(size_t length)
{
    if (length > UINTPTR_MAX - reinterpret_cast<std::uintptr_t>(m_Cursor))
    {
        // A length no data can have; the cursor must not wrap around into the block.
        m_Cursor = m_BlockEnd;
        SetPosition(SIZE_MAX);
        return;
    }
    m_Cursor = Advance(m_Cursor, length);
    if (reinterpret_cast<std::uintptr_t>(m_Cursor) > reinterpret_cast<std::uintptr_t>(m_BlockEnd))
        SetPosition(GetPosition());
}

void BlockCachedReader::Align4()
{
    // Relative to the start of the object's data: a file inside a container may begin at any
    // byte of its cacher, while its objects are aligned within the file.
    const size_t position = GetPosition();
    const size_t aligned = m_RangeStart + ((position - m_RangeStart + 3) & ~size_t(3));
    SetPosition(aligned);
}

size_t BlockCachedReader::End(KeptBlockLock* kept)
{
    const size_t position = GetPosition();
    CheckBounds(position, 0);
    if (kept != nullptr && kept->block == -1 && m_Block != -1 && m_Cacher != nullptr)
    {
        kept->cacher = m_Cacher;
        kept->block = m_Block;
        kept->start = m_BlockStart;
        kept->end = m_LockedEnd;
        kept->cacheSize = m_CacheSize;
        kept->fileLength = m_FileLength;
        m_Block = -1;
    }
    else
        UnlockBlock();
    m_Cursor = m_BlockStart = m_BlockEnd = nullptr;
    return position;
}

void BlockCachedReader::SetResourceImages(ResourceImage* const images[kResourceImageCount])
{
    for (int i = 0; i < kResourceImageCount; ++i)
        m_ResourceImages[i] = images != nullptr ? images[i] : nullptr;
}

void BlockCachedReader::SetActiveResourceImage(int group)
{
    m_ActiveResourceImage = group >= 0 && group < kResourceImageCount ? m_ResourceImages[group] : nullptr;
}

const UInt8* BlockCachedReader::ResolveResourceImage(size_t offset, size_t size)
{
    ResourceImage* image = m_ActiveResourceImage;
    // A range outside the image is as unusable as a missing image.
    if (image == nullptr || image->GetData() == nullptr || offset > image->GetSize() || size > image->GetSize() - offset)
    {
        const std::string pathName = m_Cacher != nullptr ? m_Cacher->GetPathName() : std::string();
        ErrorString("Resource image for '" + pathName + "' couldn't be loaded!");
        return nullptr;
    }
    return image->GetData() + offset;
}

bool BlockCachedReader::GetStreamedResource(UInt32 offset, UInt32 size, StreamedResource& outResource) const
{
    outResource.offset = offset;
    outResource.size = size;
    if (m_ActiveResourceImage == nullptr)
    {
        outResource.path.clear();
        return false;
    }
    outResource.path = m_ActiveResourceImage->GetPath();
    return true;
}
