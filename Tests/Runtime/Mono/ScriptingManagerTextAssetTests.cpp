/*
 * Checks how a TextAsset filters its text, lays itself out in binary and describes its fields in a
 * type tree. The fixture brings up the shared object model and gives each test a new asset,
 * destroyed afterwards. Text goes in through SetScript, and the tests then look at the stored
 * string, the bytes from Write, a second asset read back from those bytes, or the flattened tree.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TextAsset.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tests/Runtime/Mono/MonoTestModel.h"

namespace
{
class TextAssetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureModel();
        m_Asset = static_cast<TextAsset*>(Object::AssignNewInstanceID(TextAsset::Produce(kMemTextAsset, kCreateObjectDefault)));
        ASSERT_NE(nullptr, m_Asset);
    }
    void TearDown() override { Object::DestroyObject(m_Asset); }

    // Serializes the asset as it stands now, so a test can change it and call this again for a
    // fresh set of bytes.
    std::vector<UInt8> Write()
    {
        dynamic_array<UInt8> bytes;
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer;
        transfer.GetCachedWriter().InitWrite(writer);
        m_Asset->TransferWrite(transfer);
        EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
        return std::vector<UInt8>(bytes.begin(), bytes.end());
    }

    TextAsset* m_Asset = nullptr;
};

TEST_F(TextAssetTest, SetScriptKeepsValidTextAndDropsWhatTheManagedSideCannotRead)
{
    struct Case
    {
        std::string text;
        bool keepBytes;
        std::string expected;
    };
    // Holds valid sequences of two, three and four bytes, which must all pass unchanged.
    const std::string utf8 = "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80";
    // The literal is split before the c because a hex escape takes every hex digit that follows,
    // and \xFFc would be one escape. The last row passes its length explicitly, as a string built
    // from the bare literal would end at the zero byte.
    const Case cases[] = {
        {utf8, false, utf8},
        {"ab\xFF" "c", false, "abc"},
        {"ab\xFF" "c", true, "ab\xFF" "c"},
        // One truncated sequence makes the whole text unreadable: every byte from 127 up goes,
        // the valid sequence before it too.
        {"\x7F\xC3\xA9\xC3", false, ""},
        // Overlong and surrogate forms are not text either.
        {"x\xC0\xAFy", false, "xy"},
        {"x\xED\xA0\x80y", false, "xy"},
        {std::string("n\0ul", 4), false, std::string("n\0ul", 4)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The answer is true even when bytes were dropped, so it does not tell the caller that the
        // text was altered.
        EXPECT_TRUE(m_Asset->SetScript(c.text, c.keepBytes));
        EXPECT_EQ(c.expected, m_Asset->GetScript());
    }
    EXPECT_TRUE(m_Asset->GetScriptClassName().empty());
}

TEST_F(TextAssetTest, BinaryFormAlignsEachString)
{
    m_Asset->SetName("a");
    m_Asset->SetScript("xyz");
    // A string is a four-byte little-endian length, its bytes, then zeros up to a multiple of
    // four. The name takes 4 + 1 + 3 bytes, the script 4 + 3 + 1, and the unset path just its zero
    // length: 20 in all.
    const std::vector<UInt8> expected = {1, 0, 0, 0, 'a', 0, 0, 0, 3, 0, 0, 0, 'x', 'y', 'z', 0, 0, 0, 0, 0};
    std::vector<UInt8> bytes = Write();
    EXPECT_EQ(expected, bytes);

    TextAsset* copy = static_cast<TextAsset*>(Object::AssignNewInstanceID(TextAsset::Produce(kMemTextAsset, kCreateObjectDefault)));
    // Bytes that are not valid text show that reading back does not filter them. The path is set
    // too, so that the third string carries data this time.
    m_Asset->SetScript("\xFF\x01", true);
    m_Asset->SetPathName("Assets/t.txt");
    bytes = Write();
    MemoryCacheReader reader(bytes.data(), bytes.size());
    BinaryReadTransfer transfer;
    transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
    copy->TransferRead(transfer);
    // The reader must stop exactly at the end, padding included: 8 bytes for the name, 8 for the
    // script and 16 for the path make 32.
    EXPECT_EQ(bytes.size(), transfer.GetCachedReader().End());
    EXPECT_STREQ("a", copy->GetName());
    EXPECT_EQ("\xFF\x01", copy->GetScript());
    EXPECT_EQ("Assets/t.txt", copy->GetPathName());
    Object::DestroyObject(copy);
}

// Lists a node before its children, indented two spaces per level, so that a whole tree can be
// compared as lines of name, type and flags.
void Flatten(const TypeTree& node, int depth, std::vector<std::string>& out)
{
    out.push_back(std::string(size_t(depth) * 2, ' ') + node.m_Name + " " + node.m_Type + " " +
                  std::to_string(node.m_MetaFlag));
    for (const TypeTree& child : node.m_Children)
        Flatten(child, depth + 1, out);
}

// The flags add up: 16385 is hidden plus align after, 32769 is hidden plus a descendant that
// aligns. m_Name has 32768 and stays visible, while m_Script and m_PathName are the hidden pair.
TEST_F(TextAssetTest, TypeTreeNamesBothStringsHidden)
{
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, m_Asset, int(sizeof(TextAsset)));
    m_Asset->TransferTypeTree(transfer);
    std::vector<std::string> lines;
    Flatten(tree, 0, lines);
    // Meta flags in decimal: 1 hidden, 0x4000 align after, 0x8000 a descendant aligns.
    const std::vector<std::string> expected = {
        "Base TextAsset 32768",
        "  m_Name string 32768", "    Array Array 16385", "      size SInt32 1", "      data char 1",
        "  m_Script string 32769", "    Array Array 16385", "      size SInt32 1", "      data char 1",
        "  m_PathName string 32769", "    Array Array 16385", "      size SInt32 1", "      data char 1",
    };
    EXPECT_EQ(expected, lines);
}
}
