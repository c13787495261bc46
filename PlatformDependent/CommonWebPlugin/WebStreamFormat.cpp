/*
 * Parses the header and the file directory of a web container, checksums the stored files and
 * supplies memory to the LZMA decoder. Both parsers read through a bounded cursor, so a wrong
 * count or size ends in a failed read. The directory may be read early, again and again, until the
 * final read fixes it under the directory mutex; the checksum then walks the entries stored there.
 */
#include "PlatformDependent/CommonWebPlugin/WebStreamFormat.h"

#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include "PlatformDependent/CommonWebPlugin/CRC32.h"
#include "PlatformDependent/CommonWebPlugin/FileStream.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // A cursor that answers false, leaving the position alone, when a read passes the end.
    struct Reader
    {
        const uint8_t* p;
        const uint8_t* end;

        // Big-endian: the bytes 00 01 90 00 give 102400.
        bool ReadU32(uint32_t& out)
        {
            if (end - p < 4)
                return false;
            out = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
            p += 4;
            return true;
        }
        bool ReadCString(std::string& out)
        {
            const void* zero = std::memchr(p, 0, static_cast<size_t>(end - p));
            if (zero == nullptr)
                return false;
            const uint8_t* z = static_cast<const uint8_t*>(zero);
            out.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(z - p));
            p = z + 1;
            return true;
        }
    };
}

// Fields are filled in as they are read, so the header is usable only when the result is
// kWebStreamParseOk.
int ReadWebStreamHeader(WebStreamHeader& header, const uint8_t* begin, const uint8_t* end)
{
    if (begin == nullptr || end < begin)
        return kWebStreamParseNeedMoreData;
    Reader r{begin, end};
    std::string signature;
    if (!r.ReadCString(signature))
        return kWebStreamParseNeedMoreData;
    if (signature != "VireoWeb" && signature != "VireoRaw")
        return kWebStreamParseInvalid;
    header.compressed = signature == "VireoWeb";

    if (!r.ReadU32(header.streamVersion) || !r.ReadCString(header.playerVersion) ||
        !r.ReadCString(header.engineVersion) || !r.ReadU32(header.unused) || !r.ReadU32(header.headerSize))
        return kWebStreamParseNeedMoreData;
    if (header.headerSize > static_cast<size_t>(end - begin))
        return kWebStreamParseNeedMoreData;
    // Everything else must lie inside the header, which has fully arrived by now.
    r.end = begin + header.headerSize;

    uint32_t blockCount = 0;
    // A headerSize below what was already read puts r.end behind r.p. The read then fails here, so
    // the cast below never gets a negative difference.
    if (!r.ReadU32(header.readyBlockCount) || !r.ReadU32(blockCount))
        return kWebStreamParseNeedMoreData;
    // With more ready blocks than blocks, the stream could never become ready.
    if (header.readyBlockCount > blockCount)
        return kWebStreamParseInvalid;
    // The count is untrusted: the table must fit in the header's bytes.
    if (blockCount > static_cast<size_t>(r.end - r.p) / 8)
        return kWebStreamParseInvalid;
    // An entry takes 8 bytes, so 40 remaining bytes allow at most 5 blocks and the resize stays
    // small.
    header.blocks.resize(blockCount);
    for (uint32_t i = 0; i < blockCount; ++i)
    {
        if (!r.ReadU32(header.blocks[i].first) || !r.ReadU32(header.blocks[i].second))
            return kWebStreamParseNeedMoreData;
    }
    // Version 1 has no complete size. The 0 left here makes ProcessChunk refuse such a container
    // when it is stored uncompressed.
    header.completeSize = 0;
    if (header.streamVersion >= 2 && !r.ReadU32(header.completeSize))
        return kWebStreamParseNeedMoreData;
    // Read past but not kept. Later header bytes are ignored too, because the payload is located
    // by headerSize.
    if (header.streamVersion >= 3)
    {
        uint32_t skipped;
        if (!r.ReadU32(skipped))
            return kWebStreamParseNeedMoreData;
    }
    header.headerComplete = true;
    return kWebStreamParseOk;
}

// Accepts a single path component: "a..b" passes, "a/b" and ".." do not.
bool IsSafeWebStreamFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
        name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

namespace
{
    struct DirectoryEntry
    {
        std::string name;
        uint32_t begin;
        uint32_t end;
    };

    // On failure entries keeps what was read so far, so callers must discard it. Nothing is
    // reserved from count; a false one fails at the first missing entry.
    bool ParseWebStreamDirectory(const uint8_t* begin, size_t length, std::vector<DirectoryEntry>& entries)
    {
        Reader r{begin, begin + length};
        uint32_t count = 0;
        if (begin == nullptr || !r.ReadU32(count))
            return false;
        // Each name becomes a file of its own: a name listed twice is damage.
        std::unordered_set<std::string> names;
        for (uint32_t i = 0; i < count; ++i)
        {
            DirectoryEntry entry;
            uint32_t size = 0;
            // The size test keeps begin + size within 32 bits: from 0xFFFFFFF0 a size of 0x0F
            // passes and 0x20 is refused.
            if (!r.ReadCString(entry.name) || !r.ReadU32(entry.begin) || !r.ReadU32(size) ||
                !IsSafeWebStreamFileName(entry.name) || size > 0xFFFFFFFFu - entry.begin ||
                !names.insert(entry.name).second)
                return false;
            entry.end = entry.begin + size;
            entries.push_back(std::move(entry));
        }
        return true;
    }

    // Call with the directory mutex held. Clearing first makes a repeated read replace the entries
    // instead of doubling them.
    void StoreDirectory(FileStream& stream, const std::vector<DirectoryEntry>& entries)
    {
        stream.ClearDirectory();
        for (const DirectoryEntry& entry : entries)
            stream.AddFile(entry.name, entry.begin, entry.end);
    }
}

bool ReadWebStreamDirectory(FileStream& stream, const uint8_t* begin, size_t length)
{
    std::vector<DirectoryEntry> entries;
    const bool ok = ParseWebStreamDirectory(begin, length, entries);
    AutoLock lock(stream.GetDirectoryMutex());
    // Marked on failure as well, so an early read still under way can't put entries back.
    stream.MarkDirectoryFinal();
    if (!ok)
    {
        // The entries read before the failure are not the container's directory.
        stream.ClearDirectory();
        stream.SetError("Invalid Vireo Web File (Can't read Directory).");
        return false;
    }
    StoreDirectory(stream, entries);
    return true;
}

bool ReadEarlyWebStreamDirectory(FileStream& stream, const uint8_t* begin, size_t length)
{
    std::vector<DirectoryEntry> entries;
    if (!ParseWebStreamDirectory(begin, length, entries))
        return false;
    AutoLock lock(stream.GetDirectoryMutex());
    // Tested under the lock because the final read may have happened while this one was parsing.
    // The result is true even when nothing is stored.
    if (!stream.IsDirectoryFinal() && !stream.HasError())
        StoreDirectory(stream, entries);
    return true;
}

// An expected CRC of 0 turns the check off. One running checksum covers the files in directory
// order, leaving out bytes that belong to no entry.
void CheckWebStreamCRC(FileStream& stream)
{
    const uint32_t expected = stream.GetExpectedCRC();
    if (expected == 0)
        return;
    uint32_t crc = CRC32Begin();
    AutoLock lock(stream.GetDirectoryMutex());
    for (const WebStreamFileEntry& entry : stream.GetDirectory())
    {
        if (entry.blocks == nullptr)
            continue;
        uint32_t p = entry.begin;
        while (p < entry.end)
        {
            // With 102400-byte blocks, a file from 100000 to 210000 is read as 2400, 102400 and
            // 5200 bytes from blocks 0, 1 and 2.
            const uint32_t inBlock = p % kWebStreamBlockSize;
            uint32_t n = kWebStreamBlockSize - inBlock;
            if (n > entry.end - p)
                n = entry.end - p;
            crc = CRC32Update(crc, entry.blocks[p / kWebStreamBlockSize] + inBlock, n);
            p += n;
        }
    }
    crc = CRC32End(crc);
    if (crc != expected)
        stream.SetError(FormatString("CRC Mismatch. Expected %lx, got %lx. Will not load AssetBundle",
            static_cast<unsigned long>(expected), static_cast<unsigned long>(crc)));
}

namespace
{
    const size_t kKeptDictionarySize = 0x800000;

    // Released at process exit.
    struct KeptDictionary
    {
        bool inUse = false;
        void* buffer = nullptr;
        ~KeptDictionary() { std::free(buffer); }
    };
    KeptDictionary gKept;
    Mutex gKeptMutex;
}

// One buffer of the kept size is reused between decoders; a second request while it is in use gets
// ordinary memory. Release either kind through WebStreamLZMAFree, which knows the kept buffer by
// its address and only marks it free.
void* WebStreamLZMAAlloc(void*, size_t size)
{
    if (size == kKeptDictionarySize)
    {
        AutoLock lock(gKeptMutex);
        if (!gKept.inUse)
        {
            if (gKept.buffer == nullptr)
                gKept.buffer = std::malloc(kKeptDictionarySize);
            if (gKept.buffer != nullptr)
            {
                gKept.inUse = true;
                return gKept.buffer;
            }
        }
    }
    return std::malloc(size);
}

void WebStreamLZMAFree(void*, void* address)
{
    if (address == nullptr)
        return;
    {
        AutoLock lock(gKeptMutex);
        if (address == gKept.buffer)
        {
            gKept.inUse = false;
            return;
        }
    }
    std::free(address);
}
