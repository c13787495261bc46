// The procedural level played by the real player program, headless: the material generated at
// load shows its pattern on the first frames' screenshot (the level waited for it), the one left
// to load later shows its placeholder, and PVRTC and ETC2 textures draw decoded on Mesa.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/BuiltLevelRun.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/ScreenshotImage.h"
#include "Tools/DataBuilder/Scripting/ProceduralLevel.h"

namespace
{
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
        const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltLevel(folder, "procedural", kProceduralScreenshot);
        ASSERT_EQ(0, run.builderStatus) << run.builderLog;
        const std::string& output = run.output;
        EXPECT_EQ(0, run.status) << output;
        EXPECT_EQ(std::string::npos, output.find("OpenGLES error")) << output;
        EXPECT_EQ(std::string::npos, output.find("cannot be decompressed")) << output;
        EXPECT_EQ(std::string::npos, output.find("Failed to pack")) << output;
        ASSERT_FALSE(run.screenshot.empty()) << output;
        vireo_test::ScreenshotImage picture;
        ASSERT_TRUE(vireo_test::ReadPNG(run.screenshot, picture)) << run.screenshot;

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
