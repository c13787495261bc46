// The tab bar's dev scene played first in the headless shell, tapped on a fixed-step clock: a
// level-select screen with four region pages, four tab buttons and a close button. The probe
// reports the screen's page and which of the screen and its pages are active, one line a frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    const char* const kTabProbe = R"cs(using VireoEngine;

public class TabProbe : Probe
{
    protected override string State()
    {
        LevelSelectScreen s = null;
        foreach (LevelSelectScreen found in Resources.FindObjectsOfTypeAll(typeof(LevelSelectScreen)))
            s = found;
        if (s == null)
            return "no screen";
        return "page " + s.Page + " active " + s.gameObject.activeSelf + " " + s.page0.activeSelf + " " + s.page1.activeSelf + " " +
               s.page2.activeSelf + " " + s.page3.activeSelf;
    }
}
)cs";

    // A tap in view points on the 960 x 640 screen, from a position under the interface root.
    std::vector<std::string> TapAt(int frame, double x, double y)
    {
        return {"--tap-list", std::to_string(frame), std::to_string(int((x + 480.0) / 3.0)), std::to_string(int((320.0 - y) * 0.75))};
    }

    std::string State(const std::vector<std::string>& states, size_t frame)
    {
        return frame < states.size() ? states[frame] : "(no frame)";
    }

    // Tabs 2, 0, 3 and 1 (out of order, so each page comes from its own button), then the close
    // button: the page follows each tab, one page shown at a time, and the fifth tap closes the
    // screen and its pages.
    TEST(TabBarRun, FourTabsSwitchThePagesAndTheFifthButtonClosesTheScreen)
    {
        ProjectCopy copy;
        towers_test::BuildCopy(copy, {{"Scripts/Probe/TabProbe.cs", kTabProbe}},
                               {R"({"name": "Probe", "components": [{"script": "TabProbe"}]})"}, "Scenes/Dev/TabBar.scene");
        ASSERT_EQ(0, copy.buildStatus) << copy.buildLog;
        std::vector<std::string> options = {"--fixed-step", "0.02", "--render", "1", "--screen-size", "960", "640"};
        const int tabs[] = {2, 0, 3, 1};
        for (int i = 0; i < 4; ++i)
        {
            const std::vector<std::string> tap = TapAt(10 + 10 * i, -300 + 200 * tabs[i], 250);
            options.insert(options.end(), tap.begin(), tap.end());
        }
        const std::vector<std::string> close = TapAt(50, 380, -190);
        options.insert(options.end(), close.begin(), close.end());
        std::string output;
        towers_test::Play(copy, 60, options, "home", {{"SDL_AUDIODRIVER", "dummy"}}, output);
        const std::vector<std::string> states = towers_test::States(output);
        EXPECT_EQ("page 0 active True False False False False", State(states, 5)) << output;
        EXPECT_EQ("page 2 active True False False True False", State(states, 18)) << output;
        EXPECT_EQ("page 0 active True True False False False", State(states, 28)) << output;
        EXPECT_EQ("page 3 active True False False False True", State(states, 38)) << output;
        EXPECT_EQ("page 1 active True False True False False", State(states, 48)) << output;
        EXPECT_EQ("page 1 active False False False False False", State(states, 58)) << output;
    }
}
