#pragma once

#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameManager.h"

// The vocabulary of game-object tags and layers: the built-in ones and those loaded from
// "mainData" through the TagManager settings object. Main thread only.

enum
{
    kUntagged = 0,
    kRespawnTag = 1,
    kFinishTag = 2,
    kEditorOnlyTag = 3,
    kMainCameraTag = 5,
    kPlayerTag = 6,
    kGameControllerTag = 7,
    kFirstUserTag = 20000,
    kLastUserTag = 30000
};

enum
{
    kNumLayers = 32,
    kDefaultLayer = 0,
    kFirstUserLayer = 8
};

// The tag number of a name, or -1; exact and case-sensitive.
int TagFromName(const std::string& name);
// The name of a tag number, or the empty string.
const std::string& TagName(unsigned tag);
// The layer index of a name (the first index registered under it), or -1.
int LayerNameToIndex(const std::string& name);
// The name of layer 0 to 31; otherwise reports "Layer index out of bounds" and answers the
// empty string.
const std::string& LayerName(int index);
int GetDefaultLayer();

// The runtime initialisation pair of the tables (registered by this unit).
void InitializeTags();
void CleanupTags();

// The settings object that carries the tables in "mainData". It holds no data of its own: its
// transfers read and write the process-wide tables.
class TagManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(TagManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit TagManager(MemLabelId label) : GlobalGameManager(label) {}
    ~TagManager() override;

    bool GetSpecialClassFlag() const override { return true; }
    virtual void Update() {}

    static void RegisterDefaultTags();
    static void RegisterTag(unsigned tag, const std::string& name);
    static void RegisterLayer(unsigned index, const std::string& name);

    // The read transfer: the stored names, then the defaults, then the user tags and layers.
    template<class TransferFunction> void ReadTagsAndLayers(TransferFunction& transfer);

private:
    template<class TransferFunction> void WriteTagsAndLayers(TransferFunction& transfer);
};

// String vectors as settings classes store them: a 32-bit count, then each string (padded to
// 4); a type tree describes them as an array of "string" elements.
template<class TransferFunction>
void WriteStringVector(TransferFunction& transfer, std::vector<std::string>& strings, const char* name, int metaFlags = 0)
{
    transfer.Transfer(strings, name, metaFlags);
}
template<class TransferFunction>
void ReadStringVector(TransferFunction& transfer, std::vector<std::string>& strings, const char* name, int metaFlags = 0)
{
    transfer.Transfer(strings, name, metaFlags);
}
template<class TransferFunction>
void TransferTypeTreeStringVector(TransferFunction& transfer, const char* name, int metaFlags = 0)
{
    std::vector<std::string> strings;
    transfer.Transfer(strings, name, metaFlags);
}
