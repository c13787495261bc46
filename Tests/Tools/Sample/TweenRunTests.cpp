// The tween sample played by the real player program, headless: the data builder writes the
// level with the tween library's engine, the camera's script slides the cube with a
// PositionTo added by class name, then sets the time scale to 0 and shakes the camera in real
// time. The screenshots before, during and after the shake, and the positions the script
// logs every frame, show the shake and its end exactly at the start.
#include <gtest/gtest.h>

#include <png.h>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"
#include "Tools/DataBuilder/Scripting/TweenLevel.h"

namespace
{
    namespace fs = std::filesystem;

    struct Picture
    {
        int width = 0, height = 0;
        std::vector<unsigned char> rgba;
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

    // Pixels whose colour differs by more than the tolerance in any channel.
    int DifferingPixels(const Picture& a, const Picture& b, int tolerance)
    {
        int count = 0;
        for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > tolerance)
                {
                    ++count;
                    break;
                }
        return count;
    }

    struct FrameLine
    {
        int frame;
        double cubeX;
        std::string cube, camera, scale;
    };

    std::vector<FrameLine> FrameLines(const std::string& output)
    {
        const std::regex line(R"(showcase frame (\d+) cube (\S+) camera (\S+ \S+ \S+) scale (\S+) tweens \d+)");
        std::vector<FrameLine> lines;
        std::stringstream stream(output);
        std::string text;
        std::smatch m;
        while (std::getline(stream, text))
            if (std::regex_search(text, m, line))
                lines.push_back({std::stoi(m[1]), std::stod(m[2]), m[2], m[3], m[4]});
        return lines;
    }

    class TweenRun : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            folder = std::make_unique<ScopedTestFolder>();
            const fs::path bundle = fs::path(folder->Path()) / "bundle";
            const fs::path managed = bundle / "Data" / "Managed";
            std::error_code error;
            fs::create_directories(managed, error);
            program = (bundle / "Vireo").string();
            fs::create_hard_link(VIREO_PLAYER_PROGRAM, program, error);
            if (error)
                fs::copy_file(VIREO_PLAYER_PROGRAM, program, error);
            for (const char* assembly : {"VireoEngine.dll", kTweenEngineAssembly, kTweenSampleAssembly})
                fs::copy_file(fs::path(VIREO_MANAGED_FOLDER) / assembly, managed / assembly, error);
            home = (fs::path(folder->Path()) / "home").string();
            fs::create_directories(home, error);
            const std::string log = folder->Path() + "/builder.txt";
            builderStatus = WaitForProgram(StartProgram({VIREO_DATA_BUILDER, "tween", (bundle / "Data").string()}, Environment(), log));
            builderLog = ReadFile(log);
        }

        EnvironmentChanges Environment() const
        {
            const char* h = home.c_str();
            return {{"HOME", h}, {"XDG_DATA_HOME", h}, {"XDG_CONFIG_HOME", h}, {"XDG_CACHE_HOME", h},
                    {"SDL_VIDEODRIVER", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"DISPLAY", nullptr}};
        }

        std::string Screenshot(const std::string& name) const
        {
            std::error_code error;
            for (fs::recursive_directory_iterator i(home, error), end; i != end; i.increment(error))
                if (i->path().filename() == name)
                    return i->path().string();
            return std::string();
        }

        std::unique_ptr<ScopedTestFolder> folder;
        std::string program, home, builderLog;
        int builderStatus = -1;
    };

    TEST_F(TweenRun, ACameraShakeAtTimeScaleZeroRunsInRealTimeAndSettlesExactlyAtItsStart)
    {
        ASSERT_EQ(0, builderStatus) << builderLog;
        const std::string out = folder->Path() + "/player.txt";
        const int status = WaitForProgram(StartProgram({program}, Environment(), out));
        const std::string output = ReadFile(out);
        ASSERT_EQ(0, status) << output;
        EXPECT_EQ(std::string::npos, output.find("OpenGLES error")) << output;
        ASSERT_NE(std::string::npos, output.find("showcase started, tweens 1")) << "the component added by its class name\n" << output;

        const std::vector<FrameLine> lines = FrameLines(output);
        ASSERT_GT(lines.size(), 10u) << output;
        // The PositionTo: from the start over its duration to exactly x = 0.5.
        EXPECT_EQ(double(kTweenCubeStartX), lines.front().cubeX);
        bool between = false;
        for (size_t i = 1; i < lines.size(); ++i)
        {
            EXPECT_GE(lines[i].cubeX, lines[i - 1].cubeX) << "frame " << lines[i].frame;
            between = between || (lines[i].cubeX > kTweenCubeStartX && lines[i].cubeX < 0.5);
        }
        EXPECT_TRUE(between) << output;
        EXPECT_EQ("0.5", lines.back().cube);

        // The shake: at time scale 0 the camera leaves its start and comes back to it exactly.
        const std::string start = "0 0 -3";
        bool shaken = false;
        for (const FrameLine& line : lines)
            shaken = shaken || (line.scale == "0" && line.camera != start);
        EXPECT_TRUE(shaken) << output;
        EXPECT_EQ(start, lines.back().camera) << output;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(output, m, std::regex(R"(shake ended after (\S+) s real time)"))) << output;
        EXPECT_GE(std::stod(m[1]), 0.5);

        Picture still, shakenPicture, settled;
        ASSERT_TRUE(ReadPicture(Screenshot(kTweenStillShot), still)) << output;
        ASSERT_TRUE(ReadPicture(Screenshot(kTweenShakenShot), shakenPicture)) << output;
        ASSERT_TRUE(ReadPicture(Screenshot(kTweenSettledShot), settled)) << output;
        ASSERT_EQ(still.width, settled.width);
        ASSERT_EQ(still.height, settled.height);
        EXPECT_EQ(0, DifferingPixels(still, settled, 2)) << "the view is back exactly where it started";
        // The shake's offset is random each frame and may be small on the captured one: any
        // moved pixel shows it (the log above already shows the camera away from its start).
        EXPECT_GT(DifferingPixels(still, shakenPicture, 8), 0) << "the view is shaken";

        // The screen fade: its GUI texture, drawn by the camera's GUI layer, blackens the frame.
        ASSERT_NE(std::string::npos, output.find("showcase fade started, tweens 1")) << output;
        EXPECT_NE(std::string::npos, output.find("showcase hit TweenScreenFade, outside none"))
            << "the camera's GUI layer hits the fade's GUI texture\n" << output;
        Picture faded;
        ASSERT_TRUE(ReadPicture(Screenshot(kTweenFadedShot), faded)) << output;
        Picture black = faded;
        for (size_t i = 0; i < black.rgba.size(); i += 4)
            black.rgba[i] = black.rgba[i + 1] = black.rgba[i + 2] = 0;
        EXPECT_EQ(0, DifferingPixels(faded, black, 2)) << "the faded frame is black";
        EXPECT_GT(DifferingPixels(still, faded, 8), still.width * still.height / 2) << "the scene was not black before";
    }
}
