#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class FileStream;

// A web-stream container: a big-endian header, then the payload (one LZMA stream for
// "VireoWeb", stored as is for "VireoRaw"). The uncompressed payload starts with the
// directory of named files.

enum WebStreamParseResult
{
    kWebStreamParseOk = 0,
    kWebStreamParseNeedMoreData = 1,
    kWebStreamParseInvalid = 2
};

enum
{
    kWebStreamBlockSize = 102400,           // memory-kept payload block; also the directory's limit
    kWebStreamLZMAHeaderSize = 13,          // 5 property bytes and an 8-byte little-endian size
    kWebStreamDecodeBufferSize = 0x40000
};

struct WebStreamHeader
{
    uint32_t streamVersion = 0;
    std::string playerVersion;
    std::string engineVersion;
    uint32_t unused = 0;
    uint32_t headerSize = 0;
    uint32_t completeSize = 0;
    uint32_t readyBlockCount = 0;
    std::vector<std::pair<uint32_t, uint32_t> > blocks;  // (kept, end offset in the payload)
    bool headerComplete = false;
    bool compressed = false;
};

struct WebStreamFileEntry
{
    std::string name;
    uint32_t begin = 0;
    uint32_t end = 0;
    // The owning stream's block table; null for disk-kept streams.
    uint8_t** blocks = nullptr;
};

// 0 ok, 1 need more data, 2 not a container. May be called again with more bytes after 1.
int ReadWebStreamHeader(WebStreamHeader& header, const uint8_t* begin, const uint8_t* end);

// Rebuilds the stream's directory from the first bytes of the payload through its AddFile.
// A failure sets the stream's error text.
bool ReadWebStreamDirectory(FileStream& stream, const uint8_t* begin, size_t length);

// The main thread's look at the directory while the payload is still arriving: on success
// the directory is rebuilt, on failure nothing changes (the bytes may not all be there yet).
// Neither the error nor a directory already read by ReadWebStreamDirectory is ever touched,
// so the worker's own read at the end of the download always holds.
bool ReadEarlyWebStreamDirectory(FileStream& stream, const uint8_t* begin, size_t length);

// Sets the stream's error text when its expected CRC is set and the memory-kept files differ.
void CheckWebStreamCRC(FileStream& stream);

// Whether a directory name may become a file or path name: no separators, no parent or
// current folder, not empty.
bool IsSafeWebStreamFileName(const std::string& name);

// The allocation pair handed to the LZMA decoder: one 8 MiB dictionary is kept for reuse.
void* WebStreamLZMAAlloc(void* allocator, size_t size);
void WebStreamLZMAFree(void* allocator, void* address);
