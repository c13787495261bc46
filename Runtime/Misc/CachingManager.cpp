/*
 * Keeps downloaded asset bundles on disk and opens them again without network. GetCachingManager
 * makes the one manager on first use; its constructor starts the Cache, whose worker thread lists
 * the entry folders, deletes expired ones and then reports ready. A URL and version hash to a
 * folder name, and the __info file in that folder names the data files. LoadCachedAssetBundle and
 * AsyncCachedVireoWebStream both go through OpenCachedEntry, which checks the entry and registers
 * its files, and then FinishCachedBundle, which yields the bundle object. m_Mutex guards the entry
 * list, and gManagerMutex guards the manager pointer.
 */
#include "Runtime/Misc/CachingManager.h"

#include <nettle/sha1.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include "PlatformDependent/CommonWebPlugin/CRC32.h"
#include "PlatformDependent/CommonWebPlugin/VireoWebStream.h"
#include "PlatformDependent/CommonWebPlugin/WebStreamFormat.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/DiskCacheFileStream.h"
#include "Runtime/Misc/WWW.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/VireoGUID.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // Atomic because the stock-taking worker reads the clock, through AddEntry, while another
    // thread may be setting it.
    std::atomic<CachingClock*> gClock{nullptr};
    CachingManager* gManager = nullptr;
    Mutex gManagerMutex;

    const char kInfoName[] = "__info";

    std::string Join(const std::string& a, const std::string& b)
    {
        // An empty a adds no slash: Join("/c", "x") is "/c/x", but Join("", "x") is "x".
        return a.empty() ? b : a + "/" + b;
    }

    // Serves URLs and folder paths alike. Text without a slash comes back whole, and text ending
    // in one gives an empty string.
    std::string LastComponent(const std::string& path)
    {
        const size_t slash = path.rfind('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }

    // Written beside the target and renamed over it, so a reader never sees half a file.
    bool CommitFile(const std::string& path, const std::string& text)
    {
        // The temporary file lies in the target's own folder, so the rename stays within one file
        // system, where it replaces the target in one step. If writing or renaming fails, the old
        // target is left as it was.
        const std::string temporary = path + ".tmp";
        if (!WriteBytesToFile(text.data(), text.size(), temporary))
            return false;
        if (std::rename(temporary.c_str(), path.c_str()) != 0)
        {
            std::remove(temporary.c_str());
            return false;
        }
        return true;
    }

    // Sums the file lengths in the whole tree, so an entry's size includes its __info file.
    uint64_t FolderSize(const std::string& folder)
    {
        uint64_t total = 0;
        std::set<std::string> contents;
        GetFolderContentsAtPath(folder, contents);
        for (const std::string& path : contents)
            total += IsDirectoryCreated(path) ? FolderSize(path) : GetFileLength(path);
        return total;
    }

    // A live download holds an exclusive lock on its folder's "__lock".
    bool IsLockHeld(const std::string& lockPath)
    {
        const int fd = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        // LOCK_NB makes the test return at once instead of waiting for the download to end. If the
        // lock is granted, closing the descriptor gives it up again; any failure counts as held,
        // so a doubtful folder is kept.
        const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
        close(fd);
        return held;
    }

    // The maker that the manager installs for web streams. It answers null while the cache is
    // still taking stock, rather than blocking the download on the worker, and also when the
    // stream could not open its files.
    FileStream* MakeDiskCacheStream(bool compressed, const std::string& cacheURL, int version, uint32_t declaredSize)
    {
        if (!GetCachingManager().GetCache().IsReady())
            return nullptr;
        DiskCacheFileStreamBase* stream = compressed ? static_cast<DiskCacheFileStreamBase*>(new CompressedFileStreamDiskCache(cacheURL, version))
                                                     : static_cast<DiskCacheFileStreamBase*>(new UncompressedFileStreamDiskCache(cacheURL, version));
        if (!stream->IsOpen())
        {
            delete stream;
            return nullptr;
        }
        // The downcast holds only because the same flag chose the class above; a compressed stream
        // has no declared size to set here.
        if (!compressed)
            static_cast<UncompressedFileStreamDiskCache*>(stream)->SetDeclaredSize(declaredSize);
        // FileStream is reached from the disk-cache base by a run-time cast, which finds that part
        // of the object whichever of the two classes was built.
        return dynamic_cast<FileStream*>(stream);
    }
}

// A null clock brings back the system time, as CachingNow tests for it on each call.
void SetCachingClock(CachingClock* clock)
{
    gClock.store(clock);
}

time_t CachingNow()
{
    CachingClock* clock = gClock.load();
    return clock != nullptr ? clock() : std::time(nullptr);
}

std::string GetCacheRoot()
{
    // Only absolute paths count. A relative XDG_CACHE_HOME is passed over in favour of HOME, so
    // the cache does not move with the working directory.
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg != nullptr && xdg[0] == '/')
        return std::string(xdg) + "/VireoCache";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.cache/VireoCache";
    return std::string();
}

// An empty name means the root itself. Without create the path is only composed and may not exist,
// so callers test for the folder themselves; an empty result means no root or a folder that could
// not be made.
std::string GetCacheFolder(const std::string& name, bool create)
{
    const std::string root = GetCacheRoot();
    if (root.empty())
        return std::string();
    const std::string path = name.empty() ? root : Join(root, name);
    if (create && !CreateDirectoryRecursive(path))
        return std::string();
    return path;
}

std::string GetCacheEntryKey(const std::string& url, int version)
{
    // The host is part of the key, so that one host cannot fill in another's entry.
    std::string host;
    const size_t scheme = url.find("://");
    if (scheme != std::string::npos)
    {
        const size_t start = scheme + 3;
        const size_t end = url.find_first_of("/?#", start);
        host = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // User info goes first, then the port, then upper case, so "Host:8080" and "host" give the
        // same key. The last colon starts a port only when no "]" follows it; a bracketed IPv6
        // host without a port therefore keeps its colons.
        const size_t at = host.rfind('@');
        if (at != std::string::npos)
            host = host.substr(at + 1);
        const size_t port = host.rfind(':');
        if (port != std::string::npos && host.find(']', port) == std::string::npos)
            host = host.substr(0, port);
        for (char& c : host)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
    }
    // The text after the last "/", cut before the first "?" in it.
    std::string name = LastComponent(url);
    name = name.substr(0, name.find('?'));
    // Host "host", name "b.bundle" and version 3 give "host/b.bundle@3"; version 0 gives
    // "host/b.bundle". The directories in between do not count. Changing this text in any way
    // changes the keys, and entries already on disk are no longer found.
    std::string text = host + "/" + name;
    if (version != 0)
        text += FormatString("@%d", version);

    sha1_ctx context;
    sha1_init(&context);
    sha1_update(&context, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
    uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&context, SHA1_DIGEST_SIZE, digest);
    static const char hex[] = "0123456789abcdef";
    std::string key;
    for (uint8_t byte : digest)
    {
        // High half first: the byte 0xA7 becomes "a7", and the 20 digest bytes make 40 characters,
        // none of which needs escaping in a file name.
        key.push_back(hex[byte >> 4]);
        key.push_back(hex[byte & 15]);
    }
    return key;
}

std::string GetEntryFolder(const std::string& url, int version)
{
    const std::string shared = GetCacheFolder("Shared", false);
    return shared.empty() ? std::string() : Join(shared, GetCacheEntryKey(url, version));
}

// Makes a fresh folder named by 32 hexadecimal digits, so that downloads running side by side do
// not write into each other's files. Empty when the folder cannot be made.
std::string NewTempFolder()
{
    const std::string temp = GetCacheFolder("Temp", true);
    if (temp.empty())
        return std::string();
    const VireoGUID guid = NewGUID();
    const std::string path = Join(temp, FormatString("%08x%08x%08x%08x", guid.data[0], guid.data[1], guid.data[2], guid.data[3]));
    return CreateDirectory(path) ? path : std::string();
}

bool WriteEntryInfoFile(const std::string& folder, const std::vector<std::string>& fileNames, time_t time)
{
    // Two files used at time 1000 give the lines -1, 1000, 2 and the two names. ParseEntryInfo
    // insists on the negative first line and on a count above 0, so an entry written with no names
    // does not read back. Names are split at line ends and must not contain one.
    std::string text = FormatString("-1\n%lld\n%d\n", (long long)time, int(fileNames.size()));
    for (const std::string& name : fileNames)
        text += name + "\n";
    return CommitFile(Join(folder, kInfoName), text);
}

// Either output may be null when the caller needs only the verdict. On failure both keep their old
// values, because the parser writes them after its last check; AddEntry relies on that for its 0.
bool ReadCacheInfoFile(const std::string& folder, time_t* time, std::vector<std::string>* fileNames)
{
    const std::string path = Join(folder, kInfoName);
    std::string text;
    if (!IsFileCreated(path) || !ReadStringFromFile(&text, path))
        return false;
    return ParseEntryInfo(text, time, fileNames);
}

// The path is a folder name below the cache root, not a full path. The space limit starts at the
// largest signed 64-bit value, so FreeSpace evicts nothing until the total would pass that.
Cache::Cache(const std::string& path)
    : m_Path(path), m_Expiration(0x7FFFFFFF), m_MaximumSpace(0x7FFFFFFFFFFFFFFFull), m_UsedSpace(0), m_Ready(false),
      m_Started(false)
{
}

Cache::~Cache()
{
    // The worker holds a pointer to this object, so it has to be joined before the members are
    // destroyed.
    Stop();
}

void Cache::Open()
{
    // The default holds when __info is missing or its first line is empty; otherwise that line
    // replaces it.
    m_Expiration = CachingNow() + kExpirationDelay;
    std::string text;
    const std::string info = Join(GetCacheFolder(m_Path, false), kInfoName);
    if (IsFileCreated(info) && ReadStringFromFile(&text, info))
    {
        const size_t end = text.find('\n');
        const std::string first = text.substr(0, end);
        if (!first.empty())
            m_Expiration = time_t(std::atoll(first.c_str()));
    }
    {
        // Emptied before the worker starts, so that opening again does not count the same folders
        // twice.
        AutoLock lock(m_Mutex);
        m_Entries.clear();
        m_UsedSpace = 0;
    }
    m_Started = true;
    m_Thread.SetName("VireoCacheStock");
    m_Thread.Run(&TakeStock, this);
}

// The worker's body. Only folders are entries, which leaves out the cache's own __info. AddEntry
// takes m_Mutex itself, so the loop runs without it and other threads can use the list in between.
void* Cache::TakeStock(void* self)
{
    Cache& cache = *static_cast<Cache*>(self);
    const std::string folder = GetCacheFolder(cache.m_Path, false);
    std::set<std::string> contents;
    if (!folder.empty())
        GetFolderContentsAtPath(folder, contents);
    for (const std::string& path : contents)
    {
        // Tested between folders, so a stop request waits for at most the folder being measured.
        if (cache.m_Thread.IsQuitSignaled())
            break;
        if (IsDirectoryCreated(path))
            cache.AddEntry(path, FolderSize(path));
    }
    AutoLock lock(cache.m_Mutex);
    cache.WriteCacheInfo();
    cache.m_Ready = true;
    return nullptr;
}

// Needs m_Mutex held by the caller, since it reads the list. The list is sorted by last use, so
// its front is the oldest: entries used at 100 and 200 write 100, and an empty list writes 0. No
// folder is created just to hold this file.
void Cache::WriteCacheInfo()
{
    const std::string folder = GetCacheFolder(m_Path, false);
    if (folder.empty() || !IsDirectoryCreated(folder))
        return;
    const unsigned long long oldest = m_Entries.empty() ? 0ull : (unsigned long long)m_Entries.front().lastUsed;
    CommitFile(Join(folder, kInfoName), FormatString("%llu\n%d\n%llu\n", (unsigned long long)m_Expiration, 1, oldest));
}

void Cache::Stop()
{
    if (m_Started)
    {
        // Joined before the mutex is taken: the worker needs m_Mutex for its last step, and
        // waiting for it with the mutex held would never end.
        m_Thread.WaitForExit(true);
        m_Started = false;
    }
    AutoLock lock(m_Mutex);
    m_Ready = true;
    m_Entries.clear();
}

bool Cache::IsReady() const
{
    AutoLock lock(m_Mutex);
    return m_Ready;
}

void Cache::WaitUntilReady()
{
    m_Thread.WaitForExit();
}

// Reads the entry's time and deletes an expired folder before taking the mutex, so slow disk work
// does not hold up other threads. An expired folder is neither listed nor counted.
void Cache::AddEntry(const std::string& folder, uint64_t bytes)
{
    time_t lastUsed = 0;
    // A missing time counts as never expiring.
    ReadCacheInfoFile(folder, &lastUsed, nullptr);
    // With now at 20000000 the limit is 7040000: an entry last used at 7039999 is deleted, and one
    // used at 7040000 stays.
    if (lastUsed > 0 && lastUsed < CachingNow() - kExpirationDelay)
    {
        DeleteFileOrDirectory(folder);
        return;
    }
    AutoLock lock(m_Mutex);
    m_UsedSpace += bytes;
    const std::string name = LastComponent(folder);
    const size_t at = name.rfind('@');
    const int version = at == std::string::npos ? 0 : std::atoi(name.c_str() + at + 1);
    // The size field has 32 bits. A folder of 5 GiB is recorded as 0xFFFFFFFF, where a plain cast
    // would wrap to 1 GiB.
    Entry entry{folder, uint32_t(std::min<uint64_t>(bytes, 0xFFFFFFFFu)), version, int(lastUsed)};
    // upper_bound places the entry after those with an equal time, which keeps the list sorted and
    // equal entries in the order they arrived.
    auto place = std::upper_bound(m_Entries.begin(), m_Entries.end(), entry,
                                  [](const Entry& a, const Entry& b) { return a.lastUsed < b.lastUsed; });
    m_Entries.insert(place, entry);
}

// Moves the entry to its new place instead of only changing the time, because FreeSpace and
// WriteCacheInfo depend on the order. A folder that is not listed is ignored.
void Cache::Touch(const std::string& folder, int time)
{
    AutoLock lock(m_Mutex);
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        if (m_Entries[i].path != folder)
            continue;
        Entry entry = m_Entries[i];
        entry.lastUsed = time;
        m_Entries.erase(m_Entries.begin() + i);
        auto place = std::upper_bound(m_Entries.begin(), m_Entries.end(), entry,
                                      [](const Entry& a, const Entry& b) { return a.lastUsed < b.lastUsed; });
        m_Entries.insert(place, entry);
        return;
    }
}

// Walks from the least recently used entry until the request fits. With a limit of 100, 90 used
// and 30 wanted, dropping entries of 15 and 10 leaves 65, and 95 fits. False means that the
// entries left could not make enough room.
bool Cache::FreeSpace(uint64_t bytes)
{
    AutoLock lock(m_Mutex);
    size_t i = 0;
    while (m_UsedSpace + bytes > m_MaximumSpace && i < m_Entries.size())
    {
        const Entry& entry = m_Entries[i];
        // A folder already gone from disk is dropped from the list as well. One that is in use, or
        // cannot be deleted, stays listed and the walk steps past it.
        if (!IsDirectoryCreated(entry.path) || (!IsFileOrDirectoryInUse(entry.path) && DeleteFileOrDirectory(entry.path)))
        {
            // The size is read before the erase, which ends the life of the reference. The index
            // stays put, as the next entry slides into this position. The cap keeps the unsigned
            // total from wrapping below 0.
            m_UsedSpace -= std::min<uint64_t>(m_UsedSpace, entry.size);
            m_Entries.erase(m_Entries.begin() + i);
        }
        else
            ++i;
    }
    return m_UsedSpace + bytes <= m_MaximumSpace;
}

uint64_t Cache::GetUsedSpace()
{
    AutoLock lock(m_Mutex);
    return m_UsedSpace;
}

std::vector<Cache::Entry> Cache::GetEntries()
{
    AutoLock lock(m_Mutex);
    // A copy, so the caller can walk it without the mutex while the list goes on changing.
    return m_Entries;
}

CachingManager::CachingManager()
{
    m_Cache = new Cache("Shared");
    const std::string shared = GetCacheFolder("Shared", false);
    // Written before Open, which reads the expiration back from this file; each start thus renews
    // it. A missing folder is not created.
    if (!shared.empty() && IsDirectoryCreated(shared))
        CommitFile(Join(shared, kInfoName), FormatString("%llu\n%d\n%llu\n", (unsigned long long)(CachingNow() + Cache::kExpirationDelay), 1, 0ull));
    // From here the worker runs beside this constructor. gManager is still null, so neither may
    // call GetCachingManager.
    m_Cache->Open();

    // Folders of crashed downloads; a live download keeps its lock.
    std::set<std::string> temporary;
    const std::string temp = GetCacheFolder("Temp", false);
    if (!temp.empty())
        GetFolderContentsAtPath(temp, temporary);
    for (const std::string& folder : temporary)
    {
        const std::string lock = Join(folder, "__lock");
        // A folder without a lock file is treated as abandoned too.
        if (IsFileCreated(lock) && IsLockHeld(lock))
            continue;
        DeleteFileOrDirectory(folder);
    }
    SetWebStreamDiskCacheStreamMaker(&MakeDiskCacheStream);
}

CachingManager::~CachingManager()
{
    // Unhooked first, so that web streams stop asking for disk streams before the cache goes.
    // Deleting the cache then joins its worker.
    SetWebStreamDiskCacheStreamMaker(nullptr);
    delete m_Cache;
}

CachingManager& GetCachingManager()
{
    AutoLock lock(gManagerMutex);
    if (gManager == nullptr)
        gManager = new CachingManager();
    return *gManager;
}

void ReleaseCachingManager()
{
    // Held until the manager is gone, so a GetCachingManager call on another thread waits and then
    // makes a new one. The worker never takes this mutex, so joining it here cannot deadlock.
    AutoLock lock(gManagerMutex);
    delete gManager;
    gManager = nullptr;
}

// Judges by __info alone: the data files are not opened and the manager is not started.
bool IsVersionCached(const std::string& url, int version)
{
    const std::string folder = GetEntryFolder(url, version);
    return !folder.empty() && ReadCacheInfoFile(folder, nullptr, nullptr);
}

namespace
{
    // The entry's checks and the registration of its files, on any thread; the file names in
    // names. False, with the error text, when the entry cannot be used.
    bool OpenCachedEntry(const std::string& url, int version, uint32_t crc, std::string& error, bool& fileAlreadyLoaded,
                         std::vector<std::string>& names)
    {
        fileAlreadyLoaded = false;
        const std::string folder = GetEntryFolder(url, version);
        if (folder.empty())
        {
            // The URL is stripped of its user info, as the error text goes on to the caller.
            error = "Cannot find cache folder for " + RedactURLUserInfo(url);
            return false;
        }
        if (!ReadCacheInfoFile(folder, nullptr, &names))
        {
            error = "Could not read __info file.";
            return false;
        }
        const time_t now = CachingNow();
        // The file is written before the list is touched, so a worker that reaches this folder
        // later reads the new time.
        WriteEntryInfoFile(folder, names, now);
        GetCachingManager().GetCache().Touch(folder, int(now));

        if (crc != 0)
        {
            // One running CRC over the files in the order __info lists them, as if they were
            // joined end to end; the same files in another order give another value. A crc of 0
            // skips the reading altogether.
            uint32_t computed = CRC32Begin();
            std::vector<uint8_t> buffer(0x10000);
            for (const std::string& name : names)
            {
                std::FILE* file = std::fopen(Join(folder, name).c_str(), "rb");
                if (file == nullptr)
                    continue;
                size_t n;
                while ((n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0)
                    computed = CRC32Update(computed, buffer.data(), n);
                std::fclose(file);
            }
            computed = CRC32End(computed);
            if (computed != crc)
            {
                // Without its folder the entry no longer counts as cached, so the same bad data is
                // not offered again.
                DeleteFileOrDirectory(folder);
                error = FormatString("CRC Mismatch. Expected %lx, got %lx. Will not load cached AssetBundle", (unsigned long)crc, (unsigned long)computed);
                return false;
            }
        }

        PersistentManager& pm = GetPersistentManager();
        // Held over the whole loop, so that no other thread can register a name between the test
        // and the registration. Each way out has to unlock. Files are registered under their bare
        // names, which is why another bundle's file can clash.
        pm.Lock();
        for (const std::string& name : names)
        {
            if (pm.IsStreamLoaded(name))
            {
                pm.Unlock();
                fileAlreadyLoaded = true;
                error = "Cannot load cached AssetBundle. A file of the same name is already loaded from another AssetBundle.";
                return false;
            }
            if (!pm.LoadExternalStream(name, Join(folder, name)))
            {
                pm.Unlock();
                error = "Cannot load cached AssetBundle.";
                return false;
            }
        }
        pm.Unlock();
        return true;
    }

    // The entry's bundle: the loaded index, else an empty bundle that belongs to no file.
    AssetBundle* FinishCachedBundle(Object* index, int version, const std::vector<std::string>& names)
    {
        // The class is compared before the cast, so a null index and an object of another class
        // both lead to the empty bundle.
        AssetBundle* bundle = index != nullptr && index->GetClassID() == ClassID_AssetBundle ? static_cast<AssetBundle*>(index) : nullptr;
        if (bundle == nullptr)
        {
            bundle = static_cast<AssetBundle*>(Object::CreateObjectOfClass(ClassID_AssetBundle, 0, kMemBaseObject, kCreateObjectDefault));
            if (bundle == nullptr)
                return nullptr;
            bundle->Reset();
            bundle->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            bundle->m_RuntimeCompatibility = 0;
        }
        // Done for a loaded and for an empty bundle alike, so that either one knows its version
        // and files.
        bundle->SetCachedLoad(version, names);
        return bundle;
    }
}

AssetBundle* LoadCachedAssetBundle(const std::string& url, int version, uint32_t crc, std::string& error,
                                   bool& fileAlreadyLoaded)
{
    std::vector<std::string> names;
    if (!OpenCachedEntry(url, version, crc, error, fileAlreadyLoaded, names))
        return nullptr;
    PersistentManager& pm = GetPersistentManager();
    Object* index = nullptr;
    // names[0] exists because ParseEntryInfo refuses a count of 0. The class is looked up before
    // loading, so an object of another class with file ID 1 is not loaded for nothing.
    if (pm.GetClassIDFromPathAndFileID(names[0], 1) == ClassID_AssetBundle)
        index = LoadObjectByInstanceID(pm.GetInstanceIDFromPathAndFileID(names[0], 1));
    return FinishCachedBundle(index, version, names);
}

AsyncCachedVireoWebStream::AsyncCachedVireoWebStream(const std::string& url, int version, uint32_t crc)
    : m_Url(url), m_Version(version), m_CRC(crc), m_Opened(false), m_ReadBundleID(0), m_BundleInstanceID(0),
      m_FileAlreadyLoaded(false)
{
}

// Runs on the loading thread and creates no bundle object itself. It leaves the names and an
// instance ID for IntegrateMainThread, where an ID of 0 means that no index was read.
void AsyncCachedVireoWebStream::Perform()
{
    m_Opened = OpenCachedEntry(m_Url, m_Version, m_CRC, m_Error, m_FileAlreadyLoaded, m_FileNames);
    if (!m_Opened)
        return;
    PersistentManager& pm = GetPersistentManager();
    if (pm.GetClassIDFromPathAndFileID(m_FileNames[0], 1) == ClassID_AssetBundle)
    {
        const int instanceID = pm.GetInstanceIDFromPathAndFileID(m_FileNames[0], 1);
        if (pm.LoadObjectThreaded(instanceID) != nullptr)
            m_ReadBundleID = instanceID;
    }
    SetProgress(1.0f);
}

void AsyncCachedVireoWebStream::IntegrateMainThread()
{
    if (m_Opened)
    {
        // Integration comes first, so that the object read by the loading thread can then be found
        // by its ID.
        GetPersistentManager().IntegrateAllThreadedObjects();
        Object* index = m_ReadBundleID != 0 ? Object::FindLoadedObject(m_ReadBundleID) : nullptr;
        if (AssetBundle* bundle = FinishCachedBundle(index, m_Version, m_FileNames))
            m_BundleInstanceID = bundle->GetInstanceID();
        else
            m_Error = "Cannot load cached AssetBundle.";
    }
    // Reached after a failed Perform as well, whose error text is then kept, so that a waiting
    // caller sees the end either way.
    SetFinished();
}

AsyncCachedVireoWebStream* LoadCachedAssetBundleAsync(const std::string& url, int version, uint32_t crc)
{
    // Creates the manager on the calling thread, before the loading thread needs it in
    // OpenCachedEntry.
    GetCachingManager();
    AsyncCachedVireoWebStream* operation = new AsyncCachedVireoWebStream(url, version, crc);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}
