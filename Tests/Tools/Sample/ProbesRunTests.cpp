// The probes level played by the real player program, headless, on the deferred path: the
// ball shows its probes' mix, the wall its lights, checked on the screenshot its script takes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/BuiltLevelRun.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/ScreenshotImage.h"
#include "Tools/DataBuilder/Scripting/ProbesLevel.h"

namespace
{
    int Byte(double v) { return int(std::lround(std::min(1.0, std::max(0.0, v)) * 255.0)); }

    // The pixel a world point lands on: the camera looks along +z, unrotated.
    void Project(double wx, double wy, double wz, int width, int height, int& x, int& y)
    {
        const double ex = wx - kProbesCameraPosition[0], ey = wy - kProbesCameraPosition[1],
                     ez = wz - kProbesCameraPosition[2];
        const double t = std::tan(kProbesFieldOfView * 0.5 * M_PI / 180.0);
        const double aspect = double(width) / double(height);
        x = int(std::floor((ex / ez / (t * aspect) + 1.0) * 0.5 * width));
        y = int(std::floor((ey / ez / t + 1.0) * 0.5 * height));
    }

    TEST(ProbesRun, TheBallShowsItsProbesAndTheWallItsLights)
    {
        ScopedTestFolder folder;
        const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltLevel(folder, "probes", kProbesScreenshot);
        ASSERT_EQ(0, run.builderStatus) << run.builderLog;
        const std::string& output = run.output;
        EXPECT_EQ(0, run.status) << output;
        EXPECT_EQ(std::string::npos, output.find("OpenGLES error")) << output;
        EXPECT_EQ(std::string::npos, output.find("damaged")) << output;
        ASSERT_FALSE(run.screenshot.empty()) << output;
        vireo_test::ScreenshotImage picture;
        ASSERT_TRUE(vireo_test::ReadPNG(run.screenshot, picture)) << run.screenshot;

        auto expectNear = [&](double wx, double wy, double wz, const int expected[3], const char* what) {
            int x = 0, y = 0;
            Project(wx, wy, wz, picture.width, picture.height, x, y);
            ASSERT_TRUE(x >= 0 && y >= 0 && x < picture.width && y < picture.height) << what;
            const unsigned char* p = picture.At(x, y);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(expected[c], int(p[c]), 3) << what << " at " << x << ", " << y << ", channel " << c;
        };
        // The ball's front faces the camera: half of each probe pair's light, and the ambient.
        const float* b = kProbesBallCenter;
        const int ball[3] = {Byte(0.5 * kProbesProbeLight + kProbesAmbient[0]), Byte(kProbesAmbient[1]),
                             Byte(0.5 * kProbesProbeLight + kProbesAmbient[2])};
        expectNear(b[0], b[1], b[2] - 0.5, ball, "the ball's front");
        // The wall faces the sun head on; the lamp does not reach its upper left.
        const int wall[3] = {Byte(kProbesAmbient[0] + kProbesSunColor[0]), Byte(kProbesAmbient[1] + kProbesSunColor[1]),
                             Byte(kProbesAmbient[2] + kProbesSunColor[2])};
        expectNear(-1.5, 1.2, kProbesWallZ, wall, "the wall under the sun");
        int x = 0, y = 0;
        Project(kProbesLampPosition[0], kProbesLampPosition[1], kProbesWallZ, picture.width, picture.height, x, y);
        EXPECT_GT(int(picture.At(x, y)[1]), wall[1] + 40) << "the lamp lights the wall near it";
    }
}
