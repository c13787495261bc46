/*
 * Serves an asset bundle by URL and version as a sequence of phases that moves on when
 * IsDownloadingDone is polled. It begins with a cache load; if that gives no bundle a platform
 * download takes its place, and a download that went into the cache is followed by a second cache
 * load. Between polls at most one of m_Download and m_CacheLoad is set, each holding one
 * reference, and m_Done ends the sequence. The bundle comes from the cache load or from the
 * download's web stream.
 */
#include "Runtime/Misc/WWWCached.h"

#include <chrono>
#include <thread>

#include "PlatformDependent/CommonWebPlugin/VireoWebStream.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    const char* const kDataRefused = "WWWCached data can only be accessed using the assetBundle property!";
    // The pause between the preload manager's steps while a script waits for the cache.
    const int kCacheWaitMilliseconds = 50;
}

// The base is told nothing is cached, and this class makes no stream of its own, so IsDone comes
// down to IsDownloadingDone.
WWWCached::WWWCached(const char* url, int version, uint32_t crc)
    : WWW(false, version, crc), m_Url(url != nullptr ? url : ""), m_LoadedFromCache(false), m_Done(false),
      m_Download(nullptr), m_CacheLoad(nullptr), m_BundleHandedOut(false)
{
    StartCacheLoad();
}

WWWCached::~WWWCached()
{
    ReleaseCacheLoad();
    ReleaseDownload();
}

void WWWCached::StartCacheLoad()
{
    ReleaseCacheLoad();
    m_CacheLoad = LoadCachedAssetBundleAsync(m_Url, m_Version, m_CRC);
}

bool WWWCached::CacheProducedBundle() const
{
    // A load can be done and still have no bundle; an instance ID of 0 tells that case.
    return m_CacheLoad != nullptr && m_CacheLoad->IsDone() && m_CacheLoad->GetAssetBundleInstanceID() != 0;
}

void WWWCached::WaitForCacheLoad()
{
    while (m_CacheLoad != nullptr && !m_CacheLoad->IsDone())
    {
        // The caller blocks here, so the preload manager has to be stepped by hand. The second
        // test below saves the pause when this step finished the load.
        GetPreloadManager().UpdatePreloading();
        if (!m_CacheLoad->IsDone())
            std::this_thread::sleep_for(std::chrono::milliseconds(kCacheWaitMilliseconds));
    }
}

void WWWCached::ReleaseCacheLoad()
{
    if (m_CacheLoad != nullptr)
        m_CacheLoad->Release();
    m_CacheLoad = nullptr;
}

void WWWCached::StartDownload(bool writeToCache)
{
    ReleaseDownload();
    PrintConsole("starting www download: %s\n", RedactURLUserInfo(m_Url).c_str());
    m_Download = WWW::Create(m_Url.c_str(), nullptr, -1, WWWHeaders(), writeToCache, m_Version, m_CRC);
    if (m_Download == nullptr)
    {
        // Setting m_Done along with the error also ends a BlockUntilDone that is waiting.
        m_Error = "No download is possible in this player.";
        m_Done = true;
        return;
    }
    // Each phase makes a new platform download, so the priority set on this object is passed on
    // again.
    m_Download->SetThreadPriority(GetThreadPriority());
}

void WWWCached::ReleaseDownload()
{
    if (m_Download != nullptr)
        m_Download->Release();
    m_Download = nullptr;
}

AssetBundle* WWWCached::CachedBundle() const
{
    if (!CacheProducedBundle())
        return nullptr;
    // The bundle is looked up by ID on each call, so one unloaded in the meantime gives null and
    // not a stale pointer.
    Object* object = Object::FindLoadedObject(m_CacheLoad->GetAssetBundleInstanceID());
    return object != nullptr && object->GetClassID() == ClassID_AssetBundle ? static_cast<AssetBundle*>(object) : nullptr;
}

// Takes at most one step per call and returns false after starting a new phase, so it must be
// polled until it returns true. True means finished, not successful: GetError tells the two apart.
bool WWWCached::IsDownloadingDone()
{
    if (m_Done)
        return true;
    if (m_Download == nullptr && m_CacheLoad != nullptr && m_CacheLoad->IsDone())
    {
        if (CacheProducedBundle())
        {
            if (AssetBundle* bundle = CachedBundle())
            {
                std::string error;
                if (!CheckAssetBundleCompatibility(*bundle, RedactURLUserInfo(m_Url), error))
                {
                    m_Error = error;
                    m_Done = true;
                    // This false lasts for one poll: m_Done makes the next call return true, with
                    // the error in place.
                    return false;
                }
            }
            m_Done = true;
            return true;
        }
        if (m_CacheLoad->GetFileAlreadyLoaded())
        {
            m_Error = m_CacheLoad->GetError();
            m_Done = true;
        }
        else
        {
            // A bundle that failed to load from the cache right after it was written there
            // is downloaded once more, into memory only.
            const bool writeToCache = !m_LoadedFromCache && GetCachingManager().GetCache().IsReady();
            StartDownload(writeToCache);
        }
        // Released last, because the branches above still read the load's state and error text.
        ReleaseCacheLoad();
        return false;
    }
    if (m_Download != nullptr && m_Download->IsDone())
    {
        VireoWebStream* stream = m_Download->GetWebStream();
        const bool streamFailed = stream != nullptr && stream->HasError();
        const bool failed = m_Download->GetError() != nullptr;
        if (m_Download->IsCached() && !failed && !streamFailed)
        {
            // Set before the second cache load: should that fail, the flag keeps the next download
            // out of the cache, so the two phases cannot alternate for ever.
            m_LoadedFromCache = true;
            PrintConsole("loading from cache: %s\n", RedactURLUserInfo(m_Url).c_str());
            ReleaseDownload();
            StartCacheLoad();
            return false;
        }
        if (m_Download->IsCached())
        {
            // A failed download into the cache is tried again without the cache; if that one fails
            // too, the error below is final.
            StartDownload(false);
            return false;
        }
        // The stream's worker may still be reading the last bytes: its verdict decides.
        if (!failed && !streamFailed && stream != nullptr && !stream->IsFinished())
            return false;
        if (!failed && !streamFailed)
            return true;
        // The text is copied before the download that supplied it is released.
        m_Error = failed ? std::string(m_Download->GetError()) : stream->GetError();
        m_Done = true;
        ReleaseDownload();
        return true;
    }
    return false;
}

AssetBundle* WWWCached::GetAssetBundle()
{
    BlockUntilDone();
    if (m_Download != nullptr && !m_Download->IsCached())
        return GetAssetBundleFromDownload(*m_Download);
    if (m_CacheLoad != nullptr)
    {
        // From here on Cancel leaves the bundle and its cache load alone.
        m_BundleHandedOut = true;
        return CachedBundle();
    }
    return nullptr;
}

void WWWCached::BlockUntilDone()
{
    // One wait may not be enough, as the end of a phase can start another: cache load, download,
    // cache load. IsDone makes the change and the body waits for whichever is active.
    while (!IsDone())
    {
        if (m_Download != nullptr)
            m_Download->BlockUntilDone();
        else if (m_CacheLoad != nullptr)
            WaitForCacheLoad();
        else if (!m_Done)
            break;
    }
}

void WWWCached::Cancel()
{
    if (m_Download != nullptr)
        m_Download->Cancel();
    if (m_CacheLoad != nullptr && !m_BundleHandedOut)
    {
        // The loading thread may be opening the entry: it finishes first.
        WaitForCacheLoad();
        // Nobody has received this bundle, so it is unloaded here, while the cache load can still
        // name it.
        if (AssetBundle* bundle = CachedBundle())
            UnloadAssetBundleFiles(bundle, true);
        ReleaseCacheLoad();
    }
    m_Done = true;
}

const uint8_t* WWWCached::GetData()
{
    ErrorString(kDataRefused);
    return nullptr;
}

const uint8_t* WWWCached::GetPartialData()
{
    ErrorString(kDataRefused);
    return nullptr;
}

size_t WWWCached::GetSize()
{
    ErrorString(kDataRefused);
    return 0;
}

size_t WWWCached::GetPartialSize()
{
    ErrorString(kDataRefused);
    return 0;
}

bool WWWCached::HasDownloaded()
{
    if (const char* error = GetError())
    {
        ErrorString(FormatString("You are trying to load data from a www stream which had the following error when downloading.\n%s", error));
        return false;
    }
    // Without an error or a download the answer is true even during a cache load;
    // GetAssetBundleFromDownload therefore waits after asking.
    return m_Download != nullptr ? m_Download->HasDownloaded() : true;
}

const char* WWWCached::GetError()
{
    // The own error comes first, since it outlives the download it was copied from.
    if (!m_Error.empty())
        return m_Error.c_str();
    return m_Download != nullptr ? m_Download->GetError() : nullptr;
}

float WWWCached::GetProgress()
{
    // The flag keeps the progress at 1 during the second cache load, when there is no download to
    // ask.
    if (m_LoadedFromCache || CacheProducedBundle())
        return 1.0f;
    return m_Download != nullptr ? m_Download->GetProgress() : 0.0f;
}

double WWWCached::GetETA()
{
    if (m_LoadedFromCache || CacheProducedBundle())
        return 0.0;
    return m_Download != nullptr ? m_Download->GetETA() : 0.0;
}

void WWWCached::SetThreadPriority(ThreadPriority priority)
{
    m_ThreadPriority = priority;
    if (m_Download != nullptr)
        m_Download->SetThreadPriority(priority);
}

AssetBundle* GetAssetBundleFromDownload(WWW& download)
{
    if (!download.HasDownloaded())
        return nullptr;
    download.BlockUntilDone();
    // The type value stands in for a run-time type test. The cached download may call back here
    // with its inner platform download, which then takes the last line.
    if (download.GetType() == WWW::kCachedDownload)
        return static_cast<WWWCached&>(download).GetAssetBundle();
    return OpenAssetBundleFromStream(download.GetWebStream(), RedactURLUserInfo(download.GetUrl()));
}
