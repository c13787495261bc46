/*
 * Checks how LightmapSettings keeps two things in step: the list of lightmap entries and the rows
 * of texture IDs derived from it. SetLightmaps changes only the list; AwakeAfterLoad and a
 * nonempty AppendLightmaps rebuild the rows. The tests also cover the limit of 254 entries, the
 * mode that masks the dual lightmaps flag, the saved layout, and the merging of an additively
 * loaded level, which shifts the lightmap indices of its renderers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Tests/Runtime/Graphics/TextureTestSupport.h"
#include "Tests/Support/ReportCapture.h"
#include "Tests/Support/TypeTreeLines.h"

namespace
{
    // Supplies settings objects and entries on top of the texture fixture. One 4x4 texture stands
    // behind the generated entries, since most tests here care about counts and positions, not
    // about pictures.
    class LightmapSettingsTest : public TextureTest
    {
    protected:
        LightmapSettings* MakeSettings() { return Make<LightmapSettings>(ClassID_LightmapSettings); }
        LightmapData Entry(Texture2D* lightmap, Texture2D* indirect = nullptr, Texture2D* third = nullptr)
        {
            LightmapData d;
            d.m_Lightmap = lightmap;
            d.m_IndirectLightmap = indirect;
            d.m_ThirdLightmap = third;
            return d;
        }
        std::vector<LightmapData> Entries(int count)
        {
            // The entries are identical copies that refer to the same texture, so a test that
            // needs to recognise a position has to change that entry itself.
            return std::vector<LightmapData>(size_t(count), Entry(lightmap));
        }
        void SetUp() override
        {
            // The base fixture is set up first, before the texture is made through it.
            TextureTest::SetUp();
            lightmap = MakeTexture(4, 4, kTexFormatRGBA32);
        }
        Texture2D* lightmap = nullptr;
    };

    // Holds two %d fields, the number offered first and the number taken second; AppendMessage
    // fills them in that order. The result is compared with the report as exact text.
    const char* const kAppendMessage =
        "Can't append %d lightmaps, since that would exceed the 254 lightmaps limit. Appending only %d lightmaps. "
        "Objects that use lightmaps past that limit won't get proper lightmaps.";

    std::string AppendMessage(int offered, int appended)
    {
        char text[256];
        std::snprintf(text, sizeof text, kAppendMessage, offered, appended);
        return text;
    }
}

TEST_F(LightmapSettingsTest, DefaultsAndTheDualLightmapsInForwardRule)
{
    LightmapSettings* s = MakeSettings();
    EXPECT_EQ(1, s->GetLightmapsMode());
    EXPECT_EQ(0, s->GetBakedColorSpace());
    EXPECT_EQ(nullptr, s->GetLightProbes());
    EXPECT_TRUE(s->GetLightmaps().empty());
    EXPECT_EQ(0, s->GetLightmapTextureIDCount());
    EXPECT_STREQ("LightmapSettings", s->GetName());

    // The flag is stored as given, but the getter reports it only in mode 1. Modes 0 and 2 answer
    // false without clearing it, so it shows again once the mode returns to 1.
    s->SetUseDualLightmapsInForward(true);
    const int modes[] = {0, 2};
    for (int mode : modes)
    {
        s->SetLightmapsMode(mode);
        EXPECT_FALSE(s->GetUseDualLightmapsInForward()) << mode;
    }
    s->SetLightmapsMode(1);
    EXPECT_TRUE(s->GetUseDualLightmapsInForward());
    s->SetUseDualLightmapsInForward(false);
    EXPECT_FALSE(s->GetUseDualLightmapsInForward());

    EXPECT_STREQ("Single Lightmaps", GetLightmapsModeName(0));
    EXPECT_STREQ("Dual Lightmaps", GetLightmapsModeName(1));
    EXPECT_STREQ("Directional Lightmaps", GetLightmapsModeName(2));
    // A number past the last mode gives null, not an empty string.
    EXPECT_EQ(nullptr, GetLightmapsModeName(3));
}

TEST_F(LightmapSettingsTest, RowsHoldTheThreeTextureIDsOfEachEntry)
{
    Texture2D* indirect = MakeTexture(4, 4, kTexFormatRGBA32);
    Texture2D* third = MakeTexture(4, 4, kTexFormatRGBA32);
    LightmapSettings* s = MakeSettings();
    LightmapData missing = Entry(nullptr, indirect);
    LightmapData dangling = Entry(lightmap);
    // An instance ID with no object behind it. Such a reference must yield texture ID 0, like an
    // empty one, and leave the other references of its row intact.
    dangling.m_IndirectLightmap.SetInstanceID(987654);
    s->SetLightmaps({Entry(lightmap, indirect, third), missing, dangling});
    EXPECT_EQ(0, s->GetLightmapTextureIDCount()) << "rebuilt only after loading";
    // This step builds the rows from the list; until then the count stays 0.
    s->AwakeAfterLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(3, s->GetLightmapTextureIDCount());
    const LightmapSettings::TextureIDRow* rows = s->GetLightmapTextureIDs();
    EXPECT_EQ(lightmap->GetTextureID(), rows[0].ids[0]);
    EXPECT_EQ(indirect->GetTextureID(), rows[0].ids[1]);
    EXPECT_EQ(third->GetTextureID(), rows[0].ids[2]);
    // An entry without a first lightmap still gets its row. Leaving it out would shift the later
    // rows away from the indices that renderers store.
    EXPECT_EQ(0, rows[1].ids[0]) << "renderers on this row are not lightmapped";
    EXPECT_EQ(indirect->GetTextureID(), rows[1].ids[1]);
    EXPECT_EQ(0, rows[2].ids[1]) << "an unresolvable reference";
}

TEST_F(LightmapSettingsTest, AppendStopsAtTwoHundredFiftyFourEntries)
{
    LightmapSettings* s = MakeSettings();
    // Appending to an empty list builds the rows at once, with no awake call needed.
    s->AppendLightmaps(Entries(250));
    ASSERT_EQ(250, s->GetLightmapTextureIDCount());

    Texture2D* third = MakeTexture(4, 4, kTexFormatRGBA32);
    std::vector<LightmapData> offered = Entries(10);
    // Only the first of the ten offered entries is marked. After 250 existing ones it must turn up
    // in row 250.
    offered[0].m_ThirdLightmap = third;
    {
        ReportCapture capture;
        s->AppendLightmaps(offered);
        ASSERT_EQ(1u, capture.Count());
        // 250 + 10 would exceed 254, so 254 - 250 = 4 entries are taken and the rest dropped, with
        // a single error for the whole call.
        EXPECT_EQ(AppendMessage(10, 4), capture.Reports()[0].message);
        EXPECT_EQ(LogType_Error, capture.Reports()[0].type);
    }
    EXPECT_EQ(254u, s->GetLightmaps().size());
    ASSERT_EQ(254, s->GetLightmapTextureIDCount());
    EXPECT_EQ(third->GetTextureID(), s->GetLightmapTextureIDs()[250].ids[2]) << "the third reference comes along";

    ReportCapture capture;
    // With the list full, even one entry is refused. The error then reports 0 appended, and the
    // size does not change.
    s->AppendLightmaps(Entries(1));
    EXPECT_EQ(1, capture.Count(AppendMessage(1, 0)));
    EXPECT_EQ(254u, s->GetLightmaps().size());
}

TEST_F(LightmapSettingsTest, AppendingNothingDoesNotRebuild)
{
    LightmapSettings* s = MakeSettings();
    s->AppendLightmaps(Entries(2));
    // The list now has 5 entries while the rows still show 2. This mismatch is what reveals
    // whether a later call rebuilds.
    s->SetLightmaps(Entries(5));  // not reflected until the next rebuild
    ReportCapture capture;
    s->AppendLightmaps({});
    EXPECT_EQ(0u, capture.Count());
    EXPECT_EQ(2, s->GetLightmapTextureIDCount());
    // The rebuild covers the whole list, not just the new entry: 5 + 1 = 6 rows.
    s->AppendLightmaps(Entries(1));
    EXPECT_EQ(6, s->GetLightmapTextureIDCount());
}

TEST_F(LightmapSettingsTest, TypeTreeAndRoundTrip)
{
    LightmapSettings* s = MakeSettings();
    // The second entry has no first lightmap but does have a third one, so that the loss of the
    // third reference can be checked after reading.
    s->SetLightmaps({Entry(lightmap), Entry(nullptr, lightmap, lightmap)});
    s->SetLightmapsMode(2);
    s->SetBakedColorSpace(1);
    s->SetUseDualLightmapsInForward(true);
    // A line gives name, type, byte size and flags, with -1 for a size that varies. LightmapData
    // takes 16 bytes, two references of 8, so the third reference has no place in the saved data.
    const std::vector<std::string> expected = {
        "Base LightmapSettings -1 0x8000",
        "  m_LightProbes PPtr<LightProbes> 8 0x0",
        "    m_FileID SInt32 4 0x1",
        "    m_PathID SInt32 4 0x1",
        "  m_Lightmaps vector -1 0x0",
        "    Array Array -1 0x0",
        "      size SInt32 4 0x0",
        "      data LightmapData 16 0x0",
        "        m_Lightmap PPtr<Texture2D> 8 0x0",
        "          m_FileID SInt32 4 0x1",
        "          m_PathID SInt32 4 0x1",
        "        m_IndirectLightmap PPtr<Texture2D> 8 0x0",
        "          m_FileID SInt32 4 0x1",
        "          m_PathID SInt32 4 0x1",
        "  m_LightmapsMode int 4 0x0",
        "  m_BakedColorSpace int 4 0x0",
        "  m_UseDualLightmapsInForward bool 1 0x4000",
    };
    EXPECT_EQ(expected, TypeTreeLines(*s));

    const std::vector<UInt8> bytes = WriteObject(*s);
    // For the two entries the listed fields take 8 + 4 + 2 * 16 + 4 + 4 + 1 = 53 bytes, so padding
    // must follow the bool to reach a multiple of 4.
    ASSERT_EQ(0u, bytes.size() % 4) << "aligned after the bool";
    LightmapSettings* copy = MakeSettings();
    ASSERT_TRUE(ReadObject(*copy, bytes));
    EXPECT_EQ(2, copy->GetLightmapsMode());
    EXPECT_EQ(1, copy->GetBakedColorSpace());
    EXPECT_TRUE(copy->GetUseDualLightmapsInForward() == false) << "mode 2 answers false whatever the flag";
    copy->SetLightmapsMode(1);
    EXPECT_TRUE(copy->GetUseDualLightmapsInForward()) << "the flag itself came back";
    ASSERT_EQ(2u, copy->GetLightmaps().size());
    EXPECT_TRUE(copy->GetLightmaps()[1].m_ThirdLightmap.IsNull()) << "the third reference is never saved";
    // Restores the mode changed for the flag check; otherwise the bytes compared next would
    // differ.
    copy->SetLightmapsMode(2);
    EXPECT_EQ(bytes, WriteObject(*copy));
}

// A level of 2 lightmaps joins one of 3: its lightmapped renderers move past the present 3,
// an index that would pass 253 becomes none, unlightmapped ones keep theirs; a different mode
// is warned about and the current one stays.
TEST_F(LightmapSettingsTest, AdditiveLevelLightmapsJoinTheCurrentOnes)
{
    LightmapSettings* current = MakeSettings();
    // Leaves the current settings in their default dual mode, so the directional mode of the
    // loaded ones is bound to differ.
    current->AppendLightmaps(Entries(3));
    LightmapSettings* loaded = MakeSettings();
    loaded->SetLightmapsMode(kDirectionalLightmapsMode);
    Texture2D* other = MakeTexture(4, 4, kTexFormatRGBA32);
    loaded->AppendLightmaps({Entry(other), Entry(other)});

    // Lightmapped indices move by 3: 250 becomes 253, the last one allowed, while 251 would become
    // 254 and turns into -1. The values 254 and -1 mark renderers without a lightmap and stay as
    // they are.
    const struct
    {
        int before, after;
    } cases[] = {{0, 3}, {1, 4}, {250, 253}, {251, -1}, {253, -1}, {254, 254}, {-1, -1}};
    // The settings object comes first, so the merge also meets an object that is not a renderer.
    // The renderer of case i is therefore objects[i + 1].
    std::vector<Object*> objects = {loaded};
    for (const auto& c : cases)
    {
        BaseRenderer* renderer = Make<MeshRenderer>(ClassID_MeshRenderer);
        renderer->SetLightmapIndex(c.before);
        // Cast back to MeshRenderer first, so that the conversion to Object* starts from the full
        // type and not from the BaseRenderer part.
        objects.push_back(static_cast<MeshRenderer*>(renderer));
    }
    {
        ReportCapture capture;
        MergeAdditiveLevelLightmaps(*current, *loaded, objects);
        ASSERT_EQ(1u, capture.Count());
        EXPECT_EQ("The loaded level has a different lightmaps mode than the current one. Current: Dual Lightmaps. "
                  "Loaded: Directional Lightmaps. Will use: Dual Lightmaps.",
                  capture.Reports()[0].message);
        EXPECT_EQ(LogType_Warning, capture.Reports()[0].type);
    }
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_EQ(cases[i].after, static_cast<MeshRenderer*>(objects[i + 1])->GetLightmapIndex()) << cases[i].before;
    EXPECT_EQ(kDualLightmapsMode, current->GetLightmapsMode());
    // 3 present entries plus 2 loaded ones make 5 rows, and the first loaded texture is found in
    // row 3, matching the renderer index that went from 0 to 3.
    ASSERT_EQ(5, current->GetLightmapTextureIDCount());
    EXPECT_EQ(other->GetTextureID(), current->GetLightmapTextureIDs()[3].ids[0]);

    // Settings without lightmaps change nothing and say nothing.
    LightmapSettings* empty = MakeSettings();
    // The mode differs from the current one here too, so the silence below comes from the empty
    // list and not from equal modes.
    empty->SetLightmapsMode(kSingleLightmapsMode);
    ReportCapture capture;
    MergeAdditiveLevelLightmaps(*current, *empty, objects);
    EXPECT_EQ(0u, capture.Count());
    // The same renderers are passed a second time. Their indices must not be shifted again, so the
    // first one stays at 3.
    EXPECT_EQ(3, static_cast<MeshRenderer*>(objects[1])->GetLightmapIndex());
    EXPECT_EQ(5, current->GetLightmapTextureIDCount());
}
