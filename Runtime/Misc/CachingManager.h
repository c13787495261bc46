#pragma once

#include <cstdint>
#include <ctime>
#include <set>
#include <string>
#include <vector>
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

// The download cache: asset bundles downloaded with a version, kept on disk under the user's
// cache folder so that the next request for the same bundle and version needs no network.
//
//   <cache root>/Shared/__info           the cache's bookkeeping
//   <cache root>/Shared/<key>/__info     one entry: its last use and its file names
//   <cache root>/Shared/<key>/<file>...  the bundle's files
//   <cache root>/Temp/<guid>/__lock      a download being written
//
// Every file is committed by writing a temporary file and renaming it into place.
class Cache
{
public:
    enum { kExpirationDelay = 12960000 };  // 150 days, in seconds

    struct Entry
    {
        std::string path;
        uint32_t size;
        int version;
        int lastUsed;
    };

    explicit Cache(const std::string& path);
    ~Cache();

    // Reads the cache's "__info", then takes stock of the entries on a worker thread.
    void Open();
    void Stop();
    bool IsReady() const;
    // Joins the worker; for callers that need the stock taken.
    void WaitUntilReady();

    bool FreeSpace(uint64_t bytes);
    void AddEntry(const std::string& folder, uint64_t bytes);
    void Touch(const std::string& folder, int time);

    const std::string& GetPath() const { return m_Path; }
    time_t GetExpiration() const { return m_Expiration; }
    uint64_t GetUsedSpace();
    std::vector<Entry> GetEntries();

private:
    static void* TakeStock(void* self);
    void WriteCacheInfo();

    std::string m_Path;
    time_t m_Expiration;
    uint64_t m_MaximumSpace;
    uint64_t m_UsedSpace;
    std::vector<Entry> m_Entries;  // oldest first
    bool m_Ready;
    bool m_Started;
    Thread m_Thread;
    mutable Mutex m_Mutex;
};

class CachingManager
{
public:
    CachingManager();
    ~CachingManager();
    Cache& GetCache() { return *m_Cache; }
private:
    Cache* m_Cache;
};

// Created on first use; installs the disk-cache file streams for web streams.
CachingManager& GetCachingManager();
// Stops and destroys the manager; the next GetCachingManager starts afresh (tests, teardown).
void ReleaseCachingManager();

// Seconds since 1970; tests install their own clock.
typedef time_t CachingClock();
void SetCachingClock(CachingClock* clock);
time_t CachingNow();

// The root: "VireoCache" in $XDG_CACHE_HOME, else in ~/.cache; empty without either.
std::string GetCacheRoot();
std::string GetCacheFolder(const std::string& name, bool create);
// The entry key: the SHA-1, in lower-case hexadecimal, of the URL's host, "/", its last path
// component without the query, and "@<version>" unless the version is 0.
std::string GetCacheEntryKey(const std::string& url, int version);
std::string GetEntryFolder(const std::string& url, int version);
std::string NewTempFolder();

bool WriteEntryInfoFile(const std::string& folder, const std::vector<std::string>& fileNames, time_t time);
// False when the file is missing or not valid; a valid file has a negative first line, a
// count above 0 and at least that many safe file names.
bool ReadCacheInfoFile(const std::string& folder, time_t* time, std::vector<std::string>* fileNames);
// The parser behind ReadCacheInfoFile, over the file's text.
bool ParseEntryInfo(const std::string& text, time_t* time, std::vector<std::string>* fileNames);

bool IsVersionCached(const std::string& url, int version);

class AssetBundle;
// Opens a cached entry on the calling thread: checks the CRC (0 for none), registers its
// files and answers the bundle, or null with the error text. A CRC mismatch deletes the entry.
AssetBundle* LoadCachedAssetBundle(const std::string& url, int version, uint32_t crc, std::string& error,
                                   bool& fileAlreadyLoaded);

// The same as an operation of the preload manager: the loading thread checks the entry,
// registers its files and reads the bundle's index; the main thread integrates what was read
// (and makes an empty bundle when the entry has no index of its own).
class AsyncCachedVireoWebStream : public PreloadManagerOperation
{
public:
    AsyncCachedVireoWebStream(const std::string& url, int version, uint32_t crc);

    void Perform() override;
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() override { return true; }

    // Once done: the bundle's instance ID (0 for none), and without one the error text and
    // whether a file of the entry was loaded already from another bundle.
    int GetAssetBundleInstanceID() const { return m_BundleInstanceID; }
    const std::string& GetError() const { return m_Error; }
    bool GetFileAlreadyLoaded() const { return m_FileAlreadyLoaded; }

private:
    const std::string m_Url;
    const int m_Version;
    const uint32_t m_CRC;
    // Written by the loading thread before the main thread integrates.
    bool m_Opened;
    std::vector<std::string> m_FileNames;
    int m_ReadBundleID;
    // Written by the main thread.
    int m_BundleInstanceID;
    std::string m_Error;
    bool m_FileAlreadyLoaded;
};

// Queues the operation on the preload manager; the caller gets one reference.
AsyncCachedVireoWebStream* LoadCachedAssetBundleAsync(const std::string& url, int version, uint32_t crc);
