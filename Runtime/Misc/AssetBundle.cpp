#include "Runtime/Misc/AssetBundle.h"

#include <atomic>
#include <set>
#include "PlatformDependent/CommonWebPlugin/FileStream.h"
#include "PlatformDependent/CommonWebPlugin/VireoWebStream.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/MultimapTransfer.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_CLASS(AssetBundle)
IMPLEMENT_OBJECT_SERIALIZE(AssetBundle)

namespace
{
    std::atomic<AssetBundleScriptLookup*> gScriptLookup{nullptr};

    std::string ToLowerASCII(const std::string& text)
    {
        std::string lower(text);
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        return lower;
    }

    bool StartsWith(const std::string& text, const char* prefix)
    {
        return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
    }

    const char kNotABundle[] = "The vireo3d file is not a valid asset bundle.";
}

void SetAssetBundleScriptLookup(AssetBundleScriptLookup* lookup)
{
    gScriptLookup.store(lookup);
}

template<class TransferFunction>
void AssetBundle::AssetInfo::Transfer(TransferFunction& transfer)
{
    TRANSFER(preloadIndex);
    TRANSFER(preloadSize);
    TRANSFER(asset);
}

template<class TransferFunction>
void AssetBundle::AssetBundleScriptInfo::Transfer(TransferFunction& transfer)
{
    TRANSFER(className);
    TRANSFER(nameSpace);
    TRANSFER(assemblyName);
    TRANSFER(hash);
}

AssetBundle::AssetBundle(MemLabelId label)
    : NamedObject(label), m_RuntimeCompatibility(1), m_WebStream(nullptr), m_CachedLoad(nullptr)
{
    SetHideFlagsBits(kDontSave);
}

AssetBundle::~AssetBundle()
{
    if (m_WebStream != nullptr)
        m_WebStream->Release();
    delete m_CachedLoad;
}

template<class TransferFunction>
void AssetBundle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    // A bundle that does not carry the field reads as incompatible.
    if (transfer.IsReading())
        m_RuntimeCompatibility = 0;
    TRANSFER(m_PreloadTable);
    TRANSFER(m_Container);
    TRANSFER(m_MainAsset);
    TRANSFER(m_ScriptCompatibility);
    TRANSFER(m_ClassCompatibility);
    TRANSFER(m_RuntimeCompatibility);
}

void AssetBundle::SetWebStream(VireoWebStream* stream)
{
    if (stream != nullptr)
        stream->Retain();
    if (m_WebStream != nullptr)
        m_WebStream->Release();
    m_WebStream = stream;
}

void AssetBundle::SetCachedLoad(int version, const std::vector<std::string>& fileNames)
{
    delete m_CachedLoad;
    m_CachedLoad = new CachedLoad{version, fileNames};
}

void AssetBundle::PreloadRange(int preloadIndex, int preloadSize)
{
    for (int i = 0; i < preloadSize; ++i)
    {
        const int at = preloadIndex + i;
        if (at >= 0 && at < int(m_PreloadTable.size()))
            m_PreloadTable[at].Get();
    }
}

void AssetBundle::LoadAssets(Container::const_iterator first, Container::const_iterator last, int classID,
                             std::vector<Object*>& out, bool stopAtFirst)
{
    for (Container::const_iterator i = first; i != last; ++i)
    {
        Object* object = i->second.asset.Get();
        if (object == nullptr)
            continue;
        if (object->IsDerivedFrom(classID))
        {
            PreloadRange(i->second.preloadIndex, i->second.preloadSize);
            out.push_back(object);
            if (stopAtFirst)
                return;
        }
        if (object->GetClassID() == ClassID_GameObject && classID != ClassID_GameObject)
        {
            Component* component = static_cast<GameObject*>(object)->FindComponentDerivedFrom(classID);
            if (component != nullptr)
            {
                PreloadRange(i->second.preloadIndex, i->second.preloadSize);
                out.push_back(component);
                if (stopAtFirst)
                    return;
            }
        }
    }
}

Object* AssetBundle::LoadAsset(const std::string& name, int classID)
{
    const range found = m_Container.equal_range(ToLowerASCII(name));
    std::vector<Object*> objects;
    LoadAssets(found.first, found.second, classID, objects, true);
    return objects.empty() ? nullptr : objects[0];
}

bool CheckAssetBundleCompatibility(AssetBundle& bundle, const std::string& bundleName, std::string& error)
{
    error.clear();
    bool scriptsDiffer = false;
    if (AssetBundleScriptLookup* lookup = gScriptLookup.load())
    {
        for (const AssetBundle::AssetBundleScriptInfo& info : bundle.m_ScriptCompatibility)
        {
            UInt32 hash = 0;
            std::string fullName;
            if (!lookup(info.className, info.nameSpace, info.assemblyName, hash, fullName))
                continue;
            if (hash != info.hash)
            {
                WarningString(FormatString("AssetBundle loading failed because the %s script serialization hash does not match. Supported: %08x, loading: %08x\n",
                    fullName.c_str(), hash, info.hash));
                scriptsDiffer = true;
            }
        }
    }
    if (scriptsDiffer)
    {
        error = FormatString("The asset bundle '%s' could not be loaded because it references scripts that are not compatible with the currently loaded ones. Rebuild the AssetBundle to fix this error.", bundleName.c_str());
        return false;
    }
    bool classesDiffer = false;
    BuildSettings* settings = GetBuildSettingsIfLoaded();
    for (const std::pair<int, UInt32>& entry : bundle.m_ClassCompatibility)
    {
        const UInt32 running = settings != nullptr ? settings->GetRuntimeClassHash(entry.first) : 0;
        if (running != 0 && running != entry.second)
        {
            WarningString(FormatString("AssetBundle loading failed because the %s class serialization hash does not match. Supported: %08x, loading: %08x\n",
                Object::ClassIDToString(entry.first).c_str(), running, entry.second));
            classesDiffer = true;
        }
    }
    if (classesDiffer)
    {
        error = FormatString("The asset bundle '%s' could not be loaded because it contains run-time classes of incompatible version. Rebuild the AssetBundle to fix this error.", bundleName.c_str());
        return false;
    }
    if (bundle.m_RuntimeCompatibility == 0)
    {
        error = FormatString("The asset bundle '%s' could not be loaded because it is not compatible with this newer version of the Vireo runtime. Rebuild the AssetBundle to fix this error.", bundleName.c_str());
        return false;
    }
    return true;
}

AssetBundle* CreateAssetBundleObject(const std::string& bundleName, const std::string& firstFileName,
                                     VireoWebStream* stream, bool skipChecks)
{
    PersistentManager& pm = GetPersistentManager();
    AssetBundle* bundle = nullptr;
    for (SInt32 localID : {1, 2})
    {
        if (pm.GetClassIDFromPathAndFileID(firstFileName, localID) == ClassID_AssetBundle)
        {
            Object* object = LoadObjectByInstanceID(pm.GetInstanceIDFromPathAndFileID(firstFileName, localID));
            if (object != nullptr && object->GetClassID() == ClassID_AssetBundle)
                bundle = static_cast<AssetBundle*>(object);
            break;
        }
    }
    if (bundle == nullptr)
    {
        // A streamed-scene bundle has no index object of its own.
        bundle = static_cast<AssetBundle*>(Object::CreateObjectOfClass(ClassID_AssetBundle, 0, kMemBaseObject, kCreateObjectDefault));
        if (bundle == nullptr)
            return nullptr;
        bundle->Reset();
        bundle->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        bundle->m_RuntimeCompatibility = 0;
    }
    if (stream != nullptr)
    {
        bundle->SetWebStream(stream);
        stream->SetAssetBundleInstanceID(bundle->GetInstanceID());
    }
    if (skipChecks)
        return bundle;
    std::string error;
    if (!CheckAssetBundleCompatibility(*bundle, bundleName, error))
    {
        ErrorString(error);
        UnloadAssetBundleFiles(bundle, true);
        return nullptr;
    }
    return bundle;
}

AssetBundle* OpenAssetBundleFromStream(VireoWebStream* stream, const std::string& bundleName)
{
    if (stream == nullptr || stream->GetFileStream() == nullptr)
        return nullptr;
    FileStream& files = *stream->GetFileStream();
    std::vector<WebStreamFileEntry> directory;
    {
        AutoLock lock(files.GetDirectoryMutex());
        directory = files.GetDirectory();
    }
    if (!directory.empty() && stream->GetAssetBundleInstanceID() != 0)
    {
        Object* existing = Object::FindLoadedObject(stream->GetAssetBundleInstanceID());
        if (existing != nullptr && existing->GetClassID() == ClassID_AssetBundle)
            return static_cast<AssetBundle*>(existing);
    }
    ReportIfReturn(directory.empty(), kNotABundle, kReportError, 0, nullptr);
    const bool streamedScene = StartsWith(directory[0].name, "BuildPlayer-") ||
        (directory.size() >= 2 && StartsWith(directory[1].name, "BuildPlayer-"));
    const bool assets = StartsWith(directory[0].name, "CustomAssetBundle") || StartsWith(directory[0].name, "CAB");
    ReportIfReturn(!streamedScene && !assets, kNotABundle, kReportError, 0, nullptr);
    ReportIfReturn(!files.IsMemoryKept(), kNotABundle, kReportError, 0, nullptr);
    // A stream that failed (a CRC mismatch, a damaged payload) yields no bundle even with a
    // directory that looks right; its error is the download's. One cut before its directory
    // was reported above, as any bundle without files is.
    if (stream->HasError())
        return nullptr;

    PersistentManager& pm = GetPersistentManager();
    {
        pm.Lock();
        for (const WebStreamFileEntry& entry : directory)
        {
            if (pm.IsStreamLoaded(entry.name))
            {
                pm.Unlock();
                ErrorString(FormatString("The asset bundle '%s' can't be loaded because another asset bundle with the same files are already loaded", bundleName.c_str()));
                return nullptr;
            }
        }
        for (const WebStreamFileEntry& entry : directory)
        {
            if (!pm.LoadMemoryBlockStream(entry.name, entry.blocks, entry.begin, entry.end))
            {
                pm.Unlock();
                ErrorString(FormatString("The asset bundle '%s' can't be loaded because it was not built with the right version or build target.", bundleName.c_str()));
                return nullptr;
            }
        }
        pm.Unlock();
    }
    return CreateAssetBundleObject(bundleName, directory[0].name, stream, false);
}

void UnloadAssetBundleFiles(AssetBundle* bundle, bool unloadAllLoadedObjects)
{
    if (bundle == nullptr)
        return;
    GetPreloadManager().LockPreloading();
    std::vector<std::string> names;
    VireoWebStream* stream = bundle->GetWebStream();
    if (stream != nullptr && stream->GetFileStream() != nullptr && stream->GetFileStream()->IsMemoryKept())
    {
        FileStream& files = *stream->GetFileStream();
        AutoLock lock(files.GetDirectoryMutex());
        for (const WebStreamFileEntry& entry : files.GetDirectory())
            names.push_back(entry.name);
    }
    else if (bundle->GetCachedLoad() != nullptr)
        names = bundle->GetCachedLoad()->fileNames;
    else
    {
        GetPreloadManager().UnlockPreloading();
        ErrorString("Resource file has already been unloaded.");
        return;
    }

    PersistentManager& pm = GetPersistentManager();
    std::set<int> loaded;
    for (const std::string& name : names)
        pm.GetLoadedInstanceIDsAtPath(name, loaded);
    loaded.erase(bundle->GetInstanceID());
    if (unloadAllLoadedObjects)
    {
        for (int id : loaded)
        {
            Object* object = Object::FindLoadedObject(id);
            if (object != nullptr)
                Object::DestroyObject(object);
        }
    }
    Object::DestroyObject(bundle);
    for (const std::string& name : names)
    {
        if (!unloadAllLoadedObjects)
            pm.ForgetInstanceIDsOfPath(name);
        pm.UnloadStream(name);
    }
    GetPreloadManager().UnlockPreloading();
}
