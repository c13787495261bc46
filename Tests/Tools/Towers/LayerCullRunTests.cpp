// A renderer's layer changed while the player draws it: a cube before a camera that sees only
// the default layer goes from the picture when the script moves it to layer 8, and comes back
// when it returns to the default layer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>
#include "Tests/Support/ScreenshotImage.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    const char* const kLayerProbe = R"cs(using VireoEngine;

public class LayerProbe : Probe
{
    GameObject box;

    void Awake()
    {
        box = GameObject.CreatePrimitive(PrimitiveType.Cube);
        box.transform.position = new Vector3(500f, 0f, 0f);
    }

    protected override void Act(int frame)
    {
        switch (frame)
        {
            case 2: Application.CaptureScreenshot("shown.png"); break;
            case 3: box.layer = 8; break;
            case 5: Application.CaptureScreenshot("hidden.png"); break;
            case 6: box.layer = 0; break;
            case 8: Application.CaptureScreenshot("back.png"); break;
        }
    }

    protected override string State()
    {
        return "layer " + box.layer;
    }
}
)cs";

    bool Same(const unsigned char* a, const unsigned char* b)
    {
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(a[c]) - int(b[c])) > 8)
                return false;
        return true;
    }

    TEST(LayerCullRun, ARendererMovedToALayerTheCameraDoesNotSeeLeavesThePictureAndComesBack)
    {
        ProjectCopy copy;
        towers_test::BuildCopy(copy, {{"Scripts/Probe/LayerProbe.cs", kLayerProbe}},
                               {R"({"name": "Probe", "components": [{"script": "LayerProbe"}]})",
                                // Far from the dev scene's own things, drawn after its cameras,
                                // seeing the default layer only.
                                R"({"name": "Layer Camera", "components": [{"class": "Transform", "m_LocalPosition": [500, 0, -10]},)"
                                R"( {"class": "Camera", "m_ClearFlags": 2, "m_BackGroundColor": [1, 0, 1, 1], "orthographic": true,)"
                                R"( "orthographic size": 1, "near clip plane": 0.1, "far clip plane": 100, "m_Depth": 50,)"
                                R"( "m_CullingMask": {"m_Bits": 1}}]})"});
        ASSERT_EQ(0, copy.buildStatus) << copy.buildLog;
        std::string output;
        ASSERT_EQ(0, towers_test::Play(copy, 10, {"--fixed-step", "0.02", "--render", "1"}, "home", {{"SDL_AUDIODRIVER", "dummy"}}, output))
            << output;
        const std::vector<std::string> states = towers_test::States(output);
        ASSERT_EQ(10u, states.size()) << output;
        EXPECT_EQ("layer 8", states[5]);
        EXPECT_EQ("layer 0", states[8]);

        const std::string documents = towers_test::Documents(copy, "home");
        vireo_test::ScreenshotImage shown, hidden, back;
        ASSERT_TRUE(vireo_test::ReadPNG(documents + "/shown.png", shown)) << output;
        ASSERT_TRUE(vireo_test::ReadPNG(documents + "/hidden.png", hidden)) << output;
        ASSERT_TRUE(vireo_test::ReadPNG(documents + "/back.png", back)) << output;
        // The corner is the camera's clear magenta in every picture; the middle is the cube's
        // but while it stands on layer 8.
        const unsigned char magenta[3] = {255, 0, 255};
        const unsigned char* clear = shown.AtViewport(0.02, 0.02);
        EXPECT_TRUE(Same(magenta, clear));
        EXPECT_TRUE(Same(clear, hidden.AtViewport(0.02, 0.02)));
        EXPECT_FALSE(Same(clear, shown.AtViewport(0.5, 0.5)));
        EXPECT_TRUE(Same(clear, hidden.AtViewport(0.5, 0.5)));
        EXPECT_TRUE(Same(shown.AtViewport(0.5, 0.5), back.AtViewport(0.5, 0.5)));
    }
}
