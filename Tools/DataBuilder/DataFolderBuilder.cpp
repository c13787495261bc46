/*
 * Gathers engine objects into named serialized files held in memory and writes them all into one
 * folder at the end. A file comes into being when it is first asked for, and its writer is given
 * the location table that all of them share. Objects made here are added to a file at once and
 * filled in by the caller afterwards, so Write belongs after the last change. Their instance IDs
 * are recorded for the destructor, while managers also go through a cache by slot.
 */
#include "Tools/DataBuilder/DataFolderBuilder.h"

#include <vector>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/File.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    const char* const kMainDataFileName = "mainData";
}

// Reserving before anything is added keeps automatic IDs off those that GetGlobalManager may need
// later: slots 0 to 16 use local IDs 1 to 17. The call also creates the "mainData" entry, so Write
// puts out that file even when nothing was added.
DataFolderBuilder::DataFolderBuilder()
{
    // Level 0's objects follow the global managers' fixed local IDs.
    GetLevelFile(0).ReserveLocalIDs(ManagerContext::kGlobalManagerCount + 1);
}

// A table slot is cleared only while it still points at this builder's manager, so one installed
// by other code stays. Reverse order destroys a game object's Transform before the game object.
DataFolderBuilder::~DataFolderBuilder()
{
    // The writers were handed the objects destroyed below, so they go first.
    m_Files.clear();
    // A manager the build put into the manager table leaves it with the build.
    for (const std::map<int, Object*>::value_type& manager : m_GlobalManagers)
        if (static_cast<void*>(GetManagerPtrFromTable(manager.first)) == static_cast<void*>(manager.second))
            SetManagerInTable(manager.first, nullptr);
    // By ID: a caller may have destroyed one of them already.
    for (std::vector<int>::reverse_iterator i = m_OwnedObjects.rbegin(); i != m_OwnedObjects.rend(); ++i)
        Object::DestroyObject(Object::FindLoadedObject(*i));
}

std::string DataFolderBuilder::LevelFileName(int levelIndex)
{
    // Numbering is shifted by one because level 0 lives in "mainData": level 1 is "level0" and
    // level 2 is "level1".
    return levelIndex == 0 ? std::string(kMainDataFileName) : FormatString("level%d", levelIndex - 1);
}

std::string DataFolderBuilder::SharedAssetsFileName(int levelIndex)
{
    // Not shifted as the level names are: level 1 pairs "level0" with "sharedassets1.assets".
    return FormatString("sharedassets%d.assets", levelIndex);
}

SerializedFileWriter& DataFolderBuilder::GetFile(const std::string& name)
{
    // Indexing inserts an empty pointer for a new name, which the next step fills. The map owns
    // the writer through that pointer, so returned references stay valid while further files are
    // added.
    std::unique_ptr<SerializedFileWriter>& file = m_Files[name];
    if (!file)
        file.reset(new SerializedFileWriter(name, &m_Locations));
    return *file;
}

SerializedFileWriter& DataFolderBuilder::GetLevelFile(int levelIndex)
{
    return GetFile(LevelFileName(levelIndex));
}

SerializedFileWriter& DataFolderBuilder::GetSharedAssetsFile(int levelIndex)
{
    return GetFile(SharedAssetsFileName(levelIndex));
}

Object* DataFolderBuilder::GetGlobalManager(int slot)
{
    if (slot < 0 || slot >= ManagerContext::kGlobalManagerCount)
        return nullptr;
    std::map<int, Object*>::const_iterator found = m_GlobalManagers.find(slot);
    if (found != m_GlobalManagers.end())
        return found->second;

    const int classID = Object::StringToClassID(GetManagerClassName(slot));
    Object* manager = Object::CreateObjectOfClass(classID, 0, kMemBaseObject, kCreateObjectDefault);
    // A failure is not cached, so a later call for the slot tries again.
    if (manager == nullptr)
        return nullptr;
    manager->Reset();
    m_OwnedObjects.push_back(manager->GetInstanceID());
    m_GlobalManagers[slot] = manager;
    // Slot 4, for instance, is stored under local ID 5, whatever the order in which managers are
    // asked for.
    GetLevelFile(0).AddObject(slot + 1, *manager);
    return manager;
}

void DataFolderBuilder::CreateGlobalManagers()
{
    // A null result is passed over: that slot's local ID is left as a gap and the following
    // managers keep theirs.
    for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
        GetGlobalManager(slot);
}

Object* DataFolderBuilder::CreateObject(SerializedFileWriter& file, int classID)
{
    return CreateObject(file, classID, 0);
}

Object* DataFolderBuilder::CreateObject(SerializedFileWriter& file, int classID, SInt32 localID)
{
    Object* object = Object::CreateObjectOfClass(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
    {
        ErrorString(FormatString("Could not produce class with ID %d", classID));
        return nullptr;
    }
    object->Reset();
    // Recorded before the file is asked, so an object whose local ID is refused is still destroyed
    // with the builder.
    m_OwnedObjects.push_back(object->GetInstanceID());
    if (localID == 0)
        file.AddObject(*object);
    else if (!file.AddObject(localID, *object))
        return nullptr;
    return object;
}

Texture2D* DataFolderBuilder::AddTextureFromImageFile(SerializedFileWriter& file, const std::string& imagePath)
{
    const size_t size = GetFileLength(imagePath);
    std::vector<UInt8> bytes(size);
    // An empty file counts as unreadable, and the size test keeps a read of zero bytes from being
    // tried.
    if (size == 0 || !ReadFromFile(imagePath, bytes.data(), size))
    {
        ErrorString(FormatString("Could not read the image file '%s'", imagePath.c_str()));
        return nullptr;
    }
    Texture2D* texture = CreateObject<Texture2D>(file);
    if (texture == nullptr)
        return nullptr;
    texture->LoadImage(bytes.data(), bytes.size());
    // Without a slash the search gives npos, and npos + 1 wraps to 0, which keeps the whole
    // string. "art/wall.old.png" becomes "wall.old", and a name without a dot is kept whole.
    std::string name = imagePath.substr(imagePath.find_last_of('/') + 1);
    name = name.substr(0, name.find_last_of('.'));
    texture->SetName(name.c_str());
    return texture;
}

GameObject* DataFolderBuilder::CreateGameObject(SerializedFileWriter& file, const std::string& name)
{
    GameObject* go = CreateObject<GameObject>(file);
    // The Transform is tried only after the game object succeeded, so one null test covers both.
    // If only the Transform fails, the game object stays in the file and is still owned by the
    // builder.
    Transform* transform = go != nullptr ? CreateObject<Transform>(file) : nullptr;
    if (transform == nullptr)
        return nullptr;
    go->SetName(name.c_str());
    // Quiet: the object is only being stored, so it is neither awakened nor sent messages.
    go->AttachComponentQuiet(*transform);
    return go;
}

bool DataFolderBuilder::Write(const std::string& dataFolder)
{
    if (!IsDirectoryCreated(dataFolder) && !CreateDirectoryRecursive(dataFolder))
    {
        ErrorString(FormatString("Could not create the data folder '%s'.", dataFolder.c_str()));
        return false;
    }
    bool ok = true;
    // WriteToFile stands to the left of the && so that the remaining files are still written after
    // one has failed.
    for (std::map<std::string, std::unique_ptr<SerializedFileWriter> >::value_type& file : m_Files)
        ok = file.second->WriteToFile(dataFolder + "/" + file.first) && ok;
    return ok;
}
