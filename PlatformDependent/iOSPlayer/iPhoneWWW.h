#pragma once

#include <string>
#include "Runtime/Misc/WWW.h"

struct ConnectionDelegate;

// The platform download: one HTTP or HTTPS request over libcurl's multi interface, polled on
// the main thread whenever the download is asked about. Certificates are verified.
class iPhoneWWW : public WWW
{
public:
    iPhoneWWW(const char* url, const char* postData, int postLength, const WWWHeaders& headers, bool cached,
              int version, uint32_t crc);

    const uint8_t* GetData() override;
    const uint8_t* GetPartialData() override;
    size_t GetSize() override;
    size_t GetPartialSize() override;
    double GetETA() override;
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override;
    float GetProgress() override;
    float GetUploadProgress() override;
    const char* GetError() override;
    const char* GetUrl() override { return m_Url.c_str(); }
    std::string GetResponseHeaders() override;
    bool HasDownloaded() override;
    void BlockUntilDone() override;
    int GetType() override { return kPlatformDownload; }
    ~iPhoneWWW() override;
    bool IsDownloadingDone() override;
    std::string GetResponseStatusLine() override;
    virtual size_t GetExpectedSize();

private:
    ConnectionDelegate* m_Delegate;
    std::string m_Url;
    std::string m_StreamError;
};

// Makes WWW::Create start iPhoneWWW downloads.
void InstallURLConnectionDownloads();

// Advances every running request without blocking and ends those silent for longer than their
// inactivity timeout; the player loop calls it every frame, the download queries too.
void PollURLConnections();

// Extra certificate authorities for tests that serve HTTPS locally; empty for the system's.
void SetURLConnectionCertificateFile(const std::string& path);
