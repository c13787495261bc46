/*
 * Keeps the process-wide tables that translate between tag numbers and names and between layer
 * indices and names. The TagManager object is just their door to serialization: reading rebuilds
 * the tables from the defaults plus the stored user entries, and writing lists their present
 * content. Registration creates missing tables itself, while the lookups accept that the tables do
 * not exist and then answer -1 or the empty name.
 */
#include "Runtime/BaseClasses/Tags.h"
#include <functional>
#include <map>
#include "Runtime/BaseClasses/LabelAllocator.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    typedef std::map<std::string, int, std::less<std::string>,
                     LabelAllocator<std::pair<const std::string, int>, kMemPermanent> > NameToIndexMap;
    typedef std::map<unsigned, std::string, std::less<unsigned>,
                     LabelAllocator<std::pair<const unsigned, std::string>, kMemPermanent> > TagToNameMap;

    // Null before InitializeTags and again after CleanupTags, which is why the lookups and the
    // writer test these pointers first.
    NameToIndexMap* gNameToTag = nullptr;
    TagToNameMap* gTagToName = nullptr;
    NameToIndexMap* gNameToLayer = nullptr;
    std::string gLayerNames[kNumLayers];
    // TagName and LayerName return references, so their empty answer has to be an object that
    // outlives the call.
    const std::string kEmptyName;

    int TagManagerInstanceID()
    {
        GameManager* manager = GetManagerPtrFromTable(ManagerContext::kTagManager);
        return manager != nullptr ? manager->GetInstanceID() : 0;
    }

    void ReportDuplicate(const std::string& message, int line)
    {
        // Logged as a plain message, not as an error: registration goes on after it and the
        // earlier entry stays.
        ReportMessage(message.c_str(), 0, "", line, kReportLog, TagManagerInstanceID());
    }

    // The 32 layer field names, made once: type trees keep pointers to field names.
    const char* LayerFieldName(int index)
    {
        static std::string names[kNumLayers];
        // Built on first use and never changed afterwards, so the returned pointer stays valid.
        // Index 3 gives "Builtin Layer 3" and index 8 gives "User Layer 8"; the index must lie in
        // 0 to 31.
        if (names[index].empty())
            names[index] = index < kFirstUserLayer ? FormatString("Builtin Layer %d", index) : FormatString("User Layer %d", index);
        return names[index].c_str();
    }

    const int kTagsMetaFlags = 2048;
    const int kBuiltinLayerMetaFlags = 16;

    // The initialiser of this constant does the registering, while the program's static objects
    // are being set up.
    const int sTagsRegistered = RegisterRuntimeInitializeAndCleanup(0, InitializeTags, CleanupTags);
}

void InitializeTags()
{
    // Each table is tested by itself, so a repeated call keeps existing content. RegisterTag and
    // RegisterLayer rely on that and call this every time.
    if (gNameToTag == nullptr)
        gNameToTag = new NameToIndexMap();
    if (gTagToName == nullptr)
        gTagToName = new TagToNameMap();
    if (gNameToLayer == nullptr)
        gNameToLayer = new NameToIndexMap();
}

void CleanupTags()
{
    // The pointers are reset as well as deleted: later lookups then find no table, and
    // InitializeTags can build new ones.
    delete gNameToTag;
    gNameToTag = nullptr;
    delete gTagToName;
    gTagToName = nullptr;
    delete gNameToLayer;
    gNameToLayer = nullptr;
    for (std::string& name : gLayerNames)
        name.clear();
}

int TagFromName(const std::string& name)
{
    if (gNameToTag == nullptr)
        return -1;
    NameToIndexMap::const_iterator found = gNameToTag->find(name);
    return found != gNameToTag->end() ? found->second : -1;
}

const std::string& TagName(unsigned tag)
{
    if (gTagToName == nullptr)
        return kEmptyName;
    TagToNameMap::const_iterator found = gTagToName->find(tag);
    return found != gTagToName->end() ? found->second : kEmptyName;
}

int LayerNameToIndex(const std::string& name)
{
    if (gNameToLayer == nullptr)
        return -1;
    NameToIndexMap::const_iterator found = gNameToLayer->find(name);
    return found != gNameToLayer->end() ? found->second : -1;
}

const std::string& LayerName(int index)
{
    if (index < 0 || index >= kNumLayers)
    {
        ReportMessage("Layer index out of bounds", 0, "", 166, kReportError, 0);
        return kEmptyName;
    }
    return gLayerNames[index];
}

int GetDefaultLayer()
{
    return kDefaultLayer;
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_CLASS(TagManager)
IMPLEMENT_OBJECT_SERIALIZE(TagManager)

TagManager::~TagManager()
{
}

// Starts from empty tables, so user tags and layers registered earlier are gone afterwards. Layers
// 3, 5, 6 and 7 get no name here.
void TagManager::RegisterDefaultTags()
{
    InitializeTags();
    gNameToTag->clear();
    gTagToName->clear();
    gNameToLayer->clear();
    for (std::string& name : gLayerNames)
        name.clear();

    RegisterTag(kUntagged, "Untagged");
    RegisterTag(kRespawnTag, "Respawn");
    RegisterTag(kFinishTag, "Finish");
    RegisterTag(kEditorOnlyTag, "EditorOnly");
    RegisterTag(kMainCameraTag, "MainCamera");
    RegisterTag(kGameControllerTag, "GameController");
    RegisterTag(kPlayerTag, "Player");

    RegisterLayer(0, "Default");
    RegisterLayer(1, "TransparentFX");
    RegisterLayer(2, "Ignore Raycast");
    RegisterLayer(4, "Water");
}

// An insert never replaces an entry, and the two directions are independent. RegisterTag(20001,
// "Player") logs a duplicate and leaves "Player" mapped to 6, yet TagName(20001) then answers
// "Player". Empty names may repeat without a message.
void TagManager::RegisterTag(unsigned tag, const std::string& name)
{
    InitializeTags();
    if (!gNameToTag->insert(std::make_pair(name, int(tag))).second && !name.empty())
        ReportDuplicate("Default GameObject Tag: " + name + " already registered", 83);
    if (!gTagToName->insert(std::make_pair(tag, name)).second)
        ReportDuplicate("Default GameObject Tag for name: " + name + " already registered", 86);
}

void TagManager::RegisterLayer(unsigned index, const std::string& name)
{
    // Only 32 layers exist; an index beyond them has no slot to name.
    if (index >= unsigned(kNumLayers))
    {
        ReportMessage("Layer index out of bounds", 0, "", 166, kReportError, 0);
        return;
    }
    InitializeTags();
    if (!gNameToLayer->insert(std::make_pair(name, int(index))).second && !name.empty())
        ReportDuplicate("Default GameObject BitMask: " + name + " already registered", 185);
    // A named slot keeps its first name, even when the new name has just been added to
    // gNameToLayer for this index.
    if (gLayerNames[index].empty())
        gLayerNames[index] = name;
    else
        ReportDuplicate("Default GameObject BitMask for name: " + name + " already registered", 190);
}

template<class TransferFunction>
void TagManager::ReadTagsAndLayers(TransferFunction& transfer)
{
    // The stored values go into locals first, because RegisterDefaultTags below wipes the tables.
    std::vector<std::string> tags;
    ReadStringVector(transfer, tags, "tags", kTagsMetaFlags);

    std::string layers[kNumLayers];
    for (int i = 0; i < kNumLayers; ++i)
    {
        // Starting from the present name means that a field the transfer leaves untouched keeps
        // its value.
        layers[i] = gLayerNames[i];
        transfer.Transfer(layers[i], LayerFieldName(i), i < kFirstUserLayer ? kBuiltinLayerMetaFlags : 0);
    }

    RegisterDefaultTags();
    // The position in the list is the tag's identity: the entries "Enemy" and "Ally" become 20000
    // and 20001. Reordering the stored list would renumber the tags.
    for (size_t i = 0; i < tags.size(); ++i)
        RegisterTag(unsigned(kFirstUserTag + i), tags[i]);
    // The built-in names always win over stored ones.
    for (int i = kFirstUserLayer; i < kNumLayers; ++i)
        RegisterLayer(unsigned(i), layers[i]);
}

template<class TransferFunction>
void TagManager::WriteTagsAndLayers(TransferFunction& transfer)
{
    // The stored list always ends with an empty entry.
    std::vector<std::string> tags;
    if (gTagToName != nullptr)
    {
        // The map is ordered by number, so this visits the user tags in rising order and skips the
        // built-in ones. The numbers are not stored: tags 20000 and 20002 alone would be read back
        // as 20000 and 20001.
        for (TagToNameMap::const_iterator i = gTagToName->lower_bound(kFirstUserTag);
             i != gTagToName->end() && i->first <= unsigned(kLastUserTag); ++i)
            tags.push_back(i->second);
    }
    // A list of just "Enemy" is written with an empty second entry. Reading registers that entry
    // as tag 20001, so the next write finds an empty last name and the list does not grow.
    if (tags.empty() || !tags.back().empty())
        tags.push_back(std::string());
    WriteStringVector(transfer, tags, "tags", kTagsMetaFlags);

    for (int i = 0; i < kNumLayers; ++i)
    {
        std::string name = gLayerNames[i];
        transfer.Transfer(name, LayerFieldName(i), i < kFirstUserLayer ? kBuiltinLayerMetaFlags : 0);
    }
}

template<class TransferFunction>
void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Tags and layers hold no object references, so a remapping pass has nothing to visit beyond
    // the base class.
    if constexpr (TransferFunction::IsReading())
        ReadTagsAndLayers(transfer);
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
        WriteTagsAndLayers(transfer);
}
