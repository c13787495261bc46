/*
 * Checks how PlayerSettings is stored, corrected and made known to the rest of the engine.
 * DefaultBytes spells out the stored form of an untouched object; the type tree test gives the
 * same order by field name, and the storage tests compare with those bytes or patch them. The
 * later tests call single methods and look at state outside the object: the colour-space query,
 * the active colour space, the renamed-field table, the cursor record and the manager slot. The
 * fixture resets the first four after each test, while the slot empties when the settings object
 * in it is destroyed.
 */
#include "Runtime/Misc/PlayerSettings.h"

#include <gtest/gtest.h>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Math/ColorConversions.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"

// Texture classes under their engine IDs, so a cursor reference can name a real texture.
namespace SettingsStandin
{
// The abstract link between NamedObject and Texture2D. It serves the class hierarchy alone, and no
// test creates a plain Texture.
class Texture : public NamedObject
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Texture, NamedObject)
public:
    explicit Texture(MemLabelId label) : NamedObject(label) {}
};

// The concrete class that the cursor test creates. An instance has a real instance ID, so
// defaultCursor can name it and PostInitializeClass can resolve it to a texture.
class Texture2D : public Texture
{
    REGISTER_DERIVED_CLASS(Texture2D, Texture)
public:
    explicit Texture2D(MemLabelId label) : Texture(label) {}
};

IMPLEMENT_CLASS(Texture)
IMPLEMENT_CLASS(Texture2D)
}

namespace
{
::testing::Environment* const gRegisterPlayerSettings =
    ::testing::AddGlobalTestEnvironment(new RegisterSettingsClass<PlayerSettings>());
::testing::Environment* const gRegisterTexture2D =
    ::testing::AddGlobalTestEnvironment(new RegisterSettingsClass<SettingsStandin::Texture2D>());

// The defaults as the file stores them, spelled out from the field table.
ByteString DefaultBytes()
{
    // The bytes are built in file order, so a field added, removed or moved in the transfer needs
    // the same change here and in the expected type tree. Align follows exactly those fields that
    // the tree marks with "align".
    ByteString b;
    b.Bool(false).Align();                                  // AndroidProfiler
    // The renumbering test overwrites the fourth of these ints in place, so its offset constant
    // has to follow any change made before that int.
    b.Int(0).Int(2).Int(1).Int(0).Int(60).Align();          // orientation .. accelerometerFrequency
    b.String("").Align().String("").Align();                // companyName, productName
    b.Int(0).Int(0);                                        // defaultCursor: file ID, path ID
    b.Float(0.0f).Float(0.0f);                              // cursorHotspot
    b.Int(1024).Int(768).Int(960).Int(600);                 // screen sizes
    b.Int(1).Int(0);                                        // rendering path, colour space
    b.Bool(true).Bool(false).Align();                       // m_MTRendering, m_UseDX11
    b.Int(-1).Int(-1).Int(1);                               // activity indicators, dialog
    // Seven flags run on from here without padding between them: 7 bytes, filled up to 8 by the
    // Align in the next row.
    b.Bool(true).Bool(true).Bool(true).Bool(true);          // autorotation
    b.Bool(true).Bool(true).Bool(false).Align();            // OS autorotation, 32-bit, 24-bit depth
    // The flags from here to the Align three rows down form one unpadded run: 4 + 4 + 4 + 5 = 17
    // bytes, padded to 20.
    b.Bool(true).Bool(true).Bool(false).Bool(false);        // full screen .. captureSingleScreen
    b.Bool(false).Bool(false).Bool(true).Bool(true);        // iPod music, recording, HW stats, log
    b.Bool(false).Bool(false).Bool(false).Bool(false);      // stripPhysics .. reserved
    b.Bool(true).Bool(false).Bool(false).Bool(false).Bool(false).Align();  // gpuSkinning .. fitness
    b.Int(2).UInt(0).Bool(false).Align();                   // mac, speech DB, head orientation
    b.Int(-1).Int(0);                                       // hio2, rect placement
    b.Float(1.0f).Float(1.0f).Float(1.0f).Float(1.0f);      // loading-screen background
    b.Int(1000).String("").Align();                         // period, file name
    b.Float(0.0f).Float(0.0f).Float(0.0f).Float(0.0f);      // loading-screen rect
    b.Bool(true).Bool(true).Bool(true).Bool(true).Bool(true).Align();      // aspect ratios
    b.String("com.Company.ProductName").Align();
    return b;
}

class PlayerSettingsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Without this, a query set by one test would still answer in the next, where the
        // colour-space test first expects to find none.
        SetColorSpaceChoiceQuery(nullptr);
        // -1 stands for "not chosen yet". 0 already counts as a choice, so it would not do as the
        // reset value.
        SetActiveColorSpace(-1);
        // Drops the renames, which the rename test expects to be absent when it starts.
        PlayerSettings::CleanupClass();
        CleanupCursor();
    }
};

// Compares the tree with two tables: the direct children of the root, then the children of the
// compound fields. Name, type, order and the align mark all count.
TEST_F(PlayerSettingsTest, TypeTreeListsEveryFieldInFileOrder)
{
    ScopedSettings<PlayerSettings> s;
    const TypeTree tree = TypeTreeOf(*s);
    EXPECT_EQ("PlayerSettings", tree.m_Type);
    EXPECT_EQ(2, tree.m_Version);
    // These are the stored names, which can differ from the member names: overrideIPodMusic is
    // stored as "Override IPod Music", with spaces.
    const std::vector<std::string> expected = {
        "AndroidProfiler bool align",
        "defaultScreenOrientation SInt32", "targetDevice SInt32", "targetGlesGraphics SInt32",
        "targetResolution SInt32", "accelerometerFrequency SInt32 align",
        "companyName string align", "productName string align",
        "defaultCursor PPtr<Texture2D>", "cursorHotspot Vector2f",
        "defaultScreenWidth SInt32", "defaultScreenHeight SInt32",
        "defaultScreenWidthWeb SInt32", "defaultScreenHeightWeb SInt32",
        "m_RenderingPath SInt32", "m_ActiveColorSpace SInt32",
        "m_MTRendering bool", "m_UseDX11 bool align",
        "iosShowActivityIndicatorOnLoading SInt32", "androidShowActivityIndicatorOnLoading SInt32",
        "displayResolutionDialog SInt32",
        "allowedAutorotateToPortrait bool", "allowedAutorotateToPortraitUpsideDown bool",
        "allowedAutorotateToLandscapeRight bool", "allowedAutorotateToLandscapeLeft bool",
        "useOSAutorotation bool", "use32BitDisplayBuffer bool", "use24BitDepthBuffer bool align",
        "defaultIsFullScreen bool", "defaultIsNativeResolution bool", "runInBackground bool",
        "captureSingleScreen bool", "Override IPod Music bool", "Prepare IOS For Recording bool",
        "enableHWStatistics bool", "usePlayerLog bool", "stripPhysics bool",
        "forceSingleInstance bool", "resizableWindow bool", "reserved bool", "gpuSkinning bool",
        "xboxEnableAvatar bool", "xboxEnableKinect bool", "xboxEnableKinectAutoTracking bool",
        "xboxEnableFitness bool align",
        "macFullscreenMode SInt32", "xboxSpeechDB UInt32", "xboxEnableHeadOrientation bool align",
        "wiiHio2Usage SInt32", "wiiLoadingScreenRectPlacement SInt32",
        "wiiLoadingScreenBackground ColorRGBA", "wiiLoadingScreenPeriod SInt32",
        "wiiLoadingScreenFileName string align",
        "wiiLoadingScreenRect Rectf", "m_SupportedAspectRatios AspectRatios",
        "iPhoneBundleIdentifier string align"};
    EXPECT_EQ(expected, DescribeChildren(tree));

    struct Nested { const char* path; std::vector<std::string> children; };
    // The align mark of the aspect ratios sits on their last flag and not on the parent entry
    // above. The padding therefore comes after five flags and fills 5 bytes up to 8.
    const Nested nested[] = {
        {"defaultCursor", {"m_FileID SInt32", "m_PathID SInt32"}},
        {"cursorHotspot", {"x float", "y float"}},
        {"wiiLoadingScreenBackground", {"r float", "g float", "b float", "a float"}},
        {"wiiLoadingScreenRect", {"x float", "y float", "width float", "height float"}},
        {"m_SupportedAspectRatios", {"4:3 bool", "5:4 bool", "16:10 bool", "16:9 bool", "Others bool align"}}};
    for (const Nested& n : nested)
    {
        const TypeTree* node = FindTypeTreeNodeByPath(tree, n.path);
        // Ends the test if the path is not found, as the next line dereferences the node.
        ASSERT_NE(nullptr, node) << n.path;
        EXPECT_EQ(n.children, DescribeChildren(*node)) << n.path;
    }
}

// The expected bytes are written by hand and not taken from an earlier write, so a changed default
// shows up here as well as a changed layout.
TEST_F(PlayerSettingsTest, DefaultsWriteTheHandBuiltBytes)
{
    ScopedSettings<PlayerSettings> s;
    EXPECT_EQ(DefaultBytes().Get(), WriteObject(*s));
    // These two strings have no entry in the bytes, so their defaults need checks of their own.
    EXPECT_EQ("", s->GetAbsoluteURL());
    EXPECT_EQ("", s->GetSrcValue());
}

// Writes a changed object, reads the result into a second one and writes that again. Equal bytes
// show that reading keeps what writing stored.
TEST_F(PlayerSettingsTest, EveryFieldReadsBackAndWritesTheSameBytes)
{
    ScopedSettings<PlayerSettings> s;
    PlayerSettings& p = *s;
    p.AndroidProfiler = true;
    p.defaultScreenOrientation = 4;
    p.targetDevice = 1;
    p.targetGlesGraphics = 0;
    // 5 survives the round trip because the renumbering leaves it alone. With 1, the first write
    // would store 1, the copy would load 6 and write 6, and the two results would differ.
    p.targetResolution = 5;
    p.accelerometerFrequency = 30;
    p.companyName = "Studio";
    p.productName = "Game Name";
    // The test creates no object with this ID; the number has to come back without anything behind
    // it.
    p.defaultCursor.SetInstanceID(1234);
    p.cursorHotspot = Vector2f(2.5f, -3.0f);
    p.defaultScreenWidth = 1280;
    p.defaultScreenHeight = 720;
    p.defaultScreenWidthWeb = 640;
    p.defaultScreenHeightWeb = 480;
    p.m_RenderingPath = 2;
    p.m_ActiveColorSpace = 1;
    p.m_MTRendering = false;
    p.m_UseDX11 = true;
    p.iosShowActivityIndicatorOnLoading = 3;
    p.androidShowActivityIndicatorOnLoading = 2;
    p.displayResolutionDialog = 0;
    p.allowedAutorotateToPortraitUpsideDown = false;
    p.use24BitDepthBuffer = true;
    p.runInBackground = true;
    p.overrideIPodMusic = true;
    p.prepareIOSForRecording = true;
    p.enableHWStatistics = false;
    p.gpuSkinning = false;
    p.xboxEnableFitness = true;
    p.macFullscreenMode = 1;
    // Lies above the signed 32-bit maximum, so it fits the field only as an unsigned value.
    p.xboxSpeechDB = 0x80000001u;
    p.xboxEnableHeadOrientation = true;
    p.wiiHio2Usage = 7;
    p.wiiLoadingScreenRectPlacement = 2;
    p.wiiLoadingScreenBackground = ColorRGBAf(0.25f, 0.5f, 0.75f, 0.0f);
    p.wiiLoadingScreenPeriod = 250;
    p.wiiLoadingScreenFileName = "load.png";
    p.wiiLoadingScreenRect = Rectf(1.0f, 2.0f, 3.0f, 4.0f);
    p.m_SupportedAspectRatios.ratio5x4 = false;
    p.m_SupportedAspectRatios.others = false;
    p.iPhoneBundleIdentifier = "org.example.app";

    const std::vector<UInt8> written = WriteObject(p);
    // Guards against a write that ignores the fields and stores the defaults, which the byte
    // comparison after the read would not notice.
    EXPECT_NE(DefaultBytes().Get(), written);
    ScopedSettings<PlayerSettings> copy;
    // ReadObject answers how many bytes it used. Any other number would mean that reading and
    // writing disagree about fields or padding.
    EXPECT_EQ(written.size(), ReadObject(*copy, written));
    EXPECT_EQ(written, WriteObject(*copy));

    // A field left out of the transfer in both directions would keep the bytes equal, so chosen
    // fields are also compared with the values set above. The copy began with the defaults, so a
    // changed value can only have come from the data.
    const PlayerSettings& c = *copy;
    EXPECT_TRUE(c.AndroidProfiler);
    EXPECT_EQ(4, c.defaultScreenOrientation);
    EXPECT_EQ(5, c.targetResolution);
    EXPECT_EQ("Game Name", c.productName);
    EXPECT_EQ(1234, c.defaultCursor.GetInstanceID());
    EXPECT_EQ(Vector2f(2.5f, -3.0f), c.cursorHotspot);
    EXPECT_EQ(640, c.defaultScreenWidthWeb);
    EXPECT_FALSE(c.allowedAutorotateToPortraitUpsideDown);
    EXPECT_TRUE(c.allowedAutorotateToLandscapeLeft);
    EXPECT_TRUE(c.prepareIOSForRecording);
    EXPECT_EQ(0x80000001u, c.xboxSpeechDB);
    EXPECT_EQ(ColorRGBAf(0.25f, 0.5f, 0.75f, 0.0f), c.wiiLoadingScreenBackground);
    EXPECT_EQ(Rectf(1.0f, 2.0f, 3.0f, 4.0f), c.wiiLoadingScreenRect);
    EXPECT_FALSE(c.m_SupportedAspectRatios.ratio5x4);
    EXPECT_TRUE(c.m_SupportedAspectRatios.ratio16x9);
    EXPECT_EQ("org.example.app", c.iPhoneBundleIdentifier);
}

// A stored 1 loads as 6 and a stored 2 as 0, while the other values in the table stay as they are.
// A loaded 0 can therefore come from a stored 0 or 2, and the old number cannot be told from it.
TEST_F(PlayerSettingsTest, StoredTargetResolutionsOfOlderDataAreRenumbered)
{
    // Offset of targetResolution: the padded flag, then three ints.
    const size_t kOffset = 16;
    struct Case { SInt32 stored; int loaded; };
    const Case cases[] = {{1, 6}, {2, 0}, {3, 3}, {0, 0}, {6, 6}, {7, 7}};
    for (const Case& c : cases)
    {
        std::vector<UInt8> bytes = DefaultBytes().Get();
        // Patches just these four bytes of the default data, so the rest reads as usual. memcpy
        // needs no particular alignment of the byte buffer.
        std::memcpy(&bytes[kOffset], &c.stored, 4);
        ScopedSettings<PlayerSettings> s;
        ReadObject(*s, bytes);
        EXPECT_EQ(c.loaded, s->targetResolution) << c.stored;
    }

    // Writing stores the value as it is, then renumbers it as every transfer does.
    ScopedSettings<PlayerSettings> s;
    // WriteObject changes the object it writes: the bytes hold 1, but the object holds 6
    // afterwards. A second write would store 6, and that value is stable because 6 maps to itself.
    s->targetResolution = 1;
    const std::vector<UInt8> written = WriteObject(*s);
    SInt32 stored;
    std::memcpy(&stored, &written[kOffset], 4);
    EXPECT_EQ(1, stored);
    EXPECT_EQ(6, s->targetResolution);
}

// CheckConsistency clamps the two values independently, the rendering path to 0..2 and the colour
// space to 0..1. For example, 5 and 2 become 2 and 1, and -1 and -3 both become 0, while the upper
// ends 2 and 1 stay.
TEST_F(PlayerSettingsTest, ConsistencyLimitsRenderingPathAndColorSpace)
{
    struct Case { int path, colorSpace, limitedPath, limitedColorSpace; };
    const Case cases[] = {{5, 2, 2, 1}, {-1, -3, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}, {2, 1, 2, 1}};
    for (const Case& c : cases)
    {
        ScopedSettings<PlayerSettings> s;
        s->m_RenderingPath = c.path;
        s->m_ActiveColorSpace = c.colorSpace;
        s->CheckConsistency();
        EXPECT_EQ(c.limitedPath, s->m_RenderingPath) << c.path;
        EXPECT_EQ(c.limitedColorSpace, s->m_ActiveColorSpace) << c.colorSpace;
    }
}

// Clears one flag at a time and asks for all four indices, so exactly one answer in each round is
// false. The order of the member pointers is the index order: 0 portrait, 1 upside down, 2
// landscape right, 3 landscape left.
TEST_F(PlayerSettingsTest, AllowedAutorotationByIndex)
{
    bool PlayerSettings::*const fields[] = {
        &PlayerSettings::allowedAutorotateToPortrait, &PlayerSettings::allowedAutorotateToPortraitUpsideDown,
        &PlayerSettings::allowedAutorotateToLandscapeRight, &PlayerSettings::allowedAutorotateToLandscapeLeft};
    for (int cleared = 0; cleared < 4; ++cleared)
    {
        ScopedSettings<PlayerSettings> s;
        (*s).*fields[cleared] = false;
        for (int index = 0; index < 4; ++index)
            EXPECT_EQ(index != cleared, s->GetAllowedAutorotation(index)) << cleared << " " << index;
    }

    ScopedSettings<PlayerSettings> s;
    // One step past either end. The answer is false, the same as for an orientation that is not
    // allowed, so the error report is what tells the two apart.
    for (int index : {4, -1})
    {
        // A new capture for each index, so that the count of one belongs to this call alone.
        ReportCapture reports;
        EXPECT_FALSE(s->GetAllowedAutorotation(index));
        ASSERT_EQ(1u, reports.Reports().size());
        EXPECT_EQ("orientation out of range", reports.Reports()[0].message);
        // Masks the mode, as it may carry other bits beside the error bit.
        EXPECT_EQ(kReportError, reports.Reports()[0].mode & kReportError);
    }
}

// The stored value 1 takes effect only when the query answers true; with no query, or with one
// that answers false, the result is 0. The field itself is left alone, as the last check still
// gets 1 from it.
TEST_F(PlayerSettingsTest, DesiredColorSpaceNeedsTheCapabilityToChoose)
{
    ScopedSettings<PlayerSettings> s;
    s->m_ActiveColorSpace = 1;
    EXPECT_EQ(0, s->GetDesiredColorSpace()) << "no capabilities yet";
    SetColorSpaceChoiceQuery([] { return false; });
    EXPECT_EQ(0, s->GetDesiredColorSpace());
    SetColorSpaceChoiceQuery([] { return true; });
    EXPECT_EQ(1, s->GetDesiredColorSpace());
}

// The settings ask for 1 in both halves, so the results differ only through the active value
// before the load: -1 is replaced by 1, while 0 is kept.
TEST_F(PlayerSettingsTest, LoadSetsTheActiveColorSpaceOnlyWhenUnset)
{
    SetColorSpaceChoiceQuery([] { return true; });
    ScopedSettings<PlayerSettings> s;
    s->m_ActiveColorSpace = 1;

    SetActiveColorSpace(-1);
    s->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(1, GetActiveColorSpace());

    SetActiveColorSpace(0);
    s->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(0, GetActiveColorSpace()) << "the device chose already";
}

// The renames exist from InitializeClass until CleanupClass. Null is the answer for a name without
// a rename and for a null argument too, so it does not tell whether the table is there.
TEST_F(PlayerSettingsTest, OldWebScreenFieldNamesAreRenamedWhileTheClassIsInitialised)
{
    EXPECT_EQ(nullptr, PlayerSettings::GetRenamedFieldName("defaultWebScreenWidth"));
    PlayerSettings::InitializeClass();
    EXPECT_STREQ("defaultScreenWidthWeb", PlayerSettings::GetRenamedFieldName("defaultWebScreenWidth"));
    EXPECT_STREQ("defaultScreenHeightWeb", PlayerSettings::GetRenamedFieldName("defaultWebScreenHeight"));
    EXPECT_EQ(nullptr, PlayerSettings::GetRenamedFieldName("defaultScreenWidth"));
    EXPECT_EQ(nullptr, PlayerSettings::GetRenamedFieldName(nullptr));
    PlayerSettings::CleanupClass();
    EXPECT_EQ(nullptr, PlayerSettings::GetRenamedFieldName("defaultWebScreenWidth"));
}

TEST_F(PlayerSettingsTest, PostInitializeSetsTheDefaultCursorFromTheSettings)
{
    CleanupCursor();
    PlayerSettings::PostInitializeClass();
    EXPECT_EQ(nullptr, GetCursorRecord()) << "nothing without player settings";

    ScopedSettings<PlayerSettings> s;
    ScopedSettings<SettingsStandin::Texture2D> texture;
    // PostInitializeClass is static and gets no settings passed in; the manager slot is how it
    // finds this object.
    SetManagerInTable(ManagerContext::kPlayerSettings, s.get());
    s->defaultCursor.SetInstanceID(texture->GetInstanceID());
    s->cursorHotspot = Vector2f(3.0f, 4.0f);
    PlayerSettings::PostInitializeClass();
    const CursorRecord* record = GetCursorRecord();
    ASSERT_NE(nullptr, record);
    // The texture becomes the default cursor and the current one at once, and the default keeps
    // the hotspot (3, 4) from the settings.
    EXPECT_TRUE(record->usingDefaultCursor);
    EXPECT_EQ(texture->GetInstanceID(), record->defaultCursor.textureInstanceID);
    EXPECT_EQ(texture->GetInstanceID(), record->current.textureInstanceID);
    EXPECT_EQ(3.0f, record->defaultCursor.hotspotX);
    EXPECT_EQ(4.0f, record->defaultCursor.hotspotY);

    // A reference to something that is no texture leaves the record empty.
    CleanupCursor();
    // The settings' own ID names a live object of the wrong class. A record is still made, with
    // texture ID 0, unlike the first call above, which had no settings and made none.
    s->defaultCursor.SetInstanceID(s->GetInstanceID());
    PlayerSettings::PostInitializeClass();
    ASSERT_NE(nullptr, GetCursorRecord());
    EXPECT_FALSE(GetCursorRecord()->usingDefaultCursor);
    EXPECT_EQ(0, GetCursorRecord()->defaultCursor.textureInstanceID);
}

// The object is not held in a ScopedSettings, because the test destroys it itself to see that the
// slot is emptied. GetPlayerSettingsIfLoaded answers null for an empty slot, both before the
// object is set and after it is gone.
TEST_F(PlayerSettingsTest, IsFoundInManagerSlotZero)
{
    EXPECT_EQ(nullptr, GetPlayerSettingsIfLoaded());
    PlayerSettings* s = NewSettings<PlayerSettings>();
    SetManagerInTable(ManagerContext::kPlayerSettings, s);
    EXPECT_EQ(s, GetPlayerSettingsIfLoaded());
    EXPECT_EQ(s, &GetPlayerSettings());
    EXPECT_FALSE(s->GetRunInBackground());
    s->SetRunInBackground(true);
    EXPECT_TRUE(s->runInBackground);
    Object::DestroyObject(s);
    EXPECT_EQ(nullptr, GetPlayerSettingsIfLoaded());
}
}
