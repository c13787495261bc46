/*
 * Holds a level's occlusion data, its query mode and the object and portal lists that go with it,
 * and keeps the renderer scene in step. Reading passes the serialized bytes to the occlusion kit,
 * and the object indices are checked once loading has finished. The scene borrows the data
 * pointer, so each release first detaches the scene if it uses that same data. After a load the
 * scene is marked dirty and rebuilds its mapping later.
 */
#include "Runtime/Camera/SceneSettings.h"

#include "Platform/OcclusionKit/OcclusionKit.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // Null until an interface is set; nothing here deletes it.
    occlusionkit::Kit* gOcclusionKit = nullptr;
}

void SetOcclusionKitInterface(occlusionkit::Kit* kit)
{
    gOcclusionKit = kit;
}

occlusionkit::Kit* GetOcclusionKit()
{
    return gOcclusionKit;
}

SceneSettings* GetSceneSettings()
{
    return static_cast<SceneSettings*>(GetManagerFromTable(ManagerContext::kSceneSettings));
}

IMPLEMENT_CLASS(SceneSettings)
IMPLEMENT_OBJECT_SERIALIZE(SceneSettings)

SceneSettings::SceneSettings(MemLabelId label) : LevelGameManager(label), m_OcclusionData(nullptr), m_QueryMode(1) {}

SceneSettings::~SceneSettings()
{
    RendererScene* scene = GetRendererScenePtr();
    // Must run before the release, which nulls m_OcclusionData and would make this comparison
    // fail. Another instance's data in the scene is left alone.
    if (scene != nullptr && m_OcclusionData != nullptr && scene->GetOcclusionData() == m_OcclusionData)
        scene->SetOcclusionDirty();
    ReleaseOcclusionData();
}

void SceneSettings::Reset()
{
    Super::Reset();
    ReleaseOcclusionData();
    m_QueryMode = 1;
    m_PVSObjectsArray.clear();
    m_PVSPortalsArray.clear();
}

void SceneSettings::ReleaseOcclusionData()
{
    if (m_OcclusionData == nullptr)
        return;
    RendererScene* scene = GetRendererScenePtr();
    // The scene lets go of the data before the kit frees it, or it would be left with a dangling
    // pointer.
    if (scene != nullptr && scene->GetOcclusionData() == m_OcclusionData)
        scene->ClearOcclusion();
    if (gOcclusionKit != nullptr)
        gOcclusionKit->ReleaseData(m_OcclusionData);
    m_OcclusionData = nullptr;
}

void SceneSettings::SetOcclusionData(const void* bytes, size_t size)
{
    // The old data goes first, so an empty or rejected block leaves none rather than the previous
    // one.
    ReleaseOcclusionData();
    if (size == 0)
        return;
    if (gOcclusionKit == nullptr)
        return;
    m_OcclusionData = gOcclusionKit->LoadData(bytes, size);
    if (m_OcclusionData == nullptr)
        ErrorStringWithInstanceID(FormatString("The occlusion data of the scene settings (%d bytes) is damaged and is not used",
                                       int(size)),
                                  GetInstanceID());
}

// Each static object's user index must name an entry of m_PVSObjectsArray: with 3 entries, 0 to 2
// pass, while -1 and 3 discard the whole block.
void SceneSettings::CheckOcclusionData()
{
    if (m_OcclusionData == nullptr)
        return;
    const int objects = gOcclusionKit->GetStaticObjectCount(*m_OcclusionData);
    for (int i = 0; i < objects; ++i)
    {
        const int user = gOcclusionKit->GetObjectUserIndex(*m_OcclusionData, i);
        if (user < 0 || size_t(user) >= m_PVSObjectsArray.size())
        {
            ErrorStringWithInstanceID(FormatString("The occlusion data of the scene settings is damaged and is not used: object %d "
                                           "names renderer %d of %d",
                                           i, user, int(m_PVSObjectsArray.size())),
                                      GetInstanceID());
            ReleaseOcclusionData();
            // The data pointer is null after the release, so another turn of the loop would
            // dereference it.
            return;
        }
    }
}

// All three branches transfer the same field name and then align, which keeps the layout identical
// whichever way the data moves. The order of the fields is part of the format.
template<class TransferFunction>
void SceneSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsReading())
    {
        std::vector<UInt8> bytes;
        transfer.Transfer(bytes, "m_PVSData");
        transfer.Align();
        SetOcclusionData(bytes.data(), bytes.size());
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        // Stays empty when there is no data, so a zero-length array is written.
        std::vector<UInt8> bytes;
        if (m_OcclusionData != nullptr && gOcclusionKit != nullptr)
        {
            const UInt8* data = static_cast<const UInt8*>(gOcclusionKit->GetDataBytes(*m_OcclusionData));
            bytes.assign(data, data + gOcclusionKit->GetDataSize(*m_OcclusionData));
        }
        transfer.Transfer(bytes, "m_PVSData");
        transfer.Align();
    }
    else
    {
        // Neither reading nor writing: an empty array is enough to present the field.
        std::vector<UInt8> shape;
        transfer.Transfer(shape, "m_PVSData");
        transfer.Align();
    }
    transfer.Transfer(m_QueryMode, "m_QueryMode");
    transfer.Transfer(m_PVSObjectsArray, "m_PVSObjectsArray");
    transfer.Transfer(m_PVSPortalsArray, "m_PVSPortalsArray");
}

void SceneSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // The renderer list is read after the block: the block's user indices are checked here.
    CheckOcclusionData();
    // Follows the check, so the scene's rebuild never meets a block that was just rejected. It is
    // marked even without data, so that an older mapping is rebuilt too.
    if (RendererScene* scene = GetRendererScenePtr())
        scene->SetOcclusionDirty();
}
