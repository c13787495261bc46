// The block terrain's generator run again into a folder of its own: every file it writes (block
// models, prefabs, the tile atlas and the dev scene) is byte for byte the committed one, and the
// atlas description names the sixteen tiles of the texture's 4 x 4 grid.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/ScreenshotImage.h"

namespace
{
    namespace fs = std::filesystem;

    const std::string kProject = std::string(VIREO_SOURCE_FOLDER) + "/Content/Towers";

    // Goes from the generated files to the committed ones, so each file the generator writes is
    // compared without being listed here.
    TEST(BlocksMedia, ARunWritesTheCommittedBytes)
    {
        ScopedTestFolder folder;
        const std::string out = folder.Path() + "/out";
        // The walk below would throw on a missing output folder, so a failed run stops here and
        // shows its log. The log lies beside out, not in it, or it would be taken for a generated
        // file.
        ASSERT_EQ(0, RunProgram({"python3", kProject + "/Tools/make_blocks.py", out}, {}, folder.Path() + "/log.txt"))
            << ReadFile(folder.Path() + "/log.txt");
        std::set<std::string> written;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(out))
        {
            if (!entry.is_regular_file())
                continue;
            const std::string relative = fs::relative(entry.path(), out).generic_string();
            written.insert(relative);
            ASSERT_TRUE(fs::exists(fs::path(kProject) / relative)) << relative << " is not committed";
            // Compared inside EXPECT_TRUE so that a difference prints the file's name and not the
            // bytes of a mesh or an image.
            EXPECT_TRUE(ReadFile(entry.path().string()) == ReadFile(kProject + "/" + relative)) << relative << " differs";
        }
        // The loop above has nothing to compare when the generator writes nothing, so these eight
        // files must be among those seen.
        for (const char* expected : {"Meshes/Blocks/EdgeBlock.mesh", "Meshes/Blocks/CornerBlock.mesh", "Meshes/Blocks/InsetCornerBlock.mesh",
                                     "Meshes/Blocks/FlatTile.mesh", "Resources/Prefabs/Blocks/FlatTile.prefab",
                                     "Resources/Blocks/TileAtlas.png", "Resources/Blocks/TileAtlas.xml", "Scenes/Dev/BlockTerrain.scene"})
            EXPECT_EQ(1u, written.count(expected)) << expected;
    }

    TEST(BlocksMedia, TheAtlasIsA256PixelGridOfSixteenNamedQuarterTiles)
    {
        vireo_test::ScreenshotImage atlas;
        ASSERT_TRUE(vireo_test::ReadPNG(kProject + "/Resources/Blocks/TileAtlas.png", atlas));
        EXPECT_EQ(256, atlas.width);
        EXPECT_EQ(256, atlas.height);
        const std::string description = ReadFile(kProject + "/Resources/Blocks/TileAtlas.xml");
        EXPECT_NE(std::string::npos, description.find("tileSize=\"0.25\""));
        const std::regex tile(R"re(<tile name="(\w+)" u="([0-9.]+)" v="([0-9.]+)"/>)re");
        std::set<std::string> names, corners;
        // The pattern wants name, u and v in this order. Sets drop repeats, so two tiles that
        // share a name or a corner do not count twice toward the sixteen; 256 pixels times 0.25
        // make a tile 64 pixels wide.
        for (std::sregex_iterator i(description.begin(), description.end(), tile), end; i != end; ++i)
        {
            names.insert((*i)[1].str());
            corners.insert((*i)[2].str() + "," + (*i)[3].str());
        }
        EXPECT_EQ(16u, names.size());
        EXPECT_EQ(16u, corners.size());
        for (const char* name : {"Grass", "Stone", "Path", "Water", "GrassEdge", "WaterCorner"})
            EXPECT_EQ(1u, names.count(name)) << name;
    }
}
