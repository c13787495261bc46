/*
 * Checks the tag and layer name tables and their serialized form. A test fills a StoredTags, Write
 * turns it into bytes, the tag manager loads them into the process-wide tables, and what it writes
 * back is read into another StoredTags to compare. SetUp and TearDown both register the defaults,
 * because the tables outlive each test. Captured reports show which name clashes are logged and
 * under which object.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Runtime/BaseClasses/GameObjectTestSupport.h"

namespace
{
    // The stream form of the tag manager, written and read field by field.
    struct StoredTags
    {
        std::vector<std::string> tags;
        std::string layers[kNumLayers];

        // The order of the calls is the format: the tag list first, then kNumLayers strings
        // without a count. The name "layer" differs from the manager's own field names, which does
        // not matter in the binary stream, where position decides.
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(tags, "tags");
            for (std::string& layer : layers)
                transfer.Transfer(layer, "layer");
        }
    };

    std::vector<UInt8> Write(StoredTags& stored)
    {
        dynamic_array<UInt8> bytes;
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer;
        transfer.GetCachedWriter().InitWrite(writer);
        stored.Transfer(transfer);
        // Complete the writer before copying the bytes out. EXPECT_TRUE only records a failure, so
        // the function still returns what was written.
        EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
        return std::vector<UInt8>(bytes.begin(), bytes.end());
    }

    StoredTags Read(const std::vector<UInt8>& bytes)
    {
        StoredTags stored;
        MemoryCacheReader reader(bytes.data(), bytes.size());
        BinaryReadTransfer transfer;
        transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
        stored.Transfer(transfer);
        // Reading must stop exactly at the last byte. If the manager wrote more than StoredTags
        // reads, the check would fail here.
        EXPECT_EQ(bytes.size(), transfer.GetCachedReader().End());
        return stored;
    }

    class TagsTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite() { EnsureGameObjectTestModel(); }

        void SetUp() override
        {
            TagManager::RegisterDefaultTags();
            m_Manager = static_cast<TagManager*>(Object::CreateObjectOfClass(ClassID_TagManager, 0, kMemBaseObject, kCreateObjectDefault));
            ASSERT_NE(nullptr, m_Manager);
        }

        void TearDown() override
        {
            Object::DestroyObject(m_Manager);
            // Destroying the manager does not undo its registrations, so the defaults are restored
            // for whatever test runs next.
            TagManager::RegisterDefaultTags();
        }

        // Loads the stored tables into the process-wide ones; answers what the manager writes back.
        StoredTags LoadAndWriteBack(StoredTags& stored)
        {
            ReadObjectBytes(*m_Manager, Write(stored));
            return Read(WriteObjectBytes(*m_Manager));
        }

        TagManager* m_Manager = nullptr;
    };
}

TEST_F(TagsTest, BuiltInTagsAndLayers)
{
    const struct { const char* name; int tag; } tags[] = {
        {"Untagged", 0}, {"Respawn", 1}, {"Finish", 2}, {"EditorOnly", 3}, {"MainCamera", 5}, {"Player", 6}, {"GameController", 7},
    };
    for (const auto& t : tags)
    {
        EXPECT_EQ(t.tag, TagFromName(t.name)) << t.name;
        EXPECT_EQ(t.name, TagName(unsigned(t.tag)));
    }
    EXPECT_EQ(-1, TagFromName("player")) << "case-sensitive";
    EXPECT_EQ("", TagName(4)) << "there is no tag 4";
    // Tags loaded from a stream are numbered from 20000, so this number has no name while only the
    // defaults are registered.
    EXPECT_EQ("", TagName(20000));

    // Five entries are given and the rest are null pointers, which the loop takes as an empty
    // name. Index 3 spells out an empty name and expects the same result.
    const char* const layers[kNumLayers] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water"};
    for (int i = 0; i < kNumLayers; ++i)
        EXPECT_EQ(layers[i] != nullptr ? layers[i] : "", LayerName(i)) << i;
    EXPECT_EQ(4, LayerNameToIndex("Water"));
    EXPECT_EQ(2, LayerNameToIndex("Ignore Raycast"));
    EXPECT_EQ(-1, LayerNameToIndex("water"));
    EXPECT_EQ(0, GetDefaultLayer());

    ReportCapture reports;
    // These are the nearest indices outside the range 0 to 31. Each returns an empty name and
    // makes one report.
    EXPECT_EQ("", LayerName(32));
    EXPECT_EQ("", LayerName(-1));
    ASSERT_EQ(2u, reports.Reports().size());
    const CapturedReport& r = reports.Reports()[0];
    EXPECT_EQ("Layer index out of bounds", r.message);
    EXPECT_EQ(kReportError, r.mode);
    EXPECT_EQ(166, r.line);
    EXPECT_EQ("", r.file);
    EXPECT_EQ(0, r.instanceID);
}

TEST_F(TagsTest, StoredNamesRegisterAfterTheDefaultsAndWriteBackWithOneEmptyEntry)
{
    // With the manager in the table, reports carry its instance ID, which is checked below.
    SetManagerInTable(ManagerContext::kTagManager, m_Manager);
    StoredTags stored;
    stored.tags = {"Enemy", "Pickup", ""};
    stored.layers[0] = "Renamed";
    stored.layers[4] = "Lake";
    stored.layers[8] = "Water";
    stored.layers[9] = "UI";

    ReportCapture reports;
    const StoredTags written = LoadAndWriteBack(stored);
    // Emptied before the checks: a failed ASSERT leaves the test at once, and TearDown then
    // destroys the manager the table would still point to.
    SetManagerInTable(ManagerContext::kTagManager, nullptr);

    // Stored tags are numbered by position: entry 0 becomes 20000, entry 1 becomes 20001, and the
    // empty entry 2 becomes 20002.
    EXPECT_EQ(20000, TagFromName("Enemy"));
    EXPECT_EQ(20001, TagFromName("Pickup"));
    EXPECT_EQ("", TagName(20002)) << "the stored empty entry is a tag of its own";
    EXPECT_EQ(20002, TagFromName(""));
    EXPECT_EQ("Default", LayerName(0)) << "built-in names win";
    EXPECT_EQ("Water", LayerName(4));
    EXPECT_EQ("Water", LayerName(8)) << "the user layer keeps the name";
    EXPECT_EQ(4, LayerNameToIndex("Water")) << "the first index registered under the name";
    EXPECT_EQ(9, LayerNameToIndex("UI"));
    EXPECT_EQ(-1, LayerNameToIndex("Lake"));

    // Only the second "Water", at index 8, is reported. The names stored for the built-in layers 0
    // and 4 are dropped without a message.
    ASSERT_EQ(1u, reports.Reports().size());
    const CapturedReport& r = reports.Reports()[0];
    EXPECT_EQ("Default GameObject BitMask: Water already registered", r.message);
    EXPECT_EQ(kReportLog, r.mode);
    EXPECT_EQ(185, r.line);
    EXPECT_EQ("", r.file);
    EXPECT_EQ(m_Manager->GetInstanceID(), r.instanceID);

    EXPECT_EQ((std::vector<std::string>{"Enemy", "Pickup", ""}), written.tags) << "no second empty entry";
    EXPECT_EQ("Default", written.layers[0]);
    EXPECT_EQ("Water", written.layers[4]);
    EXPECT_EQ("Water", written.layers[8]);
    EXPECT_EQ("UI", written.layers[9]);
    EXPECT_EQ("", written.layers[31]);
}

TEST_F(TagsTest, EmptyListsAndEmptyNames)
{
    StoredTags none;
    // Even with no stored tags, the written list has one empty entry.
    EXPECT_EQ(std::vector<std::string>{""}, LoadAndWriteBack(none).tags);

    ReportCapture reports;
    StoredTags empties;
    empties.tags = {"", "", "Last"};
    const StoredTags written = LoadAndWriteBack(empties);
    EXPECT_TRUE(reports.Reports().empty()) << "empty names register without a message";
    // The three entries take 20000 to 20002, and a name used twice leads back to the lowest of its
    // numbers.
    EXPECT_EQ(20000, TagFromName("")) << "the first of their numbers";
    EXPECT_EQ(20002, TagFromName("Last"));
    // The list ends in "Last", so an empty entry is appended. Empty entries further forward do not
    // count; only one at the end makes the addition unnecessary.
    EXPECT_EQ((std::vector<std::string>{"", "", "Last", ""}), written.tags);
}

TEST_F(TagsTest, DuplicatesKeepTheFirstRegistration)
{
    ReportCapture reports;
    StoredTags stored;
    stored.tags = {"Player"};
    LoadAndWriteBack(stored);
    // The name clashes here, not the number: "Player" still leads to 6, but 20000 also gets that
    // name, so the two lookups are no longer inverse.
    EXPECT_EQ(6, TagFromName("Player"));
    EXPECT_EQ("Player", TagName(20000));

    // Now the number clashes: 5 keeps its first name, while the new name is still added and leads
    // to 5. Layers behave the same way below.
    TagManager::RegisterTag(kMainCameraTag, "Other");
    EXPECT_EQ("MainCamera", TagName(kMainCameraTag));
    EXPECT_EQ(5, TagFromName("Other"));

    TagManager::RegisterLayer(2, "Second");
    EXPECT_EQ("Ignore Raycast", LayerName(2));
    EXPECT_EQ(2, LayerNameToIndex("Second"));

    ASSERT_EQ(3u, reports.Reports().size());
    EXPECT_EQ("Default GameObject Tag: Player already registered", reports.Reports()[0].message);
    EXPECT_EQ(83, reports.Reports()[0].line);
    EXPECT_EQ("Default GameObject Tag for name: Other already registered", reports.Reports()[1].message);
    EXPECT_EQ(86, reports.Reports()[1].line);
    EXPECT_EQ("Default GameObject BitMask for name: Second already registered", reports.Reports()[2].message);
    EXPECT_EQ(190, reports.Reports()[2].line);
    for (const CapturedReport& r : reports.Reports())
    {
        EXPECT_EQ(kReportLog, r.mode);
        EXPECT_EQ(0, r.instanceID) << "no tag manager in the table";
    }
}

TEST_F(TagsTest, TypeTreeAndByteIdenticalRoundTrip)
{
    std::string expected = "Base TagManager 0x8000 -1\n"
                           "  tags vector 0x8800 -1\n"
                           "    Array Array 0x8800 -1\n"
                           "      size SInt32 0x800 4\n"
                           "      data string 0x8800 -1\n"
                           "        Array Array 0x4801 -1\n"
                           "          size SInt32 0x801 4\n"
                           "          data char 0x801 1\n";
    for (int i = 0; i < kNumLayers; ++i)
    {
        // The first eight layers count as built-in even where they have no default name, as with 5
        // to 7. Both their label and their flags differ from those of the user layers.
        const bool builtin = i < 8;
        const std::string meta = builtin ? "0x8010" : "0x8000";
        const std::string inner = builtin ? "0x4011" : "0x4001";
        const std::string leaf = builtin ? "0x11" : "0x1";
        expected += "  " + std::string(builtin ? "Builtin Layer " : "User Layer ") + std::to_string(i) + " string " + meta + " -1\n" +
                    "    Array Array " + inner + " -1\n" +
                    "      size SInt32 " + leaf + " 4\n" +
                    "      data char " + leaf + " 1\n";
    }
    EXPECT_EQ(expected, DumpTypeTree(*m_Manager));

    StoredTags stored;
    stored.tags = {"A", "B"};
    stored.layers[12] = "Twelve";
    ReadObjectBytes(*m_Manager, Write(stored));
    // The comparison starts from the manager's own output, not from the hand-made bytes: writing
    // adds the empty tag entry and the built-in layer names, which the stored form lacks.
    const std::vector<UInt8> first = WriteObjectBytes(*m_Manager);
    ReadObjectBytes(*m_Manager, first);
    EXPECT_EQ(first, WriteObjectBytes(*m_Manager));
    EXPECT_EQ("Twelve", LayerName(12));
    EXPECT_TRUE(m_Manager->GetSpecialClassFlag());
    EXPECT_STREQ("TagManager", m_Manager->GetName());
}
