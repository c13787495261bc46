/*
 * Tests two ways of finding assets by name: the ResourceManager's path container with its
 * dependency records, and the DefaultResources table of builtin names and classes. The first test
 * needs no files and compares hand-built bytes. The file tests write objects into a temporary
 * folder, let the persistent manager load them from there, and judge the result by which assets
 * woke and which messages were reported. The order of waking matters, since it shows the path
 * taken through the dependency records.
 */
#include <cstdio>
#include <cstring>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/DefaultResources.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/Misc/PreloadTestSupport.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"

namespace
{
    // Builds a dependency record from bare instance IDs. The references hold just the ID, so the
    // objects need not exist, as with 12, 2 and 4 in the layout test.
    ResourceManager::Dependency Record(int object, std::vector<int> dependencies)
    {
        ResourceManager::Dependency record;
        record.m_Object.SetInstanceID(object);
        for (int id : dependencies)
            record.m_Dependencies.push_back(PPtr<Object>::FromInstanceID(id));
        return record;
    }

    // Reads the IDs off the references without resolving them, so listing a range loads nothing.
    // The preload test relies on that when it checks that no asset is awake yet.
    std::vector<int> IDs(ResourceManager::range range)
    {
        std::vector<int> ids;
        for (ResourceManager::Container::const_iterator i = range.first; i != range.second; ++i)
            ids.push_back(i->second.GetInstanceID());
        return ids;
    }

    // Copies the values in waking order while holding the mutex that guards the records, so
    // callers can compare the result without a lock.
    std::vector<int> AwokenValues()
    {
        std::lock_guard<std::mutex> lock(PreloadTestAsset::Mutex());
        std::vector<int> values;
        for (const AssetRecord& record : PreloadTestAsset::Awoken())
            values.push_back(record.value);
        return values;
    }

    class ResourceManagerFileTest : public PreloadTestBase {};
    class DefaultResourcesTest : public PreloadTestBase {};

    const char kDefaultResourcesPath[] = "Library/vireo default resources";
}

TEST(ResourceManagerTest, TypeTreeAndBinaryLayout)
{
    // A plain TEST has no fixture to register the test classes, so it does so itself; calling it
    // again does no harm.
    EnsurePreloadTestModel();
    ScopedSettings<ResourceManager> manager;
    EXPECT_TRUE(manager->GetSpecialClassFlag());
    EXPECT_EQ(ClassID_GlobalGameManager, Object::GetSuperClassID(ClassID_ResourceManager));

    const TypeTree tree = TypeTreeOf(*manager);
    EXPECT_EQ("ResourceManager", tree.m_Type);
    EXPECT_EQ((std::vector<std::string>{"m_Container map", "m_DependentAssets vector"}), DescribeChildren(tree));
    const TypeTree* pair = FindTypeTreeNodeByPath(tree, "m_Container.Array.data");
    ASSERT_NE(nullptr, pair);
    EXPECT_EQ("pair", pair->m_Type);
    EXPECT_EQ((std::vector<std::string>{"first string", "second PPtr<Object>"}), DescribeChildren(*pair));
    const TypeTree* record = FindTypeTreeNodeByPath(tree, "m_DependentAssets.Array.data");
    ASSERT_NE(nullptr, record);
    EXPECT_EQ("ResourceManager_Dependency", record->m_Type);
    EXPECT_EQ((std::vector<std::string>{"m_Object PPtr<Object>", "m_Dependencies vector"}), DescribeChildren(*record));
    const TypeTree* dependency = FindTypeTreeNodeByPath(tree, "m_DependentAssets.Array.data.m_Dependencies.Array.data");
    ASSERT_NE(nullptr, dependency);
    EXPECT_EQ("PPtr<Object>", dependency->m_Type);

    // Equal paths keep their stored order, not the order of their values.
    manager->m_Container.insert(std::make_pair(std::string("b"), PPtr<Object>::FromInstanceID(8)));
    manager->m_Container.insert(std::make_pair(std::string("ab"), PPtr<Object>::FromInstanceID(6)));
    manager->m_Container.insert(std::make_pair(std::string("ab"), PPtr<Object>::FromInstanceID(4)));
    // The record for 12 is deliberately put before the one for 4: writing keeps this order, and
    // only reading sorts.
    manager->m_DependentAssets = {Record(12, {2, 4}), Record(4, {})};
    // Each reference takes two ints, the ID and a 0. First come the three container entries,
    // sorted by path, with 6 before 4 under "ab". Then come the two records: object 12 with two
    // dependencies, 2 and 4, and object 4 with a count of 0.
    const std::vector<UInt8> expected = ByteString()
        .Int(3).String("ab").Int(6).Int(0).String("ab").Int(4).Int(0).String("b").Int(8).Int(0)
        .Int(2).Int(12).Int(0).Int(2).Int(2).Int(0).Int(4).Int(0).Int(4).Int(0).Int(0)
        .Get();
    const std::vector<UInt8> bytes = WriteObject(*manager);
    EXPECT_EQ(expected, bytes);

    ScopedSettings<ResourceManager> read;
    EXPECT_EQ(bytes.size(), ReadObject(*read, bytes));
    ASSERT_EQ(2u, read->m_DependentAssets.size());
    EXPECT_EQ(4, read->m_DependentAssets[0].m_Object.GetInstanceID()) << "records are sorted by object after a read";
    EXPECT_EQ(12, read->m_DependentAssets[1].m_Object.GetInstanceID());
    // The lookup ignores case, so "AB" finds both entries stored as "ab".
    EXPECT_EQ((std::vector<int>{6, 4}), IDs(read->GetPathRange("AB")));
    EXPECT_EQ((std::vector<int>{8}), IDs(read->GetPathRange("b")));
    // The whole path must match: "a" is a prefix of "ab" and still finds nothing.
    EXPECT_TRUE(IDs(read->GetPathRange("a")).empty());
    EXPECT_EQ((std::vector<int>{6, 4, 8}), IDs(read->GetAll()));

    // Reading again replaces the container instead of adding to it.
    EXPECT_EQ(bytes.size(), ReadObject(*read, bytes));
    // Adding to the container instead of replacing it would give six entries after the second
    // read.
    EXPECT_EQ(3u, read->m_Container.size());
}

// A depends on B and C, B on A (a cycle); C on X, whose file is gone, and X on E. D is in no
// record.
TEST_F(ResourceManagerFileTest, PreloadDependenciesLoadsEachDependencyOnceAndSurvivesACycle)
{
    // Kept outside the block because the builder is gone by the time the manager is looked up in
    // the written files.
    SInt32 managerLocalID = 0;
    {
        DataFolderBuilder builder;
        ResourceManager* manager = static_cast<ResourceManager*>(builder.GetGlobalManager(ManagerContext::kResourceManager));
        ASSERT_NE(nullptr, manager);
        managerLocalID = builder.GetLocations().Find(manager->GetInstanceID())->localID;
        std::vector<PreloadTestAsset*> assets;
        // The values 1 to 5 identify a to e in the waking records, where pointers and IDs from the
        // builder would be of no use.
        for (int value : {1, 2, 3, 4, 5})
        {
            assets.push_back(builder.CreateObject<PreloadTestAsset>(builder.GetSharedAssetsFile(0)));
            assets.back()->m_Value = value;
        }
        // Goes into a shared assets file of its own, so that deleting that file loses this object
        // alone.
        PreloadTestAsset* lost = builder.CreateObject<PreloadTestAsset>(builder.GetSharedAssetsFile(1));
        PreloadTestAsset *a = assets[0], *b = assets[1], *c = assets[2], *d = assets[3], *e = assets[4];
        manager->m_Container.insert(std::make_pair(std::string("things/a"), PPtr<Object>(a)));
        manager->m_Container.insert(std::make_pair(std::string("things/d"), PPtr<Object>(d)));
        const int id[] = {a->GetInstanceID(), b->GetInstanceID(), c->GetInstanceID(), lost->GetInstanceID(), e->GetInstanceID()};
        manager->m_DependentAssets = {Record(id[0], {id[1], id[2]}), Record(id[1], {id[0]}), Record(id[2], {id[3]}),
                                      Record(id[3], {id[4]})};
        ASSERT_TRUE(builder.Write(m_Folder));
    }
    // The manager's records still name the lost asset and its dependency on e, but the object
    // itself can no longer be loaded.
    std::remove((m_Folder + "/sharedassets1.assets").c_str());

    PersistentManager& persistent = GetPersistentManager();
    // The object is found by file path and local ID, the pair that still identifies it once it has
    // been written. Looking it up loads the manager.
    ResourceManager* manager = static_cast<ResourceManager*>(InstanceIDToObject(persistent.GetInstanceIDFromPathAndFileID("mainData", managerLocalID)));
    ASSERT_NE(nullptr, manager);
    SetManagerInTable(ManagerContext::kResourceManager, manager);
    EXPECT_EQ(manager, &GetResourceManager());

    const std::vector<int> a = IDs(GetResourceManager().GetPathRange("Things/A"));
    ASSERT_EQ(1u, a.size());
    // The object a was the first created in its file and has local ID 1 there. The lookup uses
    // "Things/A" for the stored "things/a".
    EXPECT_EQ(persistent.GetInstanceIDFromPathAndFileID("sharedassets0.assets", 1), a[0]);
    EXPECT_TRUE(AwokenValues().empty()) << "the manager keeps its assets unloaded";

    {
        // Keeps the reports made while the lost asset is tried inside this block; they are not
        // compared with anything.
        ReportCapture reports;
        GetResourceManager().PreloadDependencies(a[0]);
    }
    // From a the walk reaches b (2), whose record leads back to a (1), then c (3). The lost asset
    // gives no value, yet its own record is still followed to e (5). The object d (4) is in no
    // record and stays unloaded.
    EXPECT_EQ((std::vector<int>{2, 1, 3, 5}), AwokenValues()) << "depth first, each once; the lost one is skipped";
    // A repeated call meets the same cycle again and must wake nothing new, so the count below is
    // still 4.
    GetResourceManager().PreloadDependencies(a[0]);
    const std::vector<int> d = IDs(GetResourceManager().GetPathRange("things/d"));
    ASSERT_EQ(1u, d.size());
    GetResourceManager().PreloadDependencies(d[0]);
    EXPECT_EQ(4u, AwokenValues().size()) << "an asset without a record loads nothing";
    // Empties the slot before the fixture unloads the manager, so that the table does not keep
    // pointing at it.
    SetManagerInTable(ManagerContext::kResourceManager, nullptr);
}

TEST_F(DefaultResourcesTest, TableListsTheBuiltinResourcesSortedByNameAndClass)
{
    DefaultResources table;
    EXPECT_EQ(nullptr, table.GetResource(ClassID_Shader, "Internal-Halo.shader")) << "nothing before the table is filled";
    table.Fill();
    EXPECT_EQ(kDefaultResourcesPath, table.GetFilePath());
    const std::vector<DefaultResources::Resource>& resources = table.GetResources();
    ASSERT_EQ(64u, resources.size());
    for (size_t i = 1; i < resources.size(); ++i)
    {
        // Names must ascend by strcmp, and equal names by class ID. The order is strict, so two
        // entries with the same name and class would fail.
        const int order = std::strcmp(resources[i - 1].name, resources[i].name);
        EXPECT_TRUE(order < 0 || (order == 0 && resources[i - 1].classID < resources[i].classID)) << resources[i].name;
    }
    // The three "Arial.ttf" entries sit together, ordered by class ID.
    const struct { const char* name; SInt32 localID; int classID; } samples[] = {
        {"Arial.ttf", 10100, ClassID_Material}, {"Arial.ttf", 10103, ClassID_Texture2D}, {"Arial.ttf", 10102, ClassID_Font},
        {"Soft.psd", 10001, ClassID_Texture2D}, {"GameSkin/GameSkin.guiskin", 11000, ClassID_MonoBehaviour},
        {"GameSkin/slidert humb hover.png", 11012, ClassID_Texture2D}, {"GUISkin", 12001, ClassID_MonoScript},
        {"Internal-Halo.shader", 105, ClassID_Shader}, {"Quad.fbx", 10210, ClassID_Mesh},
    };
    for (const auto& s : samples)
    {
        bool found = false;
        for (const DefaultResources::Resource& r : resources)
        {
            // The name alone is not enough, since "Arial.ttf" stands for three resources; the
            // local ID picks the one meant.
            if (std::strcmp(r.name, s.name) != 0 || r.localID != s.localID)
                continue;
            found = true;
            EXPECT_EQ(s.classID, r.classID) << s.name;
            // Each entry's instance ID must be the one the persistent manager gives for the same
            // path and local ID, because that is how a lookup reaches the stored object.
            EXPECT_EQ(GetPersistentManager().GetInstanceIDFromPathAndFileID(kDefaultResourcesPath, s.localID), r.instanceID);
        }
        EXPECT_TRUE(found) << s.name << " " << s.localID;
    }
    // Finds the first of the three entries; the next two must follow directly, in class ID order.
    size_t arial = 0;
    while (std::strcmp(resources[arial].name, "Arial.ttf") != 0)
        ++arial;
    EXPECT_EQ(ClassID_Material, resources[arial].classID);
    EXPECT_EQ(ClassID_Texture2D, resources[arial + 1].classID);
    EXPECT_EQ(ClassID_Font, resources[arial + 2].classID);
    EXPECT_NE(nullptr, &GetDefaultResources()) << "the process-wide table exists from start-up";
}

TEST_F(DefaultResourcesTest, LookupsByNameAndExactClass)
{
    const std::string file = m_Folder + "/vireo default resources";
    {
        SerializedFileWriter writer(kDefaultResourcesPath);
        std::vector<Object*> objects;
        // 10100 and 10102 are the "Arial.ttf" material and font, 10202 is "Cube.fbx". Nothing is
        // stored for "New-Sphere.fbx", which gives the lookups below an entry without an object.
        const struct { SInt32 localID; int classID; } stored[] = {
            {10100, ClassID_Material}, {10102, ClassID_Font}, {10202, ClassID_Mesh},
            // Stored under a mesh's name, but a font.
            {10206, ClassID_Font},
        };
        for (const auto& s : stored)
        {
            objects.push_back(Object::CreateObjectOfClass(s.classID, 0, kMemBaseObject, kCreateObjectDefault));
            ASSERT_NE(nullptr, objects.back());
            writer.AddObject(s.localID, *objects.back());
        }
        ASSERT_TRUE(writer.WriteToFile(file));
        // The objects are destroyed once written, so what the lookups return has to come from the
        // file.
        for (Object* object : objects)
            Object::DestroyObject(object);
    }
    // Leads the table's fixed path to the temporary file. The path is given in lower case here,
    // while the table spells it "Library/".
    GetPersistentManager().SetPathRemap("library/vireo default resources", file);
    DefaultResources table;
    table.Fill();

    ReportCapture reports;
    Object* font = table.GetResource(ClassID_Font, "Arial.ttf");
    Object* material = table.GetResource(ClassID_Material, "Arial.ttf");
    ASSERT_TRUE(font != nullptr && material != nullptr);
    EXPECT_NE(font, material);
    EXPECT_EQ(ClassID_Font, font->GetClassID());
    EXPECT_EQ(ClassID_Material, material->GetClassID());
    EXPECT_EQ(font, table.GetResource<PreloadStandin::Font>("Arial.ttf"));
    EXPECT_NE(nullptr, table.GetResource(ClassID_Mesh, "Cube.fbx"));
    // The table has a Texture2D under this name, but asking for the more general class does not
    // find it.
    EXPECT_EQ(nullptr, table.GetResource(ClassID_Texture, "Arial.ttf")) << "the class must match exactly";
    EXPECT_EQ(nullptr, table.GetResource(ClassID_Mesh, "Nothing.fbx"));
    EXPECT_TRUE(reports.Messages().empty()) << "names and classes not in the table answer null silently";

    // The name and class are in the table, but the stored object is a font. The lookup answers
    // null and reports it, unlike the silent cases above.
    EXPECT_EQ(nullptr, table.GetResource(ClassID_Mesh, "New-Cylinder.fbx")) << "loads as another class";
    EXPECT_EQ(nullptr, table.GetResource(ClassID_Mesh, "New-Sphere.fbx")) << "missing from the file";
    // A failed lookup is not remembered: asking again reports again, hence the same message twice
    // below.
    EXPECT_EQ(nullptr, table.GetResource(ClassID_Mesh, "New-Sphere.fbx"));
    const std::vector<std::string> expected = {
        "The resource New-Cylinder.fbx could not be loaded from the resource file!",
        "The resource New-Sphere.fbx could not be loaded from the resource file!",
        "The resource New-Sphere.fbx could not be loaded from the resource file!",
    };
    EXPECT_EQ(expected, reports.Messages());
}
