// The effects level played by the real player program, headless: a particle system drawn by
// its renderer, a cube whose clip animates its material's green, an animation culled by its
// off-screen renderer and one woken by a skinned renderer whose animated blend-shape weight
// stretches its bounds into view, checked on the screenshot its script takes.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/BuiltLevelRun.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/ScreenshotImage.h"
#include "Tools/DataBuilder/Scripting/EffectsLevel.h"

namespace
{
    // The pixel a world point lands on: the camera looks along +z with no turn.
    void Project(const float world[3], int width, int height, int& x, int& y)
    {
        const double ex = world[0] - kEffectsCameraPosition[0], ey = world[1] - kEffectsCameraPosition[1],
                     ez = world[2] - kEffectsCameraPosition[2];
        const double t = std::tan(kEffectsFieldOfView * 0.5 * M_PI / 180.0);
        const double aspect = double(width) / double(height);
        x = int(std::floor((ex / ez / (t * aspect) + 1.0) * 0.5 * width));
        y = int(std::floor((ey / ez / t + 1.0) * 0.5 * height));
    }

    int Byte(double v) { return int(std::lround(std::min(1.0, std::max(0.0, v)) * 255.0)); }

    TEST(EffectsRun, ParticlesAnimatedMaterialsAndCulledAnimationsShowInThePlayer)
    {
        ScopedTestFolder folder;
        const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltLevel(folder, "effects", kEffectsScreenshot);
        ASSERT_EQ(0, run.builderStatus) << run.builderLog;
        const std::string& output = run.output;
        EXPECT_EQ(0, run.status) << output;
        EXPECT_EQ(std::string::npos, output.find("OpenGLES error")) << output;
        EXPECT_EQ(std::string::npos, output.find("can't be produced")) << output;
        ASSERT_FALSE(run.screenshot.empty()) << output;
        vireo_test::ScreenshotImage picture;
        ASSERT_TRUE(vireo_test::ReadPNG(run.screenshot, picture)) << run.screenshot;

        const int clear[3] = {Byte(kEffectsClearColor[0]), Byte(kEffectsClearColor[1]), Byte(kEffectsClearColor[2])};
        auto expectNear = [&](const float world[3], const int expected[3], const char* what) {
            int x = 0, y = 0;
            Project(world, picture.width, picture.height, x, y);
            ASSERT_TRUE(x >= 0 && y >= 0 && x < picture.width && y < picture.height) << what;
            const unsigned char* p = picture.At(x, y);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(expected[c], int(p[c]), 3) << what << ", channel " << c;
        };
        const unsigned char* corner = picture.At(0, 0);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(clear[c], int(corner[c]), 3) << "clear colour, channel " << c;

        const int animated[3] = {255, Byte(kEffectsCubeGreen), 255};
        expectNear(kEffectsCubePosition, animated, "the cube in its material copy's animated green");
        expectNear(kEffectsSleeperTarget, clear, "the culled animation has not moved its cube into view");
        const int white[3] = {255, 255, 255};
        expectNear(kEffectsFlagTarget, white, "the animated blend-shape weight brought its renderer's bounds into view");

        // Just above the emitter the additive sparks brighten the clear colour towards yellow.
        const float above[3] = {kEffectsSparksPosition[0], kEffectsSparksPosition[1] + 0.25f, kEffectsSparksPosition[2]};
        int x = 0, y = 0;
        Project(above, picture.width, picture.height, x, y);
        const unsigned char* spark = picture.At(x, y);
        EXPECT_GT(int(spark[0]), clear[0] + 60) << "red of the sparks";
        EXPECT_GT(int(spark[1]), clear[1] + 20) << "green of the sparks";
        EXPECT_GE(int(spark[2]), clear[2] - 3) << "added, never darker";
        const float beside[3] = {kEffectsSparksPosition[0] + 0.45f, kEffectsSparksPosition[1] + 0.25f, 0.0f};
        expectNear(beside, clear, "beside the cone");
    }
}
