/*
 * Turns downloaded pieces of a web file into blocks in memory and a directory of the files within
 * them. Each stream takes bytes through ProcessData: the compressed one reads an LZMA header and
 * then decodes through a small output buffer into StoreDecoded, while the uncompressed one stores
 * the piece directly. The processed count is both the next write position and the amount readers
 * may use, so it advances only after the bytes are stored. Finish then reads the directory from
 * the first block and checks the CRC, unless an error was recorded; a recorded error also stops
 * further processing.
 */
#include "PlatformDependent/CommonWebPlugin/FileStream.h"

#include <lzma/LzmaDec.h>

#include <cstdlib>
#include <cstring>
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // The dictionary never needs to exceed what the payload can reference; past this limit a
    // header is refused rather than trusted, since its 13 bytes alone would make the decoder
    // allocate the whole window (the largest preset of the LZMA tools uses 64 MiB).
    const uint32_t kMaxDictionarySize = 1u << 28;
    // The decoder's own smallest window; narrowing a dictionary for a tiny payload stops here.
    const uint32_t kMinDictionarySize = 1u << 12;
    // LzmaDec_Allocate and LzmaDec_Free must be given the same pair of functions.
    ISzAlloc gLZMAAllocator = {WebStreamLZMAAlloc, WebStreamLZMAFree};
}

// Returns a copy made under the lock, since another thread may replace the text at any time.
std::string FileStream::GetError() const
{
    AutoLock lock(m_ErrorMutex);
    return m_Error;
}

// A later error replaces the text of an earlier one. The flag is raised after the text is in
// place, so whoever sees it finds a message.
void FileStream::SetError(const std::string& error)
{
    AutoLock lock(m_ErrorMutex);
    m_Error = error;
    m_HasError.store(true, std::memory_order_release);
}

void FileStream::ClearError()
{
    AutoLock lock(m_ErrorMutex);
    m_Error.clear();
    m_HasError.store(false, std::memory_order_release);
}

MemoryBlocks::~MemoryBlocks()
{
    for (size_t i = 0; i < m_BlockCount; ++i)
        std::free(m_Blocks[i]);
    std::free(m_Blocks);
}

// Creates only the table of block pointers; Store fills in the blocks as data arrives. Once a
// table exists, further calls succeed without looking at totalSize, so the table's address stays
// valid for directory entries that hold it.
bool MemoryBlocks::Allocate(uint32_t totalSize)
{
    if (m_Blocks != nullptr)
        return true;
    // The extra entry covers a partly filled last block; a total of 0 still gets one entry.
    // calloc's null pointers mark blocks not yet allocated.
    const size_t count = totalSize / kWebStreamBlockSize + 1;
    m_Blocks = static_cast<uint8_t**>(std::calloc(count, sizeof(uint8_t*)));
    if (m_Blocks == nullptr)
    {
        PrintConsole("Could not allocate decompress buffer blocks array (size %d)\n", int(count * sizeof(uint8_t*)));
        return false;
    }
    m_BlockCount = count;
    return true;
}

// Copies bytes to a position that may lie in the middle of a block and run over into later ones.
// On false, the blocks before the failing one have already been written.
bool MemoryBlocks::Store(uint32_t position, const uint8_t* bytes, size_t count)
{
    while (count > 0)
    {
        const size_t block = position / kWebStreamBlockSize;
        if (block >= m_BlockCount)
            return false;
        if (m_Blocks[block] == nullptr)
        {
            m_Blocks[block] = static_cast<uint8_t*>(std::malloc(kWebStreamBlockSize));
            if (m_Blocks[block] == nullptr)
            {
                PrintConsole("Could not allocate small decompress buffer block (size %d)\n", int(kWebStreamBlockSize));
                return false;
            }
        }
        const size_t inBlock = position % kWebStreamBlockSize;
        // Limits each copy to the current block: with 10 bytes left in it, a piece of 25 is split
        // into 10 here and 15 at the start of the next.
        size_t n = kWebStreamBlockSize - inBlock;
        if (n > count)
            n = count;
        std::memcpy(m_Blocks[block] + inBlock, bytes, n);
        bytes += n;
        position += static_cast<uint32_t>(n);
        count -= n;
    }
    return true;
}

CompressedFileStream::CompressedFileStream()
    : m_DecoderReady(false), m_Decoder(nullptr), m_TotalSize(0), m_DecodedSize(0), m_Output(nullptr)
{
}

CompressedFileStream::~CompressedFileStream()
{
    FreeDecoder();
}

// Can be called repeatedly, as each pointer is cleared once freed. The sizes are kept, because
// ProcessData recognises a finished stream by a missing m_Output together with a nonzero decoded
// size.
void CompressedFileStream::FreeDecoder()
{
    if (m_Decoder != nullptr)
    {
        LzmaDec_Free(static_cast<CLzmaDec*>(m_Decoder), &gLZMAAllocator);
        delete static_cast<CLzmaDec*>(m_Decoder);
        m_Decoder = nullptr;
    }
    std::free(m_Output);
    m_Output = nullptr;
    m_DecoderReady = false;
}

void CompressedFileStream::Finish()
{
    FreeDecoder();
}

// Reads five property bytes and an eight-byte size, sets up the decoder and returns the first
// payload byte, or null with the error set. The header must lie entirely within this one piece; a
// shorter piece is an error, not a reason to wait for more.
const uint8_t* CompressedFileStream::DecodeWebStreamLZMAHeader(const uint8_t* data, size_t length)
{
    if (length < kWebStreamLZMAHeaderSize)
    {
        SetError(FormatString("Invalid Vireo Web File (LZMA header to short, got %d, needed %d).", int(length), int(kWebStreamLZMAHeaderSize)));
        return nullptr;
    }
    // The size is little-endian, so the loop goes from the highest byte down: bytes 00 10 followed
    // by six zeros give 0x1000, or 4096.
    uint64_t declared = 0;
    for (int i = 12; i >= 5; --i)
        declared = (declared << 8) | data[i];
    // Only the low four bytes are the size; a size past them is one no stream can reach, and
    // taking its low bytes alone would wait for a payload that never comes.
    if (declared > 0xFFFFFFFFull)
    {
        SetError(FormatString("Invalid Vireo Web File (LZMA header claims %llu bytes, more than a stream can hold).",
            static_cast<unsigned long long>(declared)));
        return nullptr;
    }
    m_TotalSize = uint32_t(declared);

    // The dictionary size in the properties is untrusted: a window larger than the payload is
    // never used, so it is narrowed to the payload before the decoder allocates it.
    uint8_t props[LZMA_PROPS_SIZE];
    std::memcpy(props, data, LZMA_PROPS_SIZE);
    uint32_t dictionary = uint32_t(props[1]) | (uint32_t(props[2]) << 8) | (uint32_t(props[3]) << 16) | (uint32_t(props[4]) << 24);
    // For a payload of 100000 bytes and a declared window of 64 MiB, the decoder gets 100000. No
    // valid match can reach back further than the payload, so decoding is unaffected.
    const uint32_t needed = m_TotalSize < kMinDictionarySize ? kMinDictionarySize : m_TotalSize;
    if (dictionary > needed)
        dictionary = needed;
    int result = SZ_OK;
    // Checked after narrowing, so it refuses only streams whose window and payload both exceed 256
    // MiB. Setting result sends them through the same error path as a failed allocation.
    if (dictionary > kMaxDictionarySize)
        result = SZ_ERROR_MEM;
    props[1] = uint8_t(dictionary);
    props[2] = uint8_t(dictionary >> 8);
    props[3] = uint8_t(dictionary >> 16);
    props[4] = uint8_t(dictionary >> 24);

    CLzmaDec* decoder = new CLzmaDec;
    LzmaDec_Construct(decoder);
    if (result == SZ_OK)
        result = LzmaDec_Allocate(decoder, props, LZMA_PROPS_SIZE, &gLZMAAllocator);
    if (result != SZ_OK)
    {
        delete decoder;
        // Prints the bytes as received, from data, not the narrowed copy in props.
        SetError(FormatString("Invalid Vireo Web File (Couldn't Decode LZMA Header, Error %d, props: %02x%02x%02x%02x%02x)",
            result, data[0], data[1], data[2], data[3], data[4]));
        return nullptr;
    }
    LzmaDec_Init(decoder);
    m_Decoder = decoder;
    m_Output = static_cast<uint8_t*>(std::malloc(kWebStreamDecodeBufferSize));
    if (m_Output == nullptr)
    {
        FreeDecoder();
        SetError("Invalid Vireo Web File (Decompression Failure).");
        return nullptr;
    }
    m_DecoderReady = true;
    return data + kWebStreamLZMAHeaderSize;
}

// Accepts pieces of any length once the header is read; the decoder keeps its state between calls.
void CompressedFileStream::ProcessData(const uint8_t* bytes, size_t count)
{
    if (HasError())
        return;
    if (!m_DecoderReady)
    {
        // The header of a finished stream is not decoded twice.
        if (m_Output == nullptr && m_DecodedSize.load() != 0)
            return;
        const uint8_t* after = DecodeWebStreamLZMAHeader(bytes, count);
        if (after == nullptr)
            return;
        count -= static_cast<size_t>(after - bytes);
        bytes = after;
    }
    CLzmaDec* decoder = static_cast<CLzmaDec*>(m_Decoder);
    while (count > 0 && !HasError())
    {
        const uint32_t decoded = m_DecodedSize.load(std::memory_order_relaxed);
        // Input past the declared size is ignored.
        if (decoded >= m_TotalSize)
            break;
        const uint32_t rest = m_TotalSize - decoded;
        SizeT outLength = kWebStreamDecodeBufferSize;
        ELzmaFinishMode finish = LZMA_FINISH_ANY;
        // The last stretch asks for exactly the remaining bytes and tells the decoder that the
        // stream should end there; before that, a full buffer may stop anywhere.
        if (rest <= kWebStreamDecodeBufferSize)
        {
            outLength = rest;
            finish = LZMA_FINISH_END;
        }
        // Both lengths go in as the room and input available and come back as the bytes produced
        // and consumed.
        SizeT inLength = count;
        ELzmaStatus status;
        const SRes result = LzmaDec_DecodeToBuf(decoder, m_Output, &outLength, bytes, &inLength, finish, &status);
        if (result != SZ_OK)
        {
            SetError("Invalid Vireo Web File (Decompression Failure).");
            return;
        }
        if (outLength > 0)
            StoreDecoded(outLength);
        if (HasError())
            return;
        // Must follow StoreDecoded, which takes its write position from the count before this
        // piece. The release order lets a thread that reads the count with acquire see the stored
        // bytes.
        m_DecodedSize.store(decoded + static_cast<uint32_t>(outLength), std::memory_order_release);
        bytes += inLength;
        count -= inLength;
        // Without progress on either side the loop would never end.
        if (inLength == 0 && outLength == 0)
            break;
    }
}

// An entry that ends beyond the bytes received is left out without an error; one that ends exactly
// at them is accepted. The entry borrows the block table, so it is usable only while this stream
// keeps its blocks.
void CompressedFileStreamMemory::AddFile(const std::string& name, uint32_t begin, uint32_t end)
{
    if (GetProcessedSize() < end)
        return;
    WebStreamFileEntry entry;
    entry.name = name;
    entry.begin = begin;
    entry.end = end;
    entry.blocks = m_Blocks.Get();
    m_Directory.push_back(entry);
}

void CompressedFileStreamMemory::StoreDecoded(size_t count)
{
    if (!m_Blocks.Allocate(m_TotalSize) || !m_Blocks.Store(GetProcessedSize(), m_Output, count))
        SetError("Invalid Vireo Web File (Decompression Failure).");
}

void CompressedFileStreamMemory::Finish()
{
    // The table is created just before the first bytes are stored, so with no error and a table
    // present, block 0 exists.
    if (!HasError() && m_Blocks.Get() != nullptr)
    {
        const uint32_t processed = GetProcessedSize();
        // Blocks are not contiguous in memory, so the directory reader is given at most the first
        // one, or less if fewer bytes arrived.
        ReadWebStreamDirectory(*this, m_Blocks.Get()[0], processed < uint32_t(kWebStreamBlockSize) ? processed : uint32_t(kWebStreamBlockSize));
        if (!HasError())
            CheckWebStreamCRC(*this);
    }
    // Runs after errors too, so the decoder and its buffer are released in every case.
    CompressedFileStream::Finish();
}

void UncompressedFileStream::AddFile(const std::string& name, uint32_t begin, uint32_t end)
{
    if (GetProcessedSize() < end)
        return;
    WebStreamFileEntry entry;
    entry.name = name;
    entry.begin = begin;
    entry.end = end;
    entry.blocks = m_Blocks.Get();
    m_Directory.push_back(entry);
}

void UncompressedFileStream::ProcessData(const uint8_t* bytes, size_t count)
{
    if (HasError() || count == 0)
        return;
    const uint32_t processed = GetProcessedSize();
    // Added in 64 bits so that the sum cannot wrap: 0xFFFFFFF0 + 0x20 gives 0x100000010 and is
    // seen as too long, not as 0x10.
    const uint64_t after = uint64_t(processed) + count;
    if (after > m_DeclaredSize)
    {
        ErrorString(FormatString("Processing more than expected, %d < %d", int(after), int(m_DeclaredSize)));
        // The piece is dropped, but counted, so the end of the download sees the wrong length.
        m_ProcessedSize.store(after > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(after), std::memory_order_release);
        return;
    }
    if (!m_Blocks.Allocate(m_DeclaredSize) || !m_Blocks.Store(processed, bytes, count))
    {
        SetError("Invalid Vireo Web File (Decompression Failure).");
        return;
    }
    // Published only once the whole piece is stored; after a failed Store the count stays where it
    // was.
    m_ProcessedSize.store(uint32_t(after), std::memory_order_release);
}

// There is no decoder to release here, so an empty or failed stream needs no work.
void UncompressedFileStream::Finish()
{
    if (!HasError() && m_Blocks.Get() != nullptr)
    {
        const uint32_t processed = GetProcessedSize();
        ReadWebStreamDirectory(*this, m_Blocks.Get()[0], processed < uint32_t(kWebStreamBlockSize) ? processed : uint32_t(kWebStreamBlockSize));
        if (!HasError())
            CheckWebStreamCRC(*this);
    }
}
