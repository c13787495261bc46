/*
 * Checks how build settings are stored and what is derived from them after a load. Serialization
 * tests compare WriteObject's output with bytes built by hand and read such bytes back. The
 * numeric version and the level file names are computed in AwakeAfterLoad, so tests that change a
 * field call it before looking at them; level names and indices are worked out from the level list
 * on demand. Most tests use a ScopedSettings instance, and the last one puts an instance in the
 * manager table instead.
 */
#include "Runtime/Misc/BuildSettings.h"

#include <gtest/gtest.h>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"

namespace
{
::testing::Environment* const gRegisterBuildSettings =
    ::testing::AddGlobalTestEnvironment(new RegisterSettingsClass<BuildSettings>());

// The defaults as the file stores them, from the field table.
ByteString DefaultBytes()
{
    // The eleven reserved bytes and the three flags form one run of single bytes, and only the
    // third flag is followed by alignment. Aligning after each flag would shift everything behind
    // it.
    ByteString b;
    b.Int(0);                                   // levels: none
    for (int i = 0; i < 11; ++i)
        b.Byte(0);                              // reserved
    b.Bool(true).Bool(true).Bool(true).Align(); // batching, debug build, mouse events
    b.String("1.6.0").Align();
    b.String("").Align();                       // reserved
    b.Int(0);                                   // class hashes: none
    return b;
}

TEST(BuildSettingsTest, DefaultsAndTheirNumericVersion)
{
    ScopedSettings<BuildSettings> s;
    EXPECT_TRUE(s->levels.empty());
    EXPECT_TRUE(s->enableDynamicBatching);
    EXPECT_TRUE(s->isDebugBuild);
    EXPECT_TRUE(s->usesOnMouseEvents);
    EXPECT_EQ("1.6.0", s->m_Version);
    EXPECT_TRUE(s->runtimeClassHashes.empty());
    // The digits are major 01, minor 6, patch 0, then 8 and a three-digit number. A version
    // without a suffix gets the 8 and 000.
    EXPECT_EQ(0x01608000u, s->GetNumericBuildVersion());
    EXPECT_STREQ("BuildSettings", s->GetName());
}

TEST(BuildSettingsTest, TypeTreeListsTheFieldsInFileOrder)
{
    ScopedSettings<BuildSettings> s;
    const TypeTree tree = TypeTreeOf(*s);
    EXPECT_EQ("BuildSettings", tree.m_Type);
    EXPECT_EQ(2, tree.m_Version);

    // The list is in file order, and a trailing align marks the fields that are followed by
    // padding. Moving a field or dropping an align changes the stored format and fails here.
    std::vector<std::string> expected = {"levels vector"};
    for (int i = 0; i < 11; ++i)
        expected.push_back("reserved" + std::to_string(i) + " UInt8");
    const std::vector<std::string> rest = {
        "enableDynamicBatching bool", "isDebugBuild bool", "usesOnMouseEvents bool align",
        "m_Version string align", "reserved string align", "runtimeClassHashes map"};
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(expected, DescribeChildren(tree));

    const TypeTree* level = FindTypeTreeNodeByPath(tree, "levels.Array.data");
    ASSERT_NE(nullptr, level);
    EXPECT_EQ("string", level->m_Type);
    const TypeTree* pair = FindTypeTreeNodeByPath(tree, "runtimeClassHashes.Array.data");
    ASSERT_NE(nullptr, pair);
    EXPECT_EQ((std::vector<std::string>{"first SInt32", "second UInt32"}), DescribeChildren(*pair));
}

TEST(BuildSettingsTest, DefaultsWriteTheHandBuiltBytes)
{
    ScopedSettings<BuildSettings> s;
    EXPECT_EQ(DefaultBytes().Get(), WriteObject(*s));
}

TEST(BuildSettingsTest, PopulatedSettingsWriteTheHandBuiltBytesAndReadBackIdentical)
{
    ScopedSettings<BuildSettings> s;
    s->levels = {"Assets/Menu.level", "Assets/Game.level"};
    s->enableDynamicBatching = false;
    s->usesOnMouseEvents = false;
    s->m_Version = "2.6.0b12";
    // Inserted as 4 and then 1, but the expected bytes have 1 first, so the output does not depend
    // on insertion order.
    s->runtimeClassHashes[4] = 0xDEADBEEFu;
    s->runtimeClassHashes[1] = 7u;

    ByteString b;
    b.Int(2).String("Assets/Menu.level").String("Assets/Game.level");
    for (int i = 0; i < 11; ++i)
        b.Byte(0);
    b.Bool(false).Bool(true).Bool(false).Align();
    b.String("2.6.0b12").Align().String("").Align();
    b.Int(2).Int(1).UInt(7u).Int(4).UInt(0xDEADBEEFu);   // ascending class IDs
    const std::vector<UInt8> written = WriteObject(*s);
    EXPECT_EQ(b.Get(), written);

    ScopedSettings<BuildSettings> copy;
    // The returned count equals the size, so the reader consumed the whole buffer.
    EXPECT_EQ(written.size(), ReadObject(*copy, written));
    copy->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(written, WriteObject(*copy));
    EXPECT_EQ(s->levels, copy->levels);
    EXPECT_FALSE(copy->enableDynamicBatching);
    EXPECT_TRUE(copy->isDebugBuild);
    EXPECT_EQ(0x02606012u, copy->GetNumericBuildVersion());
}

TEST(BuildSettingsTest, ReservedFieldsAreReadPastAndWrittenAsZeros)
{
    ByteString b;
    b.Int(0);
    for (int i = 0; i < 11; ++i)
        b.Byte(UInt8(0xA0 + i));
    b.Bool(false).Bool(false).Bool(true).Align();
    b.String("3.5.7").Align().String("left over").Align().Int(0);

    ScopedSettings<BuildSettings> s;
    EXPECT_EQ(b.Get().size(), ReadObject(*s, b.Get()));
    EXPECT_FALSE(s->enableDynamicBatching);
    EXPECT_FALSE(s->isDebugBuild);
    EXPECT_TRUE(s->usesOnMouseEvents);
    EXPECT_EQ("3.5.7", s->m_Version);

    s->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(0x03578000u, s->GetNumericBuildVersion());
    // AwakeAfterLoad turned the empty level list into one unnamed level. It has to be cleared
    // again, or the written count would be 1 and not the default 0.
    s->levels.clear();
    s->enableDynamicBatching = s->isDebugBuild = true;
    s->m_Version = "1.6.0";
    EXPECT_EQ(DefaultBytes().Get(), WriteObject(*s));
}

TEST(BuildSettingsTest, NumericVersionIsRecomputedAfterEveryLoad)
{
    struct Case { const char* version; UInt32 packed; };
    // The suffix letter selects the fourth part: f gives 8 and b gives 6. The number after it
    // keeps its decimal digits, so b12 ends in 012, not in the hexadecimal 00C.
    const Case cases[] = {
        {"2.1.2f3", 0x02128003u}, {"3.5.7", 0x03578000u}, {"2.6.0b12", 0x02606012u}, {"", 0u}};
    ScopedSettings<BuildSettings> s;
    for (const Case& c : cases)
    {
        s->m_Version = c.version;
        // The version string has already changed, but the number still belongs to 1.6.0 until the
        // next AwakeAfterLoad.
        EXPECT_EQ(0x01608000u, s->GetNumericBuildVersion()) << "not before the load";
        s->AwakeAfterLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(c.packed, s->GetNumericBuildVersion()) << c.version;
        // Restores the starting value, because the next round again expects 0x01608000 before its
        // load.
        s->m_Version = "1.6.0";
        s->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
}

TEST(BuildSettingsTest, LevelFileNamesFollowTheLevelList)
{
    ScopedSettings<BuildSettings> s;
    s->levels = {"Assets/A.level", "Assets/B.level", "Assets/C.level"};
    EXPECT_EQ("", s->GetLevelFileName(0)) << "built by the load";
    s->AwakeAfterLoad(kDefaultAwakeFromLoad);

    struct Case { int index; const char* fileName; };
    // Level 0 is stored as mainData and level i as level followed by i - 1, so index 2 gives
    // level1. Index 3, one past the end, and -1 give an empty name.
    const Case cases[] = {{0, "mainData"}, {1, "level0"}, {2, "level1"}, {3, ""}, {-1, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(c.fileName, s->GetLevelFileName(c.index)) << c.index;
    EXPECT_EQ(3, s->GetLevelCount());

    // A reload with fewer levels drops the names beyond them.
    s->levels.resize(1);
    s->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ("mainData", s->GetLevelFileName(0));
    EXPECT_EQ("", s->GetLevelFileName(1));
}

TEST(BuildSettingsTest, AnEmptyLevelListBecomesOneUnnamedMainDataLevel)
{
    ScopedSettings<BuildSettings> s;
    // The load adds an entry to the list itself, so there is a level 0 with a file name even when
    // none was stored.
    s->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(1, s->GetLevelCount());
    EXPECT_EQ(std::vector<std::string>{""}, s->levels);
    EXPECT_EQ("mainData", s->GetLevelFileName(0));
    EXPECT_EQ("", s->GetLevelName(0));
    EXPECT_EQ("", s->GetLevelFileName(1));
}

TEST(BuildSettingsTest, LevelNamesAreTheLastPathComponentWithoutExtension)
{
    struct Case { const char* path; const char* name; };
    // The folder part is removed before the extension, and only the last dot counts: b.tar.gz
    // becomes b.tar. Cutting at the last dot first would break the path whose folder contains one.
    const Case cases[] = {
        {"Assets/Scenes/Menu.level", "Menu"},
        {"Assets/my.levels/Intro", "Intro"},     // the dot of a folder is no extension
        {"Assets/b.tar.gz", "b.tar"},
        {"Loose", "Loose"},
        {"", ""}};
    ScopedSettings<BuildSettings> s;
    for (const Case& c : cases)
        s->levels.push_back(c.path);
    for (size_t i = 0; i < s->levels.size(); ++i)
        EXPECT_EQ(cases[i].name, s->GetLevelName(int(i))) << cases[i].path;
    // The size itself is the first index past the end. Both it and -1 return an empty name instead
    // of reading outside the list.
    EXPECT_EQ("", s->GetLevelName(int(s->levels.size())));
    EXPECT_EQ("", s->GetLevelName(-1));
}

TEST(BuildSettingsTest, LevelIndexByNameIgnoresCaseAndTakesTheFirstMatch)
{
    ScopedSettings<BuildSettings> s;
    s->levels = {"Assets/Menu.level", "Assets/Forest.level", "Other/forest.level"};
    struct Case { const char* name; int index; };
    // The argument is compared with the bare level name, so adding a folder or an extension gives
    // -1. Indices 1 and 2 share the name forest, and the lower one is returned.
    const Case cases[] = {
        {"Menu", 0}, {"MENU", 0}, {"forest", 1}, {"Forest.level", -1}, {"Assets/Menu", -1}, {"Cave", -1}, {"", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.index, s->GetLevelIndexByName(c.name)) << c.name;
}

TEST(BuildSettingsTest, RuntimeClassHashesAreFoundByClassIDFromAnyStoredOrder)
{
    ByteString b;
    b.Int(0);
    for (int i = 0; i < 11; ++i)
        b.Byte(0);
    b.Bool(true).Bool(true).Bool(true).Align().String("1.6.0").Align().String("").Align();
    // Stored in the order 200, 4, 114. Lookups must still find each one, and an ID that is absent
    // gives 0.
    b.Int(3).Int(200).UInt(0x22u).Int(4).UInt(0x44u).Int(114).UInt(0x72u);

    ScopedSettings<BuildSettings> s;
    ReadObject(*s, b.Get());
    struct Case { int classID; UInt32 hash; };
    const Case cases[] = {{4, 0x44u}, {114, 0x72u}, {200, 0x22u}, {5, 0u}, {0, 0u}, {-1, 0u}};
    for (const Case& c : cases)
        EXPECT_EQ(c.hash, s->GetRuntimeClassHash(c.classID)) << c.classID;
    EXPECT_EQ(4, s->runtimeClassHashes.begin()->first) << "kept sorted by class ID";
}

TEST(BuildSettingsTest, IsFoundInManagerSlotEleven)
{
    // Creating settings does not register them: the slot stays empty until SetManagerInTable is
    // called.
    EXPECT_EQ(nullptr, GetBuildSettingsIfLoaded());
    BuildSettings* s = NewSettings<BuildSettings>();
    SetManagerInTable(ManagerContext::kBuildSettings, s);
    EXPECT_EQ(s, GetBuildSettingsIfLoaded());
    EXPECT_EQ(s, &GetBuildSettings());
    // Destroying the object also empties its slot, so later callers get null and not a dangling
    // pointer.
    Object::DestroyObject(s);
    EXPECT_EQ(nullptr, GetBuildSettingsIfLoaded());
}
}
