/*
 * Holds the part of a download that does not depend on the platform: creation through an installed
 * function, reference counting, and the detection and feeding of a web stream. The platform's
 * class calls FeedStreamingData as its buffer grows; once the header parses, a stream is made and
 * from then on decides when the download is done. The creator and the inactivity timeout are
 * shared by the whole process and kept in atomics.
 */
#include "Runtime/Misc/WWW.h"

#include <algorithm>
#include "PlatformDependent/CommonWebPlugin/VireoWebStream.h"
#include "PlatformDependent/CommonWebPlugin/WebStreamFormat.h"
#include "Runtime/Utilities/StartupClock.h"

namespace
{
    std::atomic<WWW::Creator*> gCreator{nullptr};
    std::atomic<double> gInactivityTimeout{double(WWW::kDefaultInactivityTimeout)};
}

void WWW::SetInactivityTimeout(double seconds)
{
    // A negative value or NaN fails the comparison and is stored as 0.
    gInactivityTimeout.store(seconds > 0.0 ? seconds : 0.0);
}

double WWW::GetInactivityTimeout()
{
    return gInactivityTimeout.load();
}

void WWW::SetCreator(Creator* creator)
{
    gCreator.store(creator);
}

WWW* WWW::Create(const char* url, const char* postData, int postLength, const WWWHeaders& headers, bool cached,
                 int version, uint32_t crc)
{
    Creator* creator = gCreator.load();
    return creator != nullptr ? creator(url, postData, postLength, headers, cached, version, crc) : nullptr;
}

WWW::WWW(bool cached, int version, uint32_t crc)
    : m_WebStream(nullptr), m_HeaderInspected(false), m_BytesFed(0), m_Cached(cached), m_Version(version), m_CRC(crc),
      m_ThreadPriority(kNormalPriority), m_RefCount(1)
{
}

WWW::~WWW()
{
    if (m_WebStream != nullptr)
        m_WebStream->Release();
}

void WWW::Release()
{
    // fetch_sub returns the count before the subtraction, so just the one caller that takes it
    // from 1 to 0 deletes the object.
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) - 1 == 0)
        delete this;
}

bool WWW::IsCached()
{
    if (m_WebStream != nullptr)
        return !m_WebStream->GetCacheURL().empty();
    return m_Cached;
}

void WWW::SetThreadPriority(ThreadPriority priority)
{
    m_ThreadPriority = priority;
    if (m_WebStream != nullptr)
        m_WebStream->SetThreadPriority(priority);
}

bool WWW::IsDone()
{
    // Asked first even when a web stream decides: asking is what advances the transfer, and
    // a stream waiting for bytes nobody fetches would never be ready.
    const bool downloaded = IsDownloadingDone();
    if (m_WebStream != nullptr)
        return m_WebStream->IsReady();
    return downloaded;
}

void WWW::FeedStreamingData(bool last)
{
    if (!m_HeaderInspected)
    {
        LockPartialData();
        const uint8_t* data = GetPartialData();
        const size_t size = GetPartialSize();
        WebStreamHeader header;
        // Any result other than invalid or ok leaves the flag clear, and the next call parses
        // again from the first byte with more data.
        const int result = ReadWebStreamHeader(header, data, data + size);
        if (result == kWebStreamParseInvalid)
            m_HeaderInspected = true;
        else if (result == kWebStreamParseOk)
        {
            // A download that is not cached gives the stream an empty URL and version 0; the CRC
            // is passed on in both cases.
            m_WebStream = new VireoWebStream(m_Cached ? std::string(GetUrl()) : std::string(), m_Cached ? m_Version : 0, m_CRC);
            m_WebStream->SetThreadPriority(m_ThreadPriority);
            m_WebStream->Retain();
            m_HeaderInspected = true;
        }
        UnlockPartialData();
    }
    if (m_WebStream != nullptr)
    {
        LockPartialData();
        const size_t size = GetPartialSize();
        // A transfer that failed may have dropped its body: nothing fed is taken back.
        const size_t fresh = size > m_BytesFed ? size - m_BytesFed : 0;
        // With 100 bytes fed and 160 present, 60 are passed on from offset 100. The last call goes
        // through even with no new bytes, so the stream learns of the end.
        if (fresh > 0 || last)
            m_WebStream->FeedData(GetPartialData() + m_BytesFed, fresh, last);
        if (size > m_BytesFed)
            m_BytesFed = size;
        UnlockPartialData();
    }
}

double WWW::CalculateEta(size_t received, size_t total, double startTime)
{
    // The floor of 0.1 seconds tames the rate at the very start. With 250 of 1000 bytes after 5
    // seconds the rate is 50 a second and the answer 15.
    const double elapsed = std::max(0.1, GetTimeSinceStartup() - startTime);
    const double remaining = total > received ? double(total - received) : 0.0;
    return remaining / (double(received) / elapsed);
}

std::string RedactURLUserInfo(const std::string& url)
{
    const size_t scheme = url.find("://");
    const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    // User information ends at the first "@" before the path.
    const size_t pathStart = url.find_first_of("/?#", start);
    // The search runs backwards from the path, so a password that holds an "@" goes as a whole:
    // "u:p@q@h/x" becomes "h/x". An "@" in the path or query is not reached.
    const size_t at = url.rfind('@', pathStart == std::string::npos ? std::string::npos : pathStart);
    if (at == std::string::npos || at < start)
        return url;
    return url.substr(0, start) + url.substr(at + 1);
}
