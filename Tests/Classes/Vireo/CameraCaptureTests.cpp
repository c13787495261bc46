/*
 * Follows MyAVController from the choice of a preset to the pixels the engine gets. The last
 * argument of initCapture selects the mode: true copies frames into a buffer the caller owns,
 * false puts the frame under an engine texture ID. Either way initTexture comes after initCapture
 * and before start, and the main queue is pumped until isUpdated reports a frame. The device list,
 * the NPOT capability and the graphics device are process-wide, so scope objects or closing lines
 * put them back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "Classes/ShellEnvironment.h"
#include "Classes/Vireo/CVTextureCache.h"
#include "Classes/Vireo/CameraCapture.h"
#include "Platform/MediaKit/MainQueue.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Classes/Vireo/GlesTestSupport.h"
#include "Tests/Classes/Vireo/MediaTestSupport.h"

namespace
{
    MKCaptureDevice Device(std::vector<std::string> presets, MKCaptureDevicePosition position)
    {
        MKCaptureDevice d;
        d.uniqueID = "test";
        d.position = position;
        d.supportedPresets = std::move(presets);
        return d;
    }

    struct ScopedDevices
    {
        explicit ScopedDevices(const std::vector<MKCaptureDevice>& devices) { MKSetCaptureDevicesForTesting(&devices); }
        ~ScopedDevices() { MKSetCaptureDevicesForTesting(nullptr); }
    };

    struct ScopedNPOT
    {
        // The initialiser reads the old value before the body overwrites it. Forcing the
        // capability lets one machine show both pitch rules.
        explicit ScopedNPOT(int support) : saved(gGraphicsCaps.npotSupport) { gGraphicsCaps.npotSupport = support; }
        ~ScopedNPOT() { gGraphicsCaps.npotSupport = saved; }
        int saved;
    };

    void Quiet(int, const char*, va_list) {}
}

TEST(CameraCapture, ThePresetIsTheFirstUsableOneUnlessALaterOneIsStrictlyNearer)
{
    const std::vector<std::string> all = {MKCaptureSessionPresetLow, MKCaptureSessionPresetMedium,
                                          MKCaptureSessionPreset640x480, MKCaptureSessionPreset1280x720};
    // Distance in width decides. For 500, medium is 480 wide and 20 away while 640 is 140 away, so
    // medium stays. For 100 with the two large presets, 640 is 540 away and 1280 is 1180 away, so
    // the first one holds.
    struct Case
    {
        std::vector<std::string> presets;
        int width;
        const char* expected;
    } cases[] = {
        {all, 500, MKCaptureSessionPresetMedium},
        {all, 560, MKCaptureSessionPresetMedium}, // 80 against 80: the earlier one stays
        {all, 2000, MKCaptureSessionPreset1280x720},
        {all, 0, MKCaptureSessionPresetLow},
        {{MKCaptureSessionPreset640x480, MKCaptureSessionPreset1280x720}, 100, MKCaptureSessionPreset640x480},
        {{}, 640, MKCaptureSessionPresetHigh}, // nothing usable: the session's default
    };
    for (const Case& c : cases)
    {
        ScopedDevices devices({Device(c.presets, kMKCaptureDevicePositionFront)});
        MyAVController controller;
        // The height of 9999 matches no preset, which shows that the choice follows the width
        // alone.
        ASSERT_TRUE(controller.initCapture(0, c.width, 9999, 30, true));
        EXPECT_EQ(std::string(c.expected), controller.captureSession()->sessionPreset()) << c.width;
        EXPECT_TRUE(controller.isFrontFacing());
        EXPECT_TRUE(controller.needInitTexture());
    }
    MyAVController controller;
    // No camera has index 5, and initCapture says so by returning false instead of taking another
    // one.
    EXPECT_FALSE(controller.initCapture(5, 640, 480, 30, true));
}

TEST(CameraCapture, TheDestinationPitchIsOneTexelWiderForNPOTWidthsWithoutAnyNPOTSupport)
{
    {
        ScopedNPOT none(0);
        // 480 is not a power of two, so a row takes 481 texels of 4 bytes, 1924 in all; 512 is one
        // and keeps its 2048 bytes.
        EXPECT_EQ(481u * 4, MyAVController::DestinationPitch(480));
        EXPECT_EQ(512u * 4, MyAVController::DestinationPitch(512));
    }
    ScopedNPOT full(2);
    EXPECT_EQ(480u * 4, MyAVController::DestinationPitch(480));
}

TEST(CameraCapture, ReadableFramesArriveOnTheCameraQueueBottomRowFirst)
{
    ScopedNPOT none(0);
    MyAVController controller;
    ASSERT_TRUE(controller.initCapture(0, 190, 0, 60, true)); // the synthetic camera, 192 x 144
    // 193 texels, or 772 bytes, for a picture 192 wide. The extra texel lets the checks below tell
    // a copy that steps by the pitch from one that steps by the picture width.
    const size_t pitch = MyAVController::DestinationPitch(192);
    std::vector<uint8_t> buffer(pitch * 144, 0);
    // Frames are written straight into this memory, so it must neither move nor go away while
    // capture is running.
    controller.initTexture(buffer.data(), buffer.size());
    EXPECT_FALSE(controller.needInitTexture());
    controller.start();
    ASSERT_TRUE(PumpMediaMainQueueUntil([&]() { return controller.isUpdated(); }));
    // Capture stops before the buffer is read, so the checks look at a settled frame.
    controller.stop();
    EXPECT_EQ(192, controller.width());
    EXPECT_EQ(144, controller.height());
    // Source row y has G = y: the first engine row is the frame's last row.
    EXPECT_EQ(143, buffer[1]);
    EXPECT_EQ(0, buffer[pitch * 143 + 1]);
    // Within a texel byte 1 is green, byte 2 red and byte 3 alpha, so this reads the red of column
    // 7.
    EXPECT_EQ(7, buffer[pitch * 10 + 7 * 4 + 2]); // R = x
    EXPECT_EQ(255, buffer[pitch * 10 + 3]);
    EXPECT_EQ(0, buffer[192 * 4]); // the padding texel is left alone
}

TEST(CameraCapture, AFrameTooLargeForTheEngineBufferIsNotCopied)
{
    MyAVController controller;
    ASSERT_TRUE(controller.initCapture(0, 640, 0, 60, true));
    // One row of a 640-wide frame already needs 2560 bytes. Comparing all 64 bytes with the fill
    // value would expose a partial copy too.
    std::vector<uint8_t> buffer(64, 7);
    controller.initTexture(buffer.data(), buffer.size());
    controller.start();
    // isUpdated turns true even though the copy is refused: it tells that a frame came, not that
    // the buffer holds it.
    ASSERT_TRUE(PumpMediaMainQueueUntil([&]() { return controller.isUpdated(); }));
    controller.stop();
    EXPECT_EQ(std::vector<uint8_t>(64, 7), buffer);
}

TEST(CameraCapture, TextureModeBindsTheFrameUnderTheEngineTextureID)
{
    TestSurface t(kEAGLRenderingAPIOpenGLES2, 32, 32);
    ScopedCurrentContext scope(t.surface.context);
    bool savedVersion = ios50OrLater;
    ios50OrLater = true;
    SetMainDisplaySurface(&t.surface);
    // The reset follows each change of ios50OrLater, here and at the end, so that no answer about
    // support from before the change is used.
    ResetTextureCacheSupportForTests();
    GfxCaps savedCaps = gGraphicsCaps;
    SetConsoleLogSink(&Quiet);
    GfxDeviceGLES20* device = CreateGLES20GfxDevice(GfxHostInfo());
    SetConsoleLogSink(nullptr);
    SetGfxDevice(device);

    {
        MyAVController controller;
        ASSERT_TRUE(controller.initCapture(0, 100, 0, 60, false));
        controller.initTexture(nullptr, 0);
        ASSERT_FALSE(controller.needInitTexture());
        controller.start();
        // Texture-mode frames come on the main queue.
        ASSERT_TRUE(PumpMediaMainQueueUntil([&]() { return controller.isUpdated(); }));
        controller.stop();
        int id = GfxDevice::CreateTextureID();
        controller.updateTexture(id);
        uint32_t name = GfxDevice::GetNativeTexture(id);
        ASSERT_NE(0u, name);
        // There is no row flip in this mode: row 5 of the texture has G = 5, whereas the copied
        // buffer starts with the frame's last row.
        std::array<int, 4> p = TexturePixel(name, 9, 5);
        EXPECT_EQ(9, p[0]); // R = x
        EXPECT_EQ(5, p[1]); // G = y
        EXPECT_EQ(255, p[3]);
        GfxDevice::UnregisterNativeTexture(id);
    }
    // Runs what the stopped capture may still have queued, while the device and the context exist.
    MKRunMainQueue();
    SetGfxDevice(nullptr);
    delete device;
    gGraphicsCaps = savedCaps;
    SetMainDisplaySurface(nullptr);
    ios50OrLater = savedVersion;
    ResetTextureCacheSupportForTests();
}
