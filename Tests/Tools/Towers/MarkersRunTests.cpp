// The Towers project's world markers and camera shake played in the headless shell on a fixed
// 0.02 s clock: a probe in a copy of Level03 drives the shipped trap and income post, the
// effect tweener on the battle camera and a strike, then loads Level01 and counts its sites.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    // One play carries every check, so the frames depend on each other: frame 2 switches on the
    // income post that frame 4 hits, and frame 100 records the camera position that the watch over
    // frames 110 to 299 compares with. A displaced camera before frame 150 counts for the paused
    // shake, from 150 on for the strike. The probe object has to outlive the level change at frame
    // 300, or nothing would report Level01 at frame 303. Map and controller are fetched anew each
    // frame for the same reason.
    const char* const kMarkersProbe = R"cs(using System.Globalization;
using VireoEngine;

public class MarkersProbe : Probe
{
    string note = "";
    Mob near, far, high;
    Vector3 cameraHome;
    bool shookStill, shookStrike;
    EffectTweener tweener;

    static void Check(string name, object value)
    {
        Debug.Log("check " + name + " = " + (value == null ? "null" : value.ToString()));
    }

    static string F(float v) { return v.ToString("0.###", CultureInfo.InvariantCulture); }

    static string V(Vector3 v) { return "(" + F(v.x) + "," + F(v.y) + "," + F(v.z) + ")"; }

    static Mob Stand(Vector3 at)
    {
        Mob mob = ObjectPool.SpawnMob(MobTypes.Grunt);
        mob.enabled = false;
        mob.CachedTransform.position = at;
        GameContext.LevelController.AddMob(mob);
        return mob;
    }

    static int Travelling()
    {
        int n = 0;
        foreach (Object o in FindObjectsOfType(typeof(TravellingEffect)))
            if (((TravellingEffect)o).Travelling)
                ++n;
        return n;
    }

    static bool Listed(Mob mob)
    {
        return GameContext.LevelController.mobs.Contains(mob);
    }

    void Awake()
    {
        Object.DontDestroyOnLoad(gameObject);
    }

    protected override void Act(int frame)
    {
        LevelMap map = GameContext.LevelMap;
        LevelController controller = GameContext.LevelController;
        Camera camera = Camera.main;
        if (frame >= 110 && frame < 300 && camera != null && camera.transform.position != cameraHome)
        {
            if (frame < 150)
                shookStill = true;
            else
                shookStrike = true;
        }
        switch (frame)
        {
            case 2:
            {
                TrapMarker trap = map.RoutedConstructions[0];
                IncomeMarker income = map.OrientedConstructions[0];
                Check("level03", map.RoutedConstructions.Count + " " + map.OrientedConstructions.Count + " trap " + trap.Active + " " +
                                 trap.SelectableKind() + " " + trap.Nodes.Count + " closed " + trap.Nodes[0].Closed + " income " + income.Active +
                                 " " + income.SelectableKind() + " " + income.enabled);
                // An injected clock: the component's own step is off.
                controller.running = true;
                controller.finished = false;
                income.Active = true;
                income.enabled = false;
                income.IncomeInterval = 2f;
                income.IncomeAmount = 10;
                income.timer = 0f;
                int before = controller.money;
                income.Step(5f);
                string first = (controller.money - before) + " " + F(income.timer);
                income.Step(0f);
                Check("income.pay", first + " then " + (controller.money - before) + " " + F(income.timer));
                income.enabled = true;
                break;
            }
            case 4:
            {
                IncomeMarker income = map.OrientedConstructions[0];
                TargetBar bar = income.bar;
                string line = (bar != null) + " " + (bar != null && bar.visible) + " " + (bar != null && bar.Target == income.transform) + " " + (bar != null ? V(bar.WorldOffset) : "-");
                income.TakeHit();
                line += " | " + income.charges + " " + income.Active + " " + (bar != null ? F(bar.bar.Value) + " " + bar.visible : "-");
                income.TakeHit();
                income.TakeHit();
                line += " | " + income.charges + " " + income.Active + " " + income.enabled + " " + (bar != null ? F(bar.bar.Value) + " " + bar.visible : "-");
                income.TakeHit();
                line += " | " + income.charges + " " + income.Active;
                income.Active = true;
                line += " | " + income.charges + " " + income.Active + " " + (bar != null ? F(bar.bar.Value) : "-");
                Check("income.hits", line);
                break;
            }
            case 40:
            {
                TrapMarker trap = map.RoutedConstructions[0];
                int before = Travelling();
                trap.Active = false;
                string off = trap.Nodes[0].Closed + "," + trap.Nodes[1].Closed;
                trap.Active = true;
                trap.Active = true;
                TravellingEffect bolt = null;
                foreach (Object o in FindObjectsOfType(typeof(TravellingEffect)))
                    if (((TravellingEffect)o).Travelling)
                        bolt = (TravellingEffect)o;
                Vector3 p = trap.transform.position;
                Check("trap.switch", before + " off " + off + " on " + trap.Nodes[0].Closed + "," + trap.Nodes[1].Closed + " bolts " + Travelling() +
                                     " from " + (bolt != null ? V(bolt.transform.position) : "-") + " expected " + V(new Vector3(p.x, CameraController.HomePosition.y, p.z)));
                break;
            }
            case 80:
            {
                Vector3 p = map.RoutedConstructions[0].transform.position;
                near = Stand(p + new Vector3(1f, 0f, 0f));
                far = Stand(p + new Vector3(0f, 0f, 1.01f));
                high = Stand(p + new Vector3(0f, 3f, 0f));
                break;
            }
            case 81:
                Check("trap.kill", Listed(near) + " " + Listed(far) + " " + Listed(high));
                break;
            case 100:
            {
                GameObject second = new GameObject("SecondTweener");
                tweener = camera.gameObject.AddComponent<EffectTweener>();
                second.AddComponent<EffectTweener>();
                cameraHome = camera.transform.position;
                break;
            }
            case 101:
                Check("tweener.single", (EffectTweener.Instance == tweener) + " " + (GameObject.Find("SecondTweener") == null));
                // A paused battle still shakes: the shake runs on the real clock.
                Time.timeScale = 0f;
                EffectTweener.Play();
                break;
            case 150:
            {
                Check("tweener.still", shookStill + " back " + (camera.transform.position == cameraHome));
                Time.timeScale = 1f;
                Mob target = Stand(new Vector3(5f, 0f, 5f));
                StrikeObject strike = ObjectPool.SpawnBaseSkill(SkillTypes.Strike) as StrikeObject;
                strike.transform.position = target.transform.position;
                strike.Activate(true);
                break;
            }
            case 300:
                Check("tweener.strike", shookStrike + " back " + (camera.transform.position == cameraHome));
                Application.LoadLevel("Level01");
                break;
            case 303:
            {
                string sites = "";
                foreach (BuildSite site in map.BuildPlaces)
                    sites += site.SelectableKind() + "/" + site.gameObject.layer + "/" + (site.GetComponent<Collider>() != null) + " ";
                Check("level01", map.BuildPlaces.Count + " " + sites.Trim());
                break;
            }
        }
    }

    protected override string State()
    {
        return note;
    }
}
)cs";

    // Builds and plays the project once for the whole suite; the tests only read the captured log,
    // so their order doesn't matter. A new check belongs in the probe's script, with its own name,
    // and in a test that looks that name up through Value.
    class MarkersRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            towers_test::BuildCopy(*s_Copy, {{"Scripts/Probe/MarkersProbe.cs", kMarkersProbe}},
                                   {R"({"name": "Probe", "components": [{"script": "MarkersProbe"}]})"}, "Scenes/Level03.scene");
            // The last check is logged at frame 303, so 306 frames leave a small margin; a later
            // check needs a higher count here. After a failed build nothing is played and s_Status
            // keeps its -1. The dummy audio driver lets the run do without a sound device.
            if (s_Copy->buildStatus == 0)
                s_Status = towers_test::Play(*s_Copy, 306, {"--fixed-step", "0.02"}, "home", {{"SDL_AUDIODRIVER", "dummy"}}, s_Output);
        }
        static void TearDownTestSuite()
        {
            delete s_Copy;
            s_Copy = nullptr;
        }
        // A fatal failure in SetUp keeps the test body from running, so a broken build or run is
        // reported with its log and not as a row of missing values. The build is checked first
        // because a failed one also leaves the play status at -1.
        void SetUp() override
        {
            ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
            ASSERT_EQ(0, s_Status) << s_Output;
        }
        // Finds the text one probe check logged. For "trap.kill" the prefix is "check trap.kill =
        // ", 18 characters, and the line "check trap.kill = False True True" gives "False True
        // True". The prefix must open the line, and the first match wins, so a name logged twice
        // would hide its second value.
        static std::string Value(const std::string& name)
        {
            const std::string prefix = "check " + name + " = ";
            std::istringstream lines(s_Output);
            for (std::string line; std::getline(lines, line);)
                if (line.compare(0, prefix.size(), prefix) == 0)
                    return line.substr(prefix.size());
            // No probe check logs this word as its whole value, so a check that never ran fails
            // its comparison with a readable reason.
            return "missing";
        }
        // Static because GoogleTest makes a new fixture object for each test, while the copy, the
        // status and the output have to last for the suite.
        static ProjectCopy* s_Copy;
        static int s_Status;
        static std::string s_Output;
    };
    ProjectCopy* MarkersRun::s_Copy = nullptr;
    // Starts as a failure, so that a play that never happened can't pass for a good one.
    int MarkersRun::s_Status = -1;
    std::string MarkersRun::s_Output;

    // Level03 holds one trap (on, closing the north entry's two nodes) and one income post
    // (off); Level01 its six build sites, each pressable on the ground layer.
    TEST_F(MarkersRun, TheShippedLevelsBuildTheirSitesAndMarkers)
    {
        // These two counts cover the output of the whole run, Level01's loading included, so
        // trouble at a late frame fails this test even if the values below are right.
        EXPECT_EQ(0, towers_test::CountLines(s_Output, "No construction prefab")) << s_Output;
        EXPECT_EQ(0, towers_test::CountLines(s_Output, "Exception")) << s_Output;
        // In order: the number of traps and of income posts; the trap's on state, selectable kind,
        // node count and whether its first node is closed; then the post's on state, kind and
        // whether its component is enabled. It is read at frame 2, before the probe changes either
        // marker.
        EXPECT_EQ(Value("level03"), "1 1 trap True 3 2 closed True income False 1 False");
        // The site count, then kind/layer/has a collider for each site.
        EXPECT_EQ(Value("level01"), "6 0/8/True 0/8/True 0/8/True 0/8/True 0/8/True 0/8/True");
    }

    // Interval 2.0 and a 5.0 s frame: one payment, 3.0 kept, and the next frame pays again.
    TEST_F(MarkersRun, AnIncomePostPaysOncePerFrameAndKeepsTheRest)
    {
        // The timer starts at 0. Step(5) pays 10 and leaves 5 - 2 = 3; Step(0) adds no time, yet
        // the 3 kept still covers an interval, so the total becomes 20 and 3 - 2 = 1 stays. Paying
        // for all whole intervals at once would give "20 1" already after the first step.
        EXPECT_EQ(Value("income.pay"), "10 3 then 20 1");
    }

    // The bar: hidden when full, over the post at its offset; each hit takes a third; the third
    // hit switches the post off and empties the bar, a fourth does nothing, switching on refills.
    TEST_F(MarkersRun, ThreeHitsSwitchAnIncomePostOffAndEmptyItsBar)
    {
        // The bars part the stages: untouched (bar exists, hidden, aimed at the post, offset),
        // after one hit (2 of 3 charges, 0.667), after the third (off, component disabled, bar at
        // 0 and hidden), after the fourth, and after switching on again with 3 charges and a full
        // bar.
        EXPECT_EQ(Value("income.hits"), "True False True (0,2,0) | 2 True 0.667 True | 0 False False 0 False | 0 False | 3 True 1");
    }

    // Off opens both nodes; on twice closes them and sends one bolt, from straight above the
    // trap at the camera's home height.
    TEST_F(MarkersRun, ASwitchedOnTrapClosesItsNodesAndSendsOneBoltDownOntoIt)
    {
        const std::string line = Value("trap.switch");
        // The 36 characters compared are the whole expected text up to "bolts". The leading 0 says
        // that no effect was still travelling at frame 40, so a bolt counted afterwards comes from
        // this switching.
        ASSERT_EQ(line.compare(0, 36, "0 off False,False on True,True bolts"), 0) << line;
        // The space after the 1 keeps a count such as 10 from matching.
        EXPECT_NE(line.find("bolts 1 "), std::string::npos) << line;
        const size_t from = line.find("from "), expected = line.find(" expected ");
        ASSERT_NE(expected, std::string::npos) << line;
        // Compares the text between "from " (5 characters) and " expected " (10 characters) with
        // the text after it. Both positions are printed to at most three decimals, so smaller
        // differences don't count. Without a bolt the left side is "-" and the comparison fails.
        EXPECT_EQ(line.substr(from + 5, expected - from - 5), line.substr(expected + 10)) << line;
    }

    // Exactly 1.0 away dies (leaves the mob list at once); 1.01 away and 3 above do not.
    TEST_F(MarkersRun, ATrapKillsTheMobsWithinOneUnit)
    {
        // The values tell whether each mob is still listed one frame after it was placed: 1.0 to
        // the side, 1.01 to the side, 3 straight above. The limit is therefore inclusive, and
        // height counts towards the distance. The mobs are disabled when placed, so their own
        // script doesn't walk them out of position.
        EXPECT_EQ(Value("trap.kill"), "False True True");
    }

    // One tweener per scene; its shake moves the camera while the battle is paused and puts it
    // back; a strike's impact shakes it too.
    TEST_F(MarkersRun, TheShakeRunsInRealTimeAndReturnsTheCamera)
    {
        // Read one frame after both tweeners were added: the camera's, added first, is the
        // instance, and the second one's object is gone.
        EXPECT_EQ(Value("tweener.single"), "True True");
        EXPECT_EQ(Value("tweener.still"), "True back True");
        // The strike lands in the watch that starts at frame 150. The "back True" of the check
        // above, taken in that same frame, shows that the first shake had ended, so its remains
        // can't be counted as the strike's.
        EXPECT_EQ(Value("tweener.strike"), "True back True");
    }

    // Frame 2 reads the trap as the level started it and switches the post on; frame 4 steps the
    // post by hand. The post's component is disabled first so that its own step can't add to the
    // payment: one interval of 1 s pays 10 once, and one hit leaves 2 charges.
    const char* const kNoBoltProbe = R"cs(using VireoEngine;

public class NoBoltProbe : Probe
{
    protected override void Act(int frame)
    {
        IncomeMarker income = GameContext.LevelMap.OrientedConstructions[0];
        LevelController controller = GameContext.LevelController;
        if (frame == 2)
        {
            TrapMarker trap = GameContext.LevelMap.RoutedConstructions[0];
            Debug.Log("check nobolt = " + trap.Active + " " + trap.Nodes[0].Closed + "," + trap.Nodes[1].Closed +
                      " effect " + (trap.activeEffect != null && trap.activeEffect.gameObject.activeSelf) +
                      " plate " + (trap.inactiveLook != null && trap.inactiveLook.activeSelf));
            income.Active = true;
        }
        else if (frame == 4)
        {
            controller.running = true;
            controller.finished = false;
            income.enabled = false;
            income.IncomeInterval = 1f;
            income.IncomeAmount = 10;
            income.timer = 0f;
            int before = controller.money;
            income.Step(1f);
            income.TakeHit();
            Debug.Log("check nobar = " + (income.bar != null) + " " + (controller.money - before) + " " + income.charges + " " + income.Active);
        }
    }

    protected override string State()
    {
        return "";
    }
}
)cs";

    // Level03's trap starts on: without the bolt's prefab it is on all the same, its looks
    // switched and its nodes closed, with one warning naming the missing prefab. Without a
    // bar the income post still pays and takes hits, with one warning.
    TEST(MarkersMissingPartsRun, ATrapWithoutItsBoltIsOnAndAPostWithoutItsBarPaysAndTakesHits)
    {
        // A copy of its own, since the shared suite needs the bolt and the bar that this test goes
        // without.
        ProjectCopy copy;
        towers_test::BuildCopy(copy, {{"Scripts/Probe/NoBoltProbe.cs", kNoBoltProbe}, {"Resources/Prefabs/Effects/MarkerBolt.prefab", ""},
                                      {"Resources/Prefabs/Interface/TargetBar.prefab", ""}},
                               {R"({"name": "Probe", "components": [{"script": "NoBoltProbe"}]})"}, "Scenes/Level03.scene");
        ASSERT_EQ(0, copy.buildStatus) << copy.buildLog;
        std::string output;
        // Six frames reach past frame 4, the last one at which the probe acts.
        ASSERT_EQ(0, towers_test::Play(copy, 6, {"--fixed-step", "0.02"}, "home", {{"SDL_AUDIODRIVER", "dummy"}}, output)) << output;
        // On, both nodes closed, the active effect showing and the inactive plate hidden: the
        // missing bolt must not cut the switching short halfway.
        EXPECT_TRUE(towers_test::HasLine(output, "check nobolt = True True,True effect True plate False")) << output;
        // Exactly one, so a warning repeated every frame would fail as surely as none.
        EXPECT_EQ(1, towers_test::CountLines(output, "The trap has no bolt: Prefabs/Effects/MarkerBolt")) << output;
        // No bar, 10 paid, 2 charges left and still on.
        EXPECT_TRUE(towers_test::HasLine(output, "check nobar = False 10 2 True")) << output;
        // The post is switched on, stepped and hit without a bar, and all of that together may
        // warn only once.
        EXPECT_EQ(1, towers_test::CountLines(output, "The income post has no bar")) << output;
    }
}
