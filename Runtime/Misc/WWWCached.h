#pragma once

#include <string>
#include "Runtime/Misc/WWW.h"

class AssetBundle;
class AsyncCachedVireoWebStream;

// The download scripts get when they ask for an asset bundle by URL and version: served from
// the download cache when the entry is there, downloaded into the cache otherwise. It hands
// out only the asset bundle, never the raw bytes.
class WWWCached : public WWW
{
public:
    WWWCached(const char* url, int version, uint32_t crc);

    const uint8_t* GetData() override;
    const uint8_t* GetPartialData() override;
    size_t GetSize() override;
    size_t GetPartialSize() override;
    double GetETA() override;
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override;
    float GetProgress() override;
    float GetUploadProgress() override { return 0.0f; }
    const char* GetError() override;
    const char* GetUrl() override { return m_Url.c_str(); }
    std::string GetResponseHeaders() override { return std::string(); }
    bool HasDownloaded() override;
    void BlockUntilDone() override;
    int GetType() override { return kCachedDownload; }
    void SetThreadPriority(ThreadPriority priority) override;
    ~WWWCached() override;
    bool IsDownloadingDone() override;

    AssetBundle* GetAssetBundle();

    // The transfer in progress, or null (tests).
    WWW* GetPlatformDownload() const { return m_Download; }

private:
    void StartCacheLoad();
    void ReleaseCacheLoad();
    void StartDownload(bool writeToCache);
    void ReleaseDownload();
    AssetBundle* CachedBundle() const;
    bool CacheProducedBundle() const;
    // Runs the preload manager until the cache operation is done.
    void WaitForCacheLoad();

    std::string m_Url;
    bool m_LoadedFromCache;
    bool m_Done;
    WWW* m_Download;
    std::string m_Error;
    // The cache operation, opening the entry on the loading thread (one reference).
    AsyncCachedVireoWebStream* m_CacheLoad;
    bool m_BundleHandedOut;
};

// The bundle of a finished download: null while it has not downloaded; a cached download's
// own bundle; else the bundle opened from the download's web stream, named by its URL.
AssetBundle* GetAssetBundleFromDownload(WWW& download);
