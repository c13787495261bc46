// The player skills in the player, in the foundation dev scene (its camera looks down at 45
// degrees from (0, 10, -10), its pool holds the skill and helper roots) on a 0.05 s clock.
// The probe lays three ground boxes on the ground layer, a road (0, 0, 0), a marked road
// (3, 0, 0) and the map's grid box (-3, 0, 0), and drives the strike and the mine as the
// skill bar does: select, aim at screen points, release, with Grunts standing in and out of
// their radii. Skill events are echoed from the event registry; the helpers' tweens are
// sampled at time scale 0. The relocation runs tap pooled towers (two Guns, a Mortar and a
// GunTwin) through the player's touches, with the skill bar's relocation button toggled on,
// once without a profile and once with slot 0's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>
#include "Tests/Tools/Towers/ShippedTables.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    const char* const kSkillsProbe = R"cs(using System;
using System.Globalization;
using VireoEngine;

public class SkillsProbe : Probe
{
    Skill strike, mine;
    string note = "";
    GameHelper spinner, marker, dismissed, reused;
    Vector3 missScreen = new Vector3(5f, 10000f, 0f);

    bool relocation;
    Skill relocate;
    GameObject towerA, towerB, towerD, towerE;

    void Awake()
    {
        relocation = Environment.GetEnvironmentVariable("SKILLS_CASE") != null && Environment.GetEnvironmentVariable("SKILLS_CASE").StartsWith("relocation");
        if (relocation)
        {
            if (Environment.GetEnvironmentVariable("SKILLS_CASE") == "relocation-profile")
            {
                ProfileStore.Load();
                ProfileStore.Select(0);
            }
            CameraController camera = Camera.main.gameObject.AddComponent<CameraController>();
            camera.startLockSeconds = 0f;
            // Edges for the pan, which a level map would give.
            camera.bounds = new Vector4(-30f, -30f, 30f, 30f);
        }
        GameLog.Enabled = true;
        EventRegistry.EventRaised += delegate(GameEvent raised)
        {
            SkillEvent skill = raised as SkillEvent;
            if (skill != null)
                Debug.Log("event " + frame + " skill " + (int)skill.SkillType + " " + (int)skill.Kind);
        };
        Box("Road", PathLink.RoadTag, new Vector3(0f, 0f, 0f));
        Box("Marked", PathLink.MarkedPrefix + PathLink.RoadTag, new Vector3(3f, 0f, 0f));
        Box("Grid", LevelMap.MapTag, new Vector3(-3f, 0f, 0f));
        controller = new GameObject("Controller").AddComponent<LevelController>();
        controller.waitForPlayer = false;
    }

    LevelController controller;
    Mob[] mobs = new Mob[7];

    // A Grunt (100 hit points) standing still at the point, in the level's list.
    Mob Stand(Vector3 at)
    {
        Mob mob = ObjectPool.SpawnMob(MobTypes.Grunt);
        mob.enabled = false;
        mob.CachedTransform.position = at;
        GameContext.LevelController.AddMob(mob);
        return mob;
    }

    string HitPoints(int from, int to)
    {
        string line = "hp";
        for (int i = from; i < to; ++i)
            line += " " + mobs[i].HitPoints.ToString("F0", CultureInfo.InvariantCulture);
        return line;
    }

    static void Box(string name, string tag, Vector3 at)
    {
        GameObject box = new GameObject(name);
        box.tag = tag;
        box.layer = LayerMask.NameToLayer(LevelMap.LinkLayerName);
        box.transform.position = at;
        box.transform.localScale = new Vector3(2.8f, 0.02f, 2.8f);
        box.AddComponent<BoxCollider>();
    }

    void AimAt(Skill skill, Vector3 world)
    {
        Vector3 screen = Camera.main.WorldToScreenPoint(world);
        skill.Aim(screen.x, screen.y);
    }

    Skill Make(SkillTypes type)
    {
        Skill skill = Skill.Create(type);
        skill.Casted += delegate { Debug.Log("cast " + frame + " " + type); };
        skill.Cancelled += delegate { Debug.Log("cancel " + frame + " " + type); };
        return skill;
    }

    static string V(Vector3 v)
    {
        return string.Format(CultureInfo.InvariantCulture, "({0:F2},{1:F2},{2:F2})", v.x, v.y, v.z);
    }

    static string Aimed(Skill skill)
    {
        TargetedSkill aimed = (TargetedSkill)skill;
        AreaMarkerHelper marker = aimed.TargetMarker as AreaMarkerHelper;
        string colour = marker == null ? "none" : marker.Colour == Color.green ? "green" : marker.Colour == Color.red ? "red" : "other";
        return "valid " + aimed.IsTargetValid() + " point " + V(aimed.TargetPoint) + " marker " + colour +
               (marker != null ? " ring " + V(marker.ring.localScale) : "");
    }

    // A pooled tower of the type standing on the ground under a screen point, idle.
    static GameObject PlaceTower(GameObject tower, TowerTypes type, string name, float x, float y)
    {
        if (tower == null)
        {
            BaseTower made = ObjectPool.SpawnBaseTower(type);
            made.enabled = false;
            tower = made.gameObject;
            tower.name = name;
        }
        Ray ray = Camera.main.ScreenPointToRay(new Vector3(x, y, 0f));
        float t = -ray.origin.y / ray.direction.y;
        tower.transform.position = ray.origin + ray.direction * t;
        return tower;
    }

    // The skill bar's touch handling: after the camera has taken the frame's touch.
    void LateUpdate()
    {
        if (!relocation || relocate == null || !relocate.IsSelected() || Input.touchCount == 0)
            return;
        Touch touch = Input.GetTouch(0);
        if (touch.phase == TouchPhase.Began)
            relocate.Press(true);
        else if (touch.phase == TouchPhase.Moved)
            relocate.Aim(touch.position.x, touch.position.y);
        else if (touch.phase == TouchPhase.Ended)
            relocate.Press(false);
    }

    // What the last touch lands on, to show that a refused tap was on its tower.
    static string Touched()
    {
        Vector2 touch = CameraController.LastTouch;
        RaycastHit hit = CameraController.RaycastFromScreen(touch.x, touch.y, -1);
        return hit.collider != null ? hit.collider.gameObject.name : "nothing";
    }

    string Picks()
    {
        RelocationSkill skill = (RelocationSkill)relocate;
        SelectableBehaviour first = skill.FirstPick;
        return "selected " + skill.IsSelected() + " first " + (first != null ? first.name : "none") + " highlights " + skill.HighlightCount +
               " tiers " + towerA.GetComponent<BaseTower>().Tier + " " + towerD.GetComponent<BaseTower>().Tier + " A " + V(towerA.transform.position) +
               " B " + V(towerB.transform.position) + " camera " + V(Camera.main.transform.position) + " touch " + Touched();
    }

    void ActRelocation(int f)
    {
        // A map without a design, for the candidates' check (its sites list stays empty),
        // after the camera has started, so that it keeps the probe's pan edges.
        if (f == 5)
        {
            new GameObject("Map").AddComponent<LevelMap>();
            // The bar's relocation button toggled on, which shows the candidates on selection.
            GameObject bar = new GameObject("Bar");
            GameObject button = new GameObject("Relocation");
            button.transform.parent = bar.transform;
            SkillButton toggle = button.AddComponent<SkillButton>();
            toggle.skillType = SkillTypes.Relocation;
            toggle.Selected = true;
            new GameObject("Hud").AddComponent<HudRegistry>().cameraTarget = bar.AddComponent<SkillBar>();
        }
        if (f == 5 || f == 36)
        {
            // A and E are Guns (tier 1), B a Mortar (tier 1), D a GunTwin (tier 2).
            towerA = PlaceTower(towerA, TowerTypes.Gun, "TowerA", 300f, 440f);
            towerB = PlaceTower(towerB, TowerTypes.Mortar, "TowerB", 480f, 320f);
            towerD = PlaceTower(towerD, TowerTypes.GunTwin, "TowerD", 660f, 440f);
            towerE = PlaceTower(towerE, TowerTypes.Gun, "TowerE", 300f, 200f);
        }
        if (f == 6)
        {
            relocate = Make(SkillTypes.Relocation);
            relocate.SetSelected(true);
        }
        if (f == 18)
            relocate.SetSelected(true);
        if (relocate != null)
            note = Picks();
    }

    protected override void Act(int f)
    {
        note = "";
        if (relocation)
        {
            ActRelocation(f);
            return;
        }
        switch (f)
        {
            case 1:
                strike = Make(SkillTypes.Strike);
                mine = Make(SkillTypes.Mine);
                strike.SetSelected(true);
                note = "unlocked at 2 " + string.Join(",", SkillDatabase.TypesUnlockedAt(2).ConvertAll(t => t.ToString()).ToArray()) +
                       " at 3 " + SkillDatabase.TypesUnlockedAt(3).Count + " cooldowns " + strike.Cooldown() + " " + mine.Cooldown() + " " + Skill.Create(SkillTypes.Relocation).Cooldown() + " " + Aimed(strike);
                break;
            case 2:
                // At the strike's radius 1.5 from (-3, 0.5) on the ground and high above it,
                // and just outside.
                mobs[0] = Stand(new Vector3(-1.5f, 0f, 0.5f));
                mobs[1] = Stand(new Vector3(-3f, 3f, 2f));
                mobs[2] = Stand(new Vector3(-1.4f, 0f, 0.5f));
                AimAt(strike, new Vector3(0.3f, 0.01f, 0.2f)); note = Aimed(strike); break;
            case 3: AimAt(strike, new Vector3(3.2f, 0.01f, 0.4f)); note = Aimed(strike); break;
            case 4: AimAt(strike, new Vector3(-3f, 0.01f, 0.5f)); note = Aimed(strike); break;
            case 5: strike.Aim(missScreen.x, missScreen.y); note = Aimed(strike); break;
            case 6:
                strike.Press(false);
                note = Aimed(strike) + " selected " + strike.IsSelected();
                break;
            case 7:
                foreach (StrikeObject o in FindObjectsOfType(typeof(StrikeObject)))
                    if (o.fallingEffect != null)
                    {
                        // Exactly at the aimed point, which the ray gives only to float precision,
                        // for the radius cases.
                        o.transform.position = new Vector3(-3f, 0.02f, 0.5f);
                        note = "strike at " + V(o.transform.position) + " fall from " + V(o.startPoint) + " effect " + V(o.fallingEffect.transform.position) + " camera " + CameraController.HomePosition.y.ToString("F2", CultureInfo.InvariantCulture);
                    }
                break;
            case 10: mine.SetSelected(true); AimAt(mine, new Vector3(0.3f, 0.01f, 0.2f)); note = Aimed(mine) + " preview " + Preview(); break;
            case 11: AimAt(mine, new Vector3(3.2f, 0.01f, 0.4f)); note = Aimed(mine); break;
            case 12: AimAt(mine, new Vector3(-3f, 0.01f, 0.5f)); note = Aimed(mine); break;
            case 13: mine.Press(false); note = Aimed(mine) + " preview " + Preview() + " selected " + mine.IsSelected(); break;
            case 15: mine.SetSelected(true); AimAt(mine, new Vector3(0.4f, 0.01f, -0.3f)); mine.Aim(missScreen.x, missScreen.y); break;
            case 16:
            {
                MineObject laid = ((MineSkill)mine).Preview;
                mine.Press(false);
                note = "laid " + (laid != null && laid.IsActive() && laid.gameObject.activeSelf) + " at " + (laid != null ? V(laid.transform.position) : "-") + " " + Aimed(mine);
                break;
            }
            case 19:
                note = HitPoints(0, 3);
                break;
            case 20:
                Time.timeScale = 0f;
                spinner = ObjectPool.SpawnGameHelper(GameHelperTypes.Spinner);
                break;
            case 22:
                dismissed = ObjectPool.SpawnGameHelper(GameHelperTypes.Spinner);
                dismissed.Place(new SerialVector(1f, 0f, 2f), new SkillEvent(SkillEventKind.Finished, SkillTypes.Mine));
                marker = ObjectPool.SpawnGameHelper(GameHelperTypes.AreaMarker);
                marker.Place(new SerialVector(2f, 0f, 3f), new SkillEvent(SkillEventKind.Finished, SkillTypes.Mine));
                EventRegistry.Raise(new SkillEvent(SkillEventKind.Finished, SkillTypes.Relocation));
                note = "other event marker " + marker.gameObject.activeSelf + " spinner " + dismissed.gameObject.activeSelf + " at " + V(marker.transform.position);
                break;
            case 23:
                EventRegistry.Raise(new SkillEvent(SkillEventKind.Finished, SkillTypes.Mine));
                note = "dismiss event marker " + marker.gameObject.activeSelf + " spinner " + dismissed.gameObject.activeSelf;
                break;
            case 24:
                reused = ObjectPool.SpawnGameHelper(GameHelperTypes.AreaMarker);
                ((AreaMarkerHelper)reused).SetSize(0.5f);
                note = "same " + (reused == marker) + " at " + V(reused.transform.localPosition) + " ring " + V(((AreaMarkerHelper)reused).ring.localScale);
                break;
            case 25:
                ObjectPool.DespawnGameHelper(reused);
                reused = ObjectPool.SpawnGameHelper(GameHelperTypes.AreaMarker);
                note = "again at " + V(reused.transform.localPosition) + " ring " + V(((AreaMarkerHelper)reused).ring.localScale);
                break;
            case 26:
            {
                // No level map: the pointer finds no build place and goes at once.
                GameHelper pointer = ObjectPool.SpawnGameHelper(GameHelperTypes.BuildPlacePointer);
                pointer.Place(new SerialVector(1f, 0f, 1f), null);
                RangeRingHelper range = (RangeRingHelper)ObjectPool.SpawnGameHelper(GameHelperTypes.RangeRing);
                range.ShowAt(new Vector3(1f, 0f, 2f), 1.5f, true);
                Renderer shown = range.ring.GetComponent<Renderer>();
                note = "pointer " + pointer.gameObject.activeSelf + " range at " + V(range.transform.localPosition) + " ring " + V(range.ring.localScale) +
                       " size " + range.Size + " alternate " + (shown.sharedMaterial == range.alternateMaterial);
                break;
            }
            case 40:
            case 60:
                note = "spin " + ((SpinnerHelper)spinner).ring.eulerAngles.y.ToString("F1", CultureInfo.InvariantCulture) + " time " + Time.time.ToString("F2", CultureInfo.InvariantCulture);
                if (f == 60)
                    Time.timeScale = 1f;
                break;
            case 70:
                // Within the mine's trigger radius 1.0, within its damage radius 1.2 only, and
                // outside both.
                mobs[3] = Stand(new Vector3(1.3f, 0f, -0.3f));
                mobs[4] = Stand(new Vector3(0.4f, 0f, -1.4f));
                mobs[5] = Stand(new Vector3(0.4f, 0f, 1.0f));
                break;
            case 72:
                note = HitPoints(3, 6);
                break;
            case 120:
            {
                SkillUpgrade burn = new SkillUpgrade();
                SkillUpgradeModifier damage = new SkillUpgradeModifier(), duration = new SkillUpgradeModifier();
                damage.Attribute = SkillModifierTypes.BurnDamage;
                damage.Operation = ModifierOperationTypes.Set;
                damage.Value = 5f;
                duration.Attribute = SkillModifierTypes.BurnDuration;
                duration.Operation = ModifierOperationTypes.Set;
                duration.Value = 2f;
                burn.Modifiers.Add(damage);
                burn.Modifiers.Add(duration);
                SkillDatabase.Get(SkillTypes.Strike).ApplyUpgrade(burn);
                mobs[6] = Stand(new Vector3(-6f, 0f, -2f));
                Box("Far", LevelMap.MapTag, new Vector3(-6f, 0f, -2f));
                break;
            }
            case 121:
                strike.SetSelected(true);
                AimAt(strike, new Vector3(-6f, 0.01f, -2f));
                strike.Press(false);
                break;
        }
        if (f > 121 && mobs[6] != null)
            note = "burn " + HitPoints(6, 7);
        // The first strike fell on the game clock, which stood from frame 20 to 60.
        if (f == 118)
            Debug.Log("first strike " + HitPoints(0, 3));
    }

    string Preview()
    {
        MineObject preview = ((MineSkill)mine).Preview;
        return preview == null ? "none" : "armed " + preview.IsActive() + " at " + V(preview.transform.position);
    }

    protected override string State()
    {
        return note;
    }
}
)cs";

    // The camera run's view points: P = view (100, 150) = pixels (300, 440), C = view
    // (160, 240), the screen's centre. A tap lifts a frame after it lands, and the probe sees
    // it in its next state. Taps at P at 10 and 14; a drag from P at 20 by (+10, +10) view
    // points every second frame, released at 32; taps at P at 40 and C at 44.
    std::vector<std::string> RelocationOptions()
    {
        std::vector<std::string> options = {"--fixed-step", "0.05", "--screen-size", "960", "640", "--tap-list", "10", "100", "150",
                                            "--tap-list", "14", "100", "150", "--tap-at", "20", "100", "150", "--release-at", "32"};
        for (int step = 1; step <= 5; ++step)
            options.insert(options.end(), {"--move-list", std::to_string(20 + 2 * step), std::to_string(100 + 10 * step),
                                           std::to_string(150 + 10 * step)});
        options.insert(options.end(), {"--tap-list", "40", "100", "150", "--tap-list", "44", "160", "240"});
        return options;
    }

    // With the complete profile: taps at D (view (220, 150)) at 10, A at 14, E (view
    // (100, 330)) at 18, D at 22 and B at 26.
    std::vector<std::string> ProfileRelocationOptions()
    {
        return {"--fixed-step", "0.05",  "--screen-size", "960", "640", "--tap-list", "10", "220", "150", "--tap-list", "14", "100", "150",
                "--tap-list", "18", "100", "330", "--tap-list", "22", "220", "150", "--tap-list", "26", "160", "240"};
    }

    class SkillsRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            towers_test::BuildCopy(*s_Copy, {{"Scripts/Probe/SkillsProbe.cs", kSkillsProbe}},
                                   {R"({"name": "Probe", "components": [{"script": "SkillsProbe"}]})"});
            s_Output = new std::string();
            if (s_Copy->buildStatus == 0)
            {
                const int status = towers_test::Play(*s_Copy, 250, {"--fixed-step", "0.05"}, "home", {}, *s_Output);
                *s_Output = "status " + std::to_string(status) + "\n" + *s_Output;
                s_Relocation = new std::string();
                towers_test::Play(*s_Copy, 50, RelocationOptions(), "home-relocation", {{"SKILLS_CASE", "relocation"}}, *s_Relocation);
                s_ProfileRelocation = new std::string();
                towers_test::Play(*s_Copy, 32, ProfileRelocationOptions(), "home-relocation-profile", {{"SKILLS_CASE", "relocation-profile"}},
                                  *s_ProfileRelocation);
            }
        }

        static void TearDownTestSuite()
        {
            delete s_Copy;
            s_Copy = nullptr;
            delete s_Output;
            s_Output = nullptr;
            delete s_Relocation;
            s_Relocation = nullptr;
            delete s_ProfileRelocation;
            s_ProfileRelocation = nullptr;
        }

        static std::string State(size_t frame)
        {
            std::vector<std::string> states = towers_test::States(*s_Output);
            return frame < states.size() ? states[frame] : std::string();
        }

        static ProjectCopy* s_Copy;
        static std::string* s_Output;
        static std::string* s_Relocation;
        static std::string* s_ProfileRelocation;
    };

    ProjectCopy* SkillsRun::s_Copy = nullptr;
    std::string* SkillsRun::s_Output = nullptr;
    std::string* SkillsRun::s_Relocation = nullptr;
    std::string* SkillsRun::s_ProfileRelocation = nullptr;

    // A tap on the first pick again cancels without a callback; a drag picks nothing and pans
    // the camera; a tap
    // on a tower and then on another swaps them and casts.
    TEST_F(SkillsRun, RelocationPicksByTapsAndSwaps)
    {
        ASSERT_NE(nullptr, s_Relocation);
        std::vector<std::string> states = towers_test::States(*s_Relocation);
        ASSERT_GT(states.size(), 46u) << *s_Relocation;
        EXPECT_EQ(0u, states[9].find("selected True first none")) << states[9];
        EXPECT_EQ(0u, states[12].find("selected True first TowerA")) << states[12];
        EXPECT_EQ(0u, states[17].find("selected False first none")) << states[17];
        EXPECT_EQ(0u, states[34].find("selected True first none")) << states[34];
        const std::string home = states[19].substr(states[19].find(" camera ")), panned = states[34].substr(states[34].find(" camera "));
        EXPECT_NE(home, panned) << "the drag pans the camera";
        EXPECT_EQ(0u, states[42].find("selected True first TowerA")) << states[42];
        EXPECT_EQ(0, towers_test::CountLines(*s_Relocation, "cancel ")) << *s_Relocation;
        EXPECT_EQ(1, towers_test::CountLines(*s_Relocation, "cast ")) << *s_Relocation;
        // After the swap A stands where B stood and B where A stood.
        const std::regex picks(R"(A (\([^)]*\)) B (\([^)]*\)))");
        std::smatch before, after;
        ASSERT_TRUE(std::regex_search(states[44], before, picks)) << states[44];
        ASSERT_TRUE(std::regex_search(states[47], after, picks)) << states[47];
        EXPECT_EQ(before[1].str(), after[2].str());
        EXPECT_EQ(before[2].str(), after[1].str());
        EXPECT_EQ(0u, states[47].find("selected False first none")) << states[47];
    }

    // Without a profile every tier is -1: all four towers are offered, and with A picked
    // every tower of another type, the GunTwin included.
    TEST_F(SkillsRun, RelocationWithoutAProfileOffersEveryTier)
    {
        ASSERT_NE(nullptr, s_Relocation);
        std::vector<std::string> states = towers_test::States(*s_Relocation);
        ASSERT_GT(states.size(), 12u) << *s_Relocation;
        EXPECT_EQ(0u, states[9].find("selected True first none highlights 4 tiers -1 -1")) << states[9];
        EXPECT_EQ(0u, states[12].find("selected True first TowerA highlights 2 tiers -1 -1")) << states[12];
    }

    // With a profile the GunTwin (tier 2) is above the maximum tier 1: it is neither picked
    // first nor taken second, nor highlighted; the other Gun is refused as the same type; the
    // Mortar is taken and the two swap.
    TEST_F(SkillsRun, RelocationRefusesTheSameTypeAndTowersAboveTheMaximumTier)
    {
        ASSERT_NE(nullptr, s_ProfileRelocation);
        std::vector<std::string> states = towers_test::States(*s_ProfileRelocation);
        ASSERT_GT(states.size(), 28u) << *s_ProfileRelocation;
        EXPECT_EQ(0u, states[9].find("selected True first none highlights 3 tiers 1 2")) << states[9];
        EXPECT_EQ(0u, states[12].find("selected True first none highlights 3")) << states[12];
        EXPECT_NE(std::string::npos, states[12].find("touch TowerD")) << states[12];
        EXPECT_EQ(0u, states[16].find("selected True first TowerA highlights 1")) << states[16];
        EXPECT_EQ(0u, states[20].find("selected True first TowerA highlights 1")) << states[20];
        EXPECT_NE(std::string::npos, states[20].find("touch TowerE")) << states[20];
        EXPECT_EQ(0u, states[24].find("selected True first TowerA highlights 1")) << states[24];
        EXPECT_NE(std::string::npos, states[24].find("touch TowerD")) << states[24];
        const std::regex picks(R"(A (\([^)]*\)) B (\([^)]*\)))");
        std::smatch before, after;
        ASSERT_TRUE(std::regex_search(states[24], before, picks)) << states[24];
        ASSERT_TRUE(std::regex_search(states[28], after, picks)) << states[28];
        EXPECT_EQ(before[1].str(), after[2].str());
        EXPECT_EQ(before[2].str(), after[1].str());
        EXPECT_EQ(0u, states[28].find("selected False first none")) << states[28];
        EXPECT_EQ(1, towers_test::CountLines(*s_ProfileRelocation, "cast ")) << *s_ProfileRelocation;
    }

    TEST_F(SkillsRun, BuildsAndPlays)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        EXPECT_EQ(0u, s_Output->find("status 0\n")) << *s_Output;
        EXPECT_EQ(0, towers_test::CountLines(*s_Output, "Exception")) << *s_Output;
    }

    // The shipped table: the strike alone unlocks at level 2 and all three at level 3; the
    // cooldowns are strike 20, mine 15, relocation 30. Selecting the strike
    // takes an area marker sized to its radius 1.5, in its own colour until the first aim.
    TEST_F(SkillsRun, CooldownsAndTheStrikeMarker)
    {
        EXPECT_EQ(0u, State(1).find("unlocked at 2 Strike at 3 3 cooldowns 20 15 30 valid False point (0.00,0.00,0.00) marker other ring (3.00,0.00,3.00)")) << State(1);
    }

    // The strike is green on a road, a marked road and the grid box; a miss keeps the last
    // point and validity, and the release casts there (cast callback only, marker gone).
    TEST_F(SkillsRun, StrikeAimsOnEveryGroundAndCastsAtTheLastValidPoint)
    {
        struct { size_t frame; const char* state; } cases[] = {
            {2, "valid True point (0.30,0.02,0.20) marker green"},
            {3, "valid True point (3.20,0.02,0.40) marker green"},
            {4, "valid True point (-3.00,0.02,0.50) marker green"},
            {5, "valid True point (-3.00,0.02,0.50) marker green"},
            {6, "valid False point (-3.00,0.02,0.50) marker none selected False"},
        };
        for (const auto& c : cases)
            EXPECT_EQ(0u, State(c.frame).find(c.state)) << c.frame << ": " << State(c.frame);
        EXPECT_TRUE(towers_test::HasLine(*s_Output, "cast 6 Strike")) << *s_Output;
        EXPECT_EQ(0, towers_test::CountLines(*s_Output, "cancel 6"));
    }

    // The falling object starts above the target at the camera's recorded height, not above
    // the world origin.
    TEST_F(SkillsRun, TheFallStartsAboveTheTarget)
    {
        const std::regex fall(R"(strike at \((-?[\d.]+),0\.02,([\d.]+)\) fall from \((-?[\d.]+),(-?[\d.]+),([\d.]+)\) effect .* camera (-?[\d.]+))");
        std::smatch m;
        const std::string state = State(7);
        ASSERT_TRUE(std::regex_search(state, m, fall)) << state;
        EXPECT_EQ("-3.00", m[1].str());
        EXPECT_EQ("0.50", m[2].str());
        EXPECT_EQ("-3.00", m[3].str());
        EXPECT_EQ("0.50", m[5].str());
        EXPECT_EQ(m[6].str(), m[4].str());
    }

    // The strike raises started at the cast and finished after its 2 s fall and 0.5 s area;
    // the mine raises started when it is laid.
    TEST_F(SkillsRun, SkillEventsReachTheRegistry)
    {
        EXPECT_TRUE(towers_test::HasLine(*s_Output, "event 6 skill 0 0")) << *s_Output;
        EXPECT_TRUE(towers_test::HasLine(*s_Output, "event 16 skill 1 0")) << *s_Output;
        const std::regex finished(R"(event (\d+) skill 0 1)");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(*s_Output, m, finished)) << *s_Output;
        EXPECT_GE(std::stoi(m[1].str()), 6 + 50);
        EXPECT_EQ(2, towers_test::CountLines(*s_Output, "skill 0 1")) << "one per strike";
    }

    // The mine is green only on an unmarked road; a release over the grid box cancels (cancel
    // callback only) and takes back the marker and the unarmed preview; a cast arms it.
    TEST_F(SkillsRun, MineAimsOnlyOnUnmarkedRoads)
    {
        EXPECT_EQ(0u, State(10).find("valid True point (0.30,0.02,0.20) marker green ring (2.40,0.00,2.40) preview armed False at (0.30,0.02,0.20)")) << State(10);
        EXPECT_EQ(0u, State(11).find("valid False point (3.20,0.02,0.40) marker red")) << State(11);
        EXPECT_EQ(0u, State(12).find("valid False point (-3.00,0.02,0.50) marker red")) << State(12);
        EXPECT_EQ(0u, State(13).find("valid False point (-3.00,0.02,0.50) marker none preview none selected False")) << State(13);
        EXPECT_TRUE(towers_test::HasLine(*s_Output, "cancel 13 Mine")) << *s_Output;
        EXPECT_EQ(0, towers_test::CountLines(*s_Output, "cast 13"));
        EXPECT_EQ(0u, State(16).find("laid True at (0.40,0.02,-0.30) valid False")) << State(16);
        EXPECT_TRUE(towers_test::HasLine(*s_Output, "cast 16 Mine")) << *s_Output;
    }

    // A helper placed with a dismiss event stays on another event and goes on its own, the
    // spinner as well as the area marker; reuse puts a marker at the origin with a ring of
    // scale one, and size 0.5 gives (1, 0, 1). Without a level map the build-place pointer
    // goes at once; the range ring shows a size in its alternate material.
    TEST_F(SkillsRun, HelpersGoOnTheirDismissEventAndResetOnReuse)
    {
        EXPECT_EQ("other event marker True spinner True at (2.00,0.00,3.00)", State(22));
        EXPECT_EQ("dismiss event marker False spinner False", State(23));
        EXPECT_EQ("same True at (0.00,0.00,0.00) ring (1.00,0.00,1.00)", State(24));
        EXPECT_EQ("again at (0.00,0.00,0.00) ring (1.00,1.00,1.00)", State(25));
        EXPECT_EQ("pointer False range at (1.00,0.00,2.00) ring (3.00,0.00,3.00) size 1.5 alternate True", State(26));
    }

    // The strike hits at its radius whatever the height, and not beyond; the mine triggers
    // within 1.0 and hits within its radius 1.2 (the damages of the shipped skills.xml).
    TEST_F(SkillsRun, StrikeAndMineHurtTheMobsInTheirRadius)
    {
        // On Grunts of the shipped mobs.xml's hit points.
        const int hp = towers_test::ShippedMobHitPoints("Grunt");
        const towers_test::Shipped grunt = {hp, "the Grunt's hitPoints in Resources/Data/mobs.xml"},
                                   strike = {int(towers_test::ShippedNumber("Resources/Data/skills.xml", "<skill type=\"Strike\">", "damage")),
                                             "the Strike's damage in Resources/Data/skills.xml"},
                                   mine = {int(towers_test::ShippedNumber("Resources/Data/skills.xml", "<skill type=\"Mine\">", "damage")),
                                           "the Mine's damage in Resources/Data/skills.xml"};
        const std::string follows = towers_test::Follows({grunt, strike, mine});
        ASSERT_GT(hp, std::max(strike.value, mine.value)) << follows;
        const std::string full = std::to_string(hp);
        EXPECT_EQ("hp " + full + " " + full + " " + full, State(19)) << follows;
        const std::string struck = std::to_string(hp - strike.value);
        EXPECT_TRUE(towers_test::HasLine(*s_Output, "first strike hp " + struck + " " + struck + " " + full)) << follows << "\n" << *s_Output;
        const std::string mined = std::to_string(hp - mine.value);
        EXPECT_EQ("hp " + mined + " " + mined + " " + full, State(72)) << follows;
    }

    // With burn 5 for 2.0 s bought, the burn ticks about 1 s and 2 s after the impact, 2 s
    // after the cast.
    TEST_F(SkillsRun, BoughtBurnTicksEverySecondAfterTheImpact)
    {
        std::vector<std::string> states = towers_test::States(*s_Output);
        std::vector<std::pair<size_t, std::string>> changes;
        // On a Grunt of the shipped mobs.xml's hit points: the strike's damage of skills.xml,
        // then 5 a tick.
        const int hp = towers_test::ShippedMobHitPoints("Grunt");
        const towers_test::Shipped grunt = {hp, "the Grunt's hitPoints in Resources/Data/mobs.xml"},
                                   strike = {int(towers_test::ShippedNumber("Resources/Data/skills.xml", "<skill type=\"Strike\">", "damage")),
                                             "the Strike's damage in Resources/Data/skills.xml"};
        const std::string follows = towers_test::Follows({grunt, strike});
        std::string last = "burn hp " + std::to_string(hp);
        for (size_t frame = 122; frame < states.size(); ++frame)
            if (states[frame].rfind("burn hp ", 0) == 0 && states[frame] != last)
                changes.push_back({frame, last = states[frame]});
        ASSERT_EQ(3u, changes.size()) << follows << "\n" << *s_Output;
        EXPECT_EQ("burn hp " + std::to_string(hp - strike.value), changes[0].second) << follows;
        EXPECT_EQ("burn hp " + std::to_string(hp - strike.value - 5), changes[1].second) << follows;
        EXPECT_EQ("burn hp " + std::to_string(hp - strike.value - 10), changes[2].second) << follows;
        // The fall lasts 2.0 s, 40 frames, counted from the frame after the cast.
        EXPECT_GE(static_cast<int>(changes[0].first), 121 + 40);
        EXPECT_LE(static_cast<int>(changes[0].first), 121 + 44);
        EXPECT_NEAR(20, static_cast<int>(changes[1].first - changes[0].first), 1);
        EXPECT_NEAR(40, static_cast<int>(changes[2].first - changes[0].first), 1);
    }

    // The spinner's prefab turns (0, 360, 0) every 2 s: at time scale 0 the game clock stands
    // and the ring still turns half a turn a second.
    TEST_F(SkillsRun, SpinnerTurnsInRealTimeWhilePaused)
    {
        const std::regex spin(R"(spin ([\d.]+) time ([\d.]+))");
        std::smatch a, b;
        const std::string first = State(40), second = State(60);
        ASSERT_TRUE(std::regex_search(first, a, spin)) << first;
        ASSERT_TRUE(std::regex_search(second, b, spin)) << second;
        EXPECT_EQ(a[2].str(), b[2].str());
        const double turned = std::fmod(std::stod(b[1].str()) - std::stod(a[1].str()) + 360.0, 360.0);
        EXPECT_NEAR(180.0, turned, 2.0);
    }
}
