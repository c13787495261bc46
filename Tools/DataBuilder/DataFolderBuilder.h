#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>
#include "Tools/DataBuilder/SerializedFileWriter.h"

class Object;
class Texture2D;
namespace Vireo { class GameObject; }

// Builds a player's Data folder: "mainData" with the global managers (the manager of table
// slot s under local ID s + 1) followed by the objects of level 0, a "level%d" file for each
// further level and a "sharedassets%d.assets" file per level. All files share one set of
// object locations, so an object may refer to objects of any other file of the folder.
class DataFolderBuilder
{
public:
    DataFolderBuilder();
    // Destroys the objects the builder made itself.
    ~DataFolderBuilder();

    static std::string LevelFileName(int levelIndex);
    static std::string SharedAssetsFileName(int levelIndex);

    // The global manager of a manager-table slot (0 to 16), made with its class's defaults and
    // stored in "mainData" on first use; null when its class has no engine type.
    Object* GetGlobalManager(int slot);
    // Every global manager whose class has an engine type.
    void CreateGlobalManagers();

    // Makes an object of the class through the class registry and adds it to the file under
    // its next free local ID; the builder owns it. Null when the class cannot be produced.
    Object* CreateObject(SerializedFileWriter& file, int classID);
    // The same under a given local ID (built-in resources have fixed ones); null also when the
    // file refuses the ID.
    Object* CreateObject(SerializedFileWriter& file, int classID, SInt32 localID);
    template<class T> T* CreateObject(SerializedFileWriter& file)
    {
        return static_cast<T*>(CreateObject(file, T::GetClassIDStatic()));
    }

    // A texture decoded from a PNG (or JPEG) file, named after the file without its extension,
    // added to the file; null when the file cannot be read. Bytes that do not decode give the
    // loader's placeholder, as in the player.
    Texture2D* AddTextureFromImageFile(SerializedFileWriter& file, const std::string& imagePath);

    // A game object with its Transform, both added to the file.
    Vireo::GameObject* CreateGameObject(SerializedFileWriter& file, const std::string& name);

    SerializedFileWriter& GetLevelFile(int levelIndex);
    SerializedFileWriter& GetSharedAssetsFile(int levelIndex);
    // Any file of the folder by its name there.
    SerializedFileWriter& GetFile(const std::string& name);

    ObjectLocations& GetLocations() { return m_Locations; }

    // Writes every file into the folder, creating the folder when needed.
    bool Write(const std::string& dataFolder);

private:
    DataFolderBuilder(const DataFolderBuilder&) = delete;
    DataFolderBuilder& operator=(const DataFolderBuilder&) = delete;

    ObjectLocations m_Locations;
    std::map<std::string, std::unique_ptr<SerializedFileWriter> > m_Files;
    // Instance IDs in creation order; destroyed in reverse.
    std::vector<int> m_OwnedObjects;
    std::map<int, Object*> m_GlobalManagers;
};
