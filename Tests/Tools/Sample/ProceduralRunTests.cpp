// The procedural level played by the real player program, headless: the material generated at
// load shows its pattern on the first frames' screenshot (the level waited for it), the one left
// to load later shows its placeholder, and PVRTC and ETC2 textures draw decoded on Mesa.
#include <gtest/gtest.h>

#include <png.h>
#include <cmath>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"
#include "Tools/DataBuilder/Scripting/ProceduralLevel.h"

namespace
{
    namespace fs = std::filesystem;

    struct Picture
    {
        int width = 0, height = 0;
        std::vector<unsigned char> rgba;  // top row first
        const unsigned char* At(int x, int yFromBottom) const
        {
            return &rgba[(size_t(height - 1 - yFromBottom) * size_t(width) + size_t(x)) * 4];
        }
    };

    bool ReadPicture(const std::string& path, Picture& picture)
    {
        png_image png = {};
        png.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&png, path.c_str()))
            return false;
        png.format = PNG_FORMAT_RGBA;
        picture.width = int(png.width);
        picture.height = int(png.height);
        picture.rgba.resize(PNG_IMAGE_SIZE(png));
        return png_image_finish_read(&png, nullptr, picture.rgba.data(), 0, nullptr) != 0;
    }

    // The pixel a world point lands on: the camera looks along +z with no turn.
    void Project(const float world[3], int width, int height, int& x, int& y)
    {
        const double ex = world[0] - kProceduralCameraPosition[0], ey = world[1] - kProceduralCameraPosition[1],
                     ez = world[2] - kProceduralCameraPosition[2];
        const double t = std::tan(kProceduralFieldOfView * 0.5 * M_PI / 180.0);
        const double aspect = double(width) / double(height);
        x = int(std::floor((ex / ez / (t * aspect) + 1.0) * 0.5 * width));
        y = int(std::floor((ey / ez / t + 1.0) * 0.5 * height));
    }

    TEST(ProceduralRun, GeneratedPlaceholderAndDecodedTexturesShowInThePlayer)
    {
        ScopedTestFolder folder;
        const fs::path bundle = fs::path(folder.Path()) / "procedural";
        const fs::path managed = bundle / "Data" / "Managed";
        std::error_code error;
        fs::create_directories(managed, error);
        const std::string program = (bundle / "Vireo").string();
        fs::create_hard_link(VIREO_PLAYER_PROGRAM, program, error);
        if (error)
            fs::copy_file(VIREO_PLAYER_PROGRAM, program, error);
        for (const char* assembly : {"VireoEngine.dll", "VireoSample.dll"})
            fs::copy_file(fs::path(VIREO_MANAGED_FOLDER) / assembly, managed / assembly, error);
        const std::string home = folder.Path() + "/home";
        fs::create_directories(home, error);
        const EnvironmentChanges changes = {{"HOME", home.c_str()},         {"XDG_DATA_HOME", home.c_str()},
                                            {"XDG_CONFIG_HOME", home.c_str()}, {"XDG_CACHE_HOME", home.c_str()},
                                            {"SDL_VIDEODRIVER", nullptr},      {"WAYLAND_DISPLAY", nullptr},
                                            {"DISPLAY", nullptr}};
        const std::string builderLog = folder.Path() + "/builder.txt";
        ASSERT_EQ(0, WaitForProgram(StartProgram({VIREO_DATA_BUILDER, "procedural", (bundle / "Data").string()}, changes,
                                                 builderLog)))
            << ReadFile(builderLog);
        const std::string out = folder.Path() + "/out.txt";
        const int status = WaitForProgram(StartProgram({program}, changes, out));
        const std::string output = ReadFile(out);
        EXPECT_EQ(0, status) << output;
        EXPECT_EQ(std::string::npos, output.find("OpenGLES error")) << output;
        EXPECT_EQ(std::string::npos, output.find("cannot be decompressed")) << output;
        EXPECT_EQ(std::string::npos, output.find("Failed to pack")) << output;
        std::string shot;
        for (fs::recursive_directory_iterator i(home, error), end; i != end; i.increment(error))
            if (i->path().filename() == kProceduralScreenshot)
                shot = i->path().string();
        ASSERT_FALSE(shot.empty()) << output;
        Picture picture;
        ASSERT_TRUE(ReadPicture(shot, picture)) << shot;

        auto expectNear = [&](const float world[3], const int expected[3], const char* what) {
            int x = 0, y = 0;
            Project(world, picture.width, picture.height, x, y);
            ASSERT_TRUE(x >= 0 && y >= 0 && x < picture.width && y < picture.height) << what;
            const unsigned char* p = picture.At(x, y);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(expected[c], int(p[c]), 3) << what << ", channel " << c;
        };
        expectNear(kProceduralGeneratedPosition, kProceduralGeneratedColor, "the material generated before the level woke");
        const int blue[3] = {0, 0, 255};
        expectNear(kProceduralDeferredPosition, blue, "the placeholder of the material left ungenerated");
        expectNear(kProceduralPVRTCPosition, kProceduralPVRTCColor, "the PVRTC texture decoded for Mesa");
        expectNear(kProceduralETC2Position, kProceduralETC2Color, "the ETC2 texture decoded for Mesa");
        EXPECT_NE(std::string::npos, output.find("WARNING: PVRTC texture format is not supported, decompressing texture"))
            << output;
    }
}
