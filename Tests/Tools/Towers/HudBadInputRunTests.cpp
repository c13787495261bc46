// The battle interface's bad input, one copy of Level01 per row, played without a tower on a
// 0.05 s clock until the level is lost: a level without its interface, one without the world
// bar root and a skill bar whose button list holds a null entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <nlohmann/json.hpp>

#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    // BAD_RUN "null" puts a null entry first in the skill bar's list before the bar starts.
    // Each frame: the registry's accessors (n for null, o for an object), the mobs' bars (n
    // none, b a bar) and the null row's skill bar check.
    const char* const kBadInputProbe = R"cs(using VireoEngine;

public class BadInputProbe : Probe
{
    string run;
    string skills = "";

    void Awake()
    {
        run = System.Environment.GetEnvironmentVariable("BAD_RUN");
        GameLog.Enabled = true;
        ProfileStore.Add(0, new Profile());
        ProfileStore.Select(0);
        if (run != "null")
            return;
        SkillBar bar = (SkillBar)FindObjectOfType(typeof(SkillBar));
        SkillButton[] own = bar.GetComponentsInChildren<SkillButton>(true);
        SkillButton[] listed = new SkillButton[own.Length + 1];
        own.CopyTo(listed, 1);
        bar.buttons = listed;
    }

    static string O(object value)
    {
        return value == null || value.Equals(null) ? "n" : "o";
    }

    protected override void Act(int frame)
    {
        // Each wave is called as soon as the last one is out, so the level ends sooner.
        LevelController level = GameContext.LevelController;
        if (level != null && level.waves != null && !level.finished && level.waves.IsIdle)
            level.waves.CallNextWaveEarly();
        if (frame != 5 || run != "null")
            return;
        // The last button, pressed while usable, reaches the bar: its start subscribed every
        // button after the null entry.
        SkillBar bar = HudRegistry.CameraTarget;
        SkillButton last = bar.buttons[bar.buttons.Length - 1];
        last.available = true;
        last.OnPressed(true);
        skills = " entries " + bar.buttons.Length + " found " + (bar.FindButton(last.skillType) == last) + " selected " + bar.HasSelection;
    }

    protected override string State()
    {
        string bars = "";
        LevelController level = GameContext.LevelController;
        if (level != null)
            foreach (Mob mob in level.mobs)
                bars += mob.healthBar == null ? "n" : "b";
        return "hud " + O(HudRegistry.Instance) + O(HudRegistry.SelectionHelper) + O(HudRegistry.CameraTarget) + O(HudRegistry.BattleHud) +
               O(HudRegistry.PauseScreen) + " size " + HudRegistry.UIWidth + "x" + HudRegistry.UIHeight + " mobs " + bars + skills;
    }
}
)cs";

    // Level01 without the objects named or below them.
    std::string LevelWithout(const std::string& removed)
    {
        std::ifstream in(std::filesystem::path(VIREO_SOURCE_FOLDER) / "Content/Towers/Scenes/Level01.scene", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        nlohmann::json scene = nlohmann::json::parse(text.str());
        if (removed.empty())
            return scene.dump(1);
        nlohmann::json kept = nlohmann::json::array();
        for (const auto& object : scene["objects"])
        {
            const std::string parent = object.value("parent", "");
            const std::string path = parent.empty() ? object.value("name", "") : parent + "/" + object.value("name", "");
            if (path != removed && path.compare(0, removed.size() + 1, removed + "/") != 0)
                kept.push_back(object);
        }
        scene["objects"] = kept;
        return scene.dump(1);
    }

    struct BadInputCase
    {
        const char* name;
        const char* run;
        // The object removed from Level01, with everything below it ("" for none).
        const char* removed;
        // The accessors' line, the same on every frame.
        const char* hud;
        // Whether the mobs have bars.
        bool bars;
        // The null row's skill bar at frame 5 and after.
        const char* skills;
    };

    // A row prints as its name in the test's listing.
    void PrintTo(const BadInputCase& row, std::ostream* out)
    {
        *out << row.name;
    }

    class HudBadInputRun : public ::testing::TestWithParam<BadInputCase>
    {
    };

    TEST_P(HudBadInputRun, TheLevelPlaysToItsEndWithoutAFailure)
    {
        const BadInputCase& row = GetParam();
        ProjectCopy copy;
        towers_test::BuildCopy(copy, towers_test::WithoutTutorial({{"Scripts/Probe/BadInputProbe.cs", kBadInputProbe},
                                                                   {"Scenes/Level01.scene", LevelWithout(row.removed)}}),
                               {R"({"name": "Probe", "components": [{"script": "BadInputProbe"}]})"}, "Scenes/Level01.scene");
        ASSERT_EQ(0, copy.buildStatus) << copy.buildLog;
        std::string output;
        ASSERT_EQ(0, towers_test::Play(copy, 1600, {"--fixed-step", "0.05"}, "home", {{"SDL_AUDIODRIVER", "dummy"}, {"BAD_RUN", row.run}}, output))
            << output;
        EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
        EXPECT_TRUE(towers_test::HasLine(output, "The level is lost")) << output;
        const std::vector<std::string> states = towers_test::States(output);
        ASSERT_EQ(1600u, states.size()) << output;
        int withMobs = 0;
        for (size_t frame = 0; frame < states.size(); ++frame)
        {
            const std::string& state = states[frame];
            EXPECT_EQ(0u, state.find(row.hud)) << frame << ": " << state;
            const size_t mobs = state.find(" mobs ") + 6;
            const std::string bars = state.substr(mobs, state.find(' ', mobs) - mobs);
            withMobs += bars.empty() ? 0 : 1;
            if (!bars.empty())
                EXPECT_EQ(std::string(bars.size(), row.bars ? 'b' : 'n'), bars) << frame << ": " << state;
            if (frame >= 5)
                EXPECT_NE(std::string::npos, state.find(row.skills)) << frame << ": " << state;
        }
        EXPECT_GT(withMobs, 0) << output;
    }

    const BadInputCase kCases[] = {
        {"WithoutTheInterface", "none", "HUD", "hud nnnnn size 0x0 mobs ", false, ""},
        {"WithoutTheBarRoot", "bars", "HUD/UI Root/Bars", "hud ooooo size ", false, ""},
        // The null entry and the level's three buttons: strike, mine and relocation.
        {"WithANullSkillButton", "null", "", "hud ooooo size ", true, " entries 4 found True selected True"},
    };

    INSTANTIATE_TEST_SUITE_P(Rows, HudBadInputRun, ::testing::ValuesIn(kCases),
                             [](const ::testing::TestParamInfo<BadInputCase>& info) { return std::string(info.param.name); });
}
