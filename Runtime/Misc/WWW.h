#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include "Runtime/Threads/Thread.h"

class VireoWebStream;

typedef std::map<std::string, std::string> WWWHeaders;

// The engine's download. The platform supplies the transfer; this base watches the first
// bytes for a web-stream container and feeds the download into a stream as the bytes arrive.
class WWW
{
public:
    enum Type { kPlatformDownload = 1, kCachedDownload = 2 };

    // A new platform download with one reference; null when no platform download is installed.
    static WWW* Create(const char* url, const char* postData, int postLength, const WWWHeaders& headers,
                       bool cached, int version, uint32_t crc);

    typedef WWW* Creator(const char* url, const char* postData, int postLength, const WWWHeaders& headers,
                         bool cached, int version, uint32_t crc);
    static void SetCreator(Creator* creator);

    virtual const uint8_t* GetData() = 0;
    virtual const uint8_t* GetPartialData() = 0;
    virtual size_t GetSize() = 0;
    virtual size_t GetPartialSize() = 0;
    virtual double GetETA() = 0;
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    virtual void Cancel() = 0;
    virtual float GetProgress() = 0;
    virtual float GetUploadProgress() = 0;
    virtual const char* GetError() = 0;
    virtual void SetUnusedSetting(int) {}
    virtual const char* GetUrl() = 0;
    virtual std::string GetResponseHeaders() { return m_ResponseHeaders; }
    virtual bool HasDownloaded() = 0;
    virtual void BlockUntilDone() = 0;
    virtual bool IsAccessAllowed() { return true; }
    virtual int GetType() = 0;
    virtual VireoWebStream* GetWebStream() { return m_WebStream; }
    virtual bool IsCached();
    virtual void SetThreadPriority(ThreadPriority priority);
    virtual ~WWW();
    virtual bool IsDownloadingDone() = 0;
    // The response's status line ("HTTP/1.1 200 OK"), kept apart from the header text, which
    // holds the headers alone; empty before a response or without one.
    virtual std::string GetResponseStatusLine() { return std::string(); }

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_seq_cst); }
    void Release();

    bool IsDone();
    ThreadPriority GetThreadPriority() const { return m_ThreadPriority; }

    // Called by the platform download each time bytes arrive, and once at the end.
    void FeedStreamingData(bool last);

    static double CalculateEta(size_t received, size_t total, double startTime);

    // Seconds in which a platform download must send or receive something, or it fails;
    // 0 waits for ever. A download takes the value in force when it starts.
    static void SetInactivityTimeout(double seconds);
    static double GetInactivityTimeout();
    enum { kDefaultInactivityTimeout = 60 };

protected:
    WWW(bool cached, int version, uint32_t crc);

    VireoWebStream* m_WebStream;
    bool m_HeaderInspected;
    size_t m_BytesFed;
    bool m_Cached;
    int m_Version;
    uint32_t m_CRC;
    ThreadPriority m_ThreadPriority;
    std::string m_ResponseHeaders;

private:
    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;
    std::atomic<int> m_RefCount;
};

// The URL with any user information ("user:password@") removed, for storing and logging.
std::string RedactURLUserInfo(const std::string& url);
