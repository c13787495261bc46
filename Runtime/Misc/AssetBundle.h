#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"

class VireoWebStream;

// The index of one set of serialized files delivered in a web-stream container: assets by
// lower-case name, the objects to preload with each, and what the bundle was built against.
// It keeps none of its assets alive.
class AssetBundle : public NamedObject
{
    REGISTER_DERIVED_CLASS(AssetBundle, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    struct AssetInfo
    {
        DECLARE_SERIALIZE(AssetInfo)
        AssetInfo() : preloadIndex(0), preloadSize(0) {}
        int preloadIndex;
        int preloadSize;
        PPtr<Object> asset;
    };
    struct AssetBundleScriptInfo
    {
        DECLARE_SERIALIZE(AssetBundleScriptInfo)
        AssetBundleScriptInfo() : hash(0) {}
        std::string className;
        std::string nameSpace;
        std::string assemblyName;
        UInt32 hash;
    };
    struct CachedLoad
    {
        int version;
        std::vector<std::string> fileNames;
    };
    typedef std::multimap<std::string, AssetInfo> Container;
    typedef std::pair<Container::const_iterator, Container::const_iterator> range;

    explicit AssetBundle(MemLabelId label);
    ~AssetBundle() override;
    bool GetSpecialClassFlag() const override { return true; }

    // The first object under the name (any letter case) that is, or is a game object with a
    // component, of the class.
    Object* LoadAsset(const std::string& name, int classID);
    void LoadAssets(Container::const_iterator first, Container::const_iterator last, int classID,
                    std::vector<Object*>& out, bool stopAtFirst);
    void PreloadRange(int preloadIndex, int preloadSize);

    void SetWebStream(VireoWebStream* stream);
    VireoWebStream* GetWebStream() const { return m_WebStream; }
    void SetCachedLoad(int version, const std::vector<std::string>& fileNames);
    const CachedLoad* GetCachedLoad() const { return m_CachedLoad; }

    std::vector<PPtr<Object> > m_PreloadTable;
    Container m_Container;
    AssetInfo m_MainAsset;
    std::vector<AssetBundleScriptInfo> m_ScriptCompatibility;
    std::vector<std::pair<int, UInt32> > m_ClassCompatibility;
    UInt32 m_RuntimeCompatibility;

private:
    VireoWebStream* m_WebStream;
    CachedLoad* m_CachedLoad;
};

// What the running build knows of a script class, asked by the compatibility check; the
// scripting layer installs it. Answers false when the build has no such script.
typedef bool AssetBundleScriptLookup(const std::string& className, const std::string& nameSpace,
                                     const std::string& assemblyName, UInt32& hash, std::string& fullClassName);
void SetAssetBundleScriptLookup(AssetBundleScriptLookup* lookup);

AssetBundle* OpenAssetBundleFromStream(VireoWebStream* stream, const std::string& bundleName);
AssetBundle* CreateAssetBundleObject(const std::string& bundleName, const std::string& firstFileName,
                                     VireoWebStream* stream, bool skipChecks);
bool CheckAssetBundleCompatibility(AssetBundle& bundle, const std::string& bundleName, std::string& error);
// Unloads the bundle's files, destroying their loaded objects when asked, and the bundle.
void UnloadAssetBundleFiles(AssetBundle* bundle, bool unloadAllLoadedObjects);
