#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include "PlatformDependent/CommonWebPlugin/WebStreamFormat.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

class FileStream;

// Turns the bytes of a download into usable files while it still runs. The download feeds
// bytes in; a worker thread of the stream's own parses the header and feeds fixed-size chunks
// to the file stream; once per frame UpdateWebStreams counts the completed blocks.
class VireoWebStream
{
public:
    enum { kChunkSize = 0x20000, kMaxChunksInFlight = 9, kMaxPooledChunks = 4 };

    // An empty cache URL keeps the payload in memory.
    VireoWebStream(const std::string& cacheURL, int version, uint32_t expectedCRC);

    void Retain();
    void Release();

    void FeedData(const uint8_t* bytes, size_t count, bool last);

    bool IsReady() const;
    bool IsFinished() const { return m_Finished.load(); }
    bool HasError() const { return m_Error.load(); }
    std::string GetError() const;
    uint32_t GetCompleteSize() const;
    int GetBlocksComplete() const { return m_BlocksComplete; }

    // Joins the worker thread and runs the per-frame step of this stream once.
    void FinishNow();
    void SetThreadPriority(ThreadPriority priority) { m_Thread.SetPriority(priority); }

    const std::string& GetCacheURL() const { return m_CacheURL; }
    int GetVersion() const { return m_Version; }
    FileStream* GetFileStream() { return m_FileStream; }
    const WebStreamHeader& GetHeader() const { return m_Header; }

    int GetAssetBundleInstanceID() const { return m_AssetBundle; }
    void SetAssetBundleInstanceID(int id) { m_AssetBundle = id; }

    // The lock over every stream's reference count, the pending list and the file streams'
    // choice; held by the per-frame step and by whoever reads a stream's directory.
    static Mutex& GetPendingListMutex();

    // For the per-frame step only.
    void UpdateBlocks();
    bool IsPending() const { return m_Pending; }
    void Unlink();

private:
    ~VireoWebStream();
    VireoWebStream(const VireoWebStream&) = delete;
    VireoWebStream& operator=(const VireoWebStream&) = delete;

    struct Chunk
    {
        uint8_t* buffer;
        size_t used;
    };

    static void* WorkerEntry(void* self);
    void Work();
    bool ProcessChunk(const uint8_t* bytes, size_t count);
    FileStream* CreateWebStreamFileStream();
    void EndOfDownload();
    uint32_t GetLastBlockEnd() const;
    bool BlocksFitPayload(uint32_t payloadSize);
    void FailFileStream(const std::string& error);
    void SetErrorText(const std::string& error);
    bool TakeChunkBuffer(Chunk& chunk);
    void ReleaseChunkBuffer(uint8_t* buffer);
    unsigned WakeCount();
    void WaitStep(unsigned seen);
    void WakeWorker();

    std::atomic<int> m_ChunksInFlight;
    std::string m_CacheURL;
    int m_Version;
    int m_BlocksComplete;
    int m_AssetBundle;
    uint32_t m_ExpectedCRC;

    bool m_HeaderParsed;
    bool m_BlockEndsChecked = false;
    std::atomic<bool> m_Ready;
    std::atomic<bool> m_Abort;
    std::atomic<bool> m_DownloadComplete;
    std::atomic<bool> m_Finished;
    std::atomic<bool> m_Error;
    mutable Mutex m_ErrorMutex;
    std::string m_ErrorText;

    WebStreamHeader m_Header;
    Thread m_Thread;
    FileStream* m_FileStream;
    Mutex m_ChunkMutex;
    std::list<Chunk> m_Chunks;
    int m_RefCount;
    uint64_t m_BytesProcessed;
    bool m_Pending;
    // Wakes the worker early from its 0.05-second waits when bytes arrive or it must stop.
    std::mutex m_WakeMutex;
    std::condition_variable m_Wake;
    unsigned m_WakeCount = 0;
};

// The disk-cache file streams live with the download cache, above this library; it installs
// their maker here. Without one, or when it answers null, a cached download is kept in memory.
// declaredSize is a stored payload's size.
typedef FileStream* WebStreamDiskCacheStreamMaker(bool compressed, const std::string& cacheURL, int version,
                                                  uint32_t declaredSize);
void SetWebStreamDiskCacheStreamMaker(WebStreamDiskCacheStreamMaker* maker);

// The number of streams whose blocks are not all complete.
size_t GetPendingWebStreamCount();
