// Mobs in the player, on a 1/60 s clock: mobs of the shipped Grunt prefab placed by hand on
// roads of a map made in code (a straight road, a turn about, a bend, a loop, a ford), and the
// mob table read from test files in place of the shipped one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>
#include "Tests/Tools/Towers/ShippedTables.h"
#include "Tests/Tools/Towers/WavesLevelProbe.h"

namespace
{
    using towers_test::ProjectCopy;

    const char* const kMobProbe = R"cs(
using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;
using VireoEngine;

// Mobs placed by hand on small roads of a map made in code, on a controller that never
// starts its waves: a straight walk, a turn about, route measures, a reuse, the clips.
public class MobProbe : Probe
{
    LevelMap map;
    LevelController controller;
    Mob walker, turner, measured, looping, wader;
    int moves;
    Vector3 last;
    int turnedAt = -1;
    float bob;
    readonly StringBuilder note = new StringBuilder();

    static string F(float v) { return v.ToString("F4", CultureInfo.InvariantCulture); }

    void Awake()
    {
        GameLog.Enabled = true;
        map = new GameObject("Map").AddComponent<LevelMap>();
        map.PrepareHierarchy();
        controller = map.LevelController;
        map.Rules = new LevelState();
        map.Waves = new List<WaveDefinition>();
    }

    PathNode Node(float x, float z)
    {
        PathNode node = new PathNode(new Vector3(x, 0, z));
        map.AddNode(node);
        return node;
    }

    LinkEnd Link(PathNode a, PathNode b, int kind)
    {
        map.AddLink(a, b, kind, false);
        PathLink link = map.Links[map.Links.Count - 1];
        link.FirstEnd.BuildLanes();
        link.SecondEnd.BuildLanes();
        return link.FirstEnd;
    }

    Mob Place(LinkEnd end, int waypoint, Vector3 at, float speed)
    {
        Mob mob = ObjectPool.SpawnMob(MobTypes.Grunt);
        MobAttributes attributes = new MobAttributes();
        attributes.speed = speed;
        mob.Attributes = attributes;
        mob.lane = 0;
        mob.linkEnd = end;
        mob.waypointIndex = waypoint;
        mob.target = end.Lanes[0, waypoint];
        mob.CachedTransform.position = at;
        return mob;
    }

    int Listed(Mob mob)
    {
        int n = 0;
        foreach (Mob m in controller.mobs)
            if (m == mob)
                ++n;
        return n;
    }

    string Clips(Mob mob)
    {
        Animation clips = mob.GetComponent<Animation>();
        if (clips == null)
            return "none";
        int count = 0;
        foreach (AnimationState state in clips)
            ++count;
        return count + "/" + (mob.walkClip != null ? F(mob.walkClip.length) : "-") + "/" + clips.IsPlaying("Walk");
    }

    protected override void Act(int frame)
    {
        note.Length = 0;
        if (frame == 1)
        {
            LinkEnd straight = Link(Node(0, 0), Node(4, 0), 0);
            walker = Place(straight, 1, straight.Lanes[0, 0], 2f);
            walker.FaceTarget();
            last = walker.transform.position;
            LinkEnd across = Link(Node(0, 10), Node(20, 10), 0);
            turner = Place(across, 1, across.Lanes[0, 0], 2f);
            turner.transform.forward = new Vector3(-1, 0, 0);
            LinkEnd bend = Link(Node(0, 20), Node(4, 20), 0);
            Link(bend.To, Node(4, 24), 0);
            measured = Place(bend, 0, new Vector3(0, 0, 20), 1f);
            measured.SpeedFactor = 0f;
            PathNode h = Node(0, 30), i = Node(4, 30), j = Node(2, 33);
            LinkEnd round = Link(h, i, 0);
            Link(i, j, 0);
            Link(j, h, 0);
            looping = Place(round, 1, round.Lanes[0, 0], 1f);
            looping.SpeedFactor = 0f;
            LinkEnd ford = Link(Node(0, 40), Node(30, 40), 1);
            wader = Place(ford, 1, ford.Lanes[0, 0], 1f);
            string before = measured.waypointIndex + "/" + (measured.linkEnd == bend) + "/" + measured.target;
            float bent = measured.RemainingPathMeasure;
            string after = measured.waypointIndex + "/" + (measured.linkEnd == bend) + "/" + measured.target;
            note.Append(" measure " + F(turner.RemainingPathMeasure) + " " + F(bent) + " " + looping.RemainingPathMeasure + " kept " + (before == after) +
                        " sqr " + F(turner.SqrDistanceTo(turner.transform.position + new Vector3(0, 3, 4))) + " " +
                        F(turner.HorizontalSqrDistance(turner.transform.position + new Vector3(0, 3, 4))) + " clips " + Clips(walker));
            return;
        }
        if (walker == null)
            return;
        Vector3 p = walker.transform.position;
        if (p != last)
            ++moves;
        last = p;
        bob = Mathf.Max(bob, walker.transform.Find("Body").localPosition.y);
        if (turnedAt < 0 && Vector3.Dot(turner.transform.forward, Vector3.right) > 0.99985f)
            turnedAt = frame;
        if (frame == 120)
        {
            int count = controller.mobs.Count;
            measured.Vanish();
            int gone = controller.mobs.Count;
            Mob again = ObjectPool.SpawnMob(MobTypes.Grunt);
            note.Append(" reuse " + count + "/" + gone + "/" + controller.mobs.Count + " same " + (again == measured) + " listed " + Listed(again) +
                        " hp " + F(again.HitPoints) + " end " + (again.linkEnd == null) + " waypoint " + again.waypointIndex + " dead " + again.IsDead +
                        " active " + again.gameObject.activeSelf);
        }
        if (frame == 130)
        {
            Animation idle = looping.GetComponent<Animation>();
            Animation ford = wader.GetComponent<Animation>();
            note.Append(" idle " + idle.IsPlaying("Idle") + " ford " + ford.IsPlaying("AltMove") + " walk " + ford.IsPlaying("Walk"));
        }
    }

    protected override string State()
    {
        if (walker == null)
            return "waiting" + note;
        Vector3 p = walker.transform.position;
        Vector3 t = turner.transform.position;
        return "walker " + F(p.x) + "," + F(p.z) + " moves " + moves + " end " + (walker.linkEnd == null) + " bob " + (bob > 0.05f) +
               " turner " + F(t.x) + " turned " + turnedAt + note;
    }
}
)cs";

    // Frame 0: every kind's statistics and the number of exception lines.
    const char* const kTableProbe = R"cs(using System.Globalization;
using VireoEngine;

public class TableProbe : Probe
{
    protected override string State()
    {
        GameLog.Enabled = true;
        string line = "";
        foreach (MobTypes kind in MobDatabase.GetKinds())
        {
            MobAttributes a = MobDatabase.Get(kind);
            line += " " + kind + " " + a.maxHitPoints.ToString(CultureInfo.InvariantCulture) + "/" + a.bounty + "/" + a.armourType + "/" +
                    a.armour.ToString(CultureInfo.InvariantCulture) + "/" + a.speed.ToString(CultureInfo.InvariantCulture);
        }
        int exceptions = 0;
        foreach (string entry in GameLog.Lines)
            if (entry.Contains("Exception: "))
                ++exceptions;
        return "exceptions " + exceptions + " |" + line;
    }
}
)cs";

    class MobsRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            towers_test::BuildCopy(*s_Copy, {{"Scripts/Probe/MobProbe.cs", kMobProbe}},
                                   {R"({"name": "Probe", "components": [{"script": "MobProbe"}]})"});
            if (s_Copy->buildStatus == 0)
                s_Status = towers_test::Play(*s_Copy, 200, {"--fixed-step", "0.0166666667"}, "home", {{"SDL_AUDIODRIVER", "dummy"}}, s_Output);
            s_States = towers_test::States(s_Output);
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
            ASSERT_EQ(200u, s_States.size()) << s_Output;
        }

        static ProjectCopy* s_Copy;
        static int s_Status;
        static std::string s_Output;
        static std::vector<std::string> s_States;
    };

    ProjectCopy* MobsRun::s_Copy = nullptr;
    int MobsRun::s_Status = -1;
    std::string MobsRun::s_Output;
    std::vector<std::string> MobsRun::s_States;

    // Speed 2 moves 1/30 a frame from the lane's start (0.5, -0.3) toward its end (3.5, -0.3);
    // the waypoint counts as reached on the first frame whose remaining distance squared is at
    // most (1/30)^2 + 0.005, after 88 moves at 3.4333, and that frame does not move. The far
    // node leads nowhere but back, so the mob stands there with no link end.
    TEST_F(MobsRun, AMobAtSpeedTwoReachesItsWaypointByTheSquaredRuleAndStandsWhereTheRoadLeadsNowhere)
    {
        size_t first = 0;
        while (first < s_States.size() && towers_test::Field(s_States[first], "moves") != "1")
            ++first;
        ASSERT_LT(first, s_States.size());
        EXPECT_EQ("0.5333,-0.3000", towers_test::Field(s_States[first], "walker")) << s_States[first];
        EXPECT_EQ("3.4333,-0.3000", towers_test::Field(s_States.back(), "walker")) << s_States.back();
        EXPECT_EQ("88", towers_test::Field(s_States.back(), "moves")) << s_States.back();
        EXPECT_EQ("True", towers_test::Field(s_States.back(), "end")) << s_States.back();
        EXPECT_EQ(0, towers_test::CountLines(s_Output, "Exception")) << s_Output;
    }

    // Facing away from its target, a mob turns at 216 degrees a second, about 0.83 s (50
    // frames) for 180 degrees, and walks on toward the target meanwhile.
    TEST_F(MobsRun, AMobTurnsAboutInAboutFiftyFramesWhileItKeepsWalking)
    {
        const int turned = std::stoi(towers_test::Field(s_States.back(), "turned"));
        EXPECT_TRUE(turned - 1 >= 49 && turned - 1 <= 51) << turned;
        for (int frame = 3; frame < turned; ++frame)
            EXPECT_LT(std::stof(towers_test::Field(s_States[size_t(frame - 1)], "turner")),
                      std::stof(towers_test::Field(s_States[size_t(frame)], "turner")))
                << frame;
    }

    // Route measures: the straight road 19^2 = 361; the bend from its first node 0.34 + 9 +
    // 1.28 + 9 = 19.62 (the leg to the lane's start, the lane, the corner, the next lane), the
    // mob's state as before; a loop is infinite. The full squared distance to a point 3 up and
    // 4 along is 25, the horizontal one 16.
    TEST_F(MobsRun, TheRouteMeasureSumsSquaredLegsLeavesTheMobAsItWasAndALoopIsInfinite)
    {
        const std::string& placed = s_States[1];
        EXPECT_NE(std::string::npos, placed.find("measure 361.0000 19.6200 Infinity kept True sqr 25.0000 16.0000")) << placed;
    }

    // A vanished mob leaves the level's list; taken again it is the same instance, reset (full
    // hit points, no link end, waypoint 0), active and listed once.
    TEST_F(MobsRun, AMobTakenAgainFromThePoolIsResetAndListedOnce)
    {
        EXPECT_NE(std::string::npos, s_States[120].find("reuse 5/4/5 same True listed 1 hp 100.0000 end True waypoint 0 dead False active True"))
            << s_States[120];
    }

    // The prefab's six clips are registered; the walk plays and moves the body (its curves
    // reached the player), a mob standing at speed 0 fades to idle, one on a ford wades.
    TEST_F(MobsRun, ThePrefabsClipsPlayWhatTheMobDoes)
    {
        EXPECT_NE(std::string::npos, s_States[1].find("clips 6/0.6000/True")) << s_States[1];
        EXPECT_EQ("True", towers_test::Field(s_States[60], "bob")) << s_States[60];
        EXPECT_NE(std::string::npos, s_States[130].find("idle True ford True walk False")) << s_States[130];
    }

    std::string TableLine(const std::string& table, std::string& output)
    {
        ProjectCopy copy;
        std::map<std::string, std::string> files = {{"Scripts/Probe/TableProbe.cs", kTableProbe}};
        if (!table.empty())
            files["Resources/Data/mobs.xml"] = table;
        towers_test::BuildCopy(copy, files, {R"({"name": "Probe", "components": [{"script": "TableProbe"}]})"});
        if (copy.buildStatus != 0)
            return "build " + copy.buildLog;
        const int status = towers_test::Play(copy, 2, {}, "home", {{"SDL_AUDIODRIVER", "dummy"}}, output);
        const std::vector<std::string> states = towers_test::States(output);
        return status != 0 || states.empty() ? "status " + std::to_string(status) : states[0];
    }

    const std::string kDefault = "100/100/Unarmoured/1/1";

    std::string Kinds(const std::vector<std::string>& records)
    {
        const char* const names[] = {"Grunt", "Runner", "Flyer", "Splitter", "Brood", "Warden", "Warlord"};
        std::string line;
        for (size_t i = 0; i < 7; ++i)
            line += std::string(" ") + names[i] + " " + (i < records.size() && !records[i].empty() ? records[i] : kDefault);
        return line;
    }

    // The shipped table's records as the probe writes them, hitPoints/bounty/armourType/
    // armour/speed, in the kinds' order, read from Content/Towers/Resources/Data/mobs.xml.
    std::vector<std::string> ShippedMobRecords()
    {
        const std::string table = towers_test::ShippedFile("Resources/Data/mobs.xml");
        const std::regex record(R"re(<mob type="(\w+)">\s*<stats hitPoints="([\d.]+)" bounty="([\d.]+)" armourType="(\w+)" armour="([\d.]+)" speed="([\d.]+)"/>)re");
        std::map<std::string, std::string> byKind;
        auto number = [](const std::string& text) {
            char printed[32];
            std::snprintf(printed, sizeof(printed), "%g", std::atof(text.c_str()));
            return std::string(printed);
        };
        for (std::sregex_iterator it(table.begin(), table.end(), record); it != std::sregex_iterator(); ++it)
            byKind[(*it)[1].str()] = number((*it)[2].str()) + "/" + number((*it)[3].str()) + "/" + (*it)[4].str() + "/" +
                                     number((*it)[5].str()) + "/" + number((*it)[6].str());
        std::vector<std::string> records;
        for (const char* name : {"Grunt", "Runner", "Flyer", "Splitter", "Brood", "Warden", "Warlord"})
            records.push_back(byKind[name]);
        return records;
    }

    // The shipped table; an empty one; a record without statistics, then a kind listed twice
    // (the records after it not read); a missing attribute and a name that is no kind (the
    // record is not kept); a table cut short. A damaged table gives one exception line, and
    // every kind without a record the defaults.
    TEST(MobsTableRun, ReadsTheStatisticsAndGivesEveryKindWithoutARecordTheDefaults)
    {
        const std::string runner = R"(<mob type="Runner"><stats hitPoints="60" bounty="8" armourType="Plated" armour="0.5" speed="2.2"/></mob>)";
        struct Case
        {
            std::string table, expected;
        } cases[] = {
            {"", "exceptions 0 |" + Kinds(ShippedMobRecords())},
            {"<mobs/>", "exceptions 0 |" + Kinds({})},
            {"<mobs>" + runner + "<mob type=\"Flyer\"><!-- later --></mob>" + runner +
                 R"(<mob type="Grunt"><stats hitPoints="50" bounty="5" armourType="Plated" armour="2" speed="3"/></mob></mobs>)",
             "exceptions 1 |" + Kinds({"", "60/8/Plated/0.5/2.2"})},
            {R"(<mobs><mob type="Grunt"><stats hitPoints="50" bounty="5" armour="2" speed="3"/></mob>)" + runner + "</mobs>",
             "exceptions 1 |" + Kinds({})},
            {"<mobs>" + runner + R"(<mob type="1"><stats hitPoints="50" bounty="5" armourType="Plated" armour="2" speed="3"/></mob></mobs>)",
             "exceptions 1 |" + Kinds({"", "60/8/Plated/0.5/2.2"})},
            {R"(<mobs><mob type="Runner"><stats hitPoints="60" bou)", "exceptions 1 |" + Kinds({})},
        };
        for (const Case& c : cases)
        {
            std::string output;
            EXPECT_EQ(c.expected, TableLine(c.table, output)) << (c.table.empty() ? "the shipped mobs.xml" : c.table) << "\n" << output;
        }
    }
}
