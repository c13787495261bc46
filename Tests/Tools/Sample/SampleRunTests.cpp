// The sample level played by the real player program, one process per run: headless on the
// offscreen driver and in a window on a virtual X server. The screenshot its script takes at
// a fixed frame is compared with the picture worked out here from the scene's description:
// the clear colour at the corners, and on the cube's two visible faces texture x colour x
// (ambient + N.L x light colour) for the face normals at that frame's turn.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <chrono>
#include <deque>
#include <functional>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Support/ScreenshotImage.h"
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Tools/Sample/SampleProject.h"
#include "Tools/DataBuilder/Scripting/SampleLevel.h"
// Last: its macros (None, Status, ...) would reach the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>


namespace
{
    namespace fs = std::filesystem;

    using Image = vireo_test::ScreenshotImage;
    using vireo_test::ReadPNG;

    struct Vec3
    {
        double x, y, z;
    };
    Vec3 Add(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    Vec3 Scale(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
    double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // A left-handed turn about +y: +z goes towards +x.
    Vec3 TurnAboutY(Vec3 v, double degrees)
    {
        const double a = degrees * M_PI / 180.0;
        return {v.x * std::cos(a) + v.z * std::sin(a), v.y, -v.x * std::sin(a) + v.z * std::cos(a)};
    }

    int ToByte(double value) { return int(std::lround(std::min(1.0, std::max(0.0, value)) * 255.0)); }

    // Where a world point lands on the screen: the camera looks along +z with no turn, its
    // vertical field of view fixed and the screen's aspect.
    void Project(Vec3 world, int width, int height, int& x, int& y)
    {
        const Vec3 eye = {world.x - kSampleCameraPosition[0], world.y - kSampleCameraPosition[1], world.z - kSampleCameraPosition[2]};
        const double t = std::tan(kSampleFieldOfView * 0.5 * M_PI / 180.0);
        const double aspect = double(width) / double(height);
        const double ndcX = eye.x / eye.z / (t * aspect), ndcY = eye.y / eye.z / t;
        x = int(std::floor((ndcX + 1.0) * 0.5 * width));
        y = int(std::floor((ndcY + 1.0) * 0.5 * height));
    }

    template<class T> std::string Show(const T* p)
    {
        return "(" + std::to_string(int(p[0])) + ", " + std::to_string(int(p[1])) + ", " + std::to_string(int(p[2])) + ")";
    }

    // How the image differs from the picture of frame kSampleScreenshotFrame, one text a
    // difference (none when it is that picture): the corners, and on each visible face its
    // centre (the texture's inner colour) and a point near its edge (the rim colour).
    std::vector<std::string> SampleFrameDifferences(const Image& image)
    {
        std::vector<std::string> differences;
        if (image.width <= 16 || image.height <= 16)
            return {"an image of " + std::to_string(image.width) + " x " + std::to_string(image.height)};
        const int tolerance = 3;
        auto expectPixel = [&](int x, int y, const int expected[3], const std::string& what) {
            if (!(x >= 0 && y >= 0 && x < image.width && y < image.height))
            {
                differences.push_back(what + " at " + std::to_string(x) + "," + std::to_string(y) + " is outside");
                return;
            }
            const unsigned char* p = image.At(x, y);
            for (int c = 0; c < 3; ++c)
                if (std::abs(expected[c] - int(p[c])) > tolerance)
                {
                    differences.push_back(what + " at " + std::to_string(x) + "," + std::to_string(y) + " is " + Show(p) +
                                          ", not " + Show(expected));
                    return;
                }
        };

        int clear[3];
        for (int c = 0; c < 3; ++c)
            clear[c] = ToByte(kSampleClearColor[c]);
        const int corners[4][2] = {{0, 0}, {image.width - 1, 0}, {0, image.height - 1}, {image.width - 1, image.height - 1}};
        for (const auto& xy : corners)
            expectPixel(xy[0], xy[1], clear, "clear colour");

        const double turn = kSampleDegreesPerFrame * kSampleScreenshotFrame;
        const double yaw = kSampleLightYaw * M_PI / 180.0;
        const Vec3 towardsLight = {-std::sin(yaw), 0.0, -std::cos(yaw)};
        // The faces facing the camera after the turn: the one facing -z and the one facing +x.
        struct Face
        {
            const char* name;
            Vec3 normal;
        };
        const Face faces[2] = {{"front face", {0, 0, -1}}, {"side face", {1, 0, 0}}};
        for (const Face& face : faces)
        {
            const Vec3 normal = TurnAboutY(face.normal, turn);
            const double nDotL = std::max(0.0, Dot(normal, towardsLight));
            if (Dot(normal, {0, 0, 1}) >= 0.0)
                differences.push_back(std::string(face.name) + " does not face the camera");
            const Vec3 centre = Scale(normal, 0.5);
            // Up from the centre, 0.42 of the half height: inside the rim's band (beyond 0.25)
            // and clear of the top edge, which the turn does not foreshorten.
            const Vec3 nearEdge = Add(centre, Vec3{0.0, 0.42, 0.0});
            const struct
            {
                Vec3 point;
                const float* texture;
                const char* what;
            } samples[2] = {{centre, kSampleTextureInner, "inner colour"}, {nearEdge, kSampleTextureRim, "rim colour"}};
            for (const auto& s : samples)
            {
                int expected[3];
                for (int c = 0; c < 3; ++c)
                    expected[c] = ToByte(s.texture[c] * kSampleCubeColor[c] * (kSampleAmbient[c] + nDotL * kSampleLightColor[c]));
                int x = 0, y = 0;
                Project(s.point, image.width, image.height, x, y);
                expectPixel(x, y, expected, std::string(face.name) + " " + s.what);
            }
        }
        return differences;
    }

    std::string Joined(const std::vector<std::string>& texts)
    {
        std::string all;
        for (const std::string& t : texts)
            all += "\n  " + t;
        return all;
    }

    void ExpectSampleFrame(const Image& image, const std::string& where)
    {
        const std::vector<std::string> differences = SampleFrameDifferences(image);
        EXPECT_TRUE(differences.empty()) << where << ":" << Joined(differences);
    }

    // A bundle made for the suite: the program and a Data folder the data builder writes, from
    // the sample project for one cube or as a grid.
    class SampleRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Folder = new ScopedTestFolder();
            s_Program = MakeBundle("bundle", 1, s_BuilderStatus);
            s_GridProgram = MakeBundle("grid", 500, s_GridBuilderStatus);
        }

        static void TearDownTestSuite()
        {
            delete s_Folder;
            s_Folder = nullptr;
        }

        // The one cube is the sample project itself; the grid is a copy of it with 500 cubes.
        static std::string MakeBundle(const std::string& name, int cubes, int& builderStatus)
        {
            if (cubes == 1)
                return MakeBundle(name, VIREO_SAMPLE_PROJECT, builderStatus);
            SampleProjectOptions options;
            options.cubeCount = cubes;
            return MakeBundle(name, options, builderStatus);
        }

        // The sample project changed as the options say, written beside the bundle.
        static std::string MakeBundle(const std::string& name, const SampleProjectOptions& options, int& builderStatus)
        {
            const std::string project = s_Folder->Path() + "/" + name + "-project";
            if (!WriteSampleProject(project, options))
            {
                builderStatus = -1;
                return std::string();
            }
            return MakeBundle(name, project, builderStatus);
        }

        // The bundle of a project built by the data builder.
        static std::string MakeBundle(const std::string& name, const std::string& project, int& builderStatus)
        {
            const fs::path bundle = fs::path(s_Folder->Path()) / name;
            std::error_code error;
            fs::create_directories(bundle, error);
            const std::string program = (bundle / "Vireo").string();
            fs::create_hard_link(VIREO_PLAYER_PROGRAM, program, error);
            if (error)
                fs::copy_file(VIREO_PLAYER_PROGRAM, program, error);
            const std::string log = s_Folder->Path() + "/" + name + "-builder.txt";
            builderStatus =
                WaitForProgram(StartProgram({VIREO_DATA_BUILDER, "project", project, (bundle / "Data").string()}, Home(name), log));
            if (builderStatus != 0)
                std::fprintf(stderr, "%s\n", ReadFile(log).c_str());
            return program;
        }

        // A home of the run's own: the screenshot goes to its documents folder.
        static EnvironmentChanges Home(const std::string& name)
        {
            // A deque keeps the texts where they are while more are added.
            static std::deque<std::string> homes;
            homes.push_back((fs::path(s_Folder->Path()) / ("home-" + name)).string());
            std::error_code error;
            fs::create_directories(homes.back(), error);
            const char* home = homes.back().c_str();
            return {{"HOME", home}, {"XDG_DATA_HOME", home}, {"XDG_CONFIG_HOME", home}, {"XDG_CACHE_HOME", home},
                    {"SDL_VIDEODRIVER", nullptr}, {"WAYLAND_DISPLAY", nullptr}};
        }

        struct Run
        {
            int status = -1;
            std::string output;
            std::string screenshot;  // the file's path, empty when none was written
        };

        // While the player runs, watch (when given) is called with its process id about every
        // 20 ms until it answers false.
        static Run Play(const std::string& program, const std::string& name, const char* display,
                        const std::vector<std::string>& arguments = {}, const char* device = nullptr,
                        const std::function<bool(pid_t)>& watch = std::function<bool(pid_t)>())
        {
            EnvironmentChanges changes = Home(name);
            const std::string home = changes[0].second;
            changes.push_back({"DISPLAY", display});
            changes.push_back({"VIREO_DEVICE", device});
            std::vector<std::string> command = {program};
            command.insert(command.end(), arguments.begin(), arguments.end());
            const std::string out = s_Folder->Path() + "/" + name + "-out.txt";
            Run run;
            const pid_t player = StartProgram(command, changes, out);
            if (watch && player > 0)
            {
                int status = 0;
                bool watching = true, exited = false;
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                while (watching && !exited && std::chrono::steady_clock::now() < deadline)
                {
                    exited = waitpid(player, &status, WNOHANG) == player;
                    if (!exited)
                    {
                        watching = watch(player);
                        poll(nullptr, 0, 20);
                    }
                }
                run.status = exited ? (WIFEXITED(status) ? WEXITSTATUS(status) : -1) : WaitForProgram(player);
            }
            else
                run.status = WaitForProgram(player);
            run.output = ReadFile(out);
            std::error_code error;
            for (fs::recursive_directory_iterator i(home, error), end; i != end; i.increment(error))
                if (i->path().filename() == kSampleScreenshot)
                    run.screenshot = i->path().string();
            return run;
        }

        static ScopedTestFolder* s_Folder;
        static std::string s_Program, s_GridProgram;
        static int s_BuilderStatus, s_GridBuilderStatus;
    };

    ScopedTestFolder* SampleRun::s_Folder = nullptr;
    std::string SampleRun::s_Program, SampleRun::s_GridProgram;
    int SampleRun::s_BuilderStatus = -1, SampleRun::s_GridBuilderStatus = -1;

    // The frame-time lines of a run: their count, and whether each one's numbers read.
    int CountFrameTimeLines(const std::string& output, bool& wellFormed)
    {
        const std::regex line(R"(frame time (\d+): main thread (\d+\.\d{3}) ms cpu, process (\d+\.\d{3}) ms cpu, wall (\d+\.\d{3}) ms)");
        int count = 0;
        wellFormed = true;
        std::stringstream lines(output);
        std::string text;
        while (std::getline(lines, text))
        {
            if (text.compare(0, 11, "frame time ") != 0)
                continue;
            std::smatch m;
            ++count;
            wellFormed = wellFormed && std::regex_match(text, m, line) && std::stoi(m[1]) == count;
        }
        return count;
    }

    TEST_F(SampleRun, HeadlessScreenshotShowsTheLitTexturedCubeAtItsFrame)
    {
        ASSERT_EQ(0, s_BuilderStatus);
        const Run run = Play(s_Program, "headless", nullptr);
        EXPECT_EQ(0, run.status) << run.output;
        EXPECT_NE(std::string::npos, run.output.find("\nframe 60\n")) << run.output;
        EXPECT_EQ(std::string::npos, run.output.find("OpenGLES error")) << run.output;
        EXPECT_NE(std::string::npos, run.output.find("screenshot sample.png at frame " + std::to_string(kSampleScreenshotFrame)));
        EXPECT_EQ(std::string::npos, run.output.find("frame time")) << "frame times only on request";
        ASSERT_FALSE(run.screenshot.empty()) << run.output;
        Image image;
        ASSERT_TRUE(ReadPNG(run.screenshot, image)) << run.screenshot;
        ExpectSampleFrame(image, "headless");
    }

    TEST_F(SampleRun, WindowUnderXvfbShowsTheSamePicture)
    {
        if (!IsExecutableInPath("Xvfb"))
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_EQ(0, s_BuilderStatus);
        const std::string log = s_Folder->Path() + "/xvfb.txt";
        VirtualXServer server(log);
        ASSERT_FALSE(server.Name().empty()) << ReadFile(log);
        const Run run = Play(s_Program, "window", server.Name().c_str());
        EXPECT_EQ(0, run.status) << run.output;
        EXPECT_EQ(std::string::npos, run.output.find("Could not open the window")) << run.output;
        ASSERT_FALSE(run.screenshot.empty()) << run.output;
        Image image;
        ASSERT_TRUE(ReadPNG(run.screenshot, image)) << run.screenshot;
        ExpectSampleFrame(image, "window");
    }

    // Each frame's times, one line a frame, and the summary at the end: for the sample and for
    // the grid of 500 cubes.
    TEST_F(SampleRun, FrameTimesAreReportedPerFrameOnRequest)
    {
        const struct
        {
            const char* name;
            const std::string& program;
            int builderStatus;
        } cases[] = {{"one cube", s_Program, s_BuilderStatus}, {"500 cubes", s_GridProgram, s_GridBuilderStatus}};
        for (const auto& c : cases)
        {
            ASSERT_EQ(0, c.builderStatus) << c.name;
            const Run run = Play(c.program, std::string("times-") + (c.name[0] == 'o' ? "one" : "grid"), nullptr, {"-frame-times"});
            EXPECT_EQ(0, run.status) << c.name << "\n" << run.output;
            EXPECT_EQ(std::string::npos, run.output.find("OpenGLES error")) << c.name;
            bool wellFormed = false;
            EXPECT_EQ(kSampleFrames, CountFrameTimeLines(run.output, wellFormed)) << c.name << "\n" << run.output;
            EXPECT_TRUE(wellFormed) << c.name << "\n" << run.output;
            const size_t last = run.output.find("frame time " + std::to_string(kSampleFrames) + ":");
            const size_t summary = run.output.find("frame times over " + std::to_string(kSampleFrames) +
                                                   " frames (mean / median / max ms): main thread cpu ");
            ASSERT_NE(std::string::npos, summary) << c.name << "\n" << run.output;
            EXPECT_LT(last, summary);
        }
    }

    // The device the shell's stand-in reports sets the screen the sample draws into; a name
    // outside the table stops the program before it starts.
    TEST_F(SampleRun, TheSimulatedDeviceGivesItsScreenSize)
    {
        ASSERT_EQ(0, s_BuilderStatus);
        const struct
        {
            const char* device;
            int width, height;
        } devices[] = {{"iPhone3GS", 320, 480}, {"iPhone4", 640, 960}, {"iPad2", 768, 1024}};
        for (const auto& d : devices)
        {
            const Run run = Play(s_Program, std::string("device-") + d.device, nullptr, {}, d.device);
            EXPECT_EQ(0, run.status) << d.device << "\n" << run.output;
            Image image;
            ASSERT_TRUE(ReadPNG(run.screenshot, image)) << d.device;
            EXPECT_EQ(d.width, image.width) << d.device;
            EXPECT_EQ(d.height, image.height) << d.device;
        }
        const Run unknown = Play(s_Program, "device-unknown", nullptr, {}, "Phone9");
        EXPECT_EQ(2, unknown.status);
        EXPECT_NE(std::string::npos, unknown.output.find("no simulated device 'Phone9'")) << unknown.output;
    }

    // The sample played in each orientation the player can be put in: by the player settings'
    // default orientation, by automatic rotation among the allowed orientations, and by the
    // script's Screen.orientation. The cube holds still from the screenshot's frame on, so
    // every later frame shows the screenshot's picture; the screen is the interface turned as
    // the player holds the device, so the picture is always upright.
    struct OrientationCase
    {
        const char* name;
        int defaultOrientation;
        const char* allowedAutorotation;  // portrait, upside down, landscape right, landscape left
        int requestedOrientation;
        int width, height;
    };

    const std::vector<OrientationCase>& OrientationCases()
    {
        static const std::vector<OrientationCase> cases = {
            {"portrait", 0, "1111", 0, 320, 480},
            {"upside-down", 1, "1111", 0, 320, 480},
            {"landscape-right", 2, "1111", 0, 480, 320},
            {"landscape-left", 3, "1111", 0, 480, 320},
            // Automatic rotation with only landscape left allowed: the portrait device turns.
            {"autorotation", 4, "0001", 0, 480, 320},
            // Portrait by the settings; the script asks for landscape right at its first frame.
            {"script", 0, "1111", 4, 480, 320},
        };
        return cases;
    }

    class OrientationRun : public SampleRun
    {
    protected:
        static void SetUpTestSuite() { s_Folder = new ScopedTestFolder(); }

        // Headless runs need only reach the screenshot; a window is looked at for a while.
        static std::string Bundle(const OrientationCase& c, int frames)
        {
            SampleProjectOptions options;
            options.holdAfterScreenshot = true;
            options.frames = frames;
            options.defaultOrientation = c.defaultOrientation;
            for (int i = 0; i < 4; ++i)
                options.allowedAutorotation[i] = c.allowedAutorotation[i] == '1';
            options.requestedOrientation = c.requestedOrientation;
            int status = -1;
            const std::string program = MakeBundle(std::string("orientation-") + c.name, options, status);
            EXPECT_EQ(0, status) << c.name;
            return status == 0 ? program : std::string();
        }

        static void ExpectScreenshot(const Run& run, const OrientationCase& c, const std::string& where)
        {
            EXPECT_EQ(0, run.status) << where << "\n" << run.output;
            EXPECT_EQ(std::string::npos, run.output.find("OpenGLES error")) << where;
            ASSERT_FALSE(run.screenshot.empty()) << where << "\n" << run.output;
            Image image;
            ASSERT_TRUE(ReadPNG(run.screenshot, image)) << run.screenshot;
            EXPECT_EQ(c.width, image.width) << where;
            EXPECT_EQ(c.height, image.height) << where;
            ExpectSampleFrame(image, where + " screenshot");
        }
    };

    TEST_F(OrientationRun, HeadlessScreenshotsAreTheUprightPictureAtTheTurnedSize)
    {
        for (const OrientationCase& c : OrientationCases())
        {
            const std::string program = Bundle(c, kSampleScreenshotFrame + 2);
            if (program.empty())
                continue;
            const Run run = Play(program, std::string("headless-") + c.name, nullptr);
            ExpectScreenshot(run, c, c.name);
        }
    }

    // The top-level window of that name, or None.
    Window FindWindowNamed(Display* display, const std::string& name)
    {
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        Window found = None;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
            return None;
        for (unsigned i = 0; i < count && found == None; ++i)
        {
            char* text = nullptr;
            if (XFetchName(display, children[i], &text) != 0 && text != nullptr)
            {
                if (name == text)
                    found = children[i];
                XFree(text);
            }
        }
        if (children != nullptr)
            XFree(children);
        return found;
    }

    // What the window shows, as the X server holds it; false while it is not mapped.
    bool ReadWindow(Display* display, Window window, Image& image)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
            return false;
        XImage* x = XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
        if (x == nullptr)
            return false;
        auto shift = [](unsigned long mask) {
            int n = 0;
            while (mask != 0 && (mask & 1) == 0)
            {
                mask >>= 1;
                ++n;
            }
            return n;
        };
        const unsigned long masks[3] = {x->red_mask, x->green_mask, x->blue_mask};
        image.width = attributes.width;
        image.height = attributes.height;
        image.rgba.assign(size_t(image.width) * size_t(image.height) * 4, 255);
        for (int y = 0; y < image.height; ++y)
            for (int px = 0; px < image.width; ++px)
            {
                const unsigned long pixel = XGetPixel(x, px, y);
                unsigned char* out = &image.rgba[(size_t(y) * size_t(image.width) + size_t(px)) * 4];
                for (int c = 0; c < 3; ++c)
                    out[c] = (unsigned char)((pixel & masks[c]) >> shift(masks[c]));
            }
        XDestroyImage(x);
        return true;
    }

    int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

    TEST_F(OrientationRun, WindowsUnderXvfbTurnAndShowTheUprightPicture)
    {
        if (!IsExecutableInPath("Xvfb"))
            GTEST_SKIP() << "Xvfb is not installed";
        const std::string log = s_Folder->Path() + "/xvfb.txt";
        VirtualXServer server(log);
        ASSERT_FALSE(server.Name().empty()) << ReadFile(log);
        XErrorHandler previous = XSetErrorHandler(IgnoreXErrors);
        Display* display = XOpenDisplay(server.Name().c_str());
        ASSERT_NE(nullptr, display) << server.Name();
        for (const OrientationCase& c : OrientationCases())
        {
            const std::string program = Bundle(c, 90);
            if (program.empty())
                continue;
            // Until the window shows the picture; the last look is kept for the report.
            Image shown;
            std::vector<std::string> differences = {"no window named Vireo was shown"};
            const Run run = Play(program, std::string("window-") + c.name, server.Name().c_str(), {}, nullptr, [&](pid_t) {
                const Window window = FindWindowNamed(display, "Vireo");
                if (window == None || !ReadWindow(display, window, shown))
                    return true;
                differences = SampleFrameDifferences(shown);
                if (shown.width != c.width || shown.height != c.height)
                    differences.insert(differences.begin(), "a window of " + std::to_string(shown.width) + " x " +
                                                                std::to_string(shown.height));
                return !differences.empty();
            });
            EXPECT_TRUE(differences.empty()) << c.name << " window:" << Joined(differences);
            EXPECT_EQ(std::string::npos, run.output.find("Could not open the window")) << c.name;
            ExpectScreenshot(run, c, std::string(c.name) + " in a window");
        }
        XCloseDisplay(display);
        XSetErrorHandler(previous);
    }
}
