/*
 * Runs downloads as libcurl transfers on one shared multi handle, without a thread of its own. The
 * constructor checks the address, configures a transfer and adds it; after that it moves only
 * while PollURLConnections or BlockUntilDone calls into libcurl, which then runs the header, data
 * and progress callbacks inline. The callbacks write into the request's ConnectionDelegate, and
 * the download's getters read their answers from it. Finish is the single place where a started
 * transfer is taken apart, whether it completed, fell silent or its download object was destroyed.
 * Received bytes stay in the delegate after that, until the download object goes.
 */
#include "PlatformDependent/iOSPlayer/iPhoneWWW.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>
#include "PlatformDependent/CommonWebPlugin/VireoWebStream.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StartupClock.h"
#include "Runtime/Utilities/Word.h"

// The state of one request, shared with libcurl's callbacks. It outlives the download object
// only inside a poll, so the callbacks look at `www` before using it.
struct ConnectionDelegate
{
    // Set by Finish, or by the constructor when it refuses a request before a transfer exists.
    // Once true, there is no easy handle behind the request.
    bool finished = false;
    bool uploadFinished = false;
    // Cancel merely raises this flag; the transfer ends when OnData or OnProgress next runs and
    // sees it.
    bool aborted = false;
    // Owned here and grown with realloc, so it must come from the malloc family: the destructor
    // releases it with free.
    uint8_t* data = nullptr;
    std::string error;
    bool hasError = false;
    std::string user;
    std::string passwd;
    // Infinite until the first body block gives CalculateEta something to work with.
    double eta = std::numeric_limits<double>::infinity();
    // Body size announced by the server or taken from the local file, capped to 32 bits; 0 means
    // unknown.
    uint32_t estimated_size = 0;
    // Must match the two bytes the constructor allocates, because OnData compares against it
    // before writing.
    uint32_t alloc_size = 2;
    uint32_t size = 0;
    float uploadProgress = 0.0f;
    double startTime = 0.0;
    std::string header;
    std::string statusLine;
    iPhoneWWW* www = nullptr;
    // When the transfer last sent or received anything, and how long it may stay silent
    // (0: for ever).
    double lastActivity = 0.0;
    double inactivityTimeout = 0.0;
    // The last upload count OnProgress saw, kept to tell real movement from a repeated call.
    curl_off_t uploaded = 0;
    // A file address of this machine: no status line, its size known from the start.
    bool localFile = false;

    CURL* easy = nullptr;
    // libcurl keeps a pointer to this list instead of copying it, so it has to live as long as the
    // easy handle.
    curl_slist* requestHeaders = nullptr;
    // The request body. libcurl reads it in place during the transfer, so it must not change or
    // move while the request runs.
    std::string postBody;
    long status = 0;

    ~ConnectionDelegate() { std::free(data); }
};

namespace
{
    // Past what has arrived, a declared length may reserve at most this much at once: the
    // length is the server's word, not a fact.
    const uint64_t kMaxReservationAhead = 64u << 20;
    // The body is counted in 32 bits.
    const uint64_t kMaxBodySize = 0xFFFFFFFFu;

    CURLM* gMulti = nullptr;
    std::string gCertificateFile;
    // The requests still running, for the inactivity check.
    std::vector<ConnectionDelegate*> gRunning;

    // Creates the multi handle on first use. Until then gMulti is null, which PollURLConnections
    // takes as nothing to do.
    CURLM* Multi()
    {
        if (gMulti == nullptr)
        {
            curl_global_init(CURL_GLOBAL_DEFAULT);
            gMulti = curl_multi_init();
        }
        return gMulti;
    }

    // Specific codes come first, then the hundreds decide: 404 gives "not found", while 418 has no
    // entry and gives "client error". CheckStatus asks only for codes outside 200 to 299, so
    // success has no text here.
    const char* StatusText(long status)
    {
        switch (status)
        {
            case 400: return "bad request";
            case 401: return "unauthorized";
            case 402: return "payment required";
            case 403: return "forbidden";
            case 404: return "not found";
            case 405: return "method not allowed";
            case 406: return "unacceptable";
            case 407: return "proxy authentication required";
            case 408: return "request timed out";
            case 409: return "conflict";
            case 410: return "no longer exists";
            case 411: return "length required";
            case 412: return "precondition failed";
            case 413: return "request too large";
            case 414: return "requested URL too long";
            case 415: return "unsupported media type";
            case 416: return "requested range not satisfiable";
            case 417: return "expectation failed";
            case 500: return "internal server error";
            case 501: return "unimplemented";
            case 502: return "bad gateway";
            case 503: return "service unavailable";
            case 504: return "gateway timed out";
            case 505: return "HTTP version not supported";
            default: break;
        }
        if (status >= 300 && status < 400) return "redirected";
        if (status >= 400 && status < 500) return "client error";
        if (status >= 500 && status < 600) return "server error";
        return "informational";
    }

    // Takes the request off the running list, releases its libcurl objects and marks it finished.
    // It may run twice for one request, first from a poll and then from the destructor: the second
    // pass finds no list entry and null pointers. The body, headers and error text are left for
    // the getters.
    void Finish(ConnectionDelegate* d)
    {
        for (size_t i = 0; i < gRunning.size(); ++i)
        {
            if (gRunning[i] == d)
            {
                gRunning.erase(gRunning.begin() + std::ptrdiff_t(i));
                break;
            }
        }
        if (d->easy != nullptr)
        {
            // libcurl wants an easy handle out of its multi handle before it is cleaned up.
            curl_multi_remove_handle(Multi(), d->easy);
            curl_easy_cleanup(d->easy);
            d->easy = nullptr;
        }
        // Freed after the easy handle, which refers to the list until then; a null list is
        // accepted.
        curl_slist_free_all(d->requestHeaders);
        d->requestHeaders = nullptr;
        d->finished = true;
    }

    // Records the failure without ending the request; the caller either returns a value that makes
    // libcurl stop or calls Finish itself.
    void SetError(ConnectionDelegate* d, const std::string& text)
    {
        d->error = text;
        d->hasError = true;
    }

    // A status outside 200 to 299 ends the request with its code and text; its body is not read.
    bool CheckStatus(ConnectionDelegate* d)
    {
        // A file transfer has no HTTP status, so the range test below would reject it.
        if (d->localFile)
            return true;
        long status = 0;
        curl_easy_getinfo(d->easy, CURLINFO_RESPONSE_CODE, &status);
        d->status = status;
        if (status >= 200 && status <= 299)
            return true;
        SetError(d, FormatString("%ld %s", status, StatusText(status)));
        // Keeps GetSize from presenting an error response as a downloaded body.
        d->size = 0;
        return false;
    }

    // libcurl calls this with one complete header line at a time. Returning a count other than the
    // one received would abort the transfer.
    size_t OnHeader(char* buffer, size_t size, size_t count, void* user)
    {
        ConnectionDelegate* d = static_cast<ConnectionDelegate*>(user);
        const size_t length = size * count;
        d->lastActivity = GetTimeSinceStartup();
        // The buffer is not NUL-terminated, so the length has to be given.
        std::string line(buffer, length);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        if (line.compare(0, 5, "HTTP/") == 0)
        {
            // A new response (after a redirect or a challenge) replaces the headers seen so far.
            // Its status line is kept beside them: the header text holds header lines only.
            d->statusLine = line;
            d->header.clear();
            return length;
        }
        // The blank line closes a header block. A response without a declared length yields -1
        // here and leaves the estimate as it was. Once the server has answered, the upload is
        // taken as complete.
        if (line.empty())
        {
            curl_off_t contentLength = -1;
            curl_easy_getinfo(d->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &contentLength);
            if (contentLength > 0)
                d->estimated_size = contentLength > curl_off_t(kMaxBodySize) ? uint32_t(kMaxBodySize) : uint32_t(contentLength);
            d->uploadFinished = true;
            return length;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            return length;
        std::string value = line.substr(colon + 1);
        // With a value of blanks alone the search returns npos, and the erase empties the string.
        value.erase(0, value.find_first_not_of(" \t"));
        // "Content-Type:   text/html" is stored as "Content-Type: text/html" and a newline. A
        // header that occurs twice keeps both lines.
        d->header += line.substr(0, colon) + ": " + value + "\n";
        return length;
    }

    // Appends one block to the body, growing the buffer when needed, then lets the web stream look
    // at the new bytes. Returning 0 for a block that has bytes makes libcurl end the transfer with
    // a write error; the poll keeps an error text already set here.
    size_t OnData(char* buffer, size_t size, size_t count, void* user)
    {
        ConnectionDelegate* d = static_cast<ConnectionDelegate*>(user);
        const size_t k = size * count;
        if (d->www == nullptr || d->aborted)
            return 0;  // cancels the transfer
        d->lastActivity = GetTimeSinceStartup();
        if (!CheckStatus(d))
            return 0;
        // Added in 64 bits, because the sum of two large 32-bit counts would wrap and pass the
        // test.
        if (uint64_t(d->size) + k > d->alloc_size)
        {
            const uint64_t needed = uint64_t(d->size) + k;
            if (needed > kMaxBodySize)
            {
                ErrorString("WWW: out of memory");
                SetError(d, "WWW: out of memory");
                return 0;
            }
            // With 5000 bytes expected, a first block of 1000 reserves all 5000 at once, as 2 +
            // 1000 fits and 4000 remain. With an unknown length it reserves 2 * 1.5 + 1000 = 1003,
            // and a second block of 1000 then grows that to 2504. The subtraction cannot wrap:
            // size never exceeds alloc_size, so needed is at most the sum tested just before it.
            const uint64_t expected = d->www->GetExpectedSize();
            uint64_t capacity;
            if (uint64_t(d->alloc_size) + k <= expected && expected - needed <= kMaxReservationAhead)
                capacity = expected;
            else
                capacity = uint64_t(double(d->alloc_size) * 1.5 + double(k));
            if (capacity < needed)
                capacity = needed;
            // Growth by half can pass the 32-bit limit although the block itself fits; needed was
            // checked above, so the capped buffer still holds it.
            if (capacity > kMaxBodySize)
                capacity = kMaxBodySize;
            // On failure realloc leaves the old block alive, so d->data is replaced only after the
            // null check.
            uint8_t* grown = static_cast<uint8_t*>(std::realloc(d->data, size_t(capacity)));
            if (grown == nullptr)
            {
                ErrorString("WWW: out of memory");
                SetError(d, "WWW: out of memory");
                return 0;
            }
            d->data = grown;
            d->alloc_size = uint32_t(capacity);
        }
        std::memcpy(d->data + d->size, buffer, k);
        d->size += uint32_t(k);
        d->eta = WWW::CalculateEta(d->size, d->estimated_size, d->startTime);
        // Must follow the size update, so that the bytes just copied count as arrived. False says
        // that more may come; PollURLConnections passes true at the end.
        d->www->FeedStreamingData(false);
        return k;
    }

    // libcurl calls this repeatedly, even when no bytes move, so a cancelled transfer can stop
    // without waiting for data. For the same reason activity is noted only when the upload count
    // has changed. A nonzero result aborts the transfer.
    int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded)
    {
        ConnectionDelegate* d = static_cast<ConnectionDelegate*>(user);
        if (uploadTotal > 0)
            d->uploadProgress = float(double(uploaded) / double(uploadTotal));
        if (uploaded != d->uploaded)
        {
            d->uploaded = uploaded;
            d->lastActivity = GetTimeSinceStartup();
        }
        return d->aborted ? 1 : 0;
    }

    // CR or LF would start a header (or a body) of the caller's choosing; a NUL would cut the
    // header short on the wire.
    bool HasLineBreakOrNul(const std::string& text)
    {
        // The explicit length of 3 is needed: built from the literal alone, the string would end
        // before the NUL and not search for it.
        return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
    }

    bool IsFileAddress(const std::string& url)
    {
        return url.size() >= 7 && curl_strnequal(url.c_str(), "file://", 7);
    }

    // A file address is served only when it names a regular file of this machine (no host, or
    // "localhost"), so that neither a folder nor a device nor another machine's share is read.
    // Answers the error text, empty when the file may be read; its size goes to `size`.
    std::string CheckLocalFile(const std::string& url, uint64_t& size)
    {
        // The three pointers may still be null when a check fails early; the release calls at the
        // end accept that, so all branches share one exit.
        CURLU* parsed = curl_url();
        char* host = nullptr;
        char* raw = nullptr;
        std::string error;
        if (parsed == nullptr || curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
            curl_url_get(parsed, CURLUPART_PATH, &raw, 0) != CURLUE_OK || raw == nullptr)
            error = "The file address cannot be read as one.";
        else if (curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK && host != nullptr && host[0] != '\0' &&
                 !curl_strequal(host, "localhost"))
            error = "A file address names a file of this machine only.";
        else
        {
            int length = 0;
            // The length comes back separately because an escape can decode to NUL. "/a%00b"
            // becomes four characters, of which stat would see just "/a"; the find below refuses
            // such a path.
            char* decoded = curl_easy_unescape(nullptr, raw, 0, &length);
            const std::string path = decoded != nullptr ? std::string(decoded, size_t(length)) : std::string();
            curl_free(decoded);
            struct stat info;
            if (path.empty() || path.find('\0') != std::string::npos || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
                error = "The file address names no readable file: " + path.substr(0, path.find('\0'));
            else
                size = uint64_t(info.st_size);
        }
        curl_free(host);
        curl_free(raw);
        curl_url_cleanup(parsed);
        return error;
    }

    // "user:password@" after the scheme, each up to 255 characters, with "%XX" escapes decoded.
    void ParseUserAndPassword(const std::string& url, std::string& user, std::string& passwd)
    {
        const size_t scheme = url.find("://");
        const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
        const size_t pathStart = url.find_first_of("/?#", start);
        const size_t at = url.rfind('@', pathStart == std::string::npos ? std::string::npos : pathStart);
        if (at == std::string::npos || at < start)
            return;
        const std::string info = url.substr(start, at - start);
        const size_t colon = info.find(':');
        // The cut to 255 characters is made on the escaped text, before decoding.
        user = info.substr(0, colon).substr(0, 255);
        passwd = colon == std::string::npos ? std::string() : info.substr(colon + 1).substr(0, 255);
        auto decode = [](std::string& s) {
            int length = 0;
            char* decoded = curl_easy_unescape(nullptr, s.c_str(), int(s.size()), &length);
            if (decoded != nullptr)
            {
                s.assign(decoded, size_t(length));
                curl_free(decoded);
            }
        };
        decode(user);
        decode(passwd);
    }
}

// Read when a request is set up, so a change affects later downloads and not those already
// running.
void SetURLConnectionCertificateFile(const std::string& path)
{
    gCertificateFile = path;
}

// Advances the transfers, settles those libcurl reports as done, then ends the silent ones.
// Calling it again is harmless when nothing is running.
void PollURLConnections()
{
    if (gMulti == nullptr)
        return;
    int running = 0;
    curl_multi_perform(gMulti, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(gMulti, &queued))
    {
        if (message->msg != CURLMSG_DONE)
            continue;
        // The constructor stored the delegate as the handle's private pointer; this is the way
        // back from a libcurl message to the request.
        ConnectionDelegate* d = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &d);
        if (d == nullptr)
            continue;
        // Copied now, because the message is no longer valid once Finish removes the handle.
        const CURLcode result = message->data.result;
        // An error set by a callback says more than the write error libcurl reports for it, so it
        // stays. A response without a body never reached OnData, so its status is checked here: an
        // empty 404 still becomes an error.
        if (!d->hasError)
        {
            if (result == CURLE_OK)
                CheckStatus(d);
            else if (!d->aborted)
                SetError(d, curl_easy_strerror(result));
        }
        iPhoneWWW* www = d->www;
        Finish(d);
        // A web stream hears of the end even when the transfer failed, so that it finishes.
        if (www != nullptr)
            www->FeedStreamingData(true);
    }

    const double now = GetTimeSinceStartup();
    // Collected first, since Finish erases from gRunning and would upset a loop over it. With a
    // limit of 30 and the last activity at 100, the request ends at the first poll from 130 on.
    std::vector<ConnectionDelegate*> silent;
    for (ConnectionDelegate* d : gRunning)
        if (d->inactivityTimeout > 0.0 && now - d->lastActivity >= d->inactivityTimeout)
            silent.push_back(d);
    for (ConnectionDelegate* d : silent)
    {
        SetError(d, FormatString("The download timed out: nothing arrived for %g seconds.", d->inactivityTimeout));
        iPhoneWWW* www = d->www;
        Finish(d);
        if (www != nullptr)
            www->FeedStreamingData(true);
    }
}

namespace
{
    WWW* CreateURLConnectionDownload(const char* url, const char* postData, int postLength, const WWWHeaders& headers,
                                     bool cached, int version, uint32_t crc)
    {
        return new iPhoneWWW(url, postData, postLength, headers, cached, version, crc);
    }
}

void InstallURLConnectionDownloads()
{
    WWW::SetCreator(&CreateURLConnectionDownload);
}

// Sets the request up and starts it. A refused request leaves the object usable: it is finished,
// carries an error text and was never added to libcurl. The closing poll can already run
// callbacks, so the delegate has to be complete before the handle is added.
iPhoneWWW::iPhoneWWW(const char* url, const char* postData, int postLength, const WWWHeaders& headers, bool cached,
                     int version, uint32_t crc)
    : WWW(cached, version, crc), m_Delegate(new ConnectionDelegate())
{
    ConnectionDelegate* d = m_Delegate;
    d->www = this;
    // Gives an empty body a buffer too; the size must agree with the initial alloc_size.
    d->data = static_cast<uint8_t*>(std::calloc(2, 1));
    d->startTime = GetTimeSinceStartup();
    d->lastActivity = d->startTime;
    d->inactivityTimeout = GetInactivityTimeout();

    const std::string full = url != nullptr ? url : "";
    // The credentials are taken from the full address first, because m_Url, which goes to libcurl
    // and to GetUrl, has them removed.
    ParseUserAndPassword(full, d->user, d->passwd);
    m_Url = RedactURLUserInfo(full);

    // Without body bytes the request is a plain GET, and `headers` is neither checked nor sent.
    const bool post = postData != nullptr && postLength > 0;
    if (IsFileAddress(m_Url))
    {
        uint64_t fileSize = 0;
        std::string refused = post ? std::string("A file address takes no request body.") : CheckLocalFile(m_Url, fileSize);
        if (refused.empty() && fileSize > kMaxBodySize)
            refused = "WWW: out of memory";
        if (!refused.empty())
        {
            SetError(d, refused);
            d->finished = true;
            return;
        }
        d->localFile = true;
        d->estimated_size = uint32_t(fileSize);
        // Nothing is sent for a file, so the upload reads as complete from the start.
        d->uploadFinished = true;
    }
    if (post)
    {
        for (const auto& field : headers)
        {
            if (HasLineBreakOrNul(field.first) || HasLineBreakOrNul(field.second) || field.first.empty())
            {
                SetError(d, "Header names and values must not contain CR, LF or NUL.");
                d->finished = true;
                return;
            }
        }
    }

    CURL* easy = curl_easy_init();
    if (easy == nullptr)
    {
        SetError(d, "Could not start the request.");
        d->finished = true;
        return;
    }
    d->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, m_Url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, d);
    // A web address never turns into a file one, by itself or through a redirect.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, d->localFile ? "file" : "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 20L);
    // Credentials answer only a challenge from the host the URL names; libcurl withholds them
    // from the other hosts a redirect leads to.
    curl_easy_setopt(easy, CURLOPT_UNRESTRICTED_AUTH, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!gCertificateFile.empty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, gCertificateFile.c_str());
    // Keeps libcurl from using signals, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, d);
    // Large reads: fewer callbacks, each appending to the one body buffer.
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 512L * 1024L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, d);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, d);
    // Progress calls are off by default; without this line OnProgress would not run, and Cancel
    // could not stop a transfer that receives nothing.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    if (!d->user.empty() || !d->passwd.empty())
    {
        curl_easy_setopt(easy, CURLOPT_USERNAME, d->user.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, d->passwd.c_str());
        // Sent only in answer to the server's challenge.
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, long(CURLAUTH_ANY));
    }
    if (post)
    {
        // Copied because the caller's buffer need not outlive the constructor, and libcurl does
        // not copy what POSTFIELDS points to. The size is passed on its own, as the body may
        // contain NUL bytes.
        d->postBody.assign(postData, size_t(postLength));
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, d->postBody.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(postLength));
        // libcurl sets Content-Length from the body; no "Expect: 100-continue" round.
        d->requestHeaders = curl_slist_append(d->requestHeaders, "Expect:");
        for (const auto& field : headers)
            d->requestHeaders = curl_slist_append(d->requestHeaders, (field.first + ": " + field.second).c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, d->requestHeaders);
    }
    // The request joins gRunning before the first poll, so that Finish finds it there if the
    // transfer ends at once.
    curl_multi_add_handle(Multi(), easy);
    gRunning.push_back(d);
    PollURLConnections();
}

// Clears the back pointer before the teardown, so nothing reached from Finish can call into a
// half-destroyed object. The delegate is deleted last, once libcurl no longer holds its address.
iPhoneWWW::~iPhoneWWW()
{
    m_Delegate->www = nullptr;
    Finish(m_Delegate);
    delete m_Delegate;
}

// The pointer is valid until a later block makes OnData move the buffer, so it should be fetched
// again after any call that polls.
const uint8_t* iPhoneWWW::GetData() { return m_Delegate->data; }
const uint8_t* iPhoneWWW::GetPartialData() { return m_Delegate->data; }
size_t iPhoneWWW::GetSize() { return m_Delegate->size; }
size_t iPhoneWWW::GetPartialSize() { return m_Delegate->size; }

double iPhoneWWW::GetETA()
{
    PollURLConnections();
    return m_Delegate->finished ? 0.0 : m_Delegate->eta;
}

// Has no effect on a finished request. Otherwise the request still counts as running until a later
// poll has stopped it.
void iPhoneWWW::Cancel()
{
    if (!m_Delegate->finished)
        m_Delegate->aborted = true;
}

// Stays 0 while the length is unknown; 250 bytes of an announced 1000 give 0.25.
float iPhoneWWW::GetProgress()
{
    PollURLConnections();
    if (m_Delegate->estimated_size == 0)
        return 0.0f;
    return float(m_Delegate->size) / float(m_Delegate->estimated_size);
}

float iPhoneWWW::GetUploadProgress()
{
    PollURLConnections();
    return m_Delegate->uploadFinished ? 1.0f : m_Delegate->uploadProgress;
}

// A transfer error takes precedence over one from the web stream. The stream's text is copied to a
// member once, so the returned pointer remains valid after this call.
const char* iPhoneWWW::GetError()
{
    if (m_Delegate->hasError)
        return m_Delegate->error.c_str();
    // The transfer arrived, but the container in it failed its checks.
    if (m_WebStream != nullptr && m_WebStream->HasError())
    {
        if (m_StreamError.empty())
            m_StreamError = m_WebStream->GetError();
        return m_StreamError.c_str();
    }
    return nullptr;
}

std::string iPhoneWWW::GetResponseHeaders()
{
    return m_Delegate->header;
}

std::string iPhoneWWW::GetResponseStatusLine()
{
    return m_Delegate->statusLine;
}

// The poll inside IsDownloadingDone has to come first, as it may be what sets the error.
bool iPhoneWWW::HasDownloaded()
{
    return IsDownloadingDone() && !m_Delegate->hasError;
}

bool iPhoneWWW::IsDownloadingDone()
{
    PollURLConnections();
    return m_Delegate->finished;
}

void iPhoneWWW::BlockUntilDone()
{
    while (!IsDone())
    {
        if (m_Delegate->finished)
        {
            // Only the web stream's worker is left to finish.
            if (m_WebStream != nullptr)
                m_WebStream->FinishNow();
            break;
        }
        // Sleeps until a socket is ready, for 50 milliseconds at most, so the wait does not spin
        // and the inactivity check in the poll still gets its turn.
        int ready = 0;
        curl_multi_poll(Multi(), nullptr, 0, 50, &ready);
        PollURLConnections();
    }
    // A stream can be ready before its worker has read the last block and run its checks:
    // what is taken after this wait has passed them.
    if (m_Delegate->finished && m_WebStream != nullptr)
        m_WebStream->FinishNow();
}

// The announced size wins, then the web stream's own figure; 0 means unknown. OnData uses the
// result to decide how much to reserve.
size_t iPhoneWWW::GetExpectedSize()
{
    if (m_Delegate->estimated_size != 0)
        return m_Delegate->estimated_size;
    if (m_WebStream != nullptr)
        return m_WebStream->GetCompleteSize();
    return 0;
}
