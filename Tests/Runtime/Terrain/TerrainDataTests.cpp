/*
 * Checks the terrain asset from its stored bytes to the answers it gives at run time. The tests
 * fill a TerrainData by hand, run a step such as loading, a base map calculation or a prototype
 * refresh, and compare the results with written-out numbers or with a plain second calculation.
 * Loading has two forms: one call on the main thread, or a threaded pass followed by the main
 * thread's pass, and objects made in the threaded pass get an instance ID only in the second.
 * Messages are checked through ReportCapture, which has to exist before the step that reports.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Math/ColorConversions.h"
#include "Runtime/Serialize/TransferFunctions/PPtrRemapTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Tests/Runtime/Terrain/TerrainTestSupport.h"
#include "Tests/Support/ObjectBytes.h"
#include "Tests/Support/ReportCapture.h"
#include "Tests/Support/TypeTreeLines.h"

using Vireo::Material;

namespace
{
    // Little-endian bytes written from the format's tables.
    struct Bytes
    {
        std::vector<UInt8> data;
        // Each helper appends and returns the builder itself, so one chain of calls reads in the
        // order of the stored fields. The numbers are copied as they lie in memory, which gives
        // little-endian bytes on a little-endian machine.
        Bytes& I(SInt32 v) { return Raw(&v, 4); }
        Bytes& F(float v) { return Raw(&v, 4); }
        Bytes& S(SInt16 v) { return Raw(&v, 2); }
        // Takes ints and narrows each to a byte, for characters, colours and pad bytes that follow
        // no larger type.
        Bytes& B(std::initializer_list<int> bytes)
        {
            for (int b : bytes)
                data.push_back(UInt8(b));
            return *this;
        }
        Bytes& Raw(const void* p, size_t n)
        {
            const UInt8* b = static_cast<const UInt8*>(p);
            data.insert(data.end(), b, b + n);
            return *this;
        }
    };

    // Looks for the text anywhere in a line, so an expected text may leave out the start or the
    // end of the line, as the one ending in "0x" does.
    bool HasLine(const std::vector<std::string>& lines, const std::string& text)
    {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }

    // Records the references in the order they are visited. It hands back the ID it was given, so
    // the asset's references stay as they are.
    class RecordIDs : public GenerateIDFunctor
    {
    public:
        SInt32 GenerateInstanceID(SInt32 id, int flags) override
        {
            ids.push_back(id);
            // The parameter hides the member of the same name, hence this->.
            this->flags.push_back(flags);
            return id;
        }
        std::vector<SInt32> ids;
        std::vector<int> flags;
    };
}

TEST_F(TerrainTest, SerializedFormatMatchesTheTablesByteForByte)
{
    TerrainData* terrain = Make<TerrainData>();
    terrain->SetName("T");
    DetailPatch patch;
    // Five bytes, a count that is no multiple of four, so that the padding after a byte array
    // shows in the output.
    patch.layerIndices.assign({1, 2, 3, 4, 5});
    terrain->GetDetailDatabase().GetPatches().push_back(patch);
    TreeInstance tree;
    tree.position = Vector3f(0.5f, 0, 0.25f);
    tree.widthScale = 1;
    tree.heightScale = 2;
    tree.color = ColorRGBA32(1, 2, 3, 4);
    tree.lightmapColor = ColorRGBA32(255, 255, 255, 255);
    tree.index = 7;
    terrain->GetTreeDatabase().GetInstances().push_back(tree);
    terrain->GetTreeDatabase().GetTreePrototypes().push_back(TreePrototype());
    // One by three samples are 3 * 2 = 6 bytes, which need 2 pad bytes to reach a multiple of
    // four.
    SetGrid(*terrain, 1, 3, Vector3f(1, 2, 3));
    terrain->GetHeightmap().m_Heights = {-1, 2, 300};
    terrain->GetHeightmap().m_Levels = 9;

    Bytes expected;
    // The name is its length, 1, then the letter and three zero bytes up to the next multiple of
    // four.
    expected.I(1).B({'T', 0, 0, 0});
    // Splat database: no splats, no alpha textures, the two resolutions.
    expected.I(0).I(0).I(512).I(512);
    // Detail database: one patch (zero bounds, 5 layer bytes and 3 pad bytes, no objects).
    expected.I(1).F(0).F(0).F(0).F(0).F(0).F(0).I(5).B({1, 2, 3, 4, 5, 0, 0, 0}).I(0);
    expected.I(0).I(0).I(8).I(0);                                // prototypes, patch count and samples, rotations
    expected.F(0.7f).F(0.6f).F(0.5f).F(0).F(0.5f).F(0.5f).F(0.5f);  // the waving grass
    // The tree arrays, inside the detail block: one colour word per colour.
    expected.I(1).F(0.5f).F(0).F(0.25f).F(1).F(2).B({1, 2, 3, 4}).B({255, 255, 255, 255}).I(7);
    // One tree prototype: the count, an empty reference as two zero words, and a float of 1.
    expected.I(1).I(0).I(0).F(1);
    expected.I(0);  // preload atlas list
    // Heightmap: 3 samples and 2 pad bytes, the empty float arrays, no material, sizes, scale.
    expected.I(3).S(-1).S(2).S(300).B({0, 0}).I(0).I(0).I(0).I(0).I(1).I(3).I(9).F(1).F(2).F(3);

    // Comparing whole byte vectors catches a moved, added or dropped field as well as a wrong
    // value.
    const std::vector<UInt8> written = WriteObjectBytes(*terrain);
    EXPECT_EQ(expected.data, written);

    // Reads the bytes into a fresh asset. The fields checked lie behind padded arrays, so a reader
    // that failed to skip the padding would get them wrong.
    TerrainData* copy = Make<TerrainData>();
    ASSERT_TRUE(ReadObjectBytes(*copy, written));
    EXPECT_EQ(5u, copy->GetDetailDatabase().GetPatches()[0].layerIndices.size());
    EXPECT_TRUE(copy->GetDetailDatabase().GetPatches()[0].numberOfObjects.empty()) << "the pad bytes were skipped";
    ASSERT_EQ(1u, copy->GetTreeDatabase().GetInstances().size());
    EXPECT_EQ(7, copy->GetTreeDatabase().GetInstances()[0].index);
    EXPECT_EQ(4, copy->GetTreeDatabase().GetInstances()[0].color.a);
    EXPECT_EQ(300, copy->GetHeightmap().m_Heights[2]);
    EXPECT_EQ(9, copy->GetHeightmap().m_Levels);
    // Writing the copy again covers the fields not checked one by one.
    EXPECT_EQ(written, WriteObjectBytes(*copy)) << "write, read, write gives the same bytes";
}

TEST_F(TerrainTest, TypeTreeAndReferenceRemapOrder)
{
    // The type tree is taken from an empty asset: the element types of its vectors are described
    // even though no element exists.
    TerrainData* terrain = Make<TerrainData>();
    const std::vector<std::string> lines = TypeTreeLines(*terrain);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(0u, lines[0].find("Base TerrainData ")) << lines[0];
    // The parts carry meta flag 1, and their fields inherit it.
    EXPECT_TRUE(HasLine(lines, "  m_SplatDatabase SplatDatabase -1 0x1")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(HasLine(lines, "  m_DetailDatabase DetailDatabase -1 0x"));
    EXPECT_TRUE(HasLine(lines, "data DetailPrototype 84 0x1 v2"));
    EXPECT_TRUE(HasLine(lines, "    m_Heights vector -1 0x4001"));
    EXPECT_TRUE(HasLine(lines, "            Array Array -1 0x4001")) << "the patch byte arrays align on their Array node";
    EXPECT_TRUE(HasLine(lines, "m_Scale Vector3f 12 0x200001"));
    EXPECT_TRUE(HasLine(lines, "tileSize Vector2f 8 0x200001"));
    EXPECT_TRUE(HasLine(lines, "WavingGrassTint ColorRGBA 16 0x200001"));
    EXPECT_TRUE(HasLine(lines, "color ColorRGBA 4 0x1 v2"));
    EXPECT_TRUE(HasLine(lines, "m_Width int 4 0x1"));

    // Makes a reference from a bare ID. The numbers 11 to 18 name no objects; the remap passes IDs
    // on without needing the objects behind them.
    auto ref = [](int id) { return PPtr<Texture2D>::FromInstanceID(id); };
    SplatPrototype splat;
    splat.texture = ref(11);
    splat.normalMap = ref(12);
    terrain->GetSplatDatabase().GetSplatPrototypes().push_back(splat);
    terrain->GetSplatDatabase().GetAlphaTextures().push_back(ref(13));
    DetailPrototype detail;
    detail.prototype = PPtr<GameObject>::FromInstanceID(14);
    detail.prototypeTexture = ref(15);
    terrain->GetDetailDatabase().GetPrototypes().push_back(detail);
    TreePrototype tree;
    tree.prefab = PPtr<GameObject>::FromInstanceID(16);
    terrain->GetTreeDatabase().GetTreePrototypes().push_back(tree);
    // Set after the tree prefab but kept in the detail database. The expected order, 16 before 17,
    // shows that the trees are visited inside the detail block, ahead of the preload list.
    terrain->GetDetailDatabase().GetPreloadTextureAtlasData().push_back(ref(17));
    terrain->GetHeightmap().m_DefaultPhysicMaterial = PPtr<PhysicMaterial>::FromInstanceID(18);
    RecordIDs record;
    PPtrRemapTransfer remap(0, false);
    remap.SetGenerateIDFunctor(&record);
    // Visits the references in the order of the stored fields: splat texture, its normal map,
    // alpha texture, detail game object, detail texture, tree prefab, preload texture, physics
    // material. A change in this order would also move the fields in the byte format.
    terrain->TransferRemapPPtrs(remap);
    EXPECT_EQ((std::vector<SInt32>{11, 12, 13, 14, 15, 16, 17, 18}), record.ids);
    for (int flags : record.flags)
        EXPECT_TRUE(flags & kHiddenFieldMask) << "each part is visited under meta flag 1";
}

TEST_F(TerrainTest, EmptyAssetLoadsWithAWhiteBaseMapAndNoUsersTold)
{
    TerrainData* terrain = Make<TerrainData>();
    // A small side keeps the texel loop short: 4 * 4 texels of 4 bytes are the 64 bytes checked.
    terrain->GetSplatDatabase().m_BaseMapResolution = 4;
    ReportCapture capture;
    terrain->AwakeAfterLoad(kDefaultAwakeFromLoad);
    Texture2D* base = terrain->GetSplatDatabase().GetBaseMap();
    ASSERT_NE(nullptr, base);
    // Loaded on the main thread alone, the base map is registered by the time the call returns.
    EXPECT_NE(0, base->GetInstanceID());
    EXPECT_EQ(13, base->GetHideFlags());
    EXPECT_EQ(kTexWrapClamp, base->GetWrapMode());
    for (size_t i = 0; i < 4 * 4 * 4; ++i)
        ASSERT_EQ(255, base->GetRawImageData()[i]) << i;
    EXPECT_TRUE(terrain->GetUsers().empty());
    // A finished calculation clears the dirty mark, so a later step has no reason to compute the
    // map again.
    EXPECT_FALSE(terrain->GetSplatDatabase().IsBaseMapDirty());
    EXPECT_EQ(0u, capture.Count()) << ::testing::PrintToString(capture.Messages());
}

// A scale that would make every derived size zero or non-finite: refused at load, on the
// loading thread's pass as on the main thread's, with one error naming the asset; the base map
// is then made with the scale (1, 1, 1).
TEST_F(TerrainTest, AnUnusableHeightmapScaleIsRefusedWithTheAssetsName)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each case gives the scale, the way of loading, and the scale as the error prints it. A
    // single bad component is enough, be it zero, not a number or infinite.
    const struct
    {
        Vector3f scale;
        bool threaded;
        const char* shown;
    } cases[] = {{Vector3f(0, 0, 0), true, "(0, 0, 0)"},
                 {Vector3f(0, 0, 0), false, "(0, 0, 0)"},
                 {Vector3f(10, 600, 0), true, "(10, 600, 0)"},
                 {Vector3f(nan, 1, 1), true, "(nan, 1, 1)"},
                 {Vector3f(1, inf, 1), false, "(1, inf, 1)"}};
    for (const auto& c : cases)
    {
        TerrainData* terrain = Make<TerrainData>();
        terrain->SetName("Hills");
        SetGrid(*terrain, 2, 2, c.scale);
        SplatDatabase& splats = terrain->GetSplatDatabase();
        splats.m_BaseMapResolution = 4;
        splats.m_AlphamapResolution = 2;
        SplatPrototype s;
        s.texture = MakeTexture(2, 2, std::vector<ColorRGBA32>(4, ColorRGBA32(255, 0, 0, 255)));
        // The tile is larger than the terrain of size (1, 1, 1) that remains after the refusal;
        // the splat is one flat colour, so the result does not depend on which texel is read.
        s.tileSize = Vector2f(4, 4);
        splats.GetSplatPrototypes().push_back(s);
        splats.GetAlphaTextures().push_back(MakeTexture(2, 2, std::vector<ColorRGBA32>(4, ColorRGBA32(255, 0, 0, 0))));
        ReportCapture capture;
        if (c.threaded)
        {
            // The first pass replaces the bad scale, so the main thread's pass finds a usable one.
            // That is why one report is expected even though both passes run.
            terrain->AwakeAfterLoadThreaded();
            terrain->AwakeAfterLoad(AwakeFromLoadMode(kDidLoadThreaded));
        }
        else
            terrain->AwakeAfterLoad(kDefaultAwakeFromLoad);
        ASSERT_EQ(1u, capture.Count()) << c.shown << ::testing::PrintToString(capture.Messages());
        EXPECT_EQ(std::string("The terrain data 'Hills' has the heightmap scale ") + c.shown +
                      ", which must have no zero or non-finite component; it is refused and (1, 1, 1) used.",
                  capture.Reports()[0].message);
        EXPECT_EQ(terrain->GetInstanceID(), capture.Reports()[0].instanceID);
        // The asset itself is changed, not merely the value used for the base map.
        EXPECT_EQ(Vector3f(1, 1, 1), terrain->GetHeightmap().m_Scale);
        ASSERT_NE(nullptr, splats.GetBaseMap());
        // A weight of 255 does not quite keep the full value: (255 * 255) >> 8 = 254.
        EXPECT_EQ(254, splats.GetBaseMap()->GetRawImageData()[0]) << "the red splat, weighed 255";
    }
}

TEST_F(TerrainTest, BaseMapOfTwoSplatsTexelByTexel)
{
    // Splat 0 varies per texel, splat 1 is one colour; a 2 x 2 alpha map weights them per quarter.
    std::vector<ColorRGBA32> a, b(16, ColorRGBA32(200, 100, 0, 255));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            a.push_back(ColorRGBA32(UInt8(40 * c + 20), UInt8(40 * r + 20), 100, 255));
    // One entry per quarter, row by row; red weighs splat 0 and green splat 1. The last quarter's
    // weights add up to 128 only, so the result there is darker instead of being scaled up.
    const std::vector<ColorRGBA32> weights = {{255, 0, 0, 0}, {128, 127, 0, 0}, {0, 255, 0, 0}, {64, 64, 0, 0}};
    TerrainData* terrain = Make<TerrainData>();
    // Two samples at spacing 4 make a terrain of 4 x 4 units. With tiles of 4 and a base map of 4
    // texels, one base map texel reads one splat texel.
    SetGrid(*terrain, 2, 2, Vector3f(4, 1, 4));
    SplatDatabase& splats = terrain->GetSplatDatabase();
    splats.m_BaseMapResolution = 4;
    splats.m_AlphamapResolution = 2;
    for (Texture2D* t : {MakeTexture(4, 4, a), MakeTexture(4, 4, b)})
    {
        SplatPrototype s;
        s.texture = t;
        s.tileSize = Vector2f(4, 4);
        splats.GetSplatPrototypes().push_back(s);
    }
    splats.GetAlphaTextures().push_back(MakeTexture(2, 2, weights));
    // The argument false computes the texels without the upload, which the test then does as a
    // step of its own.
    splats.RecalculateBaseMap(false);
    Texture2D* base = splats.GetBaseMap();
    ASSERT_NE(nullptr, base);
    EXPECT_EQ(0, base->GetInstanceID()) << "no upload: no instance ID yet";
    // Products are cut down separately before they are added. At row 0, column 2, red is (100 *
    // 128) >> 8 = 50 from splat 0 and (200 * 127) >> 8 = 99 from splat 1, together 149. Adding
    // first and shifting once could differ by one.
    const int expected[4][4][3] = {{{19, 19, 99}, {59, 19, 99}, {149, 59, 50}, {169, 59, 50}},
                                   {{19, 59, 99}, {59, 59, 99}, {149, 79, 50}, {169, 79, 50}},
                                   {{199, 99, 0}, {199, 99, 0}, {75, 50, 25}, {85, 50, 25}},
                                   {{199, 99, 0}, {199, 99, 0}, {75, 60, 25}, {85, 60, 25}}};
    const UInt8* p = base->GetRawImageData();
    // The pointer moves by four bytes per column and is not reset per row, since the rows follow
    // each other without a gap.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c, p += 4)
        {
            EXPECT_EQ(expected[r][c][0], p[0]) << r << "," << c;
            EXPECT_EQ(expected[r][c][1], p[1]) << r << "," << c;
            EXPECT_EQ(expected[r][c][2], p[2]) << r << "," << c;
            EXPECT_EQ(0, p[3]) << "no carry reaches the alpha byte";
        }
    // The upload is what registers the texture: the same object that had ID 0 now has one.
    splats.UploadBaseMap();
    EXPECT_NE(0, base->GetInstanceID());
    EXPECT_EQ(13, base->GetHideFlags());
}

TEST_F(TerrainTest, SplatCases)
{
    // One splat of pure red whose alpha entry does not resolve: a made alpha texture weighs it 255.
    {
        TerrainData* terrain = Make<TerrainData>();
        SetGrid(*terrain, 2, 2, Vector3f(10, 1, 10));
        SplatDatabase& splats = terrain->GetSplatDatabase();
        splats.m_BaseMapResolution = 4;
        splats.m_AlphamapResolution = 8;
        SplatPrototype s;
        s.texture = MakeTexture(2, 2, std::vector<ColorRGBA32>(4, ColorRGBA32(255, 0, 0, 255)));
        splats.GetSplatPrototypes().push_back(s);
        // An ID that belongs to no object: the entry is there but resolves to null, which differs
        // from a list that is too short.
        splats.GetAlphaTextures().push_back(PPtr<Texture2D>::FromInstanceID(987654));
        ReportCapture capture;
        terrain->AwakeAfterLoad(kDefaultAwakeFromLoad);
        Texture2D* alpha = splats.GetAlphaTextures()[0].Get();
        ASSERT_NE(nullptr, alpha);
        // The texture was made by the load, not by the test, so the test enters it in the
        // fixture's list of made objects itself.
        m_Made.push_back(alpha->GetInstanceID());
        EXPECT_STREQ("SplatAlpha 1", alpha->GetName());
        EXPECT_EQ(0, alpha->GetRawImageData()[0]) << "ARGB32 bytes: alpha first";
        EXPECT_EQ(255, alpha->GetRawImageData()[1]);
        const UInt8* p = splats.GetBaseMap()->GetRawImageData();
        EXPECT_EQ(254, p[0]);
        EXPECT_EQ(0, p[1]);
        EXPECT_EQ(0, p[2]);
        EXPECT_EQ(0u, capture.Count()) << ::testing::PrintToString(capture.Messages());
    }
    // The list shorter than the splats need grows first; a missing splat texture blends white.
    {
        TerrainData* terrain = Make<TerrainData>();
        SetGrid(*terrain, 2, 2, Vector3f(10, 1, 10));
        SplatDatabase& splats = terrain->GetSplatDatabase();
        splats.m_BaseMapResolution = 2;
        splats.m_AlphamapResolution = 2;
        // An alpha texture carries weights for four splats, so five splats need two textures.
        splats.GetSplatPrototypes().resize(5);
        ReportCapture capture;
        terrain->AwakeAfterLoad(kDefaultAwakeFromLoad);
        ASSERT_EQ(2u, splats.GetAlphaTextures().size());
        for (const PPtr<Texture2D>& t : splats.GetAlphaTextures())
            m_Made.push_back(t.GetInstanceID());
        EXPECT_STREQ("SplatAlpha 2", splats.GetAlphaTextures()[1].Get()->GetName());
        // Splats 0 and 4 stand for the first under each of the two alpha textures; each null splat
        // is named once.
        EXPECT_EQ(1, capture.Count("Terrain splat 0 is null."));
        EXPECT_EQ(1, capture.Count("Terrain splat 4 is null."));
        // Splat 0 weighs 255 and blends as white: (255 * 255) >> 8 per channel.
        const UInt8* p = splats.GetBaseMap()->GetRawImageData();
        EXPECT_EQ(254, p[0]);
        EXPECT_EQ(254, p[1]);
        EXPECT_EQ(254, p[2]);
    }
    // Alpha texture 0 of 4 x 4 with the resolution set to 8: a warning, and 4 it is.
    {
        TerrainData* terrain = Make<TerrainData>();
        SetGrid(*terrain, 2, 2, Vector3f(10, 1, 10));
        SplatDatabase& splats = terrain->GetSplatDatabase();
        splats.m_BaseMapResolution = 2;
        splats.m_AlphamapResolution = 8;
        splats.GetSplatPrototypes().resize(1);
        // Three entries, each with another fault: a size unlike the setting, a size unlike texture
        // 0, and a null reference.
        splats.GetAlphaTextures().push_back(MakeTexture(4, 4, std::vector<ColorRGBA32>(16)));
        splats.GetAlphaTextures().push_back(MakeTexture(2, 2, std::vector<ColorRGBA32>(4)));
        splats.GetAlphaTextures().push_back(PPtr<Texture2D>());
        ReportCapture capture;
        std::vector<UInt8> weights;
        // Texture 0 is usable, so the call succeeds in spite of the other two. It sets the
        // resolution to 4, and the others are then measured against 4, not against the 8 set
        // before.
        ASSERT_TRUE(splats.GetAlphaWeights(weights));
        EXPECT_EQ(4, splats.m_AlphamapResolution);
        // One weight for each of the 4 x 4 alpha texels, for the one splat.
        EXPECT_EQ(16u, weights.size());
        EXPECT_EQ(1, capture.Count("splatdatabase alphamap 0 texture size doesn't match alphamap resolution setting: please resave the "
                                   "terrain asset."));
        EXPECT_EQ(1, capture.Count("splatdatabase alphamap 1 texture size doesn't match to other alphamap textures."));
        EXPECT_EQ(1, capture.Count("splatdatabase alphamap 2 is null"));
        EXPECT_EQ(1, capture.Count("splatdatabase alphamap 1 is invalid"));
        EXPECT_EQ(1, capture.Count("splatdatabase alphamap 2 is invalid"));
        EXPECT_EQ(kReportWarning, capture.Reports()[0].mode);
        EXPECT_EQ(terrain->GetInstanceID(), capture.Reports()[0].instanceID);
    }
    // A splat texture without texel data blends as black.
    {
        TerrainData* terrain = Make<TerrainData>();
        SetGrid(*terrain, 2, 2, Vector3f(10, 1, 10));
        SplatDatabase& splats = terrain->GetSplatDatabase();
        splats.m_BaseMapResolution = 2;
        splats.m_AlphamapResolution = 1;
        SplatPrototype s;
        // A texture that was created but not given a size or texels. It resolves, unlike the null
        // splat above, and so takes another path: black, not white.
        s.texture = Make<Texture2D>();
        splats.GetSplatPrototypes().push_back(s);
        splats.GetAlphaTextures().push_back(MakeTexture(1, 1, {ColorRGBA32(255, 0, 0, 0)}));
        ReportCapture capture;
        splats.RecalculateBaseMap(false);
        EXPECT_EQ(1, capture.Count("Failed to get pixels of splat texture"));
        EXPECT_EQ(terrain->GetInstanceID(), capture.Reports()[0].instanceID);
        EXPECT_EQ(0, splats.GetBaseMap()->GetRawImageData()[0]);
    }
    // Resolutions read from the asset that cannot be used are refused, naming the asset.
    for (int resolution : {0, -3, 40000})
    {
        TerrainData* terrain = Make<TerrainData>();
        terrain->GetSplatDatabase().m_BaseMapResolution = resolution;
        ReportCapture capture;
        // 0 and -3 lie below the range and 40000 above it. The refusal comes before a texture is
        // made, so the base map stays null.
        terrain->GetSplatDatabase().RecalculateBaseMap(true);
        EXPECT_EQ(nullptr, terrain->GetSplatDatabase().GetBaseMap());
        ASSERT_EQ(1u, capture.Count()) << resolution;
        EXPECT_EQ(FormatString("The terrain's base map resolution %d is not between 1 and 10000.", resolution), capture.Messages()[0]);
        EXPECT_EQ(terrain->GetInstanceID(), capture.Reports()[0].instanceID);
    }
}

TEST_F(TerrainTest, SplatSamplingReadsTheMipThatMatchesTheBaseMap)
{
    // 1024 x 1024 over a 1000 x 1000 terrain with tiles of 10 and b = 512: mip 7 (8 x 8).
    TerrainData* terrain = Make<TerrainData>();
    SetGrid(*terrain, 2, 2, Vector3f(1000, 1, 1000));
    // No texels are passed: the levels are filled one by one below, each with its own colour.
    Texture2D* texture = MakeTexture(1024, 1024, {}, true);
    // Level n is a flat red of n * 10, so the red byte of the base map tells which level was read.
    for (int level = 0; level < texture->CountDataMipmaps(); ++level)
    {
        const int side = std::max(1, 1024 >> level);
        texture->SetPixels32(level, std::vector<ColorRGBA32>(size_t(side) * side, ColorRGBA32(UInt8(level * 10), 0, 0, 255)).data(),
                             side * side);
    }
    SplatDatabase& splats = terrain->GetSplatDatabase();
    splats.m_BaseMapResolution = 512;
    splats.m_AlphamapResolution = 1;
    SplatPrototype s;
    s.texture = texture;
    s.tileSize = Vector2f(10, 10);
    splats.GetSplatPrototypes().push_back(s);
    splats.GetAlphaTextures().push_back(MakeTexture(1, 1, {ColorRGBA32(255, 0, 0, 0)}));
    splats.RecalculateBaseMap(false);
    // 1000 / 10 = 100 tiles share 512 texels, 5 whole texels a tile. 1024 * 1024 / (5 * 5) is
    // 41943, half its base-2 logarithm is about 7.7, and the whole part gives level 7. Its red is
    // 70, and (70 * 255) >> 8 = 69.
    EXPECT_EQ((70 * 255) >> 8, splats.GetBaseMap()->GetRawImageData()[0]);
    // A zero tile size saturates instead of dividing into undefined conversions.
    splats.GetSplatPrototypes()[0].tileSize = Vector2f(0, std::nanf(""));
    // No colour is expected for such tiles; the calculation must merely come to its end and clear
    // the dirty mark.
    splats.RecalculateBaseMap(false);
    EXPECT_FALSE(splats.IsBaseMapDirty());
    // Another resolution resizes the base map.
    splats.m_BaseMapResolution = 8;
    // The side was 512 before, so the existing texture cannot simply be written over.
    splats.RecalculateBaseMap(false);
    EXPECT_EQ(8, splats.GetBaseMap()->GetDataWidth());
}

namespace
{
    // A linear congruential generator: the state wraps at 32 bits, and the same seed gives the
    // same bytes in every run. The top byte is used because the low bits of such a generator
    // repeat after few steps.
    UInt8 NextByte(UInt32& state)
    {
        state = state * 1664525u + 1013904223u;
        return UInt8(state >> 24);
    }

    // The blend written out plainly from the asset's textures: splat s walked in 16.16 over the
    // mip that matches the base map, with mask wrapping, weighted by channel s mod 4 of alpha
    // texture s div 4; mip 0 of the base map, row after row.
    std::vector<UInt8> PlainBlend(TerrainData& terrain)
    {
        SplatDatabase& db = terrain.GetSplatDatabase();
        // The alpha resolution must match the alpha textures already, because the alpha reads
        // below use it as their row length without a check.
        const int b = db.m_BaseMapResolution, res = db.m_AlphamapResolution;
        const Vector3f size = terrain.GetHeightmap().GetSize();
        struct Walk
        {
            // The defaults describe a splat without a texture: one white texel, with steps and
            // masks of 0, so that the walk stays on it and the splat blends as white.
            std::vector<ColorRGBA32> texels{ColorRGBA32(255, 255, 255, 255)};
            int64_t width = 1, maskX = 0, maskY = 0, stepX = 0, stepY = 0, startX = 0, y = 0;
        };
        std::vector<Walk> walks;
        for (const SplatPrototype& splat : db.GetSplatPrototypes())
        {
            Walk walk;
            Texture2D* texture = splat.texture.Get();
            if (texture != nullptr)
            {
                const int w = texture->GetDataWidth(), h = texture->GetDataHeight();
                // The second tile component runs along z, since the terrain lies in the x-z plane.
                const float tilesX = size.x / splat.tileSize.x, tilesZ = size.z / splat.tileSize.y;
                // Whole base map texels that one tile covers, held to at least 1. With tiles of 1
                // unit on a side of 50 and b = 37, 37 / 50 would be 0 and the division below would
                // fail.
                const int64_t pixelsX = std::max<int64_t>(1, int64_t(float(b) / tilesX));
                const int64_t pixelsZ = std::max<int64_t>(1, int64_t(float(b) / tilesZ));
                // Source texels per base map texel. A mip level divides this area by four, so half
                // the base-2 logarithm is the level wanted: 64 source texels to one give level 3.
                // The result is held to the levels the texture has, and a quotient of 0, an
                // enlarged texture, stays at level 0.
                const int64_t quotient = int64_t(w) * h / (pixelsX * pixelsZ);
                const int m = std::max(0, std::min(quotient > 0 ? int(0.5f * std::log2(float(quotient))) : 0, texture->CountDataMipmaps() - 1));
                const int mw = std::max(1, w >> m), mh = std::max(1, h >> m);
                walk.texels.resize(size_t(mw) * size_t(mh));
                EXPECT_TRUE(texture->GetPixels32(m, walk.texels.data()));
                walk.width = mw;
                // Wraps by masking bits, which equals a remainder for a power of two alone. For a
                // width of 24 the mask's whole part is 23, binary 10111, so column 8 falls back to
                // 0 while 16 stays 16. The masked value cannot exceed the mask, so the index stays
                // inside the row.
                walk.maskX = int64_t(mw) * 65536 - 1;
                walk.maskY = int64_t(mh) * 65536 - 1;
                // Texels moved per base map texel, with 16 fraction bits: one tile of 64 texels
                // over b = 64 gives 65536, exactly one texel.
                walk.stepX = int64_t(tilesX * float(mw) / float(b) * 65536.0f);
                walk.stepY = int64_t(tilesZ * float(mh) / float(b) * 65536.0f);
                walk.startX = int64_t(splat.tileOffset.x / splat.tileSize.x * float(mw) * 65536.0f);
                // Starts half a step in, to sample the middle of a base map texel. A negative
                // offset wraps too: masking a negative number in two's complement gives a position
                // inside the tile.
                walk.y = (int64_t(splat.tileOffset.y / splat.tileSize.y * float(mh) * 65536.0f) + walk.stepY / 2) & walk.maskY;
            }
            walks.push_back(walk);
        }
        // GetPixels32 turns every alpha format used here into the same colour order, so the
        // channel choice below need not know the format.
        std::vector<std::vector<ColorRGBA32> > alphas;
        for (const PPtr<Texture2D>& alpha : db.GetAlphaTextures())
        {
            alphas.emplace_back(size_t(res) * size_t(res));
            EXPECT_TRUE(alpha->GetPixels32(0, alphas.back().data()));
        }
        std::vector<UInt8> out(size_t(b) * size_t(b) * 4);
        // Rounded down, so the last position stays inside: 16 * 65536 / 37 = 28339, and 36 * 28339
        // >> 16 = 15, the last of 16 columns. Unlike the splat walk, this one starts at 0 and not
        // at half a step.
        const int64_t alphaStep = int64_t(res) * 65536 / b;
        int64_t alphaY = 0;
        for (int r = 0; r < b; ++r)
        {
            // The x positions start afresh for each row, while y lives in the walk and carries
            // over from row to row.
            std::vector<int64_t> x;
            for (const Walk& walk : walks)
                x.push_back((walk.startX + walk.stepX / 2) & walk.maskX);
            int64_t alphaX = 0;
            for (int c = 0; c < b; ++c)
            {
                const size_t p = size_t(alphaY >> 16) * size_t(res) + size_t(alphaX >> 16);
                UInt32 sum = 0;
                for (size_t s = 0; s < walks.size(); ++s)
                {
                    const ColorRGBA32 t = walks[s].texels[size_t(walks[s].y >> 16) * size_t(walks[s].width) + size_t(x[s] >> 16)];
                    UInt32 wt = 0;
                    // A splat without an alpha texture keeps weight 0. It adds nothing to the
                    // colour, but its walk still advances.
                    if (s / 4 < alphas.size())
                    {
                        const ColorRGBA32 a = alphas[s / 4][p];
                        const UInt8 channels[4] = {a.r, a.g, a.b, a.a};
                        wt = channels[s % 4];
                    }
                    x[s] = (x[s] + walks[s].stepX) & walks[s].maskX;
                    // The three channels are added as one 32-bit word. The random weights may pass
                    // 255 in total, and then a channel carries into the next: reds of 200 and 200
                    // make 400, which leaves 144 in red and adds 1 to green. The expected bytes
                    // include such carries.
                    sum += ((wt * t.r) >> 8) | (((wt * t.g) >> 8) << 8) | (((wt * t.b) >> 8) << 16);
                }
                // Copies the word as it lies in memory, so on a little-endian machine red comes
                // first and the top byte, for alpha, last.
                std::memcpy(&out[(size_t(r) * size_t(b) + size_t(c)) * 4], &sum, 4);
                alphaX += alphaStep;
            }
            for (Walk& walk : walks)
                walk.y = (walk.y + walk.stepY) & walk.maskY;
            alphaY += alphaStep;
        }
        return out;
    }

    // Every level after the first as the bilinear blit halves the level above.
    void BlitMipChain(std::vector<UInt8>& chain, int width, int height)
    {
        // The chain must hold level 0 on entry; the smaller levels are appended without gaps. For
        // 8 x 2 texels, level 1 starts at byte 64, level 2 at 80 and level 3 at 88.
        size_t offset = 0;
        for (int level = 1; level < CalculateMipMapCount(width, height); ++level)
        {
            // A side stops at 1 while the other goes on halving, as in 8 x 2, 4 x 1, 2 x 1, 1 x 1.
            const int w = std::max(1, width >> (level - 1)), h = std::max(1, height >> (level - 1));
            const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
            const size_t next = offset + size_t(w) * size_t(h) * 4;
            // Growing the vector may move its storage, so it comes before the pointers to both
            // levels are taken.
            chain.resize(next + size_t(nw) * size_t(nh) * 4);
            ImageReference(nw, nh, nw * 4, kTexFormatRGBA32, chain.data() + next)
                .BlitImage(ImageReference(w, h, w * 4, kTexFormatRGBA32, chain.data() + offset), 2);
            offset = next;
        }
    }
}

TEST_F(TerrainTest, BaseMapEqualsThePlainBlendAndItsBlittedMips)
{
    struct Splat
    {
        // The texture's size, its tile size and offset in terrain units, whether it gets smaller
        // levels, and whether the splat is left without a texture.
        int width, height;
        Vector2f tileSize, tileOffset;
        bool mipMaps, missing;
    };
    struct Case
    {
        const char* name;
        int b, alphaResolution;
        float terrainSide;
        std::vector<Splat> splats;
        // One alpha texture is made per entry, in that format, so the length of this list is also
        // the number of alpha textures.
        std::vector<int> alphaFormats;
    };
    const Vector2f noOffset(0, 0);
    const std::vector<Case> cases = {
        {"whole rows of four splats", 64, 64, 64, {{64, 64, {64, 64}, noOffset, false, false}, {64, 64, {64, 64}, noOffset, false, false},
                                                   {64, 64, {64, 64}, {0, 8}, false, false}, {64, 64, {64, 64}, {16, 0}, false, false}},
         {kTexFormatRGBA32}},
        {"tiles, offsets and a shared alpha row", 37, 16, 50,
         {{32, 32, {7, 5}, {3.5f, -2}, false, false}, {16, 64, {50, 12.5f}, {-40, 7}, true, false},
          {64, 64, {50, 50}, {10, 0}, false, false}, {8, 8, {3, 3}, noOffset, false, true}, {32, 32, {100, 100}, noOffset, false, false},
          {4, 4, {1, 1}, {0.25f, 0.75f}, false, false}},
         {kTexFormatARGB32, kTexFormatRGBA32}},
        {"sides that are no power of two", 30, 45, 30,
         {{24, 20, {10, 10}, noOffset, false, false}, {13, 7, {30, 30}, {2, 1}, false, false}, {30, 30, {30, 30}, noOffset, false, false}},
         {kTexFormatRGB24}},
        {"a splat past the alpha textures", 6, 6, 20,
         {{16, 16, {20, 20}, noOffset, false, false}, {16, 16, {20, 20}, noOffset, false, false}, {16, 16, {5, 5}, noOffset, false, false},
          {16, 16, {20, 20}, noOffset, false, false}, {16, 16, {20, 20}, noOffset, false, false}},
         {kTexFormatRGBA32}},
        {"one texel", 1, 3, 10, {{8, 8, {10, 10}, noOffset, false, false}}, {kTexFormatARGB32}},
        {"a large map of few texels", 128, 32, 128, {{2, 2, {128, 128}, noOffset, false, false}, {128, 128, {64, 32}, {16, 16}, true, false}},
         {kTexFormatRGBA32}},
    };
    // One generator runs through all cases, so adding, removing or moving a case changes the data
    // of those after it.
    UInt32 state = 65;
    auto texels = [&state](int count, int bytes) {
        std::vector<UInt8> data(size_t(count) * size_t(bytes));
        for (UInt8& byte : data)
            byte = NextByte(state);
        return data;
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        TerrainData* terrain = Make<TerrainData>();
        SetGrid(*terrain, 2, 2, Vector3f(test.terrainSide, 1, test.terrainSide));
        SplatDatabase& db = terrain->GetSplatDatabase();
        db.m_BaseMapResolution = test.b;
        db.m_AlphamapResolution = test.alphaResolution;
        for (const Splat& splat : test.splats)
        {
            SplatPrototype prototype;
            if (!splat.missing)
            {
                Texture2D* texture = MakeTexture(splat.width, splat.height, {}, splat.mipMaps);
                const std::vector<UInt8> data = texels(splat.width * splat.height, 4);
                // Writes level 0 only; the smaller levels are derived from it by the next call and
                // must follow the copy.
                std::memcpy(texture->GetRawImageData(), data.data(), data.size());
                texture->RebuildMipMap();
                prototype.texture = texture;
            }
            prototype.tileSize = splat.tileSize;
            prototype.tileOffset = splat.tileOffset;
            db.GetSplatPrototypes().push_back(prototype);
        }
        for (int format : test.alphaFormats)
        {
            // Made without MakeTexture because the pixel format varies per case, and therefore
            // entered in the fixture's list by hand.
            Texture2D* alpha = CreateTexture2DFromCode(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemTexture);
            m_Made.push_back(alpha->GetInstanceID());
            alpha->InitTexture(test.alphaResolution, test.alphaResolution, format, 0, 1);
            const std::vector<UInt8> data = texels(test.alphaResolution * test.alphaResolution, GetBytesFromTextureFormat(format));
            std::memcpy(alpha->GetRawImageData(), data.data(), data.size());
            db.GetAlphaTextures().push_back(PPtr<Texture2D>(alpha));
        }
        // The expected bytes are worked out from the textures before the code under test runs, so
        // nothing it does to the asset can flow into them.
        std::vector<UInt8> expected = PlainBlend(*terrain);
        BlitMipChain(expected, test.b, test.b);
        db.RecalculateBaseMap(false);
        Texture2D* base = db.GetBaseMap();
        ASSERT_NE(nullptr, base);
        // The texture's buffer may be larger than the chain but not smaller, or the loop below
        // would read past its end.
        ASSERT_LE(expected.size(), base->GetRawImageDataSize());
        const UInt8* actual = base->GetRawImageData();
        // The byte count doubles as "no mismatch" for first. One summary is reported at the end,
        // since a failure per byte would flood the output.
        size_t mismatches = 0, first = expected.size();
        for (size_t i = 0; i < expected.size(); ++i)
            if (actual[i] != expected[i] && mismatches++ == 0)
                first = i;
        EXPECT_EQ(0u, mismatches) << "first at byte " << first << " of " << expected.size();
    }
    // The mip builder on sides the square base map never has.
    for (const std::pair<int, int>& shape : std::vector<std::pair<int, int> >{{8, 2}, {2, 8}, {1, 4}, {4, 1}, {12, 6}, {5, 16}})
    {
        std::vector<UInt8> expected = texels(shape.first * shape.second, 4);
        BlitMipChain(expected, shape.first, shape.second);
        // Keeps level 0 alone and fills the rest with zeros, so the smaller levels can match only
        // if CreateMipMap writes them. It needs the whole chain allocated beforehand, as it is
        // given no size for it.
        std::vector<UInt8> built(expected.begin(), expected.begin() + shape.first * shape.second * 4);
        built.resize(expected.size());
        CreateMipMap(built.data(), shape.first, shape.second, 1, kTexFormatRGBA32);
        EXPECT_EQ(expected, built) << shape.first << " x " << shape.second;
    }
}

TEST_F(TerrainTest, TreeRecordsFromPrefabs)
{
    Shader* shader = static_cast<Shader*>(Object::AssignNewInstanceID(Shader::Produce(kMemShader, kCreateObjectDefault)));
    m_Made.push_back(shader->GetInstanceID());
    ASSERT_TRUE(shader->SetScript("Shader \"Test/Cutout\" { Properties { _Cutoff (\"Cutoff\", Float) = 0.5 } "
                                  "SubShader { Pass { Color (1,1,1,1) } } }"));
    Material* cutout = Material::CreateMaterial(shader, 0);
    m_Made.push_back(cutout->GetInstanceID());
    // The material's own cutoff of 0.25 differs from the 0.5 the shader declares.
    cutout->GetSavedProperties().GetOrInsertFloat(FastPropertyName("_Cutoff")) = 0.25f;
    cutout->BuildProperties();

    Mesh* mesh = Make<Mesh>();
    // Two vertices suffice: the record's sizes come from the bounds, which are set by hand next.
    // Their half height of 5 makes the tree 10 high.
    const Vector3f corners[2] = {Vector3f(-2, 0, -3), Vector3f(2, 10, 3)};
    mesh->SetVertices(corners, 2);
    mesh->SetBounds(AABB(Vector3f(0, 5, 0), Vector3f(2, 5, 3)));
    GameObject& prefab = MakeGameObject("Pine");
    Add<MeshFilter>(prefab).SetSharedMeshFromObject(mesh);
    MeshRenderer& renderer = Add<MeshRenderer>(prefab);
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(cutout, 0);
    // Has a mesh but no renderer, which is the ground for the second kind of message below.
    GameObject& bare = MakeGameObject("Stump");
    Add<MeshFilter>(bare).SetSharedMeshFromObject(mesh);

    TerrainData* terrain = Make<TerrainData>();
    terrain->SetName("Hills");
    std::vector<TreePrototype>& prototypes = terrain->GetTreeDatabase().GetTreePrototypes();
    // One usable prefab, one that does not resolve, and one without a renderer. All three keep a
    // record, so the index a tree instance stores stays valid.
    prototypes.resize(3);
    prototypes[0].prefab = &prefab;
    prototypes[0].bendFactor = 0.5f;
    prototypes[1].prefab = PPtr<GameObject>::FromInstanceID(123456);
    prototypes[2].prefab = &bare;
    ReportCapture capture;
    TreeDatabase& trees = terrain->GetTreeDatabase();
    std::vector<Object*> materials;
    // The materials are counted after the first refresh, copies included. The second must release
    // its predecessor's copies before or after making its own, or the later count would be higher.
    trees.RefreshPrototypes();
    Object::FindObjectsOfType(ClassID_Material, &materials, false);
    const size_t afterOne = materials.size();
    trees.RefreshPrototypes();
    ASSERT_EQ(3u, trees.GetPrototypes().size());
    const TreeDatabase::Prototype& pine = trees.GetPrototypes()[0];
    EXPECT_FLOAT_EQ(10.0f, pine.treeHeight);
    EXPECT_FLOAT_EQ(10.0f, pine.treeVisibleHeight);
    EXPECT_FLOAT_EQ(5.7f, pine.treeWidth);
    // Width over height: 5.7 / 10.
    EXPECT_FLOAT_EQ(0.57f, pine.treeAspectRatio);
    EXPECT_FLOAT_EQ(0.5f, pine.bendFactor);
    ASSERT_EQ(1u, pine.materials.size());
    EXPECT_FLOAT_EQ(2.0f, pine.inverseAlphaCutoff[0]);
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), pine.baseMaterialColors[0]) << "no _Color";
    EXPECT_EQ(13, pine.materials[0]->GetHideFlags());
    EXPECT_EQ(13, pine.billboardMaterials[0]->GetHideFlags());
    // Two refreshes leave one set of copies alive.
    materials.clear();
    Object::FindObjectsOfType(ClassID_Material, &materials, false);
    EXPECT_EQ(afterOne, materials.size());
    // A prefab that cannot be used still gets a record, with a height of 1 and no materials.
    EXPECT_EQ(1.0f, trees.GetPrototypes()[1].treeHeight);
    EXPECT_TRUE(trees.GetPrototypes()[1].materials.empty());
    // Counted twice because each refresh reports anew; the asset's name, Hills, is part of the
    // text.
    EXPECT_EQ(2, capture.Count("A tree couldn't be loaded because the prefab is missing.\nPlease select any instance of the Hills asset in a "
                               "scene and make it reference only tree prefabs that exist."));
    EXPECT_EQ(2, capture.Count("The tree Stump couldn't be instanced because the prefab contains no valid mesh renderer"));
    EXPECT_EQ(2, capture.Count("The tree Pine must use the Nature/Soft Occlusion shader. Otherwise billboarding/lighting will not work "
                               "correctly."));
    EXPECT_TRUE(GetWindSources().empty());
}

TEST_F(TerrainTest, DetailPrototypesAndTheAtlas)
{
    Texture2D* grass = MakeTexture(8, 8, std::vector<ColorRGBA32>(64, ColorRGBA32(0, 200, 0, 255)));
    Texture2D* flower = MakeTexture(4, 4, std::vector<ColorRGBA32>(16, ColorRGBA32(200, 0, 200, 255)));
    GameObject& twoMaterials = MakeGameObject("Rock");
    MeshRenderer& renderer = Add<MeshRenderer>(twoMaterials);
    renderer.SetMaterialCount(2);
    TerrainData* terrain = Make<TerrainData>();
    std::vector<DetailPrototype>& prototypes = terrain->GetDetailDatabase().GetPrototypes();
    // Two grass quads sharing a texture, a mesh prototype with too many materials, a quad without
    // a texture, and a quad with another texture.
    prototypes.resize(5);
    prototypes[0].prototypeTexture = grass;
    prototypes[1].usePrototypeMesh = 1;
    prototypes[1].prototype = &twoMaterials;
    prototypes[2].prototypeTexture = grass;
    prototypes[3].prototype = &twoMaterials;  // a quad without a texture, though its game object exists
    prototypes[4].prototypeTexture = flower;
    DetailDatabase& details = terrain->GetDetailDatabase();
    details.RefreshPrototypes();
    EXPECT_FALSE(details.IsDirty());
    ASSERT_NE(nullptr, details.GetAtlasTexture());
    EXPECT_EQ(13, details.GetAtlasTexture()->GetHideFlags());
    // The refresh writes the geometry into the asset's own prototypes, so this older reference
    // sees it.
    const DetailPrototype& quad = prototypes[0];
    ASSERT_EQ(4u, quad.vertices.size());
    EXPECT_EQ(Vector3f(-0.5f, 1, 0), quad.vertices[1]);
    EXPECT_EQ(0, quad.colors[0].a);
    EXPECT_EQ(160, quad.colors[3].r);
    EXPECT_EQ(255, quad.colors[2].a);
    // Two triangles that share the edge from corner 0 to corner 2.
    EXPECT_EQ((std::vector<UInt16>{0, 1, 2, 2, 3, 0}), quad.triangles);
    // A prototype that cannot be built is left without vertices but keeps its place in the list.
    EXPECT_TRUE(prototypes[1].vertices.empty()) << "two materials";
    EXPECT_TRUE(prototypes[3].vertices.empty());
    // The same texture shares its rectangle, a different one has its own.
    EXPECT_EQ(prototypes[0].uvs, prototypes[2].uvs);
    // Corner 2 carries the far corner of the texture's rectangle in the atlas, so differing values
    // here mean differing rectangles.
    EXPECT_NE(prototypes[0].uvs[2], prototypes[4].uvs[2]);
    EXPECT_GT(prototypes[0].uvs[2].x, 0.0f);
    EXPECT_LE(prototypes[0].uvs[2].x, 1.0f);
}

TEST_F(TerrainTest, PreloadedAtlasIsRegisteredOnceThenRepacked)
{
    Texture2D* grass = MakeTexture(8, 8, std::vector<ColorRGBA32>(64, ColorRGBA32(0, 200, 0, 255)));
    TerrainData* terrain = Make<TerrainData>();
    DetailDatabase& details = terrain->GetDetailDatabase();
    details.GetPrototypes().resize(1);
    details.GetPrototypes()[0].prototypeTexture = grass;
    // One preload entry for one prototype: the counts agree, which lets the threaded pass pack the
    // atlas.
    details.GetPreloadTextureAtlasData().push_back(grass);
    terrain->AwakeAfterLoadThreaded();
    Texture2D* atlas = details.GetAtlasTexture();
    ASSERT_NE(nullptr, atlas);
    // The threaded pass makes the texture but gives it no instance ID; that is left to the main
    // thread's pass below.
    EXPECT_EQ(0, atlas->GetInstanceID());
    ASSERT_EQ(1u, details.GetAtlasRects().size());
    // A single texture fills the atlas, so its rectangle spans the full width and the quad's far
    // corner gets the UV (1, 1).
    EXPECT_EQ(1.0f, details.GetAtlasRects()[0].width);
    terrain->AwakeAfterLoad(kDidLoadThreaded);
    EXPECT_NE(0, atlas->GetInstanceID());
    EXPECT_EQ(kTexWrapClamp, atlas->GetWrapMode());
    EXPECT_EQ(Vector2f(1, 1), details.GetPrototypes()[0].uvs[2]);
    details.RefreshPrototypes();
    // The same pointer after a second packing, so whoever holds the atlas need not fetch it again.
    EXPECT_EQ(atlas, details.GetAtlasTexture()) << "repacked in place";

    // A preload list of another count than the prototypes is ignored and the refresh packs.
    TerrainData* other = Make<TerrainData>();
    other->GetDetailDatabase().GetPrototypes().resize(2);
    other->GetDetailDatabase().GetPrototypes()[1].prototypeTexture = grass;
    other->GetDetailDatabase().GetPreloadTextureAtlasData().push_back(grass);
    other->AwakeAfterLoadThreaded();
    // No atlas after the threaded pass shows that the list was not used, and the next call then
    // makes one.
    EXPECT_EQ(nullptr, other->GetDetailDatabase().GetAtlasTexture());
    other->AwakeAfterLoad(kDidLoadThreaded);
    ASSERT_NE(nullptr, other->GetDetailDatabase().GetAtlasTexture());
    EXPECT_EQ(Vector2f(1, 1), other->GetDetailDatabase().GetPrototypes()[1].uvs[2]);

    // Destroyed before its awake, the loading thread's base map and atlas are deleted directly.
    TerrainData* early = Make<TerrainData>();
    early->GetSplatDatabase().m_BaseMapResolution = 2;
    early->GetDetailDatabase().GetPrototypes().resize(1);
    early->GetDetailDatabase().GetPreloadTextureAtlasData().push_back(grass);
    // Leaves a base map and an atlas that have no instance ID yet, which the destruction right
    // after must cope with.
    early->AwakeAfterLoadThreaded();
    ASSERT_NE(nullptr, early->GetSplatDatabase().GetBaseMap());
    Object::DestroyObject(early);
}

TEST_F(TerrainTest, HeightsFollowEachTerrainsGridAndScaleFromQueryToQuery)
{
    // Two terrains asked in turn, one of them rescaled and regridded in place between queries:
    // every answer is the cell's triangle on the grid and scale of that moment, bit for bit.
    ITerrainManager* manager = GetTerrainManager();
    ASSERT_NE(nullptr, manager);
    TerrainData* a = Make<TerrainData>();
    TerrainData* b = Make<TerrainData>();
    // Spans that are powers of two and spans that are not.
    SetGrid(*a, 33, 17, Vector3f(3, 40, 5));
    SetGrid(*b, 10, 7, Vector3f(10, 7, 10));
    UInt32 state = 5;
    // Samples from 0 to 255 * 128 = 32640, which fit the signed 16-bit type and stay under 32766.
    auto fill = [&state](TerrainData& terrain) {
        for (SInt16& sample : terrain.GetHeightmap().m_Heights)
            sample = SInt16(NextByte(state) * 128);
    };
    fill(*a);
    fill(*b);
    const Vector3f at(-20, 3, 40);
    // Written out: below the cell's diagonal h00, h10, h11, else h00, h01, h11; samples off
    // the grid clamped to its border.
    auto cell = [](const Heightmap& map, double u, double v) {
        // u and v run from 0 to 1 over the terrain, so the grid position is u times the number of
        // cells: on 33 samples u = 0.5 gives 16. The position is kept in double, and the fraction
        // alone is cut to float.
        const double fx = u * double(map.m_Width - 1), fz = v * double(map.m_Height - 1);
        // The conversion cuts towards zero, so a position of -0.5 still belongs to cell 0, with
        // the fraction -0.5.
        const int ix = int(fx), iz = int(fz);
        const float dx = float(fx - double(ix)), dz = float(fz - double(iz));
        const float scale = map.m_Scale.y / 32766.0f;
        // The clamp applies to each index on its own; far outside the grid the corners of a cell
        // therefore share border samples.
        auto h = [&map, scale](int i, int k) {
            i = std::max(0, std::min(i, map.m_Width - 1));
            k = std::max(0, std::min(k, map.m_Height - 1));
            return scale * float(map.m_Heights[size_t(i) * size_t(map.m_Height) + size_t(k)]);
        };
        const float h00 = h(ix, iz), h11 = h(ix + 1, iz + 1);
        // Both formulas agree where dx equals dz: each then gives h00 + dx * (h11 - h00), apart
        // from rounding. Which side the diagonal belongs to matters here because the results are
        // compared exactly.
        if (dx > dz)
            return h00 + dx * (h(ix + 1, iz) - h00) + dz * (h11 - h(ix + 1, iz));
        return h00 + dz * (h(ix, iz + 1) - h00) + dx * (h11 - h(ix, iz + 1));
    };
    for (int i = 0; i < 600; ++i)
    {
        // Swaps the grid, scale and samples of one terrain halfway through, and later its height
        // scale alone. Anything remembered from an earlier query under the same pointer would give
        // a wrong height from then on.
        if (i == 300)
        {
            SetGrid(*a, 17, 12, Vector3f(5, 90, 3));
            fill(*a);
        }
        if (i == 450)
            a->GetHeightmap().m_Scale.y = 11;
        // Every third query goes to the other terrain, so the manager cannot rely on being asked
        // about the same one as before.
        TerrainData* terrain = i % 3 == 0 ? b : a;
        const Heightmap& map = terrain->GetHeightmap();
        // A cell and fractions in it, every fourth point on the diagonal, some on the far edges.
        const float fx = float(NextByte(state)) / 256.0f, fz = i % 4 == 0 ? fx : float(NextByte(state)) / 256.0f;
        // Choosing the last sample as the cell puts the point on the far edge; the fraction is
        // then dropped below, since adding it would leave the terrain.
        const int cx = i % 10 == 7 ? map.m_Width - 1 : NextByte(state) % (map.m_Width - 1);
        const int cz = i % 10 == 9 ? map.m_Height - 1 : NextByte(state) % (map.m_Height - 1);
        const float x = at.x + map.m_Scale.x * (float(cx) + (cx == map.m_Width - 1 ? 0.0f : fx));
        const float z = at.z + map.m_Scale.z * (float(cz) + (cz == map.m_Height - 1 ? 0.0f : fz));
        const Vector3f size = map.GetSize();
        // Multiplies by the reciprocal instead of dividing. The two can differ in the last bit,
        // and the comparison below allows no difference.
        const float u = (x - at.x) * (1.0f / size.x), v = (z - at.z) * (1.0f / size.z);
        float height = -1;
        ASSERT_TRUE(manager->GetInterpolatedHeight(terrain, at, Vector3f(x, 0, z), height)) << i;
        EXPECT_EQ(at.y + cell(map, u, v), height) << i;
        // The height map's own query, also off the grid.
        const double ou = u * 1.5 - 0.25, ov = v * 1.5 - 0.25;
        EXPECT_EQ(cell(map, ou, ov), map.GetInterpolatedHeight(ou, ov)) << i;
    }
    // Samples that no longer match the grid give the terrain's own height, on the next query.
    b->GetHeightmap().m_Heights.pop_back();
    float height = -1;
    // One sample short of 10 * 7, the map is not read at all. The query still succeeds, with the
    // height of the terrain's position.
    EXPECT_TRUE(manager->GetInterpolatedHeight(b, at, Vector3f(at.x + 5, 0, at.z + 5), height));
    EXPECT_EQ(at.y, height);
}

TEST_F(TerrainTest, HeightsThroughTheTerrainManager)
{
    ITerrainManager* manager = GetTerrainManager();
    ASSERT_NE(nullptr, manager) << "class 156's initialise callback made it";
    TerrainData* terrain = Make<TerrainData>();
    // 512 cells of 2 units make a side of 1024. The sample set below has x index 512 and z index
    // 256, so it lies 1024 and 512 units from the corner.
    SetGrid(*terrain, 513, 513, Vector3f(2, 50, 2));
    Heightmap& map = terrain->GetHeightmap();
    map.m_Heights[size_t(512) * 513 + 256] = 32766;
    float height = -1;
    const Vector3f at(100, 20, 100);
    EXPECT_TRUE(manager->GetInterpolatedHeight(terrain, at, Vector3f(1124, 0, 612), height));
    EXPECT_FLOAT_EQ(70.0f, height) << "u = 1, v = 0.5: the sample of 50 plus 20";
    // The point's own y of 999 plays no part; only x and z choose the place.
    EXPECT_TRUE(manager->GetInterpolatedHeight(terrain, at, Vector3f(100, 999, 100), height));
    EXPECT_FLOAT_EQ(20.0f, height);
    // Reset so that the last check can show that none of the refused queries wrote to it.
    height = -1;
    EXPECT_FALSE(manager->GetInterpolatedHeight(terrain, at, Vector3f(1124.5f, 0, 612), height));
    EXPECT_FALSE(manager->GetInterpolatedHeight(terrain, at, Vector3f(612, 0, 99.9f), height));
    Mesh* mesh = Make<Mesh>();
    // An object of another class is refused, as null is; neither is taken for a terrain.
    EXPECT_FALSE(manager->GetInterpolatedHeight(mesh, at, at, height));
    EXPECT_FALSE(manager->GetInterpolatedHeight(nullptr, at, at, height));
    // A grid one sample wide has size 0: no point is on it.
    SetGrid(*terrain, 1, 513, Vector3f(2, 50, 2));
    EXPECT_FALSE(manager->GetInterpolatedHeight(terrain, at, at, height));
    EXPECT_EQ(-1.0f, height);

    // Takes down the manager and the resolver that the whole process shares. They must be set up
    // again before the test ends, or later tests would find neither.
    TerrainData::CleanupClass();
    EXPECT_EQ(nullptr, GetTerrainManager());
    EXPECT_EQ(nullptr, ResolveTerrainData(terrain->GetInstanceID()));
    TerrainData::InitializeClass();
    EXPECT_NE(nullptr, GetTerrainManager());
    // The asset lived through the restart, and the new resolver finds the same object by its ID.
    EXPECT_EQ(terrain, static_cast<TerrainData*>(ResolveTerrainData(terrain->GetInstanceID())));
}

TEST_F(TerrainTest, AwakeModesKeepTheirOrderAndTellTheUsers)
{
    // How the asset is loaded, the lines the probe must log, and the number of alpha textures
    // afterwards.
    struct Case
    {
        bool threaded;
        std::vector<std::string> told;
        size_t alphaTextures;
    };
    // Without the threaded step the base map is computed last; with it, it was computed on the
    // loading thread and is registered last. Both tell the users twice before the physics.
    const Case cases[] = {
        {false, {"8 base:none field:0", "8 base:none field:0"}, 1},
        {true, {"8 base:unregistered field:0", "8 base:unregistered field:0"}, 0},
    };
    for (const Case& c : cases)
    {
        TerrainData* terrain = Make<TerrainData>();
        SetGrid(*terrain, 3, 3, Vector3f(1, 1, 1));
        terrain->GetSplatDatabase().m_BaseMapResolution = 4;
        terrain->GetSplatDatabase().m_AlphamapResolution = 4;
        terrain->GetSplatDatabase().GetSplatPrototypes().push_back(SplatPrototype());
        GameObject& user = MakeGameObject("User");
        Add<TerrainChangeProbe>(user);
        terrain->AddUser(user.GetInstanceID());
        terrain->AddUser(123457);  // a user that no longer exists is skipped
        // Set before loading, because the probe reads the asset's state while the messages arrive.
        TerrainChangeProbe::Watched() = terrain;
        TerrainChangeProbe::Log().clear();
        if (c.threaded)
        {
            // A real second thread, but joined at once, so the two passes do not overlap. The log
            // must still be empty: messages to users are left to the main thread's pass.
            std::thread loader([terrain] { terrain->AwakeAfterLoadThreaded(); });
            loader.join();
            EXPECT_TRUE(TerrainChangeProbe::Log().empty());
        }
        terrain->AwakeAfterLoad(c.threaded ? kDidLoadThreaded : kDefaultAwakeFromLoad);
        // The state in each line is that of the moment of the message. "field:0" thus shows that
        // the users were told before the heightfield existed, although it exists once the load
        // returns.
        EXPECT_EQ(c.told, TerrainChangeProbe::Log()) << c.threaded;
        EXPECT_EQ(c.alphaTextures, terrain->GetSplatDatabase().GetAlphaTextures().size()) << "alpha maps are made only without bit 2";
        for (const PPtr<Texture2D>& t : terrain->GetSplatDatabase().GetAlphaTextures())
            m_Made.push_back(t.GetInstanceID());
        ASSERT_NE(nullptr, terrain->GetSplatDatabase().GetBaseMap());
        EXPECT_NE(0, terrain->GetSplatDatabase().GetBaseMap()->GetInstanceID());
        EXPECT_NE(nullptr, terrain->GetHeightmap().GetNxHeightField());
        // The probe's game object and the ID 123457, which names no object.
        EXPECT_EQ(2u, terrain->GetUsers().size()) << "references that do not resolve stay in the set";
        TerrainChangeProbe::Log().clear();
        Object::DestroyObject(terrain);
        // One message, and in it the base map and the heightfield are still there: the users are
        // told before the asset lets go of its parts.
        EXPECT_EQ((std::vector<std::string>{"256 base:registered field:1"}), TerrainChangeProbe::Log());
        // The pointer is static and would otherwise point to the destroyed asset in later tests.
        TerrainChangeProbe::Watched() = nullptr;
        TerrainChangeProbe::Log().clear();
    }
}

TEST_F(TerrainTest, MeshPrototypesTakeThePrefabsMeshWithItsDefaults)
{
    Texture2D* bark = MakeTexture(4, 4, std::vector<ColorRGBA32>(16, ColorRGBA32(90, 60, 30, 255)));
    Shader* shader = static_cast<Shader*>(Object::AssignNewInstanceID(Shader::Produce(kMemShader, kCreateObjectDefault)));
    m_Made.push_back(shader->GetInstanceID());
    ASSERT_TRUE(shader->SetScript("Shader \"Test/Textured\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } "
                                  "SubShader { Pass { Color (1,1,1,1) } } }"));
    Material* material = Material::CreateMaterial(shader, 0);
    m_Made.push_back(material->GetInstanceID());
    material->SetTexture(FastPropertyName("_MainTex"), bark);
    // Builds a game object with a one-triangle mesh and the shared material. The UVs are the only
    // difference between its two uses, so a differing result can come from them alone.
    auto prefab = [&](const char* name, bool withUVs) -> GameObject& {
        Mesh* mesh = Make<Mesh>();
        const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
        const Vector2f uvs[3] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)};
        mesh->SetVertices(positions, 3);
        if (withUVs)
            mesh->SetUv(0, uvs, 3);
        const UInt32 indices[3] = {0, 1, 2};
        mesh->SetIndices(indices, 3, 0, kTopologyTriangles);
        GameObject& go = MakeGameObject(name);
        Add<MeshFilter>(go).SetSharedMeshFromObject(mesh);
        MeshRenderer& renderer = Add<MeshRenderer>(go);
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(material, 0);
        return go;
    };
    GameObject& bush = prefab("Bush", true);
    GameObject& bare = prefab("Bare", false);
    TerrainData* terrain = Make<TerrainData>();
    std::vector<DetailPrototype>& prototypes = terrain->GetDetailDatabase().GetPrototypes();
    // A prototype that can be built, one whose mesh has no UVs, and one without a game object.
    prototypes.resize(3);
    prototypes[0].usePrototypeMesh = 1;
    prototypes[0].prototype = &bush;
    prototypes[1].usePrototypeMesh = 1;
    prototypes[1].prototype = &bare;
    prototypes[2].usePrototypeMesh = 1;  // no game object
    std::vector<Texture2D*> textures;
    // Fills one texture slot per prototype, by index. A slot stays null when its prototype is
    // refused, as for the second one, whose material does have a texture.
    terrain->GetDetailDatabase().BuildPrototypeMeshes(textures);
    ASSERT_EQ(3u, prototypes[0].vertices.size());
    EXPECT_EQ(0xFFFFFFFFu, prototypes[0].colors[2].GetUInt32()) << "no colour channel: opaque white";
    EXPECT_EQ(Vector3f(0, 1, 0), prototypes[0].normals[1]) << "no normals: up";
    EXPECT_EQ((std::vector<UInt16>{0, 1, 2}), prototypes[0].triangles);
    EXPECT_EQ(bark, textures[0]) << "the material's main texture goes into the atlas";
    EXPECT_TRUE(prototypes[1].vertices.empty()) << "no texture coordinates";
    EXPECT_EQ(nullptr, textures[1]);
    EXPECT_TRUE(prototypes[2].vertices.empty());
}
