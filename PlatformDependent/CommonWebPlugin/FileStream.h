#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "PlatformDependent/CommonWebPlugin/WebStreamFormat.h"
#include "Runtime/Threads/Mutex.h"

// Receives the payload of one container from its web stream, decodes it when compressed,
// and keeps it. Driven by the stream's worker thread; the main thread reads the kind, the
// sizes and the directory.
class FileStream
{
public:
    enum Kind
    {
        kCompressedMemory = 0,
        kCompressedDiskCache = 1,
        kUncompressedMemory = 2,
        kUncompressedDiskCache = 3
    };

    FileStream() : m_ExpectedCRC(0) {}
    virtual void AddFile(const std::string& name, uint32_t begin, uint32_t end) = 0;
    virtual ~FileStream() {}
    virtual void Finish() = 0;
    virtual void ProcessData(const uint8_t* bytes, size_t count) = 0;
    virtual int GetKind() const = 0;
    virtual uint32_t GetTotalSize() const = 0;
    virtual uint32_t GetProcessedSize() const = 0;

    bool IsMemoryKept() const { return GetKind() == kCompressedMemory || GetKind() == kUncompressedMemory; }

    Mutex& GetDirectoryMutex() { return m_DirectoryMutex; }
    const std::vector<WebStreamFileEntry>& GetDirectory() const { return m_Directory; }
    void ClearDirectory() { m_Directory.clear(); }
    // Set, under the directory mutex, once the worker has read the directory for good.
    void MarkDirectoryFinal() { m_DirectoryFinal = true; }
    bool IsDirectoryFinal() const { return m_DirectoryFinal; }

    // Written by the worker, read by the main thread after the worker reported.
    std::string GetError() const;
    void SetError(const std::string& error);
    void ClearError();
    bool HasError() const { return m_HasError.load(std::memory_order_acquire); }

    void SetExpectedCRC(uint32_t crc) { m_ExpectedCRC = crc; }
    uint32_t GetExpectedCRC() const { return m_ExpectedCRC; }

    // The memory-kept payload: block p / 102400 holds byte p; null for disk-kept streams.
    virtual uint8_t** GetBlocks() { return nullptr; }

protected:
    std::vector<WebStreamFileEntry> m_Directory;
    Mutex m_DirectoryMutex;
    bool m_DirectoryFinal = false;
    mutable Mutex m_ErrorMutex;
    std::string m_Error;
    std::atomic<bool> m_HasError{false};
    uint32_t m_ExpectedCRC;
};

// The payload kept in fixed blocks so that a large one never needs one contiguous allocation.
// The table is sized from the declared size; each block is allocated when data first reaches
// it, so a declared size that the bytes never fill costs only the table.
class MemoryBlocks
{
public:
    MemoryBlocks() : m_Blocks(nullptr), m_BlockCount(0) {}
    ~MemoryBlocks();
    bool Allocate(uint32_t totalSize);
    bool Store(uint32_t position, const uint8_t* bytes, size_t count);
    uint8_t** Get() { return m_Blocks; }
private:
    uint8_t** m_Blocks;
    size_t m_BlockCount;
};

class CompressedFileStream : public FileStream
{
public:
    CompressedFileStream();
    ~CompressedFileStream() override;
    void Finish() override;
    void ProcessData(const uint8_t* bytes, size_t count) override;
    uint32_t GetTotalSize() const override { return m_TotalSize; }
    uint32_t GetProcessedSize() const override { return m_DecodedSize.load(std::memory_order_acquire); }

    // Takes count bytes of the decoder's output buffer, which belong at the decoded position.
    virtual void StoreDecoded(size_t count) = 0;

    // Consumes the 13-byte LZMA header; answers the bytes after it, or null on failure.
    const uint8_t* DecodeWebStreamLZMAHeader(const uint8_t* data, size_t length);

protected:
    void FreeDecoder();

    bool m_DecoderReady;
    void* m_Decoder;   // the SDK's decoder state, kept out of this header
    uint32_t m_TotalSize;
    std::atomic<uint32_t> m_DecodedSize;
    uint8_t* m_Output;
};

class CompressedFileStreamMemory : public CompressedFileStream
{
public:
    void AddFile(const std::string& name, uint32_t begin, uint32_t end) override;
    void Finish() override;
    int GetKind() const override { return kCompressedMemory; }
    void StoreDecoded(size_t count) override;
    uint8_t** GetBlocks() override { return m_Blocks.Get(); }
private:
    MemoryBlocks m_Blocks;
};

class UncompressedFileStream : public FileStream
{
public:
    UncompressedFileStream() : m_DeclaredSize(0), m_ProcessedSize(0) {}
    void AddFile(const std::string& name, uint32_t begin, uint32_t end) override;
    void Finish() override;
    void ProcessData(const uint8_t* bytes, size_t count) override;
    int GetKind() const override { return kUncompressedMemory; }
    uint32_t GetTotalSize() const override { return m_DeclaredSize; }
    uint32_t GetProcessedSize() const override { return m_ProcessedSize.load(std::memory_order_acquire); }
    uint8_t** GetBlocks() override { return m_Blocks.Get(); }

    void SetDeclaredSize(uint32_t size) { m_DeclaredSize = size; }

protected:
    uint32_t m_DeclaredSize;
    std::atomic<uint32_t> m_ProcessedSize;
    MemoryBlocks m_Blocks;
};
