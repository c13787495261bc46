// The shadows level played by the real player program, headless: the box's shadow on the
// floor where the light projects it, the lit floor around it, and the lightmapped patch in
// the texels of its level's lightmap, checked on the screenshot its script takes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/BuiltLevelRun.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/ScreenshotImage.h"
#include "Tools/DataBuilder/Scripting/ShadowsLevel.h"

namespace
{
    struct V3
    {
        double x, y, z;
    };
    V3 Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    V3 At(const float p[3]) { return {p[0], p[1], p[2]}; }

    // The pixel a world point lands on: the camera is pitched down about +x and looks along
    // its +z.
    void Project(V3 world, int width, int height, int& x, int& y)
    {
        const V3 e = Sub(world, At(kShadowsCameraPosition));
        const double a = kShadowsCameraPitch * M_PI / 180.0;
        // Into camera space: the inverse of the pitch about +x.
        const double cy = std::cos(a) * e.y + std::sin(a) * e.z;
        const double cz = -std::sin(a) * e.y + std::cos(a) * e.z;
        const double t = std::tan(kShadowsFieldOfView * 0.5 * M_PI / 180.0);
        const double aspect = double(width) / double(height);
        x = int(std::floor((e.x / cz / (t * aspect) + 1.0) * 0.5 * width));
        y = int(std::floor((cy / cz / t + 1.0) * 0.5 * height));
    }

    int Byte(double v) { return int(std::lround(std::min(1.0, std::max(0.0, v)) * 255.0)); }

    // mode: "shadows" (forward) or "deferred", the same level on the deferred lighting path.
    void CheckShadowsPicture(const char* mode)
    {
        ScopedTestFolder folder;
        const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltLevel(folder, mode, kShadowsScreenshot);
        ASSERT_EQ(0, run.builderStatus) << run.builderLog;
        const std::string& output = run.output;
        EXPECT_EQ(0, run.status) << output;
        EXPECT_EQ(std::string::npos, output.find("OpenGLES error")) << output;
        ASSERT_FALSE(run.screenshot.empty()) << output;
        vireo_test::ScreenshotImage picture;
        ASSERT_TRUE(vireo_test::ReadPNG(run.screenshot, picture)) << run.screenshot;

        auto expectNear = [&](V3 world, const int expected[3], const char* what) {
            int x = 0, y = 0;
            Project(world, picture.width, picture.height, x, y);
            ASSERT_TRUE(x >= 0 && y >= 0 && x < picture.width && y < picture.height) << what;
            const unsigned char* p = picture.At(x, y);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(expected[c], int(p[c]), 3) << what << " at " << x << ", " << y << ", channel " << c;
        };

        // The floor faces up: N.L is the light direction's upward share.
        const V3 d = At(kShadowsLightDirection);
        const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        const double nDotL = -d.y / length;
        int lit[3], shadowed[3];
        for (int c = 0; c < 3; ++c)
        {
            lit[c] = Byte(kShadowsAmbient[c] + nDotL * kShadowsLightColor[c]);
            shadowed[c] = Byte(kShadowsAmbient[c]);
        }
        // Where the light through the box's centre meets the floor, and a step beyond the
        // shadow's reach along the light's travel.
        const V3 box = At(kShadowsBoxCenter);
        const double t = box.y / -d.y;
        const V3 shadowCenter = {box.x + d.x * t, 0.0, box.z + d.z * t};
        expectNear(shadowCenter, shadowed, "the floor in the box's shadow");
        const V3 floor = At(kShadowsFloorCenter);
        expectNear({floor.x - 1.2, 0.0, floor.z + 1.2}, lit, "the lit floor behind the box");
        expectNear({floor.x - 1.2, 0.0, floor.z - 1.2}, lit, "the lit floor beside the shadow");

        // Each quarter of the patch shows its lightmap texel at twice its colour.
        const V3 patch = At(kShadowsPatchCenter);
        for (int q = 0; q < 4; ++q)
        {
            const int tx = q % 2, ty = q / 2;
            // Lightmap u runs along +x and v along +z over the patch.
            const V3 point = {patch.x + (tx == 0 ? -0.5 : 0.5) * kShadowsPatchHalf, 0.0,
                              patch.z + (ty == 0 ? -0.5 : 0.5) * kShadowsPatchHalf};
            int expected[3];
            for (int c = 0; c < 3; ++c)
                expected[c] = Byte(2.0 * std::lround(kShadowsLightmapTexels[q][c] * 255.0) / 255.0);
            expectNear(point, expected, "a lightmapped quarter");
        }
        const int clear[3] = {Byte(kShadowsClearColor[0]), Byte(kShadowsClearColor[1]), Byte(kShadowsClearColor[2])};
        const unsigned char* corner = picture.At(0, picture.height - 1);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(clear[c], int(corner[c]), 3) << "clear colour, channel " << c;
    }

    TEST(ShadowsRun, TheBoxShadowsTheFloorAndThePatchShowsItsLightmap)
    {
        CheckShadowsPicture("shadows");
    }

    // On the deferred path the floor takes its light from the light buffer, the box's shadow
    // is collected in screen space, and the lightmapped patch keeps its lightmap alone.
    TEST(ShadowsRun, DeferredLightingGivesTheSamePicture)
    {
        CheckShadowsPicture("deferred");
    }
}
