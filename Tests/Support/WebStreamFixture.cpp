/*
 * Builds web-stream containers in memory, together with reference data to check a reader against.
 * The payload is a directory followed by the files' bytes; it is optionally compressed and then
 * put behind a header whose block table is computed from the uncompressed payload. Overrides
 * replace single values at the stage where they are written, so the rest of the container stays
 * consistent around the damage.
 */
#include "Tests/Support/WebStreamFixture.h"

#include <lzma/LzmaEnc.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace
{
    // Most significant byte first: 0x01020304 is written as 01 02 03 04.
    void PutU32(std::string& out, uint32_t v)
    {
        out.push_back(char(v >> 24));
        out.push_back(char(v >> 16));
        out.push_back(char(v >> 8));
        out.push_back(char(v));
    }
    void PutCString(std::string& out, const std::string& s)
    {
        out += s;
        out.push_back('\0');
    }
    void* Alloc(void*, size_t size) { return std::malloc(size); }
    void Free(void*, void* p) { std::free(p); }

    // Produces the LZMA-alone layout: five property bytes, the uncompressed size in eight bytes,
    // least significant first, then the compressed data.
    std::string LzmaAlone(const std::string& payload, uint32_t dictionaryOverride, uint64_t sizeOverride)
    {
        ISzAlloc alloc = {Alloc, Free};
        CLzmaEncProps props;
        LzmaEncProps_Init(&props);
        props.level = 5;
        props.dictSize = 1 << 20;
        Byte header[LZMA_PROPS_SIZE];
        SizeT headerSize = LZMA_PROPS_SIZE;
        // Data that does not compress comes out larger than it went in, so the buffer has room
        // beyond the payload's size.
        std::string out(payload.size() + payload.size() / 3 + 4096, '\0');
        SizeT outSize = out.size();
        const int result = LzmaEncode(reinterpret_cast<Byte*>(&out[0]), &outSize,
            reinterpret_cast<const Byte*>(payload.data()), payload.size(), &props, header, &headerSize, 0,
            nullptr, &alloc, &alloc);
        if (result != SZ_OK)
            std::abort();
        out.resize(outSize);
        // Bytes 1 to 4 of the properties are the dictionary size, least significant first. Only
        // this claim changes; the data was already encoded with the real size.
        if (dictionaryOverride != 0)
        {
            header[1] = Byte(dictionaryOverride);
            header[2] = Byte(dictionaryOverride >> 8);
            header[3] = Byte(dictionaryOverride >> 16);
            header[4] = Byte(dictionaryOverride >> 24);
        }
        std::string alone(reinterpret_cast<const char*>(header), LZMA_PROPS_SIZE);
        const uint64_t size = sizeOverride == 0 ? payload.size() : sizeOverride == ~uint64_t(0) ? 0 : sizeOverride;
        for (int i = 0; i < 8; ++i)
            alone.push_back(char(size >> (8 * i)));
        return alone + out;
    }
}

std::string BuildDirectoryPayload(const std::vector<FixtureFile>& files)
{
    // Offsets count from the payload's start, so the directory's size has to be known first: 4
    // bytes of count, then name, terminator and two numbers a file. One file named "a" gives 4 + 1
    // + 1 + 8 = 14, which is its offset.
    uint32_t directorySize = 4;
    for (const FixtureFile& f : files)
        directorySize += uint32_t(f.name.size()) + 1 + 8;
    std::string payload;
    PutU32(payload, uint32_t(files.size()));
    uint32_t offset = directorySize;
    for (const FixtureFile& f : files)
    {
        PutCString(payload, f.name);
        PutU32(payload, offset);
        PutU32(payload, uint32_t(f.bytes.size()));
        offset += uint32_t(f.bytes.size());
    }
    for (const FixtureFile& f : files)
        payload += f.bytes;
    return payload;
}

std::string BuildContainer(const std::vector<FixtureFile>& files, const ContainerOptions& options)
{
    std::string payload = BuildDirectoryPayload(files);
    // Done before compression, so the damage also reaches a reader of a compressed container.
    if (options.directoryCountOverride != 0)
    {
        std::string count;
        PutU32(count, options.directoryCountOverride);
        payload.replace(0, 4, count);
    }
    const std::string body = options.compressed ? LzmaAlone(payload, options.dictionaryOverride, options.lzmaSizeOverride) : payload;

    std::vector<uint32_t> ends;
    uint32_t end = uint32_t(payload.size());
    // Walks back from the payload's end: 30 bytes with files of 5 and 7 give the ends 23 and 30.
    // The directory thus belongs to the first block.
    for (size_t i = files.size(); i-- > 0;)
    {
        ends.insert(ends.begin(), end);
        end -= uint32_t(files[i].bytes.size());
    }
    if (ends.empty())
        ends.push_back(uint32_t(payload.size()));
    if (options.lastBlockEndOverride != 0)
        ends.back() = options.lastBlockEndOverride;

    std::string fields;
    PutU32(fields, options.readyBlockCount);
    PutU32(fields, uint32_t(ends.size()));
    for (uint32_t e : ends)
    {
        PutU32(fields, 0);
        PutU32(fields, e);
    }
    std::string start;
    PutCString(start, options.compressed ? "VireoWeb" : "VireoRaw");
    PutU32(start, options.streamVersion);
    PutCString(start, "3.x.x");
    PutCString(start, "4.0.0f1");
    PutU32(start, 0);
    // The size counts its own four bytes and the fields that later versions append. One file at
    // version 3 gives 31 + 4 + 16 + 4 + 4 = 59.
    uint32_t headerSize = uint32_t(start.size() + 4 + fields.size());
    if (options.streamVersion >= 2)
        headerSize += 4;
    if (options.streamVersion >= 3)
        headerSize += 4;
    std::string header = start;
    PutU32(header, headerSize);
    header += fields;
    if (options.streamVersion >= 2)
        PutU32(header, uint32_t(headerSize + body.size()));
    if (options.streamVersion >= 3)
        PutU32(header, 0);
    return header + body;
}

uint32_t ReferenceCRC(const std::vector<FixtureFile>& files)
{
    // Carrying the value from file to file equals one CRC over their joined bytes.
    uLong crc = crc32(0L, Z_NULL, 0);
    for (const FixtureFile& f : files)
        crc = crc32(crc, reinterpret_cast<const Bytef*>(f.bytes.data()), uInt(f.bytes.size()));
    return uint32_t(crc);
}

// A xorshift generator, so the same seed gives the same bytes. The added 1 starts seed 0 from a
// non-zero state; zero would stay zero.
std::string NoiseBytes(size_t count, uint32_t seed)
{
    std::string s(count, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < count; ++i)
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        s[i] = char(x);
    }
    return s;
}
