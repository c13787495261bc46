// The skill bar played on Level01 in the headless shell on a 0.05 s clock at 960 x 640: the
// probe unlocks skills 0 and 1 in the profile (the "locked" case unlocks none), presses the
// buttons with the kit's press message, starts a 10 s cooldown at speed 2.0, places a helper
// through the show-helper step, and the shell taps the map while a skill is armed. One state
// line per frame: each button's activity, selection, fill and flash, the bar's armed skill,
// the camera's mode and the helper.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    const char* const kSkillBarProbe = R"cs(using System;
using System.Globalization;
using VireoEngine;

public class SkillBarProbe : Probe
{
    bool locked;
    GameHelper helper;
    UIControlEvent close = new UIControlEvent(UIControlTypes.Menu, 0);

    void Awake()
    {
        locked = Environment.GetEnvironmentVariable("SKILLBAR_CASE") != null;
        VireoEngine.Object.DontDestroyOnLoad(gameObject);
        GameLog.Enabled = true;
        GameLog.EchoToConsole = true;
    }

    static void Press(SkillButton b)
    {
        b.gameObject.SendMessage("OnUIPress", true, SendMessageOptions.DontRequireReceiver);
        b.gameObject.SendMessage("OnUIPress", false, SendMessageOptions.DontRequireReceiver);
    }

    protected override void Act(int frame)
    {
        if (frame == 0)
        {
            if (ProfileStore.CurrentProfile == null)
                ProfileStore.Select(0);
            string only = Environment.GetEnvironmentVariable("SKILLBAR_CASE");
            Application.LoadLevel(only == "locked" ? "Level01" : only == "disallowed" ? "Level02" : "Level03");
            return;
        }
        SkillBar bar = HudRegistry.CameraTarget;
        if (bar == null || locked)
            return;
        switch (frame)
        {
            case 20: Press(bar.FindButton(SkillTypes.Strike)); break;
            case 21: Press(bar.FindButton(SkillTypes.Mine)); break;
            case 22: Press(bar.FindButton(SkillTypes.Mine)); break;
            case 30:
            {
                SpawnHelperAction a = new SpawnHelperAction();
                a.Helper = GameHelperTypes.RangeRing;
                a.Position = new SerialVector(4f, 0f, 6f);
                a.CloseEvent = close;
                a.Execute();
                foreach (RangeRingHelper h in ObjectPool.Instance.HelperRoot.GetComponentsInChildren<RangeRingHelper>(true))
                    if (h.gameObject.activeSelf)
                        helper = h;
                break;
            }
            case 35: EventRegistry.Raise(new UIControlEvent(UIControlTypes.Menu, 0)); break;
            case 40: Time.timeScale = 2f; bar.FindButton(SkillTypes.Mine).StartCooldown(10f); break;
            case 158: Time.timeScale = 1f; break;
            case 160: Press(bar.FindButton(SkillTypes.Strike)); break;
        }
    }

    static string Button(SkillButton b)
    {
        if (b == null)
            return "none";
        return (b.gameObject.activeSelf ? "on" : "off") + " icon " + (b.icon != null && b.icon.gameObject.activeSelf) + " sel " + b.Selected + " avail " + b.available +
               " cool " + b.cooling + " fill " + (b.icon != null ? b.icon.FillRatio.ToString("F2", CultureInfo.InvariantCulture) : "-") +
               " flash " + (b.flash != null && b.flash.gameObject.activeSelf) + " cd " + b.Cooldown.ToString("F0", CultureInfo.InvariantCulture);
    }

    protected override string State()
    {
        SkillBar bar = HudRegistry.CameraTarget;
        if (bar == null)
            return "no-bar";
        CameraController camera = Camera.main != null ? Camera.main.GetComponent<CameraController>() : null;
        Skill aimed = bar.AimedSkill;
        return "b0 " + Button(bar.FindButton(SkillTypes.Strike)) + " | b1 " + Button(bar.FindButton(SkillTypes.Mine)) +
               " | armed " + bar.IsArmed + " aimed " + (aimed == null ? "-" : aimed.SkillType() + " " + aimed.IsSelected()) +
               " mode " + (camera != null ? camera.mode : -1) +
               " helper " + (helper == null ? "-" : helper.gameObject.activeInHierarchy + " " + helper.transform.position.x.ToString("F0", CultureInfo.InvariantCulture) + "," + helper.transform.position.z.ToString("F0", CultureInfo.InvariantCulture));
    }
}
)cs";

    class SkillBarRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            // Level02 unlocks skill 0 but, in this copy, allows no skills.
            std::string level02 = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Content/Towers/Scenes/Level02.scene");
            const std::string controller = "{\"script\": \"LevelController\", ";
            const size_t at = level02.find(controller);
            if (at != std::string::npos)
                level02.insert(at + controller.size(), "\"SkillsAllowed\": 0, ");
            towers_test::BuildCopy(*s_Copy, towers_test::WithoutTutorial({{"Scripts/Probe/SkillBarProbe.cs", kSkillBarProbe}, {"Scenes/Level02.scene", level02}}),
                                   {R"({"name": "Probe", "components": [{"script": "SkillBarProbe"}]})"});
            if (s_Copy->buildStatus == 0)
            {
                s_Status = towers_test::Play(*s_Copy, 175, {"--fixed-step", "0.05", "--screen-size", "960", "640",
                                             "--tap-list", "165", "364", "248"}, "home", {{"SDL_AUDIODRIVER", "dummy"}}, s_Output);
                s_LockedStatus = towers_test::Play(*s_Copy, 12, {"--fixed-step", "0.05", "--screen-size", "960", "640"}, "locked",
                                                   {{"SDL_AUDIODRIVER", "dummy"}, {"SKILLBAR_CASE", "locked"}}, s_LockedOutput);
                s_DisallowedStatus = towers_test::Play(*s_Copy, 12, {"--fixed-step", "0.05", "--screen-size", "960", "640"}, "disallowed",
                                                       {{"SDL_AUDIODRIVER", "dummy"}, {"SKILLBAR_CASE", "disallowed"}}, s_DisallowedOutput);
            }
            s_States = towers_test::States(s_Output);
            s_LockedStates = towers_test::States(s_LockedOutput);
            s_DisallowedStates = towers_test::States(s_DisallowedOutput);
        }

        static void TearDownTestSuite()
        {
            delete s_Copy;
            s_Copy = nullptr;
        }

        void SetUp() override
        {
            ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
            ASSERT_EQ(0, s_Status) << s_Output;
            ASSERT_GE(s_States.size(), 175u) << s_Output;
        }

        static std::string At(int frame) { return s_States[frame]; }

        static ProjectCopy* s_Copy;
        static int s_Status;
        static std::string s_Output;
        static std::vector<std::string> s_States;
        static int s_LockedStatus;
        static std::string s_LockedOutput;
        static std::vector<std::string> s_LockedStates;
        static int s_DisallowedStatus;
        static std::string s_DisallowedOutput;
        static std::vector<std::string> s_DisallowedStates;
    };

    ProjectCopy* SkillBarRun::s_Copy = nullptr;
    int SkillBarRun::s_Status = -1;
    std::string SkillBarRun::s_Output;
    std::vector<std::string> SkillBarRun::s_States;
    int SkillBarRun::s_LockedStatus = -1;
    std::string SkillBarRun::s_LockedOutput;
    std::vector<std::string> SkillBarRun::s_LockedStates;
    int SkillBarRun::s_DisallowedStatus = -1;
    std::string SkillBarRun::s_DisallowedOutput;
    std::vector<std::string> SkillBarRun::s_DisallowedStates;

    using towers_test::Has;

    // Level03 unlocks skills 0 and 1 and allows skills: both buttons show and flash once, for
    // 0.5 s of real time (ten frames); Level01 unlocks neither and hides both at start.
    TEST_F(SkillBarRun, UnlockedButtonsFlashOnceAndLockedOnesHide)
    {
        EXPECT_TRUE(Has(At(1), "b0 on icon False sel False avail False")) << At(1);
        for (int frame : {2, 11})
        {
            EXPECT_TRUE(Has(At(frame), "b0 on icon True sel False avail True cool False fill 1.00 flash True")) << frame << At(frame);
            EXPECT_TRUE(Has(At(frame), "b1 on icon True sel False avail True cool False fill 1.00 flash True")) << frame << At(frame);
        }
        for (int frame : {12, 19})
            EXPECT_TRUE(Has(At(frame), "flash False cd 0 | b1 on icon True sel False avail True cool False fill 1.00 flash False")) << frame << At(frame);
        ASSERT_EQ(0, s_LockedStatus) << s_LockedOutput;
        ASSERT_GE(s_LockedStates.size(), 12u) << s_LockedOutput;
        EXPECT_TRUE(Has(s_LockedStates[11], "b0 off") && Has(s_LockedStates[11], "b1 off")) << s_LockedStates[11];
    }

    // A level that allows no skills keeps its unlocked button's icon hidden and never flashes it.
    TEST_F(SkillBarRun, ALevelWithoutSkillsKeepsItsButtonsUnusable)
    {
        ASSERT_EQ(0, s_DisallowedStatus) << s_DisallowedOutput;
        ASSERT_GE(s_DisallowedStates.size(), 12u) << s_DisallowedOutput;
        for (int frame : {2, 11})
            EXPECT_TRUE(Has(s_DisallowedStates[frame], "b0 on icon False sel False avail False cool False fill 1.00 flash False"))
                << frame << s_DisallowedStates[frame];
    }

    // Selecting the mine while the strike is chosen deselects the strike and arms the mine;
    // pressing the mine again clears the selection and the aimed skill.
    TEST_F(SkillBarRun, ASecondButtonTakesTheSelectionAndAToggleClearsIt)
    {
        EXPECT_TRUE(Has(At(20), "b0 on icon True sel True")) << At(20);
        EXPECT_TRUE(Has(At(20), "armed True aimed Strike True")) << At(20);
        EXPECT_TRUE(Has(At(21), "b0 on icon True sel False")) << At(21);
        EXPECT_TRUE(Has(At(21), "b1 on icon True sel True")) << At(21);
        EXPECT_TRUE(Has(At(21), "armed True aimed Mine True")) << At(21);
        EXPECT_TRUE(Has(At(22), "b1 on icon True sel False")) << At(22);
        EXPECT_TRUE(Has(At(22), "armed False aimed -")) << At(22);
    }

    // A 10 s cooldown started at frame 40 at speed 2.0 fills in 100 frames (5 s of real time),
    // then the button flashes for ten frames.
    TEST_F(SkillBarRun, ACooldownAtDoubleSpeedEndsAfterHalfItsTimeAndFlashesHalfASecond)
    {
        EXPECT_TRUE(Has(At(40), "b1 on icon True sel False avail True cool True fill 1.00 flash False cd 10")) << At(40);
        EXPECT_TRUE(Has(At(60), "cool True fill 0.20")) << At(60);
        EXPECT_TRUE(Has(At(100), "cool True fill 0.59")) << At(100);
        EXPECT_TRUE(Has(At(139), "cool True fill 0.99")) << At(139);
        for (int frame : {142, 151})
            EXPECT_TRUE(Has(At(frame), "b1 on icon True sel False avail True cool False fill 1.00 flash True")) << frame << At(frame);
        EXPECT_TRUE(Has(At(152), "b1 on icon True sel False avail True cool False fill 1.00 flash False")) << At(152);
    }

    // The strike armed at frame 160 puts the camera in its skill mode; the shell's tap on a road
    // at frame 165 casts it: the button deselects and starts the strike's 20 s cooldown.
    TEST_F(SkillBarRun, ATapOnTheRoadWhileArmedCastsTheSkill)
    {
        EXPECT_TRUE(Has(At(161), "b0 on icon True sel True") && Has(At(161), "armed True aimed Strike True mode 3")) << At(161);
        EXPECT_TRUE(Has(At(166), "armed True aimed Strike True mode 3")) << At(166);
        EXPECT_TRUE(Has(At(167), "b0 on icon True sel False avail True cool True fill 0.00 flash False cd 20")) << At(167);
        EXPECT_TRUE(Has(At(167), "armed False aimed -")) << At(167);
        EXPECT_TRUE(Has(At(168), "mode 0")) << At(168);
    }

    // The show-helper step stands a range ring at (4, 0, 6) until its close event is raised.
    TEST_F(SkillBarRun, AShownHelperStandsUntilItsCloseEventIsRaised)
    {
        EXPECT_TRUE(Has(At(30), "helper True 4,6")) << At(30);
        EXPECT_TRUE(Has(At(34), "helper True 4,6")) << At(34);
        EXPECT_TRUE(Has(At(35), "helper False")) << At(35);
    }
}
