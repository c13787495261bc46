/*
 * Builds data folders, reads the written files back through the engine's own serialization and
 * compares what comes out with what went in. Most tests fill a DataFolderBuilder in this process,
 * write it into a temporary Folder, open the result with OpenFile and load its objects with
 * ReadAll or ReadObject. The command-line tests run the builder program as a child process instead
 * and judge its exit status, its output and the files it leaves. References in loaded objects pass
 * through one global hook, so a test that checks them keeps a ReadHookScope alive while it reads.
 * Objects made by ReadAll belong to the test, which hands them to DestroyAll.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Filters/Misc/DynamicFontFreeType/DynamicFontFreeType.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Misc/DefaultResources.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Physics/TerrainCollider.h"
#include "Runtime/Serialize/FileCacher.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/BuiltinResources.h"
#include "Tools/DataBuilder/DataBuilderEngine.h"
#include "Tests/Support/ReportCapture.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/DataBuilder/PrimitiveMeshes.h"

// An asset of the tests under a class ID the engine does not use: two references, a number
// and a text, so that references and padding both reach the file.
enum { ClassID_DataBuilderProbe = 61 };

class DataBuilderProbe : public EditorExtension
{
    REGISTER_DERIVED_CLASS(DataBuilderProbe, EditorExtension)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit DataBuilderProbe(MemLabelId label) : EditorExtension(label), value(0) {}
    PPtr<Object> first;
    PPtr<Object> second;
    SInt32 value;
    std::string text;
};

IMPLEMENT_CLASS(DataBuilderProbe)
IMPLEMENT_OBJECT_SERIALIZE(DataBuilderProbe)

template<class TransferFunction>
void DataBuilderProbe::Transfer(TransferFunction& transfer)
{
    // The order of the calls below is the order of the fields in the file. The text stands before
    // the last reference, so a text whose length is no multiple of four shows whether the
    // reference after it is still found.
    Super::Transfer(transfer);
    // Stays the first field: the test for unknown references takes the first eight bytes of a
    // written probe as this reference.
    TRANSFER(first);
    TRANSFER(value);
    TRANSFER(text);
    TRANSFER(second);
}

namespace
{
    // Owns a fresh temporary folder for the length of one test. Whatever a test writes through
    // File() goes away with it, also when an assertion ends the test early.
    class Folder
    {
    public:
        Folder()
        {
            std::string pattern = testing::TempDir() + "vireo-databuilder-XXXXXX";
            std::vector<char> buffer(pattern.begin(), pattern.end());
            // mkdtemp replaces the six X in place, so it needs a writable, zero-terminated copy of
            // the pattern.
            buffer.push_back('\0');
            const char* made = mkdtemp(buffer.data());
            // An empty path marks a folder that could not be made.
            m_Path = made != nullptr ? made : "";
        }
        ~Folder()
        {
            // Without a folder there is nothing to remove. The quotes in the command keep a path
            // with spaces one argument.
            if (!m_Path.empty())
                std::system(("rm -rf '" + m_Path + "'").c_str());
        }
        // Only joins the names and creates nothing. A name may reach into a subfolder, such as
        // "Data/level0".
        std::string File(const std::string& name) const { return m_Path + "/" + name; }

    private:
        std::string m_Path;
    };

    // The read transfer's reference hook takes no context; the tests install their mapping here.
    std::function<SInt32(const LocalIdentifier&)> gResolve;
    // Needs a live ReadHookScope: calling an empty std::function throws std::bad_function_call.
    SInt32 ResolveThroughTest(const LocalIdentifier& identifier) { return gResolve(identifier); }

    // Keeps a mapping installed while it lives. Scopes do not nest: the destructor clears the hook
    // instead of putting an earlier one back. Whatever the mapping captures by reference has to
    // outlive the scope.
    class ReadHookScope
    {
    public:
        explicit ReadHookScope(std::function<SInt32(const LocalIdentifier&)> resolve)
        {
            // The mapping is stored before the hook that calls it is installed, and the destructor
            // goes the other way round, so the hook is not left pointing at an empty mapping.
            gResolve = std::move(resolve);
            BinaryReadTransfer::SetLocalIdentifierToInstanceIDHook(&ResolveThroughTest);
        }
        ~ReadHookScope()
        {
            BinaryReadTransfer::SetLocalIdentifierToInstanceIDHook(nullptr);
            gResolve = nullptr;
        }
    };

    // A reference as the file stores it, packed into one number.
    SInt32 Packed(SInt32 fileID, SInt32 pathID) { return fileID * 100000 + pathID; }

    // Returns null when the file cannot be opened and read, so callers assert on the pointer
    // before they use it.
    std::unique_ptr<SerializedFile> OpenFile(const std::string& path)
    {
        std::unique_ptr<SerializedFile> file(new SerializedFile);
        if (!file->InitializeRead(path, nullptr, FileCacherRead::kSerializedFileBlockSize, 2, 0))
            return nullptr;
        return file;
    }

    // Every object of the file, read into fresh objects with instance IDs of their own.
    std::map<SInt32, Object*> ReadAll(SerializedFile& file)
    {
        // Static, so that files loaded one after the other get different instance IDs: the first
        // object of the run gets 800002, the next one 800004, and a second call carries on from
        // there.
        static int nextInstanceID = 800000;
        std::map<SInt32, Object*> objects;
        for (const SerializedFile::ObjectInfo& info : file.GetObjects())
        {
            // Stays null if no object can be made from the entry. The null still goes into the map
            // under its local ID, so the map has a key for each object in the file's table.
            Object* object = nullptr;
            file.ReadObject(info.localIdentifierInFile, nextInstanceID += 2, kCreateObjectDefault, false, &object);
            objects[info.localIdentifierInFile] = object;
        }
        return objects;
    }

    // Ends the life of the objects ReadAll made. The map is emptied too, so that no pointer to a
    // destroyed object is left in it.
    void DestroyAll(std::map<SInt32, Object*>& objects)
    {
        for (std::map<SInt32, Object*>::value_type& pair : objects)
            Object::DestroyObject(pair.second);
        objects.clear();
    }

    // The whole file as bytes, for comparisons. The buffer gets the file's length first; an empty
    // file gives an empty vector and skips the read.
    std::vector<UInt8> FileBytes(const std::string& path)
    {
        std::vector<UInt8> bytes(GetFileLength(path));
        if (!bytes.empty())
            ReadFromFile(path, bytes.data(), bytes.size());
        return bytes;
    }

    // Before any test starts the engine: the other suites of this program start it too.
    class ProbeRegistration : public ::testing::Environment
    {
    public:
        // GoogleTest sets up its environments before the first test's SetUp, and so before the
        // fixture below starts the engine. GoogleTest also owns the environment object and deletes
        // it.
        void SetUp() override
        {
            RegisterClassCallbacks(ClassID_DataBuilderProbe, &DataBuilderProbe::RegisterClass, nullptr, nullptr, nullptr);
        }
    };
    ::testing::Environment* const gProbeRegistration = ::testing::AddGlobalTestEnvironment(new ProbeRegistration);

    class DataBuilderTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Runs before each test of the fixture in the same process, so starting the engine has
            // to bear being called again.
            InitializeDataBuilderEngine();
        }
    };
}

// Level 0 lives in "mainData", so the number in a level file's name is one less than the level
// index, while shared assets use the index as it is: level 5 is in "level4" and its assets are in
// "sharedassets5.assets".
TEST_F(DataBuilderTest, FileNames)
{
    EXPECT_EQ("mainData", DataFolderBuilder::LevelFileName(0));
    EXPECT_EQ("level0", DataFolderBuilder::LevelFileName(1));
    EXPECT_EQ("level4", DataFolderBuilder::LevelFileName(5));
    EXPECT_EQ("sharedassets0.assets", DataFolderBuilder::SharedAssetsFileName(0));
    EXPECT_EQ("sharedassets5.assets", DataFolderBuilder::SharedAssetsFileName(5));
}

// The classes' initializers install their message handlers while the engine starts: the
// builder's objects get the same messages as the player's (a transform change reaches the
// renderer and the rigidbody, an added component reaches the mesh filter).
TEST_F(DataBuilderTest, ClassInitializersInstallTheirMessageHandlers)
{
    const MessageTable& table = GetMessageTable();
    EXPECT_TRUE(table.HasMessageCallback(ClassID_MeshRenderer, kOnTransformChanged));
    EXPECT_TRUE(table.HasMessageCallback(ClassID_Rigidbody, kOnTransformChanged));
    EXPECT_TRUE(table.HasMessageCallback(ClassID_MeshFilter, kOnDidAddComponent));
    // The negative case shows that the table answers for the pair of class and message, and not
    // for the class alone.
    EXPECT_FALSE(table.HasMessageCallback(ClassID_MeshFilter, kOnTransformChanged));
}

// Objects in three files referring to each other: each file lists the others it uses, in
// the order of first use, and stores each reference as (local file ID, local ID).
TEST_F(DataBuilderTest, ReferencesAcrossFilesBecomeExternalReferences)
{
    Folder folder;
    SInt32 heroID = 0, assetID = 0, tagsID = 0;
    {
        // The builder ends with this block, before the files are opened, so the checks after it
        // rest on what was written. The local IDs they need are copied out first.
        DataFolderBuilder builder;
        Object* tags = builder.GetGlobalManager(ManagerContext::kTagManager);
        ASSERT_NE(nullptr, tags);
        SerializedFileWriter& level = builder.GetLevelFile(1);
        SerializedFileWriter& shared = builder.GetSharedAssetsFile(1);
        GameObject* hero = builder.CreateGameObject(level, "Hero");
        DataBuilderProbe* asset = builder.CreateObject<DataBuilderProbe>(shared);
        DataBuilderProbe* user = builder.CreateObject<DataBuilderProbe>(level);
        ASSERT_TRUE(hero != nullptr && asset != nullptr && user != nullptr);
        // The references form a chain through three files: the user in "level0" points to the
        // asset in "sharedassets1.assets", which points to the tag manager in "mainData". The
        // user's second reference stays within its own file.
        asset->first = tags;
        asset->text = "asset";
        user->first = asset;
        user->second = hero;
        user->value = 7;

        heroID = builder.GetLocations().Find(hero->GetInstanceID())->localID;
        assetID = builder.GetLocations().Find(asset->GetInstanceID())->localID;
        tagsID = builder.GetLocations().Find(tags->GetInstanceID())->localID;
        ASSERT_TRUE(builder.Write(folder.File("Data")));
    }
    // Local IDs count from 1 in each file on its own. The hero and the asset both have 1, and only
    // the file ID of a reference tells them apart.
    EXPECT_EQ(1, heroID);
    EXPECT_EQ(1, assetID);
    // A manager's local ID is its table slot plus one: slots start at 0, but a local ID has to be
    // positive.
    EXPECT_EQ(ManagerContext::kTagManager + 1, tagsID);

    std::unique_ptr<SerializedFile> level = OpenFile(folder.File("Data/level0"));
    std::unique_ptr<SerializedFile> shared = OpenFile(folder.File("Data/sharedassets1.assets"));
    ASSERT_TRUE(level && shared);
    // A file lists only what its own objects refer to. "mainData" is reached from the level
    // through the asset alone, so it is missing here and stands in the shared file's list.
    ASSERT_EQ(1u, level->GetExternalRefs().size());
    EXPECT_EQ("sharedassets1.assets", level->GetExternalRefs()[0].pathName);
    EXPECT_EQ(0, level->GetExternalRefs()[0].type);
    EXPECT_EQ(VireoGUID(), level->GetExternalRefs()[0].guid);
    ASSERT_EQ(1u, shared->GetExternalRefs().size());
    EXPECT_EQ("mainData", shared->GetExternalRefs()[0].pathName);

    // Game object, its transform, then the probe.
    ASSERT_EQ(3u, level->GetObjects().size());
    EXPECT_EQ(ClassID_GameObject, level->GetClassID(1));
    EXPECT_EQ(ClassID_Transform, level->GetClassID(2));
    EXPECT_EQ(ClassID_DataBuilderProbe, level->GetClassID(3));

    // Keeps the stored pair visible as an instance ID, so references can be checked without
    // loading their targets. File ID 0 is the file itself and 1 its first external file: the asset
    // (1, 1) becomes 100001, the hero (0, 1) becomes 1 and a null reference (0, 0) stays 0.
    ReadHookScope hook([](const LocalIdentifier& id) { return Packed(id.fileID, id.pathID); });
    std::map<SInt32, Object*> levelObjects = ReadAll(*level);
    std::map<SInt32, Object*> sharedObjects = ReadAll(*shared);
    DataBuilderProbe& user = *static_cast<DataBuilderProbe*>(levelObjects[3]);
    DataBuilderProbe& asset = *static_cast<DataBuilderProbe*>(sharedObjects[1]);
    EXPECT_EQ(Packed(1, assetID), user.first.GetInstanceID());
    EXPECT_EQ(Packed(0, heroID), user.second.GetInstanceID());
    EXPECT_EQ(7, user.value);
    EXPECT_EQ(Packed(1, tagsID), asset.first.GetInstanceID());
    EXPECT_EQ(0, asset.second.GetInstanceID());
    EXPECT_EQ("asset", asset.text);
    EXPECT_EQ("Hero", std::string(static_cast<GameObject*>(levelObjects[1])->GetName()));
    DestroyAll(levelObjects);
    DestroyAll(sharedObjects);
}

// What is read back writes the same file again, byte for byte: the object data, the table
// and the external references survive the trip unchanged.
TEST_F(DataBuilderTest, WrittenFileReadsBackWithTheSameObjects)
{
    Folder folder;
    // Kept alive past Write, unlike in the test above: the hook looks up the builder's locations,
    // and the second writer uses the same table to turn instance IDs into references.
    DataFolderBuilder builder;
    SerializedFileWriter& level = builder.GetLevelFile(2);
    SerializedFileWriter& shared = builder.GetSharedAssetsFile(0);
    GameObject* root = builder.CreateGameObject(level, "Root");
    GameObject* child = builder.CreateGameObject(level, "Child");
    ASSERT_TRUE(root != nullptr && child != nullptr);
    child->QueryComponent<Transform>()->SetParent(root->QueryComponent<Transform>());
    child->QueryComponent<Transform>()->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    std::vector<DataBuilderProbe*> assets;
    for (int i = 0; i < 3; ++i)
    {
        assets.push_back(builder.CreateObject<DataBuilderProbe>(shared));
        assets.back()->text = std::string(size_t(i + 1), 'x');
    }
    DataBuilderProbe* user = builder.CreateObject<DataBuilderProbe>(level);
    // These have the local IDs 3 and 1 in the same shared file. Both references go through one
    // external entry and differ only in the local ID.
    user->first = assets[2];
    user->second = assets[0];
    // Raw bytes under a class ID of their own, with a local ID that leaves a gap after the five
    // objects before it. The five bytes also give the table a size that is no multiple of four.
    level.AddObjectData(50, 1011, {1, 2, 3, 4, 5});
    ASSERT_TRUE(builder.Write(folder.File("Data")));

    const std::string path = folder.File("Data/level1");
    std::unique_ptr<SerializedFile> file = OpenFile(path);
    ASSERT_TRUE(file);
    const std::vector<UInt8> bytes = FileBytes(path);
    ASSERT_EQ(level.GetWrittenObjects().size(), file->GetObjects().size());
    for (size_t i = 0; i < file->GetObjects().size(); ++i)
    {
        // Compared entry by entry, so the order of the table counts as well as the offsets and
        // sizes.
        const SerializedFile::ObjectInfo& read = file->GetObjects()[i];
        const SerializedFileWriter::WrittenObject& written = level.GetWrittenObjects()[i];
        EXPECT_EQ(written.localID, read.localIdentifierInFile);
        EXPECT_EQ(written.byteStart, read.byteStart);
        EXPECT_EQ(written.byteSize, read.byteSize);
    }
    EXPECT_EQ(1011, file->GetClassID(50));
    ASSERT_EQ(level.GetExternalReferences().size(), file->GetExternalRefs().size());
    EXPECT_EQ("sharedassets0.assets", file->GetExternalRefs()[0].pathName);

    // References resolve back to the objects the builder wrote.
    ReadHookScope hook([&](const LocalIdentifier& id) -> SInt32 {
        // A local ID of 0 is the null reference, as no object can have it.
        if (id.pathID == 0)
            return 0;
        // File ID 0 means the file being read; file ID n stands at index n - 1 of the external
        // list.
        const std::string& owner = id.fileID == 0 ? level.GetPathName() : file->GetExternalRefs()[id.fileID - 1].pathName;
        for (SInt32 candidate : {root->GetInstanceID(), child->GetInstanceID(), user->GetInstanceID(),
                                 root->QueryComponent<Transform>()->GetInstanceID(),
                                 child->QueryComponent<Transform>()->GetInstanceID(), assets[0]->GetInstanceID(),
                                 assets[1]->GetInstanceID(), assets[2]->GetInstanceID()})
        {
            // The writer's lookup in reverse: among the builder's objects, find the one whose file
            // and local ID match the stored pair, and give the reference that object's instance
            // ID.
            const ObjectLocations::Location* at = builder.GetLocations().Find(candidate);
            if (at != nullptr && at->pathName == owner && at->localID == id.pathID)
                return candidate;
        }
        // A reference that matches no object becomes null, which then shows up as a difference in
        // the bytes compared at the end.
        return 0;
    });
    std::map<SInt32, Object*> readBack = ReadAll(*file);
    // Takes the path name of the first writer, so references within the level are local again. The
    // objects read back have new instance IDs, but the references in them carry the builder's IDs
    // through the hook, and those are the ones the location table knows.
    SerializedFileWriter again(level.GetPathName(), &builder.GetLocations());
    // The map runs in ascending local ID, 1 to 5 and then 50. That is the order in which the
    // objects were first added, and the table and offsets can only match if it is kept.
    for (std::map<SInt32, Object*>::value_type& pair : readBack)
    {
        // An entry that could not be read into an object is added as raw data again. The bytes are
        // the ones given to object 50 above.
        if (pair.second != nullptr)
            again.AddObject(pair.first, *pair.second);
        else
            again.AddObjectData(pair.first, file->GetClassID(pair.first), {1, 2, 3, 4, 5});
    }
    std::vector<UInt8> rewritten;
    ASSERT_TRUE(again.WriteToMemory(rewritten));
    EXPECT_EQ(bytes, rewritten);
    DestroyAll(readBack);
}

TEST_F(DataBuilderTest, MainDataHoldsTheGlobalManagersByTableSlot)
{
    Folder folder;
    {
        DataFolderBuilder builder;
        builder.CreateGlobalManagers();
        BuildSettings* settings = static_cast<BuildSettings*>(builder.GetGlobalManager(ManagerContext::kBuildSettings));
        ASSERT_NE(nullptr, settings);
        settings->levels = {"First.scene", "Second.scene"};
        // Asking for a slot again returns the same object, so the levels set on it are the ones
        // that get written.
        EXPECT_EQ(settings, builder.GetGlobalManager(ManagerContext::kBuildSettings));
        // The count is one past the last slot and has no manager.
        EXPECT_EQ(nullptr, builder.GetGlobalManager(ManagerContext::kGlobalManagerCount));
        GameObject* first = builder.CreateGameObject(builder.GetLevelFile(0), "Level object");
        ASSERT_NE(nullptr, first);
        // Local IDs 1 to kGlobalManagerCount are kept for the slots, even for slots whose manager
        // is not made, so the first object of level 0 comes right after them.
        EXPECT_EQ(ManagerContext::kGlobalManagerCount + 1, builder.GetLocations().Find(first->GetInstanceID())->localID);
        ASSERT_TRUE(builder.Write(folder.File("Data")));
    }

    std::unique_ptr<SerializedFile> mainData = OpenFile(folder.File("Data/mainData"));
    ASSERT_TRUE(mainData);
    int managers = 0;
    for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
    {
        const int classID = Object::StringToClassID(GetManagerClassName(slot));
        const ClassRecord* record = Object::GetClassRecord(classID);
        // A slot is filled only if the engine knows the class and has a factory for it. The other
        // slots stay gaps in the numbering and do not move the managers behind them.
        const bool producible = record != nullptr && record->factory != nullptr;
        SCOPED_TRACE(GetManagerClassName(slot));
        EXPECT_EQ(producible, mainData->IsAvailable(slot + 1));
        if (producible)
        {
            EXPECT_EQ(classID, mainData->GetClassID(slot + 1));
            ++managers;
        }
    }
    // Also keeps the loop from passing with no producible class at all.
    EXPECT_GE(managers, 2); // at least the tag manager and the build settings
    EXPECT_EQ(ClassID_GameObject, mainData->GetClassID(ManagerContext::kGlobalManagerCount + 1));
    EXPECT_EQ(ClassID_Transform, mainData->GetClassID(ManagerContext::kGlobalManagerCount + 2));

    // The engine's own class reads the settings back.
    Object* object = nullptr;
    mainData->ReadObject(ManagerContext::kBuildSettings + 1, 0, kCreateObjectDefault, false, &object);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ((std::vector<std::string>{"First.scene", "Second.scene"}), static_cast<BuildSettings*>(object)->levels);
    Object::DestroyObject(object);
}

TEST_F(DataBuilderTest, WriterRefusesBadLocalIDsAndNullsUnknownReferences)
{
    DataFolderBuilder builder;
    SerializedFileWriter& file = builder.GetSharedAssetsFile(3);
    // Takes local ID 1, which the first refusal below relies on.
    DataBuilderProbe* probe = builder.CreateObject<DataBuilderProbe>(file);
    ASSERT_NE(nullptr, probe);
    {
        ReportCapture reports;
        EXPECT_FALSE(file.AddObject(1, *probe));
        EXPECT_FALSE(file.AddObject(0, *probe));
        EXPECT_FALSE(file.AddObjectData(-4, 1, {}));
        // One report for each refused call, in the order of the calls.
        EXPECT_EQ((std::vector<std::string>{"Local ID 1 is used twice in 'sharedassets3.assets'.",
                                             "Local ID 0 in 'sharedassets3.assets' is not positive.",
                                             "Local ID -4 in 'sharedassets3.assets' is not positive."}),
                  reports.Messages());
    }

    // An object that belongs to no file of the build is written as a null reference.
    DataBuilderProbe* stray = static_cast<DataBuilderProbe*>(
        Object::CreateObjectOfClass(ClassID_DataBuilderProbe, 0, kMemBaseObject, kCreateObjectDefault));
    // The stray was made without the builder, so the location table has no entry for it. The
    // second reference stays null; that this is no cause for a report shows in the count of one
    // below.
    probe->first = stray;
    std::vector<UInt8> bytes;
    {
        ReportCapture reports;
        // An unknown reference does not fail the write: it is reported, and the rest of the file
        // is still made.
        ASSERT_TRUE(file.WriteToMemory(bytes));
        ASSERT_EQ(1u, reports.Messages().size());
        EXPECT_NE(std::string::npos, reports.Messages()[0].find("the reference is written as null"));
    }
    // The nulled reference must leave no external entry behind. The file IDs checked further down
    // count from 1 because the list is still empty here.
    EXPECT_TRUE(file.GetExternalReferences().empty());
    const SerializedFileWriter::WrittenObject& written = file.GetWrittenObjects()[0];
    SInt32 stored[2];
    // The file ID and the local ID of the first reference, four bytes each, lie at the start of
    // the object. Copying them out works whatever the alignment of that position in the buffer.
    std::memcpy(stored, &bytes[written.byteStart], sizeof(stored));
    EXPECT_EQ(0, stored[0]);
    EXPECT_EQ(0, stored[1]);
    // The builder does not know this object, so the test destroys it itself.
    Object::DestroyObject(stray);

    // Explicit references keep one local file ID per path.
    EXPECT_EQ(1, file.AddExternalReference(FileIdentifier("mainData", 0, VireoGUID())));
    EXPECT_EQ(2, file.AddExternalReference(FileIdentifier("level0", 0, VireoGUID())));
    // A path that is already listed gives its earlier ID: "mainData" is 1 again and not 3.
    EXPECT_EQ(1, file.AddExternalReference(FileIdentifier("mainData", 0, VireoGUID())));
}

TEST_F(DataBuilderTest, WriteRefusesAFolderThatCannotBeMade)
{
    Folder folder;
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before Write meets it.
    std::ofstream(folder.File("blocker")) << "a file";
    DataFolderBuilder builder;
    builder.CreateGameObject(builder.GetLevelFile(0), "Level 0");
    // The first path is itself taken by a file; the second would lie beneath that file. Neither
    // can become a folder.
    for (const std::string& data : {folder.File("blocker"), folder.File("blocker/Data")})
    {
        ReportCapture reports;
        EXPECT_FALSE(builder.Write(data)) << data;
        EXPECT_EQ(std::vector<std::string>{"Could not create the data folder '" + data + "'."}, reports.Messages());
    }
    // Six is the length of "a file", which was written without a line end.
    EXPECT_EQ(6u, GetFileLength(folder.File("blocker"))) << "the file in the way is left alone";
}

#ifdef VIREO_DATA_BUILDER
namespace
{
    // The process's environment, passed on to the child. The C linkage makes this name the C
    // library's own variable although it is declared in an unnamed namespace.
    extern "C" char** environ;

    struct BuilderRun
    {
        // Stays -1 if the program could not be started or did not exit by itself, for instance
        // when a signal ended it. No exit status has that value.
        int status = -1;
        std::string output;  // standard output and error together
    };

    // Starts the program without a shell, so arguments arrive exactly as given, including an empty
    // one. Returns after the program has ended and its output has been read back.
    BuilderRun RunDataBuilder(const std::vector<std::string>& arguments, const std::string& outputPath)
    {
        std::vector<std::string> all = {VIREO_DATA_BUILDER};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        // These pointers lead into the strings of the vector above, which must not change until
        // the program is started. An empty argument still has its terminating zero to point to.
        for (std::string& argument : all)
            argv.push_back(&argument[0]);
        // The argument array has to end with a null pointer.
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        // Truncated at the start, so a test can use one output file for many runs and sees only
        // the latest output.
        posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // File actions run in the order they were added, so this has to follow the opening of
        // descriptor 1. The error output then shares the open file and its position, and the two
        // streams do not overwrite each other.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        BuilderRun run;
        pid_t pid = 0;
        int status = 0;
        // The wait comes before the output is read, so the file is complete by then. A child that
        // did not start has no process ID to wait for, and the condition stops before the wait.
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 && waitpid(pid, &status, 0) == pid &&
            WIFEXITED(status))
            run.status = WEXITSTATUS(status);
        posix_spawn_file_actions_destroy(&actions);
        std::ifstream in(outputPath);
        std::stringstream text;
        text << in.rdbuf();
        run.output = text.str();
        return run;
    }

    // True for whatever has that name, a file or a folder.
    bool Exists(const std::string& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0;
    }
}

TEST(DataBuilderCommandLine, WrongArgumentsPrintTheUsageAndWriteNothing)
{
    Folder folder;
    const std::string data = folder.File("Data");
    // Compared as a whole with all the program prints, so a change to the usage, or an extra
    // message beside it, fails every case below.
    const std::string usage = "usage: DataBuilder <data folder> [level count, 1 to 64]\n"
                              "       DataBuilder sample <data folder>\n"
                              "       DataBuilder texture <data folder> <PNG or JPEG file>\n"
                              "       DataBuilder mesh <data folder>\n"
                              "       DataBuilder tween <data folder>\n"
                              "       DataBuilder effects <data folder>\n"
                              "       DataBuilder project <project folder> <data folder>\n"
                              "       DataBuilder skinned <data folder>\n"
                              "       DataBuilder terrain <data folder>\n"
                              "       DataBuilder shadows <data folder>\n"
                              "       DataBuilder deferred <data folder>\n"
                              "       DataBuilder probes <data folder>\n"
                              "       DataBuilder procedural <data folder>\n"
                              "       DataBuilder animator <data folder>\n"
                              "       DataBuilder fields <class>\n"
                              "       DataBuilder --help\n";
    // Level counts just outside the range on both sides (0 and 65), then a sign, letters, trailing
    // characters and an empty text; after these, commands with an argument missing or one too
    // many. A command name standing alone, such as "mesh", must not pass for a data folder.
    const std::vector<std::vector<std::string>> cases = {
        {}, {data, "2", "extra"}, {data, "0"}, {data, "65"}, {data, "-1"}, {data, "abc"}, {data, "3x"}, {data, ""},
        {"texture", data}, {"mesh"}, {"mesh", data, "extra"}, {"tween"}, {"tween", data, "extra"}, {"effects"}, {"effects", data, "extra"},
        {"skinned"}, {"skinned", data, "extra"},
        {"sample"}, {"sample", data, "2"}, {"sample", data, "orientation", "1"},
        {"project", data}, {"project", data, data, "extra"},
    };
    for (const std::vector<std::string>& arguments : cases)
    {
        std::string shown;
        // The quotes make an empty argument visible in a failure message.
        for (const std::string& a : arguments)
            shown += "'" + a + "' ";
        const BuilderRun run = RunDataBuilder(arguments, folder.File("out.txt"));
        EXPECT_EQ(2, run.status) << shown;
        EXPECT_EQ(usage, run.output) << shown;
        // The output file lies beside this folder and not in it, so capturing the output does not
        // create what is checked here.
        EXPECT_FALSE(Exists(data)) << shown;
    }
}

// The mesh folder: the managers and level 0 in "mainData", the level's cube in its shared
// assets, the primitives among the built-in resources.
TEST(DataBuilderCommandLine, MeshFolderHoldsTheLevelTheCubeAndThePrimitives)
{
    Folder folder;
    const BuilderRun run = RunDataBuilder({"mesh", folder.File("Mesh")}, folder.File("out.txt"));
    ASSERT_EQ(0, run.status) << run.output;
    std::unique_ptr<SerializedFile> main = OpenFile(folder.File("Mesh/mainData"));
    std::unique_ptr<SerializedFile> shared = OpenFile(folder.File("Mesh/sharedassets0.assets"));
    std::unique_ptr<SerializedFile> builtin = OpenFile(folder.File("Mesh/vireo default resources"));
    ASSERT_TRUE(main != nullptr && shared != nullptr && builtin != nullptr);
    std::vector<int> classes;
    // Only the object tables are read in this test; the class IDs are enough, and no object is
    // created.
    for (const SerializedFile::ObjectInfo& info : main->GetObjects())
        classes.push_back(main->GetClassID(info.localIdentifierInFile));
    EXPECT_EQ(1, std::count(classes.begin(), classes.end(), int(ClassID_MeshFilter)));
    EXPECT_EQ(1, std::count(classes.begin(), classes.end(), int(ClassID_MeshRenderer)));
    // The mesh folder's level comes without a camera.
    EXPECT_EQ(0, std::count(classes.begin(), classes.end(), int(ClassID_Camera)));
    ASSERT_EQ(1u, shared->GetObjects().size());
    EXPECT_EQ(ClassID_Mesh, shared->GetClassID(shared->GetObjects()[0].localIdentifierInFile));
    // 10202 is the cube among the built-in primitives, an object of its own beside the level's
    // cube in the shared assets.
    EXPECT_EQ(ClassID_Mesh, builtin->GetClassID(10202));
}

TEST(DataBuilderCommandLine, LevelCountsAtTheEndsOfTheRangeAndAFolderInTheWay)
{
    Folder folder;
    // Without a count the folder gets one level. That one is in "mainData", so there must be no
    // "level0".
    const BuilderRun one = RunDataBuilder({folder.File("One")}, folder.File("out.txt"));
    EXPECT_EQ(0, one.status) << one.output;
    EXPECT_TRUE(Exists(folder.File("One/mainData")));
    EXPECT_TRUE(Exists(folder.File("One/sharedassets0.assets")));
    EXPECT_FALSE(Exists(folder.File("One/level0")));

    // 64 levels have the indices 0 to 63: "mainData" and "level0" to "level62" for the levels,
    // "sharedassets0.assets" to "sharedassets63.assets" for their assets.
    const BuilderRun many = RunDataBuilder({folder.File("Many"), "64"}, folder.File("out.txt"));
    EXPECT_EQ(0, many.status) << many.output;
    EXPECT_TRUE(Exists(folder.File("Many/level62")));
    EXPECT_TRUE(Exists(folder.File("Many/sharedassets63.assets")));
    EXPECT_FALSE(Exists(folder.File("Many/level63")));

    std::ofstream(folder.File("blocker")) << "a file";
    const std::string blocked = folder.File("blocker/Data");
    const BuilderRun refused = RunDataBuilder({blocked, "2"}, folder.File("out.txt"));
    // A failed write ends with 1, which tells it apart from the 2 for wrong arguments.
    EXPECT_EQ(1, refused.status);
    // Two messages are expected: the builder's reason, and the program's own line naming the
    // folder.
    EXPECT_NE(std::string::npos, refused.output.find("Could not create the data folder '" + blocked + "'.")) << refused.output;
    EXPECT_NE(std::string::npos, refused.output.find("DataBuilder: writing '" + blocked + "' failed\n")) << refused.output;
}
#endif

// Rigid bodies and colliders are written into a level like any component, and the physics
// settings into the main data file.
TEST_F(DataBuilderTest, LevelCarriesRigidbodiesAndColliders)
{
    Folder folder;
    {
        DataFolderBuilder builder;
        PhysicsManager* physics = static_cast<PhysicsManager*>(builder.GetGlobalManager(ManagerContext::kPhysicsManager));
        ASSERT_NE(nullptr, physics);
        // Set to a value of its own, while the sleep velocity is left alone, so the file is
        // checked for a changed setting and an untouched one.
        physics->SetBounceThreshold(3);
        SerializedFileWriter& level = builder.GetLevelFile(1);
        GameObject* ball = builder.CreateGameObject(level, "Ball");
        Rigidbody* body = builder.CreateObject<Rigidbody>(level);
        SphereCollider* sphere = builder.CreateObject<SphereCollider>(level);
        ASSERT_TRUE(ball != nullptr && body != nullptr && sphere != nullptr);
        ball->AttachComponentQuiet(*body);
        ball->AttachComponentQuiet(*sphere);
        body->SetMass(2.5f);
        sphere->SetRadius(0.75f);
        sphere->SetIsTrigger(true);
        GameObject* player = builder.CreateGameObject(level, "Player");
        CharacterController* controller = builder.CreateObject<CharacterController>(level);
        MeshCollider* mesh = builder.CreateObject<MeshCollider>(level);
        TerrainCollider* terrain = builder.CreateObject<TerrainCollider>(level);
        ASSERT_TRUE(player != nullptr && controller != nullptr && mesh != nullptr && terrain != nullptr);
        player->AttachComponentQuiet(*controller);
        player->AttachComponentQuiet(*mesh);
        player->AttachComponentQuiet(*terrain);
        controller->SetSlopeLimit(30);
        mesh->SetConvex(true);
        terrain->SetCreateTreeColliders(false);
        ASSERT_TRUE(builder.Write(folder.File("Data")));
    }

    std::unique_ptr<SerializedFile> level = OpenFile(folder.File("Data/level0"));
    ASSERT_TRUE(level != nullptr);
    // Local IDs follow the order of creation, and each game object brings its transform: the ball
    // has 1 and 2, its body and sphere 3 and 4, the player 5 and 6, and its three colliders 7 to
    // 9. The IDs used below depend on that order.
    ASSERT_EQ(9u, level->GetObjects().size());
    EXPECT_EQ(ClassID_Rigidbody, level->GetClassID(3));
    EXPECT_EQ(ClassID_SphereCollider, level->GetClassID(4));
    EXPECT_EQ(ClassID_CharacterController, level->GetClassID(7));
    EXPECT_EQ(ClassID_MeshCollider, level->GetClassID(8));
    EXPECT_EQ(ClassID_TerrainCollider, level->GetClassID(9));
    ReadHookScope hook([](const LocalIdentifier& id) { return Packed(id.fileID, id.pathID); });
    std::map<SInt32, Object*> objects = ReadAll(*level);
    EXPECT_FLOAT_EQ(2.5f, static_cast<Rigidbody*>(objects[3])->GetMass());
    EXPECT_FLOAT_EQ(0.75f, static_cast<SphereCollider*>(objects[4])->GetRadius());
    EXPECT_TRUE(static_cast<SphereCollider*>(objects[4])->GetIsTrigger());
    EXPECT_FLOAT_EQ(30.0f, static_cast<CharacterController*>(objects[7])->GetSlopeLimit());
    EXPECT_TRUE(static_cast<MeshCollider*>(objects[8])->GetConvex());
    EXPECT_FALSE(static_cast<TerrainCollider*>(objects[9])->GetCreateTreeColliders());
    DestroyAll(objects);

    std::unique_ptr<SerializedFile> main = OpenFile(folder.File("Data/mainData"));
    ASSERT_TRUE(main != nullptr);
    std::map<SInt32, Object*> managers = ReadAll(*main);
    // Indexing the map with a local ID it lacks adds a null entry, so the check below also catches
    // a manager missing from the file.
    PhysicsManager* read = static_cast<PhysicsManager*>(managers[ManagerContext::kPhysicsManager + 1]);
    ASSERT_NE(nullptr, read);
    EXPECT_FLOAT_EQ(3.0f, read->GetBounceThreshold());
    // Not set above: this is the value the manager started with.
    EXPECT_NEAR(0.15f, read->GetSleepVelocity(), 1e-6f);
    DestroyAll(managers);
}

// The player's built-in font: the font file the build found, as the dynamic font "Arial" at
// local ID 10102 of "vireo default resources".
TEST_F(DataBuilderTest, BuiltinResourcesHoldTheDefaultFont)
{
    Folder folder;
    DataFolderBuilder builder;
    ASSERT_TRUE(AddBuiltinResources(builder, GetBuiltinFontFile()));
    ASSERT_TRUE(builder.Write(folder.File("Data")));

    std::unique_ptr<SerializedFile> file = OpenFile(folder.File("Data/vireo default resources"));
    ASSERT_TRUE(file);
    // The font alone: the primitive meshes come from a call of their own, AddPrimitiveMeshes.
    ASSERT_EQ(1u, file->GetObjects().size());
    EXPECT_EQ(ClassID_Font, file->GetClassID(10102));
    std::map<SInt32, Object*> objects = ReadAll(*file);
    // Gives null both for an object that was not read and for one that is no font.
    Font* font = dynamic_cast<Font*>(objects[10102]);
    ASSERT_NE(nullptr, font);
    EXPECT_STREQ("Arial", font->GetName());
    EXPECT_TRUE(font->IsDynamic());
    EXPECT_EQ(16, font->GetFontSize());
    EXPECT_EQ(std::vector<std::string>{"Arial"}, font->GetFontNames());
    // The font file travels whole inside the object, byte for byte.
    EXPECT_EQ(FileBytes(GetBuiltinFontFile()), font->GetFontData());
    // Liberation Sans at 16: ascender 1854 and height 2355 of 2048 units, which FreeType's
    // size metrics take to whole pixels (up, and to the nearest).
    EXPECT_EQ(15.0f, font->GetAscent());
    // At 16 pixels the ascender is 1854 * 16 / 2048 = 14.48, taken up to 15, and the height is
    // 2355 * 16 / 2048 = 18.40, taken to the nearest whole pixel, 18.
    EXPECT_EQ(18.0f, font->GetLineSpacing(0));
    DestroyAll(objects);

    // The player finds it as the built-in resource and draws with its own face.
    if (GetPersistentManagerPtr() == nullptr)
        InitPathNamePersistentManager();
    // Sends the engine's path for the built-in resources to the file just written. It has to be in
    // place before the resource is asked for below.
    GetPersistentManager().SetPathRemap("library/vireo default resources", folder.File("Data/vireo default resources"));
    DefaultResources table;
    table.Fill();
    Font* builtin = static_cast<Font*>(table.GetResource(ClassID_Font, "Arial.ttf"));
    ASSERT_NE(nullptr, builtin);
    EXPECT_EQ("Liberation Sans", builtin->GetFontNames()[0]) << "the file's family comes first once loaded";
    RenderedGlyph glyph;
    EXPECT_TRUE(RenderCharacterBitmap(*builtin, 'A', 16, 0, glyph));
    EXPECT_NE(nullptr, glyph.bitmap);
    // Kept loaded, as the player keeps its built-in resources: a destroyed object leaves its file.
    GetPersistentManager().UnloadStream("Library/vireo default resources");

    DataFolderBuilder refused;
    // The capture starts after the successful steps, so the single report counted belongs to the
    // refused call.
    ReportCapture reports;
    EXPECT_FALSE(AddBuiltinResources(refused, folder.File("no such font.ttf")));
    ASSERT_EQ(1u, reports.Count());
    EXPECT_EQ("The built-in font could not be made from '" + folder.File("no such font.ttf") + "'.", reports.Messages()[0]);
}

// The default-resources file carries each primitive under its table ID; each reads back as a
// closed, outward-facing mesh of the expected size.
TEST_F(DataBuilderTest, PrimitiveMeshesAreWrittenIntoTheDefaultResources)
{
    Folder folder;
    {
        DataFolderBuilder builder;
        ASSERT_TRUE(AddPrimitiveMeshes(builder));
        ASSERT_TRUE(builder.Write(folder.File("Data")));
    }
    std::unique_ptr<SerializedFile> file = OpenFile(folder.File("Data/vireo default resources"));
    ASSERT_TRUE(file);

    // The extent is half the size: 0.5 for a cube with edges of 1, 5 for a plane of 10 by 10. A
    // vertex count of 0 means that the count is not checked.
    struct Case { SInt32 localID; const char* name; Vector3f extent; UInt32 vertices; };
    const Case cases[] = {
        {10202, "Cube", {0.5f, 0.5f, 0.5f}, 24}, {10210, "Quad", {0.5f, 0.5f, 0}, 4},
        {10209, "New-Plane", {5, 0, 5}, 121}, {10207, "New-Sphere", {0.5f, 0.5f, 0.5f}, 0},
        {10208, "New-Capsule", {0.5f, 1, 0.5f}, 0}, {10206, "New-Cylinder", {0.5f, 1, 0.5f}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ClassID_Mesh, file->GetClassID(c.localID));
        Object* object = nullptr;
        file->ReadObject(c.localID, 0, kCreateObjectDefault, false, &object);
        ASSERT_NE(nullptr, object);
        Mesh& mesh = *static_cast<Mesh*>(object);
        EXPECT_EQ(std::string(c.name), mesh.GetName());
        if (c.vertices != 0)
        {
            EXPECT_EQ(c.vertices, mesh.GetVertexCount());
        }
        // Checked to a small tolerance, as the vertices of the round shapes are computed and need
        // not hit the extent exactly.
        EXPECT_NEAR(c.extent.x, mesh.GetBounds().GetExtent().x, 1e-4f);
        EXPECT_NEAR(c.extent.y, mesh.GetBounds().GetExtent().y, 1e-4f);
        EXPECT_NEAR(c.extent.z, mesh.GetBounds().GetExtent().z, 1e-4f);
        EXPECT_EQ(0x0Bu, mesh.GetAvailableChannels());
        EXPECT_TRUE(mesh.FindDamage().empty());

        // Every triangle faces the way its vertices' normals point.
        dynamic_array<UInt32> triangles(kMemGeometryTemp);
        mesh.GetTriangles(triangles);
        ASSERT_FALSE(triangles.empty());
        // GetVertices and GetNormals receive only a pointer, so both buffers get room for all
        // vertices beforehand.
        std::vector<Vector3f> p(mesh.GetVertexCount()), n(mesh.GetVertexCount());
        mesh.GetVertices(p.data());
        mesh.GetNormals(n.data());
        int wrong = 0;
        // Comparing t + 2 with the size keeps the three indices inside the array, and avoids
        // subtracting from an unsigned size.
        for (size_t t = 0; t + 2 < triangles.size(); t += 3)
        {
            const UInt32 a = triangles[t], b = triangles[t + 1], d = triangles[t + 2];
            // The cross product of two edges is perpendicular to the triangle, and the order of
            // the corners decides its side. With corners (0,0,0), (1,0,0) and (0,1,0) it is
            // (0,0,1), so the normals there must lean towards positive z.
            const Vector3f face = Cross(p[b] - p[a], p[d] - p[a]);
            // A triangle without area has no direction and is passed over; the limit is on the
            // squared length, so it stands for a length of 1e-6. For the others, a product of
            // exactly 0 counts as wrong too.
            if (SqrMagnitude(face) > 1e-12f && Dot(face, n[a] + n[b] + n[d]) <= 0.0f)
                ++wrong;
        }
        EXPECT_EQ(0, wrong);
        Object::DestroyObject(object);
    }
}

// A texture decoded from a PNG file travels through a shared-assets file and reads back with
// its pixels, as the player reads it.
TEST_F(DataBuilderTest, TextureFromAPNGFileReadsBackFromTheSharedAssets)
{
    Folder folder;
    const std::string pngPath = folder.File("Checker.png");
    png_image image;
    // libpng's simplified interface expects a cleared structure with the version filled in before
    // its first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 2;
    image.format = PNG_FORMAT_RGBA;
    // Top row first in the file: red, green over blue, white.
    const UInt8 rgba[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    // The row stride of 0 tells libpng that the rows follow each other without gaps, here 8 bytes
    // for two RGBA pixels.
    ASSERT_TRUE(png_image_write_to_file(&image, pngPath.c_str(), 0, rgba, 0, nullptr));

    DataFolderBuilder builder;
    SerializedFileWriter& shared = builder.GetSharedAssetsFile(0);
    Texture2D* texture = builder.AddTextureFromImageFile(shared, pngPath);
    ASSERT_NE(nullptr, texture);
    {
        ReportCapture capture;
        // A missing image gives null and one report, and must add nothing to the file: the single
        // object counted after reading back confirms it.
        EXPECT_EQ(nullptr, builder.AddTextureFromImageFile(shared, folder.File("missing.png")));
        ASSERT_EQ(1u, capture.Count());
        EXPECT_EQ("Could not read the image file '" + folder.File("missing.png") + "'", capture.Reports()[0].message);
    }
    ASSERT_TRUE(builder.Write(folder.File("Data")));

    std::unique_ptr<SerializedFile> file = OpenFile(folder.File("Data/sharedassets0.assets"));
    ASSERT_TRUE(file);
    std::map<SInt32, Object*> objects = ReadAll(*file);
    ASSERT_EQ(1u, objects.size());
    Object* read = objects.begin()->second;
    ASSERT_NE(nullptr, read);
    // Checked before the cast below, which does not test the type itself.
    ASSERT_EQ(ClassID_Texture2D, read->GetClassID());
    Texture2D& loaded = *static_cast<Texture2D*>(read);
    // The name comes from the image file's name, without folder and extension.
    EXPECT_STREQ("Checker", loaded.GetName());
    EXPECT_EQ(2, loaded.GetDataWidth());
    EXPECT_EQ(5, loaded.GetTextureFormat());
    ASSERT_NE(nullptr, loaded.GetRawImageData());
    // ARGB32, bottom row first: blue, white, then red, green.
    const UInt8 argb[16] = {255, 0, 0, 255, 128, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0};
    // The white pixel shows the change best: 255, 255, 255, 128 in the PNG becomes 128, 255, 255,
    // 255 here. Alpha moves to the front and the colour is not multiplied by it. The 16 bytes are
    // all of the 2 by 2 pixels.
    EXPECT_EQ(0, std::memcmp(argb, loaded.GetRawImageData(), 16));
    DestroyAll(objects);
}
