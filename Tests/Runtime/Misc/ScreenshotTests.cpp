/*
 * Drives the screenshot path from queueing a name to decoding the stored PNG, and checks the
 * result against one three-colour picture. A test usually sets the screen size, installs a
 * readback or makes a GL context current, queues a name, captures, and waits for the writer before
 * it looks at the file. The picture comes from FillPicture or from HeadlessGL's clears, both
 * bottom row first, while ExpectPicture probes the decoded file top row first, so a missing flip
 * shows up as wrong colours. Log messages collect in a mutex-guarded list, and tests compare its
 * length before and after a step. The fixture resets this shared state around each test.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <dlfcn.h>
#include <png.h>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>
#include "PlatformDependent/iOSPlayer/DeviceInfo.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/Screenshot.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "PlatformDependent/iOSPlayer/ScreenManagerIPhone.h"

namespace
{
// Reports from every thread, the writer's included.
std::mutex gReportsMutex;
std::vector<std::string> gReports;
void RecordReport(const std::string& message, const std::string&, LogType)
{
    std::lock_guard<std::mutex> lock(gReportsMutex);
    gReports.push_back(message);
}
// Returns a copy made under the lock, so a caller can index it while another thread is still
// reporting. Two calls may therefore see different lists; tests wait for the writer first when its
// reports matter.
std::vector<std::string> Reports()
{
    std::lock_guard<std::mutex> lock(gReportsMutex);
    return gReports;
}

struct DecodedPNG
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // top row first
    // x and y must lie inside the picture, as nothing checks them here. In an 8 pixel wide image,
    // (2, 1) starts at byte (1 * 8 + 2) * 3 = 30. The cast makes the whole product size_t
    // arithmetic.
    const uint8_t* At(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

// Uses libpng's simplified API in two steps: the first reads the header and gives the size, the
// second decodes into the buffer sized from it. False means the file is absent or not decodable;
// after a failed decode, out may already hold the size.
bool ReadPNG(const std::string& path, DecodedPNG& out)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // The format has to be set before PNG_IMAGE_SIZE, which computes the buffer size from it:
    // three bytes a pixel here. It also makes libpng convert whatever the file stores to 8-bit
    // RGB.
    image.format = PNG_FORMAT_RGB;
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, top row first, which is the layout At() relies
    // on. This call also releases what the first step allocated.
    return png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
}

// Pixels of a w x h picture, bottom row first: red in the upper half, green in the lower, and
// the lower-left quarter of the width blue; the same picture the GL fixture clears.
void FillPicture(int w, int h, int x, int y, uint8_t* rgba)
{
    const uint8_t red[4] = {255, 0, 0, 255}, green[4] = {0, 255, 0, 255}, blue[4] = {0, 0, 255, 255};
    // For 8 x 4, rows 2 and 3 are red; in rows 0 and 1, columns 0 and 1 are blue and columns 2 to
    // 7 green. An odd height gives the extra row to red.
    const uint8_t* colour = y >= h / 2 ? red : (x < w / 4 ? blue : green);
    for (int i = 0; i < 4; ++i)
        rgba[i] = colour[i];
}

// The size FakeReadback paints for, kept apart from the size it is asked to read. SetScreen keeps
// it equal to the screen size.
int gPictureWidth = 0, gPictureHeight = 0;
// Counts calls of FakeReadback and CountingGLReadback; FailingReadback does not touch it. SetUp
// sets it back to 0, so a test can compare it with an absolute number.
std::atomic<int> gReads(0);
// Stands in for a framebuffer read without any GL. It ignores the read's origin and paints from
// the picture's lower-left corner, with rows bottom first and packed: in a read 8 wide, pixel (2,
// 1) goes to byte (1 * 8 + 2) * 4 = 40.
bool FakeReadback(int, int, int width, int height, uint8_t* rgba)
{
    ++gReads;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            FillPicture(gPictureWidth, gPictureHeight, x, y, rgba + (size_t(y) * width + x) * 4);
    return true;
}
bool FailingReadback(int, int, int, int, uint8_t*)
{
    return false;
}
// Forwards to the real GL read and counts it, so a test can tell how many reads one capture took.
bool CountingGLReadback(int x, int y, int width, int height, uint8_t* rgba)
{
    ++gReads;
    return ReadFramebufferOfCurrentGLContext(x, y, width, height, rgba);
}

// The picture must have an even height: bottom-first and top-first rows then split at the same h /
// 2. With 5 rows, red would fill file rows 0 to 2 and the first green probe, at row 2, would fail.
// The width must be at least 4, or w / 4 - 1 falls below 0. The scale only labels failure
// messages.
void ExpectPicture(const DecodedPNG& png, int scale)
{
    const int w = png.width, h = png.height;
    // Sample the middle of each region, in file (top-first) coordinates.
    const struct
    {
        // The last four probes sit on both sides of each colour edge, so a shift by a single pixel
        // fails. For 8 x 4 they are (1, 3) blue, (2, 3) green, (4, 1) red and (4, 2) green.
        int x, y;
        uint8_t r, g, b;
    } probes[] = {
        {w / 2, h / 4, 255, 0, 0},      // top: red
        {0, 0, 255, 0, 0},
        {w - 1, h - 1, 0, 255, 0},      // bottom right: green
        {w / 8, h - 1, 0, 0, 255},      // bottom left: blue
        {w / 4 - 1, h - 1, 0, 0, 255},  // last blue column
        {w / 4, h - 1, 0, 255, 0},      // first green column
        {w / 2, h / 2 - 1, 255, 0, 0},  // last red row
        {w / 2, h / 2, 0, 255, 0},      // first green row
    };
    for (const auto& p : probes)
    {
        const uint8_t* px = png.At(p.x, p.y);
        EXPECT_EQ(p.r, px[0]) << "at " << p.x << "," << p.y << " scale " << scale;
        EXPECT_EQ(p.g, px[1]) << "at " << p.x << "," << p.y << " scale " << scale;
        EXPECT_EQ(p.b, px[2]) << "at " << p.x << "," << p.y << " scale " << scale;
    }
}

class ScreenshotTest : public ::testing::Test
{
protected:
    // m_Data takes its value from m_Folder, so m_Folder must stay declared first: members are
    // built in declaration order and destroyed in reverse.
    ScreenshotTest() : m_Data("XDG_DATA_HOME", m_Folder.Path().c_str()) {}

    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so nothing is captured without a
        // folder of the test's own.
        ASSERT_FALSE(m_Folder.Path().empty());
        {
            std::lock_guard<std::mutex> lock(gReportsMutex);
            gReports.clear();
        }
        SetScriptLogCallback(&RecordReport, true);
        // The screen manager is created once and then shared by later tests. It keeps the size the
        // last test gave it, so a test that captures has to set its own.
        if (!GetScreenManager())
            InitScreenManager(CreatePlatformScreenManager());
        gReads = 0;
    }
    void TearDown() override
    {
        // The wait comes first because the writer may still be storing or reporting; only then may
        // the callback be detached and, after TearDown, the folder go away.
        WaitForScreenshotWriter();
        SetScreenshotReadback(nullptr);
        SetScriptLogCallback(nullptr, false);
    }

    // Changes the screen and the fake picture together. If only the screen changed, FakeReadback
    // would put the colour edges where ExpectPicture does not look for them.
    void SetScreen(int w, int h)
    {
        GetScreenManager()->SetWidthAndHeight(w, h);
        gPictureWidth = w;
        gPictureHeight = h;
    }

    // Captures and waits for the file.
    DecodedPNG Shoot(const std::string& name, int factor)
    {
        // These checks are EXPECT and not ASSERT because gtest's ASSERT macros return without a
        // value, which a function returning a picture cannot do. The method therefore runs on to
        // its end after a failure.
        EXPECT_TRUE(QueueScreenshot(name, factor));
        CapturePendingScreenshot();
        WaitForScreenshotWriter();
        EXPECT_FALSE(IsScreenshotPending());
        DecodedPNG png;
        EXPECT_TRUE(ReadPNG(GetDocumentsFolder() + "/" + name, png)) << name;
        return png;
    }

    ScopedTestFolder m_Folder;
    ScopedEnvironment m_Data;
};

TEST_F(ScreenshotTest, NamesOutsideTheDocumentsFolderAreRefused)
{
    // A valid request is left pending so that the loop can show that a refused name does not
    // disturb it.
    ASSERT_TRUE(QueueScreenshot("kept.png", 0));
    const std::string kept = GetPendingScreenshotPath();
    // ".." is refused as a whole path component wherever it stands: first, in the middle or last.
    // "shots/" is refused because it ends without a file name.
    const char* refused[] = {"", "/abs/x.png", "../x.png", "..", "a/../../x.png", "shots/..", "shots/", "a//../b.png"};
    for (const char* name : refused)
    {
        const size_t before = Reports().size();
        EXPECT_FALSE(QueueScreenshot(name, 0)) << name;
        ASSERT_EQ(before + 1, Reports().size()) << name;
        EXPECT_NE(std::string::npos, Reports().back().find("documents folder")) << Reports().back();
        EXPECT_EQ(kept, GetPendingScreenshotPath()) << name;
    }
    // Dots inside a longer name are no parent reference, so "a..b.png" passes. The path is joined
    // as given: "./shot.png" becomes the documents folder plus "/./shot.png".
    const char* allowed[] = {"shot.png", "..hidden.png", "a..b.png", "sub/shot.png", "./shot.png"};
    for (const char* name : allowed)
    {
        EXPECT_TRUE(QueueScreenshot(name, 0)) << name;
        EXPECT_EQ(GetDocumentsFolder() + "/" + name, GetPendingScreenshotPath());
    }
}

TEST_F(ScreenshotTest, FactorIsClampedAndALaterRequestReplacesThePendingOne)
{
    // Pairs of requested and kept factor. The kept range is 0 to 16, so 20 becomes 16 and -3
    // becomes 0, while 5 stays.
    const int cases[][2] = {{20, 16}, {16, 16}, {-3, 0}, {1, 1}, {0, 0}, {5, 5}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(QueueScreenshot("a.png", c[0]));
        EXPECT_EQ(c[1], GetPendingScreenshotSuperSize()) << c[0];
    }

    SetScreenshotReadback(&FakeReadback);
    SetScreen(8, 4);
    // Both requests are queued before any capture, so the second overwrites the first and
    // "first.png" is never written.
    ASSERT_TRUE(QueueScreenshot("first.png", -3));
    ASSERT_TRUE(QueueScreenshot("second.png", 1));
    CapturePendingScreenshot();
    WaitForScreenshotWriter();
    EXPECT_EQ(1, gReads.load());  // one read at the screen resolution
    DecodedPNG png;
    EXPECT_FALSE(ReadPNG(GetDocumentsFolder() + "/first.png", png));
    ASSERT_TRUE(ReadPNG(GetDocumentsFolder() + "/second.png", png));
    EXPECT_EQ(8, png.width);
    EXPECT_EQ(4, png.height);
    ExpectPicture(png, 1);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(ScreenshotTest, FailedReadAndFailedWriteAreReportedAndDropTheRequest)
{
    SetScreen(8, 4);
    // "missing/c.png" passes queueing because the folder's existence is not checked there; the
    // store fails later. A width of 0 fails before anything is stored, with or without a factor.
    const struct
    {
        ScreenshotReadback readback;
        int width;
        int superSize;
        const char* name;
        const char* report;
    } cases[] = {
        {&FailingReadback, 8, 0, "a.png", "Failed to capture screen shot"},
        {&FakeReadback, 0, 0, "b.png", "Failed to capture screen shot"},  // nothing to capture
        {&FakeReadback, 8, 0, "missing/c.png", "Failed to store screen shot"},
        {&FailingReadback, 8, 2, "d.png", "Failed to capture screen shot"},  // a tile's read fails
        {&FakeReadback, 0, 2, "e.png", "Failed to capture screen shot"},
    };
    for (const auto& c : cases)
    {
        SetScreenshotReadback(c.readback);
        // The manager is set directly, not through SetScreen, so the picture size stays 8 x 4
        // while the screen width becomes 0 in two of the cases.
        GetScreenManager()->SetWidthAndHeight(c.width, 4);
        const size_t before = Reports().size();
        ASSERT_TRUE(QueueScreenshot(c.name, c.superSize));
        CapturePendingScreenshot();
        WaitForScreenshotWriter();
        // A failed request is dropped, not kept for another try at the next capture.
        EXPECT_FALSE(IsScreenshotPending()) << c.name;
        EXPECT_FALSE(std::filesystem::exists(GetDocumentsFolder() + "/" + c.name)) << c.name;
        // A failed store is preceded by the path and the reason.
        const bool store = std::string(c.report) == "Failed to store screen shot";
        // A failed read adds one report. A failed store adds two, the detailed one at index before
        // and the general one last.
        ASSERT_EQ(before + (store ? 2 : 1), Reports().size()) << c.name;
        EXPECT_EQ(c.report, Reports().back()) << c.name;
        if (store)
            EXPECT_EQ("Could not write the screenshot '" + GetDocumentsFolder() + "/" + c.name + "': No such file or directory",
                      Reports()[before]);
    }
    // A capture with nothing pending does nothing.
    const int reads = gReads.load();
    CapturePendingScreenshot();
    EXPECT_EQ(reads, gReads.load());
}

// Links inside the documents folder never carry the write outside it: a link in place of the
// file, and a link among the folders. A NUL in the name is refused when it is queued.
TEST_F(ScreenshotTest, LinksInTheDocumentsFolderAreNotFollowed)
{
    SetScreen(8, 4);
    SetScreenshotReadback(&FakeReadback);
    const std::string documents = GetDocumentsFolder();
    const std::string outside = m_Folder.Path() + "/outside";
    // The folder must exist already here, because the links are placed in it before any capture
    // runs.
    std::filesystem::create_directories(documents);
    std::filesystem::create_directories(outside);
    // The target file does not exist, so the link dangles. A write that followed it would create
    // target.png in the outside folder, which the emptiness check below would notice.
    std::filesystem::create_symlink(outside + "/target.png", documents + "/link.png");
    std::filesystem::create_directory_symlink(outside, documents + "/linked");

    const struct
    {
        const char* name;
        const char* reason;
    } cases[] = {
        {"link.png", "it is a symbolic link"},
        {"linked/shot.png", "its folder resolves outside the documents folder"},
    };
    for (const auto& c : cases)
    {
        const size_t before = Reports().size();
        // Queueing accepts both names, since it looks only at the text; the links are found when
        // the file is stored.
        ASSERT_TRUE(QueueScreenshot(c.name, 0));
        CapturePendingScreenshot();
        WaitForScreenshotWriter();
        ASSERT_EQ(before + 2, Reports().size()) << c.name;
        EXPECT_EQ(std::string("Could not write the screenshot '") + documents + "/" + c.name + "': " + c.reason, Reports()[before]);
        EXPECT_EQ("Failed to store screen shot", Reports().back());
    }
    EXPECT_TRUE(std::filesystem::is_empty(outside));

    const size_t before = Reports().size();
    // The explicit length of 9 keeps the NUL inside the string: four characters, the NUL, then
    // ".png". Without it the constructor would stop at "shot", an acceptable name.
    EXPECT_FALSE(QueueScreenshot(std::string("shot\0.png", 9), 0));
    ASSERT_EQ(before + 1, Reports().size());
    // The report spells the NUL as the four visible characters \x00, so the message is not cut
    // short at that point.
    EXPECT_EQ("Screenshot not taken: the file name 'shot\\x00.png' must name a file inside the documents folder "
              "(no absolute path, no \"..\", no NUL).",
              Reports().back());
}

TEST_F(ScreenshotTest, BackToBackCapturesEachStoreACompleteFile)
{
    SetScreenshotReadback(&FakeReadback);
    SetScreen(256, 128);
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(QueueScreenshot("shot" + std::to_string(i) + ".png", 0));
        CapturePendingScreenshot();  // waits for the previous store before starting its own
    }
    // Only the last store can still be running here; after this wait all four files can be read.
    WaitForScreenshotWriter();
    for (int i = 0; i < 4; ++i)
    {
        DecodedPNG png;
        ASSERT_TRUE(ReadPNG(GetDocumentsFolder() + "/shot" + std::to_string(i) + ".png", png)) << i;
        EXPECT_EQ(256, png.width);
        ExpectPicture(png, 1);
    }
}

// A headless GL ES 2.0 context on Mesa's surfaceless platform, drawing into a renderbuffer.
// The engine does not link GL: the libraries are loaded into the process here, where the
// screenshot's read finds them as it finds the shell's.
class HeadlessGL
{
public:
    // Empty when the context is current and the picture drawn; else what failed.
    std::string Create(int w, int h)
    {
        // RTLD_GLOBAL adds the library's symbols to the process-wide lookup scope. With the
        // default local scope only a dlsym on this handle would find them.
        egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_GLOBAL);
        gles = dlopen("libGLESv2.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (!egl || !gles)
            return "GL libraries not found";
        auto getProc = reinterpret_cast<PFNEGLGETPROCADDRESSPROC>(dlsym(egl, "eglGetProcAddress"));
        // This entry point belongs to an EGL extension, so it is asked for through
        // eglGetProcAddress; the core functions below are plain exports of the library.
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(getProc("eglGetPlatformDisplayEXT"));
        Load(initialize, "eglInitialize");
        Load(chooseConfig, "eglChooseConfig");
        Load(bindAPI, "eglBindAPI");
        Load(createContext, "eglCreateContext");
        Load(makeCurrent, "eglMakeCurrent");
        Load(destroyContext, "eglDestroyContext");
        Load(terminate, "eglTerminate");
        if (!getPlatformDisplay || !initialize || !chooseConfig || !bindAPI || !createContext || !makeCurrent)
            return "EGL entry points missing";
        display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY || !initialize(display, nullptr, nullptr) || !bindAPI(EGL_OPENGL_ES_API))
            return "no surfaceless EGL display";
        // The surface type is spelled out because EGL otherwise asks for window support, which a
        // platform without windows does not offer.
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
        EGLConfig config;
        EGLint count = 0;
        // eglChooseConfig also succeeds when nothing matches, so the count has to be checked as
        // well.
        if (!chooseConfig(display, configAttributes, &config, 1, &count) || count < 1)
            return "no GL ES 2.0 configuration";
        const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context = createContext(display, config, EGL_NO_CONTEXT, contextAttributes);
        // With no surface there is no default framebuffer to draw into, which is why DrawPicture
        // creates one.
        if (context == EGL_NO_CONTEXT || !makeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
            return "no current GL ES 2.0 context";
        return DrawPicture(w, h) ? std::string() : std::string("the framebuffer could not be drawn");
    }

    // Unbinds the context from the calling thread without destroying it, leaving GL loaded but
    // with nothing to read from.
    void ReleaseCurrent()
    {
        makeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }

    // Create can stop at any step, so each part is undone only if its handle was set. The context
    // is released before it is destroyed, because EGL delays the destruction of a context that is
    // still current.
    ~HeadlessGL()
    {
        if (context != EGL_NO_CONTEXT)
        {
            makeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            destroyContext(display, context);
        }
        if (display != EGL_NO_DISPLAY && terminate)
            terminate(display);
        // The libraries stay loaded: Mesa does not support being unloaded.
    }

private:
    // F is deduced from the member passed in, so the member's declared type decides the cast. A
    // missing symbol leaves it null, which Create tests for.
    template<class F>
    void Load(F& function, const char* name)
    {
        function = reinterpret_cast<F>(dlsym(egl, name));
    }
    // F appears only in the return type and cannot be deduced, so each caller names it.
    template<class F>
    F GL(const char* name)
    {
        return reinterpret_cast<F>(dlsym(gles, name));
    }

    // Needs the context to be current. The new framebuffer stays bound on success, so a later read
    // takes its pixels from it; its objects live as long as the context.
    bool DrawPicture(int w, int h)
    {
        auto genFramebuffers = GL<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers");
        auto bindFramebuffer = GL<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
        auto genRenderbuffers = GL<PFNGLGENRENDERBUFFERSPROC>("glGenRenderbuffers");
        auto bindRenderbuffer = GL<PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer");
        auto renderbufferStorage = GL<PFNGLRENDERBUFFERSTORAGEPROC>("glRenderbufferStorage");
        auto framebufferRenderbuffer = GL<PFNGLFRAMEBUFFERRENDERBUFFERPROC>("glFramebufferRenderbuffer");
        auto checkStatus = GL<PFNGLCHECKFRAMEBUFFERSTATUSPROC>("glCheckFramebufferStatus");
        auto enable = GL<PFNGLENABLEPROC>("glEnable");
        auto scissor = GL<PFNGLSCISSORPROC>("glScissor");
        auto clearColor = GL<PFNGLCLEARCOLORPROC>("glClearColor");
        auto clear = GL<PFNGLCLEARPROC>("glClear");
        auto finish = GL<PFNGLFINISHPROC>("glFinish");
        if (!genFramebuffers || !renderbufferStorage || !checkStatus || !clear)
            return false;

        GLuint framebuffer = 0, renderbuffer = 0;
        genFramebuffers(1, &framebuffer);
        bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        genRenderbuffers(1, &renderbuffer);
        bindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        renderbufferStorage(GL_RENDERBUFFER, 0x8058 /* RGBA8 */, w, h);
        framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
        if (checkStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return false;

        // glClear ignores the viewport and would fill the whole framebuffer; the scissor box
        // limits it to one region. The test stays enabled afterwards, which does not affect
        // glReadPixels.
        enable(GL_SCISSOR_TEST);
        // Origin at the lower left. For 64 x 48, red covers rows 24 to 47, green rows 0 to 23, and
        // blue then overwrites columns 0 to 15 of the green. The order matters, since blue and
        // green overlap.
        const struct
        {
            int x, y, w, h;
            float r, g, b;
        } regions[] = {
            {0, h / 2, w, h - h / 2, 1, 0, 0},
            {0, 0, w, h / 2, 0, 1, 0},
            {0, 0, w / 4, h / 2, 0, 0, 1},
        };
        for (const auto& region : regions)
        {
            scissor(region.x, region.y, region.w, region.h);
            clearColor(region.r, region.g, region.b, 1.0f);
            clear(GL_COLOR_BUFFER_BIT);
        }
        finish();
        return true;
    }

    void* egl = nullptr;
    void* gles = nullptr;
    // The destructor relies on these two starting values to tell what Create reached.
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    PFNEGLINITIALIZEPROC initialize = nullptr;
    PFNEGLCHOOSECONFIGPROC chooseConfig = nullptr;
    PFNEGLBINDAPIPROC bindAPI = nullptr;
    PFNEGLCREATECONTEXTPROC createContext = nullptr;
    PFNEGLMAKECURRENTPROC makeCurrent = nullptr;
    PFNEGLDESTROYCONTEXTPROC destroyContext = nullptr;
    PFNEGLTERMINATEPROC terminate = nullptr;
};

TEST_F(ScreenshotTest, FrameOfTheCurrentGLContextIsStoredUprightAtTheRenderSize)
{
    HeadlessGL gl;
    const std::string failure = gl.Create(64, 48);
    if (!failure.empty())
        GTEST_SKIP() << "no headless GL: " << failure;
    // Must match the size given to Create, or the read would not cover exactly the drawn picture.
    SetScreen(64, 48);
    const DecodedPNG png = Shoot("frame.png", 0);
    EXPECT_EQ(64, png.width);
    EXPECT_EQ(48, png.height);
    // GL hands rows over bottom first. If they were stored unflipped, the probe at (0, 0) would
    // find blue instead of red.
    ExpectPicture(png, 1);
    EXPECT_TRUE(Reports().empty());

    // GL loaded but no context current: nothing is read, so no stale memory becomes a file.
    gl.ReleaseCurrent();
    uint8_t pixel[4];
    EXPECT_FALSE(ReadFramebufferOfCurrentGLContext(0, 0, 1, 1, pixel));
    ASSERT_TRUE(QueueScreenshot("none.png", 0));
    CapturePendingScreenshot();
    // Checked without waiting for the writer: a failed read is reported before the capture call
    // returns.
    ASSERT_EQ(1u, Reports().size());
    EXPECT_EQ("Failed to capture screen shot", Reports().back());
}

TEST_F(ScreenshotTest, SuperSizedCaptureTilesFourReadsIntoTwiceTheSize)
{
    HeadlessGL gl;
    const std::string failure = gl.Create(480, 320);
    if (!failure.empty())
        GTEST_SKIP() << "no headless GL: " << failure;
    SetScreen(480, 320);
    SetScreenshotReadback(&CountingGLReadback);
    const DecodedPNG png = Shoot("big.png", 2);
    // Factor 2 means 2 x 2 tiles, hence four reads.
    EXPECT_EQ(4, gReads.load());
    ASSERT_EQ(960, png.width);
    ASSERT_EQ(640, png.height);
    // Blue ends at framebuffer column 480 / 4 = 120, which is column 240 in a file 960 wide. The
    // probes at (480, 319) and (480, 320) lie next to the centre, where the halves of the file
    // meet.
    ExpectPicture(png, 2);
    EXPECT_TRUE(Reports().empty());
}
}
