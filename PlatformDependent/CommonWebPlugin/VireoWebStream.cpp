/*
 * Passes download bytes through a bounded chunk queue to a worker thread, which parses the
 * container header and feeds the rest to a file stream, while a per-frame step counts finished
 * blocks. The pending-list mutex covers the reference counts, the list, the header and the choice
 * of file stream; the chunk queue has its own mutex. The flags are atomics that both sides poll.
 * Error text is stored before m_Error is raised, so whoever sees the flag can read the reason.
 */
#include "PlatformDependent/CommonWebPlugin/VireoWebStream.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "PlatformDependent/CommonWebPlugin/FileStream.h"
#include "PlatformDependent/CommonWebPlugin/WebStreamEntryPoints.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // Allocated on first use and never destroyed, so the lock and the list work whatever the order
    // in which statics are built and torn down.
    Mutex& PendingMutex()
    {
        static Mutex* mutex = new Mutex();
        return *mutex;
    }
    std::list<VireoWebStream*>& PendingList()
    {
        static std::list<VireoWebStream*>* list = new std::list<VireoWebStream*>();
        return *list;
    }

    Mutex gPoolMutex;
    std::vector<uint8_t*> gPool;
    std::atomic<WebStreamDiskCacheStreamMaker*> gDiskCacheMaker{nullptr};

    const double kWaitStep = 0.05;
}

void SetWebStreamDiskCacheStreamMaker(WebStreamDiskCacheStreamMaker* maker)
{
    gDiskCacheMaker.store(maker);
}

Mutex& VireoWebStream::GetPendingListMutex()
{
    return PendingMutex();
}

size_t GetPendingWebStreamCount()
{
    AutoLock lock(PendingMutex());
    return PendingList().size();
}

// The count starts at 0, so the creator must call Retain. The worker starts last, when the members
// it uses are set up.
VireoWebStream::VireoWebStream(const std::string& cacheURL, int version, uint32_t expectedCRC)
    : m_ChunksInFlight(0), m_CacheURL(cacheURL), m_Version(version), m_BlocksComplete(0), m_AssetBundle(0),
      m_ExpectedCRC(expectedCRC), m_HeaderParsed(false), m_Ready(false), m_Abort(false), m_DownloadComplete(false),
      m_Finished(false), m_Error(false), m_FileStream(nullptr), m_RefCount(0), m_BytesProcessed(0), m_Pending(true)
{
    {
        AutoLock lock(PendingMutex());
        PendingList().push_back(this);
    }
    m_Thread.SetName("VireoWebStream");
    m_Thread.Run(&WorkerEntry, this);
}

// The worker uses the file stream and the chunks, so it is told to stop, woken and joined before
// either is freed.
VireoWebStream::~VireoWebStream()
{
    m_Abort.store(true);
    WakeWorker();
    m_Thread.WaitForExit();
    delete m_FileStream;
    m_FileStream = nullptr;
    for (Chunk& chunk : m_Chunks)
        ReleaseChunkBuffer(chunk.buffer);
    m_Chunks.clear();
    Unlink();
}

void VireoWebStream::Retain()
{
    AutoLock lock(PendingMutex());
    ++m_RefCount;
}

void VireoWebStream::Release()
{
    bool destroy;
    {
        AutoLock lock(PendingMutex());
        destroy = --m_RefCount <= 0;
    }
    // Deleted outside the lock: the destructor joins the worker, which may be waiting for this
    // very mutex in ProcessChunk.
    if (destroy)
        delete this;
}

void VireoWebStream::Unlink()
{
    AutoLock lock(PendingMutex());
    if (!m_Pending)
        return;
    PendingList().remove(this);
    m_Pending = false;
}

std::string VireoWebStream::GetError() const
{
    AutoLock lock(m_ErrorMutex);
    return m_ErrorText;
}

void VireoWebStream::SetErrorText(const std::string& error)
{
    AutoLock lock(m_ErrorMutex);
    m_ErrorText = error;
}

// An error counts as ready, so that a caller waiting on this stops and looks at HasError. With an
// expected CRC the answer stays false until m_Finished; with 0 the first readyBlockCount blocks
// are enough.
bool VireoWebStream::IsReady() const
{
    if (m_Error.load())
        return true;
    if (m_ExpectedCRC == 0 || m_Finished.load())
        return m_Ready.load();
    return false;
}

uint32_t VireoWebStream::GetCompleteSize() const
{
    AutoLock lock(PendingMutex());
    return m_HeaderParsed ? m_Header.completeSize : 0;
}

// Sleeps while 9 chunks (1,179,648 bytes) are queued or being processed, which keeps a fast
// download from piling up in memory. An error or abort ends the wait, as the worker may free no
// more slots.
bool VireoWebStream::TakeChunkBuffer(Chunk& chunk)
{
    for (;;)
    {
        if (m_ChunksInFlight.fetch_add(1) + 1 <= kMaxChunksInFlight)
            break;
        m_ChunksInFlight.fetch_sub(1);
        if (m_Error.load() || m_Abort.load())
            return false;
        Thread::Sleep(kWaitStep);
    }
    uint8_t* buffer = nullptr;
    {
        AutoLock lock(gPoolMutex);
        if (!gPool.empty())
        {
            buffer = gPool.back();
            gPool.pop_back();
        }
    }
    if (buffer == nullptr)
        buffer = static_cast<uint8_t*>(std::malloc(kChunkSize));
    if (buffer == nullptr)
    {
        m_ChunksInFlight.fetch_sub(1);
        return false;
    }
    chunk.buffer = buffer;
    chunk.used = 0;
    return true;
}

void VireoWebStream::ReleaseChunkBuffer(uint8_t* buffer)
{
    m_ChunksInFlight.fetch_sub(1);
    {
        AutoLock lock(gPoolMutex);
        if (gPool.size() < kMaxPooledChunks)
        {
            gPool.push_back(buffer);
            return;
        }
    }
    std::free(buffer);
}

// Tops up the last queued chunk before taking a new one, so small reads share a slot. From an
// empty queue, 200,000 bytes become a full chunk of 131,072 and one of 68,928.
void VireoWebStream::FeedData(const uint8_t* bytes, size_t count, bool last)
{
    while (count > 0)
    {
        Chunk chunk;
        bool haveChunk = false;
        {
            AutoLock lock(m_ChunkMutex);
            if (!m_Chunks.empty() && m_Chunks.back().used < kChunkSize)
            {
                // Off the queue while it is filled, so the copy needs no lock and the worker can't
                // take it half written. It goes back to the end, which keeps the byte order as
                // long as one thread feeds the stream.
                chunk = m_Chunks.back();
                m_Chunks.pop_back();
                haveChunk = true;
            }
        }
        if (!haveChunk && !TakeChunkBuffer(chunk))
            return;
        size_t n = kChunkSize - chunk.used;
        if (n > count)
            n = count;
        std::memcpy(chunk.buffer + chunk.used, bytes, n);
        chunk.used += n;
        bytes += n;
        count -= n;
        AutoLock lock(m_ChunkMutex);
        m_Chunks.push_back(chunk);
    }
    // Raised after the last bytes are queued: Work takes this flag with an empty queue as the end
    // of the download.
    if (last)
        m_DownloadComplete.store(true);
    WakeWorker();
}

unsigned VireoWebStream::WakeCount()
{
    std::lock_guard<std::mutex> lock(m_WakeMutex);
    return m_WakeCount;
}

// seen was read before the queue was examined, so a wake in between ends the wait at once. The
// time limit lets the worker find chunks queued by a FeedData call that is still blocked for a
// slot.
void VireoWebStream::WaitStep(unsigned seen)
{
    std::unique_lock<std::mutex> lock(m_WakeMutex);
    m_Wake.wait_for(lock, std::chrono::milliseconds(50), [&] { return m_WakeCount != seen; });
}

void VireoWebStream::WakeWorker()
{
    std::lock_guard<std::mutex> lock(m_WakeMutex);
    ++m_WakeCount;
    m_Wake.notify_all();
}

void* VireoWebStream::WorkerEntry(void* self)
{
    static_cast<VireoWebStream*>(self)->Work();
    return nullptr;
}

void VireoWebStream::Work()
{
    while (!m_Abort.load())
    {
        // Both values are read before the queue is looked at. Were complete read afterwards, the
        // final chunks could slip in between and be missed.
        const unsigned seen = WakeCount();
        const bool complete = m_DownloadComplete.load();
        bool failed = false;
        bool took = false;
        for (;;)
        {
            Chunk chunk;
            {
                AutoLock lock(m_ChunkMutex);
                // Before the download completes only full chunks are taken, so the header is
                // parsed from 131,072 bytes or from all of a shorter download. ProcessChunk can
                // therefore treat a header that needs more data as invalid.
                if (m_Chunks.empty() || (!complete && m_Chunks.front().used < kChunkSize))
                    break;
                chunk = m_Chunks.front();
                m_Chunks.pop_front();
            }
            took = true;
            const bool ok = ProcessChunk(chunk.buffer, chunk.used);
            ReleaseChunkBuffer(chunk.buffer);
            if (!ok)
            {
                failed = true;
                break;
            }
            if (m_Abort.load())
                break;
        }
        if (failed)
            return;
        if (m_Abort.load())
            break;
        bool empty;
        {
            AutoLock lock(m_ChunkMutex);
            empty = m_Chunks.empty();
        }
        if (empty && complete)
        {
            EndOfDownload();
            return;
        }
        if (!took)
            WaitStep(seen);
    }
    // Reached through an abort only; the other exits return above.
    if (m_FileStream != nullptr && !m_Finished.load())
        m_FileStream->Finish();
}

// Call with the pending-list mutex held. The cache URL is cleared when no disk stream was made, so
// a non-empty one afterwards means disk-kept.
FileStream* VireoWebStream::CreateWebStreamFileStream()
{
    FileStream* stream = nullptr;
    if (!m_CacheURL.empty())
    {
        if (WebStreamDiskCacheStreamMaker* maker = gDiskCacheMaker.load())
            stream = maker(m_Header.compressed, m_CacheURL, m_Version, m_Header.completeSize - m_Header.headerSize);
        if (stream == nullptr)
            m_CacheURL.clear();
    }
    if (stream == nullptr)
    {
        if (m_Header.compressed)
            stream = new CompressedFileStreamMemory();
        else
        {
            UncompressedFileStream* plain = new UncompressedFileStream();
            plain->SetDeclaredSize(m_Header.completeSize - m_Header.headerSize);
            stream = plain;
        }
    }
    stream->SetExpectedCRC(m_ExpectedCRC);
    return stream;
}

bool VireoWebStream::ProcessChunk(const uint8_t* bytes, size_t count)
{
    if (!m_HeaderParsed)
    {
        WebStreamHeader header;
        const int result = ReadWebStreamHeader(header, bytes, bytes + count);
        // A stored payload's size is the complete size less the header: a complete size below
        // the header would wrap around.
        if (result != kWebStreamParseOk || (!header.compressed && header.completeSize < header.headerSize))
        {
            SetErrorText("Invalid Vireo Web File (Can't parse header).");
            m_Error.store(true);
            m_Abort.store(true);
            return false;
        }
        {
            // Copied whole under the lock, so the frame step and GetCompleteSize see either no
            // header or a full one.
            AutoLock lock(PendingMutex());
            m_Header = header;
            m_HeaderParsed = true;
        }
        // The parser has checked that headerSize is at most count: a 150-byte header in a full
        // chunk leaves 130,922 payload bytes.
        bytes += header.headerSize;
        count -= header.headerSize;
        // A stored payload's size is known now; a compressed one's once its LZMA header is read.
        if (!header.compressed)
            m_BlockEndsChecked = true;
        if (!header.compressed && !BlocksFitPayload(header.completeSize - header.headerSize))
            return false;
    }

    bool created = false;
    if (m_FileStream == nullptr)
    {
        AutoLock lock(PendingMutex());
        m_FileStream = CreateWebStreamFileStream();
        created = true;
    }
    m_FileStream->ProcessData(bytes, count);
    if (m_FileStream->HasError())
    {
        // Only the chunk that created the stream can be replayed, as the bytes of earlier ones are
        // gone. The lock spans the swap, so the frame step can't meet the deleted stream.
        if (created && !m_CacheURL.empty())
        {
            // The disk failed on its first chunk: the download is still kept, in memory.
            AutoLock lock(PendingMutex());
            m_FileStream->Finish();
            delete m_FileStream;
            m_CacheURL.clear();
            m_FileStream = CreateWebStreamFileStream();
            m_FileStream->ProcessData(bytes, count);
        }
        if (m_FileStream->HasError())
        {
            SetErrorText(m_FileStream->GetError());
            m_Error.store(true);
            m_FileStream->Finish();
            return false;
        }
    }
    if (!m_BlockEndsChecked && m_FileStream->GetTotalSize() != 0)
    {
        m_BlockEndsChecked = true;
        if (!BlocksFitPayload(m_FileStream->GetTotalSize()))
            return false;
    }
    m_BytesProcessed += count;
    return true;
}

// Searches for the largest end because the parser doesn't require a sorted table. An empty table
// gives 0, which fits any payload.
uint32_t VireoWebStream::GetLastBlockEnd() const
{
    uint32_t last = 0;
    for (const std::pair<uint32_t, uint32_t>& block : m_Header.blocks)
        if (block.second > last)
            last = block.second;
    return last;
}

bool VireoWebStream::BlocksFitPayload(uint32_t payloadSize)
{
    const uint32_t last = GetLastBlockEnd();
    if (last <= payloadSize)
        return true;
    // Blocks past the payload could never complete: the stream would wait for ever.
    FailFileStream(FormatString("Invalid Vireo Web File (Block table ends at %u, past the %u bytes of the payload).",
        last, payloadSize));
    return false;
}

void VireoWebStream::FailFileStream(const std::string& error)
{
    // Set on the file stream first, so that finishing it writes nothing to the cache.
    if (m_FileStream != nullptr)
        m_FileStream->SetError(error);
    SetErrorText(error);
    m_Error.store(true);
    if (m_FileStream != nullptr)
        m_FileStream->Finish();
    m_Finished.store(true);
}

void VireoWebStream::EndOfDownload()
{
    if (m_FileStream == nullptr)
    {
        // Nothing arrived, or not even a header.
        SetErrorText("Bad file length.");
        m_Error.store(true);
        m_Finished.store(true);
        return;
    }
    if (m_FileStream->GetProcessedSize() != m_FileStream->GetTotalSize() && !m_FileStream->HasError())
    {
        SetErrorText("Bad file length.");
        m_Error.store(true);
        m_Finished.store(true);
        m_FileStream->Finish();
        return;
    }
    const uint32_t processed = m_FileStream->GetProcessedSize();
    // Two sizes of 0 pass the length test above; a table with a block ending at 4096 is then
    // caught here.
    if (!m_FileStream->HasError() && processed < GetLastBlockEnd())
    {
        // No more bytes will come: blocks that have not arrived never will.
        FailFileStream(FormatString("Invalid Vireo Web File (Incomplete stream: its blocks end at %u, %u bytes arrived).",
            GetLastBlockEnd(), processed));
        return;
    }
    m_FileStream->Finish();
    // Finish can fail too, so the error is checked again before m_Finished lets IsReady and
    // UpdateBlocks go on.
    if (m_FileStream->HasError())
    {
        SetErrorText(m_FileStream->GetError());
        m_Error.store(true);
    }
    m_Finished.store(true);
}

// Without an error or abort the worker ends only after the last bytes are fed, so this blocks
// until then. The join precedes the lock because the worker takes the same mutex.
void VireoWebStream::FinishNow()
{
    m_Thread.WaitForExit();
    AutoLock lock(PendingMutex());
    UpdateBlocks();
}

// The caller holds the pending-list mutex. With block ends 100, 250 and 400 and 300 bytes
// processed, two blocks are complete: a readyBlockCount of 2 makes the stream ready, yet it stays
// pending until 400. A disk-kept stream advances only after m_Finished.
void VireoWebStream::UpdateBlocks()
{
    if (m_Error.load() || m_FileStream == nullptr || !m_HeaderParsed)
        return;
    const int blockCount = static_cast<int>(m_Header.blocks.size());
    if (m_BlocksComplete >= blockCount)
    {
        if (m_BlocksComplete >= static_cast<int>(m_Header.readyBlockCount))
            m_Ready.store(true);
        return;
    }
    const uint32_t processed = m_FileStream->GetProcessedSize();
    int count = m_BlocksComplete;
    while (count < blockCount && m_Header.blocks[count].second <= processed)
        ++count;
    if (count == m_BlocksComplete)
        return;
    if (m_FileStream->IsMemoryKept())
    {
        uint8_t** blocks = m_FileStream->GetBlocks();
        if (blocks != nullptr && blocks[0] != nullptr)
        {
            // An early read may fail only because the directory has not fully arrived; the
            // worker's read at the end of the download decides.
            ReadEarlyWebStreamDirectory(*m_FileStream, blocks[0], processed < uint32_t(kWebStreamBlockSize) ? processed : uint32_t(kWebStreamBlockSize));
        }
        m_BlocksComplete = count;
    }
    else if (m_Finished.load())
        m_BlocksComplete = count;
    if (m_BlocksComplete >= static_cast<int>(m_Header.readyBlockCount))
        m_Ready.store(true);
    if (m_BlocksComplete >= blockCount)
    {
        // Done here because Unlink takes the mutex the caller already holds. The cleared flag
        // turns the destructor's Unlink into a no-op.
        m_Pending = false;
        PendingList().remove(this);
    }
}

void UpdateWebStreams()
{
    AutoLock lock(PendingMutex());
    // Walks a copy, since UpdateBlocks removes completed streams from the real list.
    std::list<VireoWebStream*> pending = PendingList();
    for (VireoWebStream* stream : pending)
        stream->UpdateBlocks();
}
