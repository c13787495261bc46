/*
 * Checks how a list of quality levels is built, stored, brought into range and applied. Most tests
 * swap the preference store for an in-memory map and the texture, LOD and screen code for a
 * recorder, then select a level and compare the recorded strings. Both replacements are
 * process-wide hooks, so the fixture installs them before a test and takes them out afterwards.
 * The storage tests compare raw bytes and type trees instead. The last test uses no fixture: it
 * runs the targets installed by InitializeClass against real textures, the LOD-group manager and
 * the screen manager.
 */
#include "Runtime/Misc/QualitySettings.h"

#include <gtest/gtest.h>
#include <cmath>
#include <map>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Utilities/Word.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"

namespace
{
::testing::Environment* const gRegisterQualitySettings =
    ::testing::AddGlobalTestEnvironment(new RegisterSettingsClass<QualitySettings>());

// The preference store and the texture, LOD and screen code, recording what they are told.
std::map<std::string, int> gPreferences;

// A key that was never stored yields the caller's default, which keeps "no preference" distinct
// from a stored 0. The load test needs both cases.
int GetPreference(const std::string& key, int defaultValue)
{
    // A find rather than operator[], which would insert the key on a mere read and spoil the later
    // check that SelectLevel itself stored it.
    std::map<std::string, int>::const_iterator found = gPreferences.find(key);
    return found != gPreferences.end() ? found->second : defaultValue;
}

void SetPreference(const std::string& key, int value)
{
    gPreferences[key] = value;
}

// Each setter appends one formatted line, so a single vector comparison checks the calls, their
// arguments and their order together. The getters answer from fixed or settable values and leave
// no line.
class RecordingTargets : public QualitySettingsTargets
{
public:
    void SetAnisoLevelMode(int mode) override { calls.push_back(FormatString("aniso %d", mode)); }
    void SetMasterTextureLimit(int limit, bool reload) override
    {
        calls.push_back(FormatString("textureLimit %d%s", limit, reload ? " reload" : ""));
    }
    bool HasLODGroupManager() override { return hasLODGroupManager; }
    void SetLODBias(float bias) override { calls.push_back(FormatString("lodBias %g", bias)); }
    void SetMaximumLODLevel(int level) override { calls.push_back(FormatString("maxLOD %d", level)); }
    int GetRequestedWidth() override { return requestedWidth; }
    int GetRequestedHeight() override { return requestedHeight; }
    // The current size is fixed at 1024x768, different from the requested sizes the tests set, so
    // a recorded request shows which of the two each dimension came from.
    int GetWidth() override { return 1024; }
    int GetHeight() override { return 768; }
    bool IsFullScreen() override { return true; }
    int GetCurrentRefreshRate() override { return 60; }
    void RequestResolution(int width, int height, bool fullScreen, int refreshRate) override
    {
        calls.push_back(FormatString("request %dx%d%s %d", width, height, fullScreen ? " full" : "", refreshRate));
    }

    // Selecting a level also logs texture and LOD lines; picking by prefix lets a test count
    // resolution requests without caring about those.
    std::vector<std::string> Requests() const
    {
        std::vector<std::string> requests;
        for (const std::string& call : calls)
            if (BeginsWith(call, "request"))
                requests.push_back(call);
        return requests;
    }

    std::vector<std::string> calls;
    bool hasLODGroupManager = true;
    // -1 means that no size was requested on that axis. Tests that leave both at -1 get requests
    // for the current 1024x768.
    int requestedWidth = -1;
    int requestedHeight = -1;
};

class QualitySettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The map is a file-level global and outlives each test, so a level stored by one test
        // would otherwise be picked up by the next.
        gPreferences.clear();
        SetQualityPreferenceAccessors(GetPreference, SetPreference);
        SetQualitySettingsTargets(&targets);
    }
    void TearDown() override
    {
        // The hook points at the fixture's own member, so it has to be cleared here, before the
        // fixture and its recorder are destroyed.
        SetQualitySettingsTargets(nullptr);
        SetQualityPreferenceAccessors(nullptr, nullptr);
    }

    RecordingTargets targets;
};

// Every field of a level, in file order, for whole-level comparisons.
std::string Describe(const QualitySetting& q)
{
    // %g prints at most six significant digits, so 0.3f appears as "0.3" and the expected strings
    // stay readable; floats are therefore compared only to that precision. The bools are cast to
    // int to match %d.
    return FormatString("%s lights %d shadows %d res %d proj %d cascades %d dist %g weights %d tex %d aniso %d aa %d "
                        "softP %d softV %d vsync %d bias %g maxLOD %d budget %d",
                        q.name.c_str(), q.pixelLightCount, q.shadows, q.shadowResolution, q.shadowProjection,
                        q.shadowCascades, q.shadowDistance, q.blendWeights, q.textureQuality,
                        q.anisotropicTextures, q.antiAliasing, int(q.softParticles), int(q.softVegetation),
                        q.vSyncCount, q.lodBias, q.maximumLODLevel, q.particleRaycastBudget);
}

// A default-constructed level carries the "Fastest" values. Other tests build on this: after
// resize(1) or resize(2) the new entries are complete levels, not zeroed ones.
TEST_F(QualitySettingsTest, ALevelStartsAsFastest)
{
    EXPECT_EQ("Fastest lights 0 shadows 0 res 0 proj 1 cascades 1 dist 15 weights 1 tex 1 aniso 0 aa 0 "
              "softP 0 softV 0 vsync 0 bias 0.3 maxLOD 0 budget 4",
              Describe(QualitySetting()));
}

TEST_F(QualitySettingsTest, ResetBuildsTheSixDefaultLevelsWithGoodCurrent)
{
    ScopedSettings<QualitySettings> s;
    EXPECT_EQ(0, s->GetLevelCount()) << "the factory makes no levels";
    EXPECT_EQ(0, s->GetStrippedMaximumLODLevel());
    s->Reset();
    // The strings follow the field order of Describe, so a changed default shows up as a
    // difference in one named column.
    const char* const expected[] = {
        "Fastest lights 0 shadows 0 res 0 proj 1 cascades 1 dist 15 weights 1 tex 1 aniso 0 aa 0 softP 0 softV 0 vsync 0 bias 0.3 maxLOD 0 budget 4",
        "Fast lights 0 shadows 0 res 0 proj 1 cascades 1 dist 20 weights 2 tex 0 aniso 0 aa 0 softP 0 softV 0 vsync 0 bias 0.4 maxLOD 0 budget 16",
        "Simple lights 1 shadows 1 res 0 proj 1 cascades 1 dist 20 weights 2 tex 0 aniso 1 aa 0 softP 0 softV 0 vsync 0 bias 0.7 maxLOD 0 budget 64",
        "Good lights 2 shadows 2 res 1 proj 1 cascades 2 dist 40 weights 2 tex 0 aniso 1 aa 0 softP 0 softV 1 vsync 1 bias 1 maxLOD 0 budget 256",
        "Beautiful lights 3 shadows 2 res 2 proj 1 cascades 2 dist 70 weights 4 tex 0 aniso 2 aa 2 softP 1 softV 1 vsync 1 bias 1.5 maxLOD 0 budget 1024",
        "Fantastic lights 4 shadows 2 res 2 proj 1 cascades 4 dist 150 weights 4 tex 0 aniso 2 aa 2 softP 1 softV 1 vsync 1 bias 2 maxLOD 0 budget 4096"};
    ASSERT_EQ(6, s->GetLevelCount());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], Describe(s->GetLevels()[size_t(i)])) << i;
    // Reset also sets the current index: 3 counts from zero, which is "Good", the fourth of the
    // six names.
    EXPECT_EQ(3, s->GetCurrentIndex());
    EXPECT_EQ("Good", s->GetCurrent().name);
    EXPECT_EQ((std::vector<std::string>{"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"}), s->GetLevelNames());
}

TEST_F(QualitySettingsTest, TypeTreeListsTheFieldsInFileOrderWithTheirFlags)
{
    ScopedSettings<QualitySettings> s;
    const TypeTree tree = TypeTreeOf(*s);
    EXPECT_EQ("QualitySettings", tree.m_Type);
    EXPECT_EQ(5, tree.m_Version);
    EXPECT_EQ((std::vector<std::string>{"m_CurrentQuality SInt32", "m_QualitySettings vector", "m_StrippedMaximumLODLevel SInt32"}),
              DescribeChildren(tree));
    const TypeTree::const_iterator first = tree.m_Children.begin();
    // Only this bit is tested on the first two fields, so other flags may be set beside it. The
    // last field is compared as a whole and must carry no flags.
    EXPECT_EQ(0x800, first->m_MetaFlag & 0x800);
    EXPECT_EQ(0x800, std::next(first)->m_MetaFlag & 0x800);
    EXPECT_EQ(0, tree.m_Children.back().m_MetaFlag);

    // The path leads through the vector's Array node to its data node, which describes one
    // element; the level has its own type name and version there.
    const TypeTree* level = FindTypeTreeNodeByPath(tree, "m_QualitySettings.Array.data");
    ASSERT_NE(nullptr, level);
    EXPECT_EQ("QualitySetting", level->m_Type);
    EXPECT_EQ(2, level->m_Version);
    // The "align" suffix marks where padding follows: after the second of two neighbouring bools,
    // not after each, and again after the last field. The byte test below places its Align calls
    // at the same points.
    EXPECT_EQ((std::vector<std::string>{
                  "name string", "pixelLightCount SInt32", "shadows SInt32", "shadowResolution SInt32",
                  "shadowProjection SInt32", "shadowCascades SInt32", "shadowDistance float", "blendWeights SInt32",
                  "textureQuality SInt32", "anisotropicTextures SInt32", "antiAliasing SInt32", "softParticles bool",
                  "softVegetation bool align", "vSyncCount SInt32", "lodBias float", "maximumLODLevel SInt32",
                  "particleRaycastBudget SInt32 align"}),
              DescribeChildren(*level));
    for (const TypeTree& field : level->m_Children)
        EXPECT_EQ(0x800, field.m_MetaFlag & 0x800) << field.m_Name;
    const TypeTree* nameCharacters = FindTypeTreeNodeByPath(*level, "name.Array");
    ASSERT_NE(nullptr, nameCharacters);
    // For a string the alignment flag sits on the inner Array node, not on the string node itself,
    // so the lookup goes one level deeper.
    EXPECT_NE(0, nameCharacters->m_MetaFlag & kAlignBytesFlag);
}

TEST_F(QualitySettingsTest, OneLevelWritesTheHandBuiltBytes)
{
    ScopedSettings<QualitySettings> s;
    // Only the fields set below differ from a default level; the other expected bytes are the
    // "Fastest" values. Without Reset the current index stays 0.
    s->GetLevels().resize(1);
    s->GetLevels()[0].name = "Mobile";
    s->GetLevels()[0].softVegetation = true;
    s->GetLevels()[0].vSyncCount = 2;
    s->SetStrippedMaximumLODLevel(2);

    ByteString b;
    b.Int(0).Int(1);                                       // current, one level
    // In file order: lights 0, shadows 0, resolution 0, projection 1, cascades 1, distance 15,
    // weights 1, texture quality 1, anisotropy 0, anti-aliasing 0.
    b.String("Mobile").Int(0).Int(0).Int(0).Int(1).Int(1).Float(15.0f).Int(1).Int(1).Int(0).Int(0);
    b.Bool(false).Bool(true).Align();                      // soft particles, soft vegetation
    // vSyncCount 2, lodBias 0.3, maximumLODLevel 0 and particleRaycastBudget 4, then the padding
    // that ends the level.
    b.Int(2).Float(0.3f).Int(0).Int(4).Align();            // vSyncCount .. particleRaycastBudget
    b.Int(2);                                              // stripped maximum LOD level
    EXPECT_EQ(b.Get(), WriteObject(*s));
}

TEST_F(QualitySettingsTest, DefaultLevelsReadBackAndWriteTheSameBytes)
{
    ScopedSettings<QualitySettings> s;
    s->Reset();
    // A value other than the initial 0, so that the last check proves the field was read and not
    // just left alone.
    s->SetStrippedMaximumLODLevel(1);
    const std::vector<UInt8> written = WriteObject(*s);

    ScopedSettings<QualitySettings> copy;
    // The returned count must equal the buffer's size: a field skipped or read twice would shift
    // it even where the values happen to agree.
    EXPECT_EQ(written.size(), ReadObject(*copy, written));
    EXPECT_EQ(written, WriteObject(*copy));
    ASSERT_EQ(6, copy->GetLevelCount());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Describe(s->GetLevels()[size_t(i)]), Describe(copy->GetLevels()[size_t(i)]));
    EXPECT_EQ(3, copy->GetCurrentIndex());
    EXPECT_EQ(1, copy->GetStrippedMaximumLODLevel());
}

TEST_F(QualitySettingsTest, ReadingResizesTheLevelListToTheStoredCount)
{
    ScopedSettings<QualitySettings> two;
    two->GetLevels().resize(2);
    two->GetLevels()[1].name = "Second";
    const std::vector<UInt8> bytes = WriteObject(*two);

    ScopedSettings<QualitySettings> s;
    // Starting from six levels makes the read shrink the list. Slot 1 held "Fast" before and must
    // come out as "Second".
    s->Reset();
    ReadObject(*s, bytes);
    EXPECT_EQ((std::vector<std::string>{"Fastest", "Second"}), s->GetLevelNames());
    EXPECT_EQ(Describe(QualitySetting()), Describe(s->GetLevels()[0])) << "overwritten in place";
}

// An empty list is repaired with one level holding the "Good" values. Its index is 0, since it is
// the only entry, and not the 3 that "Good" has in the default list.
TEST_F(QualitySettingsTest, AFileWithoutLevelsGetsTheGoodLevel)
{
    ScopedSettings<QualitySettings> s;
    s->CheckConsistency();
    ASSERT_EQ(1, s->GetLevelCount());
    EXPECT_EQ("Good lights 2 shadows 2 res 1 proj 1 cascades 2 dist 40 weights 2 tex 0 aniso 1 aa 0 softP 0 softV 1 vsync 1 bias 1 maxLOD 0 budget 256",
              Describe(s->GetLevels()[0]));
    EXPECT_EQ(0, s->GetCurrentIndex());
}

TEST_F(QualitySettingsTest, ConsistencyForcesEveryFieldIntoRange)
{
    struct Case
    {
        // Captureless lambdas convert to plain function pointers, so one table can hold a setter
        // and a getter for each field.
        const char* what;
        void (*set)(QualitySetting&);
        int (*get)(const QualitySetting&);
        int expected;
    };
// Builds one table row from a field name; the # operator turns field and value into the failure
// label, such as "antiAliasing 3". The getter returns int, so the macro suits integer fields only.
#define VIREO_INT_CASE(field, stored, limited) \
    {#field " " #stored, [](QualitySetting& q) { q.field = stored; }, [](const QualitySetting& q) { return q.field; }, limited}
    // Fields with a few permitted values drop to the nearest lower one: anti-aliasing 3 gives 2, 7
    // gives 4 and 16 gives 8; cascades 3 gives 2. The others are clamped at their ends, as texture
    // quality 11 gives 10. Light counts have no upper limit here (40 stays), and the raycast
    // budget is left as it is, even at -5.
    const Case cases[] = {
        VIREO_INT_CASE(antiAliasing, 1, 0), VIREO_INT_CASE(antiAliasing, -2, 0), VIREO_INT_CASE(antiAliasing, 2, 2),
        VIREO_INT_CASE(antiAliasing, 3, 2), VIREO_INT_CASE(antiAliasing, 4, 4), VIREO_INT_CASE(antiAliasing, 5, 4),
        VIREO_INT_CASE(antiAliasing, 7, 4), VIREO_INT_CASE(antiAliasing, 8, 8), VIREO_INT_CASE(antiAliasing, 16, 8),
        VIREO_INT_CASE(shadowCascades, 3, 2), VIREO_INT_CASE(shadowCascades, 0, 1), VIREO_INT_CASE(shadowCascades, 9, 4),
        VIREO_INT_CASE(shadowCascades, 2, 2), VIREO_INT_CASE(blendWeights, 3, 2), VIREO_INT_CASE(blendWeights, 0, 1),
        VIREO_INT_CASE(blendWeights, 4, 4), VIREO_INT_CASE(pixelLightCount, -1, 0), VIREO_INT_CASE(pixelLightCount, 40, 40),
        VIREO_INT_CASE(shadows, -1, 0), VIREO_INT_CASE(shadows, 5, 2), VIREO_INT_CASE(shadowResolution, 4, 3),
        VIREO_INT_CASE(shadowProjection, 2, 1), VIREO_INT_CASE(shadowProjection, -1, 0),
        VIREO_INT_CASE(textureQuality, 11, 10), VIREO_INT_CASE(textureQuality, -1, 0),
        VIREO_INT_CASE(anisotropicTextures, 4, 3), VIREO_INT_CASE(vSyncCount, 3, 2), VIREO_INT_CASE(vSyncCount, -1, 0),
        VIREO_INT_CASE(maximumLODLevel, 8, 7), VIREO_INT_CASE(maximumLODLevel, -1, 0),
        VIREO_INT_CASE(particleRaycastBudget, -5, -5)};
#undef VIREO_INT_CASE
    for (const Case& c : cases)
    {
        ScopedSettings<QualitySettings> s;
        // The bad value goes into the second of two levels, so a check that looked only at the
        // first would fail.
        s->GetLevels().resize(2);
        c.set(s->GetLevels()[1]);
        s->CheckConsistency();
        EXPECT_EQ(c.expected, c.get(s->GetLevels()[1])) << c.what;
    }

    struct FloatCase { float shadowDistance, lodBias, limitedDistance, limitedBias; };
    // Negative distances and biases become 0. NaN must too, although it compares false with every
    // number and would slip past a plain "less than zero" test.
    const FloatCase floats[] = {
        {-1.0f, -1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {25.0f, 0.5f, 25.0f, 0.5f}, {std::nanf(""), std::nanf(""), 0.0f, 0.0f}};
    for (const FloatCase& c : floats)
    {
        ScopedSettings<QualitySettings> s;
        s->GetLevels().resize(1);
        s->GetLevels()[0].shadowDistance = c.shadowDistance;
        s->GetLevels()[0].lodBias = c.lodBias;
        s->CheckConsistency();
        EXPECT_EQ(c.limitedDistance, s->GetLevels()[0].shadowDistance) << c.shadowDistance;
        EXPECT_EQ(c.limitedBias, s->GetLevels()[0].lodBias) << c.lodBias;
    }
}

TEST_F(QualitySettingsTest, ConsistencyPutsTheCurrentIndexOnALevel)
{
    struct Case { int stored, limited; };
    // With six levels the valid indices are 0 to 5: 9 and 6 fall to 5, and -2 rises to 0.
    const Case cases[] = {{9, 5}, {6, 5}, {5, 5}, {0, 0}, {-2, 0}};
    for (const Case& c : cases)
    {
        ScopedSettings<QualitySettings> s;
        s->Reset();
        std::vector<UInt8> bytes = WriteObject(*s);
        // SelectLevel would limit the index, so the bad one is written straight into the stored
        // bytes. m_CurrentQuality is the first field, which puts it in the first four.
        std::memcpy(&bytes[0], &c.stored, 4);
        ReadObject(*s, bytes);
        // Reading alone does not limit the index; between a read and CheckConsistency it may lie
        // outside the list.
        EXPECT_EQ(c.stored, s->GetCurrentIndex()) << "read as stored";
        s->CheckConsistency();
        EXPECT_EQ(c.limited, s->GetCurrentIndex()) << c.stored;
    }
}

TEST_F(QualitySettingsTest, LoadTakesTheLevelFromThePreference)
{
    struct Case { bool stored; int preference, current; };
    // Without a stored preference the level chosen before loading, 2, stays. A stored one wins and
    // is limited to the list: 9 gives 5 and -1 gives 0.
    const Case cases[] = {{false, 0, 2}, {true, 9, 5}, {true, 4, 4}, {true, -1, 0}, {true, 0, 0}};
    for (const Case& c : cases)
    {
        gPreferences.clear();
        if (c.stored)
            gPreferences["VireoGraphicsQuality"] = c.preference;
        ScopedSettings<QualitySettings> s;
        s->Reset();
        s->SelectLevel(2, false);
        // SelectLevel has just stored 2 as the preference, so the case's own state is set up again
        // before the load; otherwise each row would read 2.
        gPreferences.erase("VireoGraphicsQuality");
        if (c.stored)
            gPreferences["VireoGraphicsQuality"] = c.preference;
        // Drops the lines logged by SelectLevel, so that what follows comes from AwakeAfterLoad
        // alone.
        targets.calls.clear();
        s->AwakeAfterLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(c.current, s->GetCurrentIndex()) << c.preference;
        EXPECT_TRUE(targets.Requests().empty()) << "no expensive changes at load";
        EXPECT_FALSE(targets.calls.empty()) << "the level is applied";
    }
}

TEST_F(QualitySettingsTest, SelectLevelLimitsTheIndexAndStoresIt)
{
    struct Case { int index, selected; };
    const Case cases[] = {{-4, 0}, {-5, 0}, {99, 5}, {6, 5}, {4, 4}, {0, 0}};
    ScopedSettings<QualitySettings> s;
    s->Reset();
    for (const Case& c : cases)
    {
        // An empty store at the start of each pass means the key counted below was written by this
        // very call.
        gPreferences.clear();
        s->SelectLevel(c.index, false);
        EXPECT_EQ(c.selected, s->GetCurrentIndex()) << c.index;
        ASSERT_EQ(1u, gPreferences.count("VireoGraphicsQuality"));
        // The limited index is stored, not the requested one: asking for 99 leaves 5 in the
        // preference.
        EXPECT_EQ(c.selected, gPreferences["VireoGraphicsQuality"]) << c.index;
    }
}

TEST_F(QualitySettingsTest, ApplyingALevelSetsTexturesAndLODs)
{
    ScopedSettings<QualitySettings> s;
    s->Reset();
    targets.calls.clear();
    s->SelectLevel(4, false);
    // The comparison includes the order: textures first, then LOD. Level 4 is "Beautiful", whose
    // texture quality of 0 becomes a limit of 0.
    EXPECT_EQ((std::vector<std::string>{"aniso 2", "textureLimit 0 reload", "lodBias 1.5", "maxLOD 0"}), targets.calls);

    targets.calls.clear();
    s->SelectLevel(0, false);
    EXPECT_EQ((std::vector<std::string>{"aniso 0", "textureLimit 1 reload", "lodBias 0.3", "maxLOD 0"}), targets.calls);

    // Without a LOD-group manager only the textures are told.
    targets.hasLODGroupManager = false;
    targets.calls.clear();
    s->SelectLevel(2, false);
    EXPECT_EQ((std::vector<std::string>{"aniso 1", "textureLimit 0 reload"}), targets.calls);
}

TEST_F(QualitySettingsTest, MaximumLODLevelIsAtLeastTheStrippedOne)
{
    struct Case { int stripped, levelMaximum, applied; };
    // The applied value is the larger of the two: stripped 2 with a level maximum of 1 gives 2,
    // and stripped 0 with 3 gives 3.
    const Case cases[] = {{2, 1, 2}, {0, 3, 3}, {3, 3, 3}, {0, 0, 0}};
    for (const Case& c : cases)
    {
        ScopedSettings<QualitySettings> s;
        s->Reset();
        s->SetStrippedMaximumLODLevel(c.stripped);
        s->GetLevels()[1].maximumLODLevel = c.levelMaximum;
        targets.calls.clear();
        s->SelectLevel(1, false);
        ASSERT_FALSE(targets.calls.empty());
        // The maximum LOD level is the last call made when a level is applied, so back() finds it.
        EXPECT_EQ(FormatString("maxLOD %d", c.applied), targets.calls.back()) << c.stripped << " " << c.levelMaximum;
    }
}

TEST_F(QualitySettingsTest, ExpensiveChangesRequestTheResolutionOnlyWhenTheSurfaceChanges)
{
    struct Case { int from, to; bool expensive; bool requested; };
    // A request needs both the expensive flag and a difference in anti-aliasing or vSyncCount
    // between the two levels. "Beautiful" to "Fantastic" changes shadows and LOD bias but neither
    // of those, so nothing is requested.
    const Case cases[] = {
        {2, 4, true, true},    // Simple to Beautiful: anti-aliasing 0 to 2
        {4, 5, true, false},   // Beautiful to Fantastic: both 2 with vSyncCount 1
        {2, 4, false, false},  // not asked to
        {2, 3, true, true},    // Simple to Good: vSyncCount 0 to 1
        {3, 3, true, false}};
    for (const Case& c : cases)
    {
        ScopedSettings<QualitySettings> s;
        s->Reset();
        // Puts the starting level in place without a request; its calls are then cleared so that
        // only the second switch is counted.
        s->SelectLevel(c.from, false);
        targets.calls.clear();
        s->SelectLevel(c.to, c.expensive);
        EXPECT_EQ(c.requested ? 1u : 0u, targets.Requests().size()) << c.from << " to " << c.to;
    }

    // With no previous level nothing is known to match.
    ScopedSettings<QualitySettings> s;
    s->Reset();
    targets.calls.clear();
    // Neither -1 nor 17 names one of the six levels, so there is nothing to compare with and the
    // resolution is requested.
    s->ApplyCurrentLevel(-1, true);
    EXPECT_EQ(1u, targets.Requests().size());
    targets.calls.clear();
    s->ApplyCurrentLevel(17, true);
    EXPECT_EQ(1u, targets.Requests().size());
}

TEST_F(QualitySettingsTest, ReapplyingTheResolutionUsesTheCurrentSizeWhereNoneIsRequested)
{
    struct Case { int requestedWidth, requestedHeight; const char* request; };
    // Each axis falls back on its own: a requested width of 800 with no height gives 800x768. Full
    // screen and the 60 Hz rate come from the current state.
    const Case cases[] = {
        {-1, -1, "request 1024x768 full 60"}, {800, -1, "request 800x768 full 60"},
        {-1, 600, "request 1024x600 full 60"}, {640, 480, "request 640x480 full 60"}};
    for (const Case& c : cases)
    {
        targets.calls.clear();
        targets.requestedWidth = c.requestedWidth;
        targets.requestedHeight = c.requestedHeight;
        ReapplyScreenResolution();
        EXPECT_EQ(std::vector<std::string>{c.request}, targets.calls);
    }
}

TEST_F(QualitySettingsTest, CurrentLevelIsReadSafelyBeforeConsistency)
{
    ScopedSettings<QualitySettings> s;
    // With an empty list GetCurrent still returns a usable level with the default values.
    EXPECT_EQ("Fastest", s->GetCurrent().name) << "no levels yet";
    s->Reset();
    // Shrinking the list directly leaves the index at 3, beyond its two entries, which is the
    // state a reader may meet before CheckConsistency runs.
    s->GetLevels().resize(2);
    EXPECT_EQ(3, s->GetCurrentIndex());
    EXPECT_EQ("Fast", s->GetCurrent().name) << "the last level stands in";
    // Has no expectation of its own; applying with the index out of range has to get through
    // without touching a level that is not there.
    s->ApplyCurrentLevel(-1, false);
}

TEST_F(QualitySettingsTest, ShadowDistanceAndManagerSlotTwelve)
{
    EXPECT_EQ(nullptr, GetQualitySettingsIfLoaded());
    // With no settings loaded the distance is 15, the same as that of a default "Fastest" level.
    EXPECT_EQ(15.0f, GetCurrentShadowDistance());
    // Created without the scoped helper because the test destroys the object itself, to see what
    // the manager table answers afterwards.
    QualitySettings* s = NewSettings<QualitySettings>();
    s->Reset();
    SetManagerInTable(ManagerContext::kQualitySettings, s);
    EXPECT_EQ(s, &GetQualitySettings());
    EXPECT_EQ(40.0f, GetCurrentShadowDistance());
    s->SelectLevel(5, false);
    EXPECT_EQ(150.0f, GetCurrentShadowDistance());
    Object::DestroyObject(s);
    // The test never clears the slot by hand; destroying the object is enough for the lookup to
    // give null again.
    EXPECT_EQ(nullptr, GetQualitySettingsIfLoaded());
}

TEST_F(QualitySettingsTest, WithoutAccessorsThePreferenceReadsAsTheLoadedLevel)
{
    // Undoes what SetUp installed, so both loading and selecting run with no hooks at all.
    // TearDown may clear them a second time.
    SetQualityPreferenceAccessors(nullptr, nullptr);
    SetQualitySettingsTargets(nullptr);
    ScopedSettings<QualitySettings> s;
    s->Reset();
    s->AwakeAfterLoad(kDefaultAwakeFromLoad);
    // With no store to ask, the index 3 set by Reset survives the load.
    EXPECT_EQ(3, s->GetCurrentIndex());
    s->SelectLevel(1, true);
    EXPECT_EQ(1, s->GetCurrentIndex());
}
}

// The player's own targets, installed by the class's start-up: a level reaches the textures'
// anisotropy and size limit, the LOD-group manager and the screen manager.
TEST(QualitySettingsPlayerTargets, ALevelReachesTexturesLODGroupsAndTheScreen)
{
    QualitySettings::InitializeClass();
    // A screen manager may already exist in the test process. Only one created here is released at
    // the end.
    const bool hadScreen = GetScreenManager() != nullptr;
    if (!hadScreen)
        InitScreenManager(new ScreenManager());
    CreateLODGroupManager();
    {
        // Lives in an inner block so that the settings go out of scope before the LOD-group and
        // screen managers are torn down.
        ScopedSettings<QualitySettings> s;
        s->Reset();
        // A texture asking for anisotropy 4 shows both extremes: raised to 9 when the level forces
        // it, cut to 1 when the level switches it off.
        GLTextureSettings sampling;
        sampling.m_FilterMode = 1;
        sampling.m_Aniso = 4;

        s->SelectLevel(4, false);  // "Beautiful": anisotropy forced on
        EXPECT_EQ(2, Texture::GetAnisotropicFilteringMode());
        EXPECT_EQ(9, sampling.EffectiveAniso()) << "forced to at least 9";
        EXPECT_FLOAT_EQ(1.5f, GetLODGroupManager().GetLODBias());

        s->SelectLevel(0, false);  // "Fastest": no anisotropy, half-size textures
        EXPECT_EQ(0, Texture::GetAnisotropicFilteringMode());
        EXPECT_EQ(1, sampling.EffectiveAniso());
        EXPECT_EQ(1, Texture::GetMasterTextureLimit());
        EXPECT_FLOAT_EQ(0.3f, GetLODGroupManager().GetLODBias());
        EXPECT_EQ(0, GetLODGroupManager().GetMaximumLODLevel());

        // An expensive change asks the screen for its current size again.
        ScreenManager& screen = *GetScreenManager();
        // An unusual size, so the values checked after the level change can only be this one and
        // not a default.
        screen.SetWidthAndHeight(320, 240);
        s->SelectLevel(5, true);  // vertical sync and anti-aliasing differ from "Fastest"
        EXPECT_EQ(320, screen.GetRequestedWidth());
        EXPECT_EQ(240, screen.GetRequestedHeight());
    }
    DestroyLODGroupManager();
    if (!hadScreen)
        ReleaseScreenManager();
    // Level 5 left the anisotropy mode at 2, so finding 1 afterwards shows that clean-up really
    // reset it.
    QualitySettings::CleanupClass();
    EXPECT_EQ(1, Texture::GetAnisotropicFilteringMode()) << "clean-up restores the defaults";
    EXPECT_EQ(0, Texture::GetMasterTextureLimit());
}
