// The level map, the path graph, the level state and the design writer in the player: one copy
// of the Towers project with a probe that checks the writer's errors on small layouts, builds
// small maps from designs, evaluates level states and then loads the three shipped levels.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Tools/Towers/ShippedTables.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    // Frame 0: the writer's checks, a small graph and the map's operations; frame 2 (the first
    // frame on the fixed step): the level states; then each level is loaded and summed up.
    const char* const kLevelProbe = R"cs(using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using VireoEngine;
using Object = VireoEngine.Object;

public class ProbeWalker : IPathWalker
{
    public bool trait, boss;
    public LinkEnd current;
    public List<string> calls = new List<string>();

    public ProbeWalker(bool trait, bool boss) { this.trait = trait; this.boss = boss; }
    public bool HasAbility(MobAbilityTypes kind) { return (kind == MobAbilityTypes.RouteTrait && trait) || (kind == MobAbilityTypes.Boss && boss); }
    public LinkEnd CurrentEnd { get { return current; } }
    public void ReachGoal() { calls.Add("goal"); }
    public void Vanish() { calls.Add("vanish"); }
}

public class LevelProbe : Probe
{
    static string V(Vector3 v)
    {
        return "(" + v.x.ToString("0.###", CultureInfo.InvariantCulture) + "," + v.y.ToString("0.###", CultureInfo.InvariantCulture) + "," +
               v.z.ToString("0.###", CultureInfo.InvariantCulture) + ")";
    }

    static void Check(string name, object value)
    {
        Debug.Log("check " + name + " = " + (value == null ? "null" : value.ToString()));
    }

    // The end as "link/first|second", "none" for null.
    static string E(LevelMap map, LinkEnd end)
    {
        if (end == null)
            return "none";
        int code = map.EncodeLinkEnd(end);
        return LevelMap.LinkIndexOfCode(code) + "/" + (LevelMap.EndOfCode(code) == 0 ? "first" : "second");
    }

    static LevelMap NewMap(string name)
    {
        GameObject go = new GameObject(name);
        return go.AddComponent<LevelMap>();
    }

    static LevelMap MapOf(string name, string layout)
    {
        LevelMap map = NewMap(name);
        map.DesignData = LevelDesignWriter.Write(layout);
        map.BuildFromDesign();
        return map;
    }

    const string Graph = @"<layout>
  <nodes>
    <node x='0' z='0'/>
    <node x='4' z='0'>
      <route link='2'><trait/></route>
      <route link='1'/>
    </node>
    <node x='8' z='0'><trigger action='goal'/></node>
    <node x='4' z='4'><trigger action='goal'/><trigger action='vanish'/></node>
    <node x='10' z='0'><trigger action='vanish'/></node>
  </nodes>
  <links>
    <link from='0' to='1'/>
    <link from='1' to='2'/>
    <link from='1' to='3'/>
    <link from='2' to='4' kind='1'/>
  </links>
  <buildPlaces><place x='1' z='2'/><place x='2' z='2'/><place x='3' z='2'/><place x='5' z='2'/></buildPlaces>
  <waves><wave><group node='0'><mob kind='Grunt'/></group></wave></waves>
  <traps><trap x='0' z='1' active='true' easy='11' normal='22' hard='33'><node index='0'/><node index='1'/></trap></traps>
  <rules needWavesCleared='true'/>
</layout>";

    // Layout texts for the writer's checks: name, text. A case's line is where its fault is.
    static readonly string[][] WriterCases = {
        new[] { "bad-node-index", "<layout>\n<nodes><node x='0' z='0'/><node x='1' z='0'/></nodes>\n<links>\n<link from='0' to='7'/>\n</links>\n<rules needWavesCleared='true'/>\n</layout>" },
        new[] { "bad-route-link", "<layout>\n<nodes><node x='0' z='0'/>\n<node x='1' z='0'><route link='3'/></node></nodes>\n<links><link from='0' to='1'/></links>\n<rules needWavesCleared='true'/>\n</layout>" },
        new[] { "bad-trap-condition", "<layout>\n<nodes><node x='0' z='0'/>\n<node x='1' z='0'><route link='0' end='second'>\n<trap index='0'/></route></node></nodes>\n<links><link from='0' to='1'/></links>\n<rules needWavesCleared='true'/>\n</layout>" },
        new[] { "bad-exit-income", "<layout>\n<nodes><node x='0' z='0'/>\n<node x='1' z='0'>\n<trigger action='exit' income='2'/></node></nodes>\n<links><link from='0' to='1'/></links>\n<rules needWavesCleared='true'/>\n</layout>" },
        new[] { "bad-marker-index", "<layout>\n<rules needMarkers='true'>\n<marker index='0'/>\n</rules>\n</layout>" },
        new[] { "no-vanish", "<layout>\n<nodes>\n<node x='0' z='0'/>\n<node x='1' z='0'><trigger action='goal'/></node>\n</nodes>\n<links><link from='0' to='1'/></links>\n<waves><wave><group node='0'><mob kind='Grunt'/></group></wave></waves>\n<rules needWavesCleared='true'/>\n</layout>" },
        new[] { "vanish-before-goal", "<layout>\n<nodes>\n<node x='0' z='0'/>\n<node x='1' z='0'><trigger action='vanish'/></node>\n</nodes>\n<links><link from='0' to='1'/></links>\n<waves><wave><group node='0'><mob kind='Grunt'/></group></wave></waves>\n<rules needWavesCleared='true'/>\n</layout>" },
        new[] { "branch-without-vanish", "<layout>\n<nodes>\n<node x='0' z='0'/>\n<node x='1' z='0'><route link='1'><trait/></route><route link='2'/></node>\n<node x='2' z='0'><trigger action='goal'/><trigger action='vanish'/></node>\n<node x='1' z='1'><trigger action='goal'/></node>\n</nodes>\n<links><link from='0' to='1'/><link from='1' to='2'/><link from='1' to='3'/></links>\n<waves><wave><group node='0'><mob kind='Grunt'/></group></wave></waves>\n<rules needWavesCleared='true'/>\n</layout>" },
        new[] { "entry-without-end", "<layout>\n<nodes><node x='0' z='0'/><node x='5' z='5'/></nodes>\n<waves><wave>\n<group node='1'><mob kind='Grunt'/></group></wave></waves>\n<rules needWavesCleared='true'/>\n</layout>" },
        new[] { "group-repeat-0", "<layout>\n<nodes><node x='0' z='0'/><node x='1' z='0'><trigger action='goal'/><trigger action='vanish'/></node></nodes>\n<links><link from='0' to='1'/></links>\n<waves><wave>\n<group node='0' repeat='0'><mob kind='Grunt'/></group></wave></waves>\n<rules needWavesCleared='true'/>\n</layout>" },
        new[] { "wave-repeat-0", "<layout>\n<waves>\n<wave repeat='0'/></waves>\n<rules needWavesCleared='true'/>\n</layout>" },
        new[] { "unknown-mob", "<layout>\n<nodes><node x='0' z='0'/><node x='1' z='0'><trigger action='goal'/><trigger action='vanish'/></node></nodes>\n<links><link from='0' to='1'/></links>\n<waves><wave><group node='0'>\n<mob kind='Dragon'/></group></wave></waves>\n<rules needWavesCleared='true'/>\n</layout>" },
        new[] { "no-victory-flag", "<layout>\n<nodes/>\n<rules loseWhenNoOrientedHolds='true'/>\n</layout>" },
        new[] { "no-rules", "<layout>\n<nodes/>\n</layout>" },
        new[] { "unknown-attribute", "<layout>\n<nodes>\n<node x='0' z='0' q='1'/></nodes>\n<rules needWavesCleared='true'/>\n</layout>" },
        new[] { "not-xml", "<layout>\n<nodes>\n</layout>" },
        new[] { "end-elsewhere", "<layout>\n<nodes><node x='0' z='0'/>\n<node x='1' z='0'>\n<route link='0' end='first'/></node></nodes>\n<links><link from='0' to='1'/></links>\n<rules needWavesCleared='true'/>\n</layout>" },
        new[] { "loop", "<layout>\n<nodes>\n<node x='0' z='0'/>\n<node x='1' z='0'><fixed link='1'/></node>\n<node x='1' z='1'><fixed link='2'/></node>\n<node x='0' z='1'><fixed link='3'/></node>\n</nodes>\n<links><link from='0' to='1'/><link from='1' to='2'/><link from='2' to='3'/><link from='3' to='1'/></links>\n<waves><wave><group node='0'><mob kind='Grunt'/></group></wave></waves>\n<rules needWavesCleared='true'/>\n</layout>" },
    };

    static void WriterChecks()
    {
        foreach (string[] item in WriterCases)
        {
            string result;
            try
            {
                result = "wrote " + LevelDesignWriter.Write(item[1]).Length;
            }
            catch (LayoutException e)
            {
                result = "line " + e.LineNumber + ": " + e.Message;
            }
            catch (System.Xml.XmlException e)
            {
                result = "xml line " + e.LineNumber;
            }
            catch (Exception e)
            {
                result = "other " + e.GetType().Name + ": " + e.Message;
            }
            Debug.Log("writer " + item[0] + " | " + result);
        }
    }

    static void GraphChecks()
    {
        LevelMap map = MapOf("GraphMap", Graph);
        Check("graph.failed", map.BuildFailed);
        List<PathNode> n = map.Nodes;
        List<PathLink> l = map.Links;
        ProbeWalker plain = new ProbeWalker(false, false), runner = new ProbeWalker(true, false);
        Check("route.runner", E(map, n[1].NextEnd(runner)));
        Check("route.plain", E(map, n[1].NextEnd(plain)));
        // Node 1 has three ends: without rules nothing is chosen.
        List<RouteRule> rules = n[1].RouteRules;
        n[1].RouteRules = null;
        Check("route.three-ends", E(map, n[1].NextEnd(plain)));
        n[1].RouteRules = rules;
        // Node 4 has one end (back to 2).
        ProbeWalker fresh = new ProbeWalker(false, false);
        Check("one-end.fresh", E(map, n[4].NextEnd(fresh)));
        fresh.current = l[0].FirstEnd;
        Check("one-end.elsewhere", E(map, n[4].NextEnd(fresh)));
        fresh.current = l[3].FirstEnd;
        Check("one-end.back", E(map, n[4].NextEnd(fresh)));
        // Node 2: two ends, a walker from 1 goes on to 4.
        fresh.current = l[1].FirstEnd;
        Check("two-ends.on", E(map, n[2].NextEnd(fresh)));
        // The trap closes its nodes and opens them again.
        TrapMarker trap = map.RoutedConstructions[0];
        Check("closed.built", n[0].Closed + "," + n[1].Closed + "," + n[2].Closed + " cost " + trap.ActivationCost);
        trap.Active = false;
        Check("closed.off", n[0].Closed + "," + n[1].Closed);
        trap.Active = true;
        // A trap condition follows the trap's state.
        TrapCondition condition = new TrapCondition();
        condition.TargetIndex = 0;
        map.DecodeConditionTarget(condition);
        bool on = condition.Test(plain);
        trap.Active = false;
        Check("trap-condition", on + "," + condition.Test(plain));
        // Triggers: node 3 has goal then vanish, both run in order.
        LevelController controller = GameContext.LevelController;
        controller.Lives = 5;
        ProbeWalker goer = new ProbeWalker(false, false);
        n[3].FireTriggers(goer);
        Check("triggers", string.Join(",", goer.calls.ToArray()) + " lives " + controller.Lives);
        controller.Lives = 5;
        n[2].FireTriggers(new ProbeWalker(false, true));
        Check("boss-goal", controller.Lives);
        controller.Lives = -3;
        Check("lives-clamp", controller.Lives);
        // Lanes of link 0's first end, the heights of a road and a ford after the refresh.
        LinkEnd end = l[0].FirstEnd;
        Check("lanes", end.Lanes.GetLength(0) + " " + V(end.Lanes[0, 0]) + " " + V(end.Lanes[0, 1]) + " " + V(end.Lanes[3, 0]) + " " +
                       V(end.Lanes[3, 1]));
        Check("link.heights", V(l[1].transform.position) + " " + V(l[3].transform.position));
        map.RefreshLinks();
        Check("link.heights.again", V(l[1].transform.position) + " " + V(l[3].transform.position));
        Check("link.scale", V(l[0].transform.localScale) + " trigger " + (l[0].Trigger != null && l[0].Trigger.isTrigger) +
                            " layer " + l[0].gameObject.layer + " name " + l[0].gameObject.name);
        string tags = l[0].gameObject.tag + "," + l[3].gameObject.tag;
        l[0].Marked = false;
        tags += "," + l[0].gameObject.tag;
        l[0].Marked = true;
        l[3].Marked = true;
        tags += "," + l[0].gameObject.tag + "," + l[3].gameObject.tag;
        Check("link.tags", tags);
        Check("touches", l[1].Touches(n[1]) + "," + l[1].Touches(n[2]) + "," + l[1].Touches(n[0]));
        // A ray from above meets the zero-height link and the grid box.
        map.UpdateGridCollider();
        RaycastHit[] hits = Physics.RaycastAll(new Vector3(2f, 10f, 0.1f), new Vector3(0f, -1f, 0f), 50f, -1);
        bool link = false, grid = false;
        foreach (RaycastHit hit in hits)
        {
            link = link || hit.collider == l[0].Trigger;
            grid = grid || hit.collider == map.GridCollider;
        }
        Check("ray", "link " + link + " grid " + grid);
        // Link-end codes.
        Check("codes", map.EncodeLinkEnd(l[3].FirstEnd) + "," + map.EncodeLinkEnd(l[3].SecondEnd) + "," +
                       (map.DecodeLinkEnd(7) == l[3].SecondEnd) + "," + (map.DecodeLinkEnd(-1) == null));
        // Removing the second of four build places.
        List<BuildSite> places = map.BuildPlaces;
        map.RemoveBuildPlace(places[1]);
        string order = "";
        foreach (BuildSite place in places)
            order += V(place.transform.position);
        Check("remove-place", places.Count + " " + order);
        map.RemoveBuildPlace(null);
        Check("remove-unlisted", places.Count);
        BuildSite added = map.AddBuildPlace(new Vector3(9f, 0f, 9f));
        Check("add-place", places.Count + " " + (added.transform.parent == map.ConstructionRoot.transform));
        // A second build adds nothing.
        int nodes = n.Count, links = l.Count;
        map.BuildFromDesign();
        Check("second-build", (map.Nodes.Count - nodes) + "," + (map.Links.Count - links) + " roots " + map.transform.childCount);
        Check("waves", map.Waves.Count + " entry " + (map.Waves[0].groups[0].entryNode == n[0]));
        Object.DestroyImmediate(map.gameObject);
        Check("context-cleared", GameContext.LevelMap == null);
    }

    static void MapChecks()
    {
        LevelMap grid = NewMap("GridMap");
        Check("grid.awake", grid.GridCollider == null);
        grid.UpdateGridCollider();
        Check("grid.default", V(grid.GridCollider.center) + " " + V(grid.GridCollider.size) + " trigger " + grid.GridCollider.isTrigger);
        grid.Width = -8;
        Check("grid.width", grid.Width + " " + V(grid.GridCollider.center) + " " + V(grid.GridCollider.size));
        grid.GridCollider.size = new Vector3(1f, 1f, 1f);
        grid.Width = 8;
        Check("grid.same", V(grid.GridCollider.size));
        Object.DestroyImmediate(grid.gameObject);

        // A design with nodes only: no waves give an empty list, no rules the default state.
        LevelLayout bare = new LevelLayout();
        bare.Nodes = new LayoutNode[] { new LayoutNode(1f, 0f, 2f) };
        LevelMap plain = NewMap("BareMap");
        plain.DesignData = DesignBinder.Write(bare);
        plain.BuildFromDesign();
        LevelState rules = plain.Rules;
        Check("bare", "failed " + plain.BuildFailed + " nodes " + plain.Nodes.Count + " links " + (plain.Links == null) + " waves " +
                      plain.Waves.Count + " rules " + rules.NeedWavesCleared + rules.NeedMarkers + rules.NeedBossKilled + rules.NeedSurvival +
                      rules.NeedAllOrientedHold + rules.LoseWhenNoOrientedHolds + " " + rules.SurvivalTime.ToString(CultureInfo.InvariantCulture) +
                      " data " + (plain.DesignData == null));
        Check("oriented.none", plain.AllOrientedConstructionsHold() + "," + plain.AnyOrientedConstructionHolds());
        Object.DestroyImmediate(plain.gameObject);

        TrapMarkerRecord record = new TrapMarkerRecord(false, 5, 6, 7, 0f, 0f, 0f, null);
        Check("difficulty-values", LevelMap.ValueForDifficulty(record, 0) + "," + LevelMap.ValueForDifficulty(record, 1) + "," +
                                   LevelMap.ValueForDifficulty(record, 2) + "," + LevelMap.ValueForDifficulty(record, 7));

        // Damaged and foreign designs: one error line each, nothing built, the map marked.
        byte[] good = LevelDesignWriter.Write(Graph);
        byte[] cut = new byte[good.Length / 2];
        Array.Copy(good, cut, cut.Length);
        string[] names = { "truncated", "foreign", "not-a-layout" };
        byte[][] designs = { cut, Serialized(new Hashtable()), Serialized(new EmptyRecord()) };
        for (int i = 0; i < names.Length; ++i)
        {
            LevelMap broken = NewMap("Broken");
            broken.DesignData = designs[i];
            broken.BuildFromDesign();
            Check("broken." + names[i], "failed " + broken.BuildFailed + " nodes " + (broken.Nodes == null) + " waves " + (broken.Waves == null));
            Object.DestroyImmediate(broken.gameObject);
        }
    }

    static byte[] Serialized(object value)
    {
        using (System.IO.MemoryStream stream = new System.IO.MemoryStream())
        {
            new System.Runtime.Serialization.Formatters.Binary.BinaryFormatter().Serialize(stream, value);
            return stream.ToArray();
        }
    }

    static void StateChecks()
    {
        LevelController first = GameContext.LevelController;
        LevelState none = new LevelState();
        first.Lives = 10;
        int before = none.Evaluate();
        first.Lives = 0;
        Check("state.no-flag", before + "," + none.Evaluate());
        first.Lives = 10;
        LevelState survival = new LevelState();
        survival.NeedSurvival = true;
        string results = "";
        for (int i = 0; i < 5; ++i)
            results += survival.Evaluate() + (i < 4 ? "," : "");
        Check("state.survival", results + " dt " + Time.deltaTime.ToString(CultureInfo.InvariantCulture) + " left " +
                                survival.SurvivalTime.ToString(CultureInfo.InvariantCulture));
        LevelState orient = new LevelState();
        orient.LoseWhenNoOrientedHolds = true;
        orient.NeedWavesCleared = true;
        LevelMap empty = NewMap("EmptyMap");
        Check("state.no-oriented", orient.Evaluate());
        Object.DestroyImmediate(empty.gameObject);
        // The cached controller is destroyed: the next evaluation takes the current one.
        LevelState cached = new LevelState();
        cached.Evaluate();
        Object.DestroyImmediate(first.gameObject);
        GameObject second = new GameObject("Second");
        LevelController other = second.AddComponent<LevelController>();
        other.Lives = 0;
        Check("state.recached", cached.Evaluate() + " current " + (GameContext.LevelController == other));
        // The markers' flag.
        LevelState marked = new LevelState();
        string hold = "" + marked.AllMarkersHold;
        GameObject a = new GameObject("TrapA"), b = new GameObject("TrapB");
        TrapMarker ta = a.AddComponent<TrapMarker>(), tb = b.AddComponent<TrapMarker>();
        marked.Markers = new TrapMarker[] { ta, tb };
        ta.Active = true;
        hold += "," + marked.AllMarkersHold;
        tb.Active = true;
        hold += "," + marked.AllMarkersHold;
        Check("state.markers", hold);
    }

    static void LevelChecks(string scene)
    {
        LevelMap map = GameContext.LevelMap;
        if (map == null)
        {
            Check("level." + scene, "no map");
            return;
        }
        string tags = "";
        foreach (PathLink link in map.Links)
            tags += link.gameObject.tag + ";";
        string places = "";
        foreach (BuildSite place in map.BuildPlaces)
            places += V(place.transform.position);
        int groups = 0;
        foreach (WaveDefinition wave in map.Waves)
            groups += wave.groups.Length;
        Check("level." + scene, "failed " + map.BuildFailed + " nodes " + map.Nodes.Count + " links " + map.Links.Count + " tags " + tags +
                                " places " + map.BuildPlaces.Count + " " + places + " waves " + map.Waves.Count + " groups " + groups +
                                " traps " + (map.RoutedConstructions == null ? 0 : map.RoutedConstructions.Count) + " incomes " +
                                (map.OrientedConstructions == null ? 0 : map.OrientedConstructions.Count) + " grid " +
                                V(map.GridCollider.center) + V(map.GridCollider.size) + " tag " + map.gameObject.tag);
        LevelState rules = map.Rules;
        Check("rules." + scene, rules.NeedWavesCleared + "," + rules.NeedBossKilled + "," + rules.NeedMarkers);
        LevelController controller = map.LevelController;
        Check("controller." + scene, controller.Lives + " " + string.Join(",", Array.ConvertAll(controller.startMoneyByDifficulty, m => m.ToString())) +
                                     " wait " + controller.waitForPlayer + " bonus " + controller.earlyCallBonus + " current " +
                                     (GameContext.LevelController == controller) + " controllers " + Object.FindObjectsOfType(typeof(LevelController)).Length + " lives field " + controller.lives);
        if (scene == "Level03")
        {
            ProbeWalker runner = new ProbeWalker(true, false), grunt = new ProbeWalker(false, false);
            grunt.current = map.Links[1].FirstEnd;
            runner.current = map.Links[1].FirstEnd;
            TrapMarker trap = map.RoutedConstructions[0];
            IncomeMarker income = map.OrientedConstructions[0];
            Check("level03.fork", E(map, map.Nodes[2].NextEnd(runner)) + " " + E(map, map.Nodes[2].NextEnd(grunt)));
            Check("level03.closed", map.Nodes[8].Closed + "," + map.Nodes[9].Closed + "," + map.Nodes[0].Closed + " cost " + trap.ActivationCost);
            Check("level03.income", income.Active + " " + V(income.transform.position) + " yaw " +
                                    income.transform.eulerAngles.y.ToString("0", CultureInfo.InvariantCulture) + " " + income.ActivationCost +
                                    "," + income.IncomeAmount + "," + income.IncomeInterval.ToString(CultureInfo.InvariantCulture));
            Check("level03.last-wave", map.Waves[map.Waves.Count - 1].endless + " " + map.Waves[3].groups[2].entries[0].kind);
        }
    }

    string note = "";

    void Awake()
    {
        Object.DontDestroyOnLoad(gameObject);
    }

    protected override void Act(int frame)
    {
        string[] scenes = { "Level01", "Level02", "Level03" };
        try
        {
            if (frame == 0)
            {
                WriterChecks();
                GraphChecks();
                MapChecks();
                note = "checked";
            }
            else if (frame == 2)
                StateChecks();
            else if (frame >= 3 && frame <= 8)
            {
                // The frames after a load have the shell's start step, not the fixed one.
                int index = (frame - 3) / 2;
                if (frame % 2 == 1)
                    Application.LoadLevel(scenes[index]);
                else
                    LevelChecks(scenes[index]);
            }
        }
        catch (Exception e)
        {
            Debug.Log("check exception = " + e.GetType().Name + ": " + e.Message + " " + e.StackTrace.Replace('\n', ' '));
        }
    }

    protected override string State()
    {
        return note;
    }
}
)cs";

    // The suite builds one project copy and plays it once, and the tests only read that run's log.
    // The frames of the one run depend on each other: the probe does its writer and map checks,
    // then the level states, then loads the levels. A new check therefore needs a log line in the
    // probe and an expectation in a test here.
    class LevelMapRun : public ::testing::Test
    {
    protected:
        // googletest calls this once, before the suite's first test. Nothing is asserted here: the
        // build status and the player's status are stored, and SetUp turns them into failures for
        // each test.
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            // The probe source is added to the copy as a script, and a "Probe" object carrying it
            // is described as JSON, so the shipped project itself needs no test code. The outcome
            // is read from buildStatus and buildLog afterwards.
            towers_test::BuildCopy(*s_Copy,
                                   {{"Scripts/Probe/LevelProbe.cs", kLevelProbe}},
                                   {R"({"name": "Probe", "components": [{"script": "LevelProbe"}]})"});
            // Allocated before the build status is looked at, so the pointer is valid even when
            // nothing is played. The text then stays empty, and SetUp stops at the build status
            // before reading it.
            s_Output = new std::string();
            // After a failed build there is no player to start, so the play step is left out and
            // SetUp shows the build log instead.
            if (s_Copy->buildStatus == 0)
            {
                // The run has to reach frame 8, the probe's last step. Level01 loads at frame 3
                // and is checked at 4, Level02 at 5 and 6, Level03 at 7 and 8, with the index from
                // (frame - 3) / 2. The step of 0.25 is what the survival check counts on: four
                // evaluations use up its one second.
                const int status = towers_test::Play(*s_Copy, 10, {"--fixed-step", "0.25"}, "home", {}, *s_Output);
                *s_Output = "status " + std::to_string(status) + "\n" + *s_Output;
            }
        }

        // Runs once after the suite's last test. The pointers go back to null so that a repeated
        // run of the suite in the same process starts as the first one did.
        static void TearDownTestSuite()
        {
            delete s_Copy;
            s_Copy = nullptr;
            delete s_Output;
            s_Output = nullptr;
        }

        // Runs before each test. A failed ASSERT here keeps the test's body from running, so a
        // broken run shows its cause and not a long row of "(missing)" values.
        void SetUp() override
        {
            // Checked first because the two checks below read the output, which is empty when the
            // build failed.
            ASSERT_EQ(s_Copy->buildStatus, 0) << s_Copy->buildLog;
            // The status line is put in front of the log by SetUpTestSuite. Any other exit status
            // of the player fails here and prints the whole output.
            ASSERT_TRUE(towers_test::HasLine(*s_Output, "status 0")) << *s_Output;
            // The probe catches what its frame step throws and logs it under this name, which
            // skips the remaining checks of that frame while the player goes on. Exit status 0
            // alone would not show that. The exceptions the writer cases provoke are caught per
            // case and logged as "writer" lines, so they are not counted.
            ASSERT_EQ(towers_test::CountLines(*s_Output, "check exception"), 0) << *s_Output;
        }

        // The value a "check <name> = <value>" line gives; "(missing)" without one.
        static std::string Value(const std::string& name)
        {
            // The " = " belongs to the prefix so that a name does not match a longer one:
            // "link.heights" must not take the line of "link.heights.again".
            const std::string prefix = "check " + name + " = ";
            std::istringstream lines(*s_Output);
            // The prefix has to stand at the very start of a line, and the first such line wins,
            // so each check name should be logged once in a run. All that follows the prefix is
            // returned, spaces included.
            for (std::string line; std::getline(lines, line);)
                if (line.compare(0, prefix.size(), prefix) == 0)
                    return line.substr(prefix.size());
            // A text no check writes, so a check that was never logged differs from one that
            // logged an empty value, such as an empty list of positions.
            return "(missing)";
        }

        // The same search as Value, for the lines of WriterChecks. The result is "wrote" with a
        // length if the layout was accepted, "line" for a LayoutException, "xml line" for text the
        // XML reader refused and "other" for any other exception, so the kind of refusal is
        // compared as well as its message.
        static std::string Writer(const std::string& name)
        {
            const std::string prefix = "writer " + name + " | ";
            std::istringstream lines(*s_Output);
            for (std::string line; std::getline(lines, line);)
                if (line.compare(0, prefix.size(), prefix) == 0)
                    return line.substr(prefix.size());
            return "(missing)";
        }

        // Owned by the suite: created in SetUpTestSuite, deleted in TearDownTestSuite and shared
        // by the tests between them, which must leave it unchanged.
        static ProjectCopy* s_Copy;
        // Holds the "status" line followed by all the player logged. The tests search the same
        // text, so a count taken in one test covers the log lines of every frame, not just those
        // of its own subject.
        static std::string* s_Output;
    };

    // Static members declared in the class need these definitions outside it. Both stay null until
    // SetUpTestSuite runs.
    ProjectCopy* LevelMapRun::s_Copy = nullptr;
    std::string* LevelMapRun::s_Output = nullptr;

    // Each layout in the probe's WriterCases has one fault, and the line breaks in its text place
    // that fault on a line of its own or next to sound elements. Moving a "\n" there changes the
    // number expected here.
    TEST_F(LevelMapRun, TheWriterRefusesFaultyLayoutsNamingTheLine)
    {
        const std::vector<std::pair<std::string, std::string>> cases = {
            {"bad-node-index", "line 4: <link>: node index 7 is out of range (2 nodes)"},
            {"bad-route-link", "line 3: <route>: link index 3 is out of range (1 links)"},
            {"bad-trap-condition", "line 4: <trap>: trap index 0 is out of range (0 traps)"},
            {"bad-exit-income", "line 4: <trigger>: income index 2 is out of range (0 incomes)"},
            {"bad-marker-index", "line 3: <marker>: trap index 0 is out of range (0 traps)"},
            {"no-vanish", "line 4: <node>: a route from entry node 0 ends here without a vanish"},
            {"vanish-before-goal", "line 4: <node>: a route from entry node 0 vanishes here before it reaches a goal or an exit"},
            {"branch-without-vanish", "line 6: <node>: a route from entry node 0 ends here without a vanish"},
            {"entry-without-end", "line 4: <group>: entry node 1 has no first link end"},
            {"group-repeat-0", "line 5: <group>: 'repeat' is at least 1, not 0"},
            {"wave-repeat-0", "line 3: <wave>: 'repeat' is at least 1, not 0"},
            {"unknown-mob", "line 5: <mob>: unknown mob kind 'Dragon'"},
            {"no-victory-flag", "line 3: <rules>: at least one victory flag is set"},
            {"no-rules", "line 1: <layout>: needs <rules> with at least one victory flag"},
            {"unknown-attribute", "line 3: <node>: unknown attribute 'q'"},
            {"not-xml", "xml line 3"},
            {"end-elsewhere", "line 4: <route>: the first end of link 0 does not start at node 1"},
            {"loop", "line 5: <node>: a route from entry node 0 loops here without an end"},
        };
        // EXPECT lets the remaining cases run after a mismatch, and the name printed with it tells
        // which layout failed. The names must match those in WriterCases, since an unknown one
        // gives "(missing)".
        for (const auto& item : cases)
            EXPECT_EQ(Writer(item.first), item.second) << item.first;
    }

    // A node's next end by the walker's trait, by where it came from and by the number of ends.
    TEST_F(LevelMapRun, NodesRouteByRulesFixedEndsAndGoingOn)
    {
        // Values are "link/end". At node 4 the only end is 3/second: a walker that came by 3/first
        // would turn back, so it gets none, while one without a current end or from link 0 may
        // take it. Node 2 joins links 1 and 3, so a walker from 1/first leaves by 3/first. Node 1
        // has three ends and, with its rules taken away, no choice is made. An ordinary walker's
        // goal takes one life, 5 to 4; a boss takes all, 5 to 0; setting -3 gives 0.
        const std::vector<std::pair<std::string, std::string>> cases = {
            {"graph.failed", "False"},
            // Two rules hold for a trait walker: the first wins; the rule without conditions
            // always applies.
            {"route.runner", "2/first"},
            {"route.plain", "1/first"},
            {"route.three-ends", "none"},
            {"one-end.fresh", "3/second"},
            {"one-end.elsewhere", "3/second"},
            {"one-end.back", "none"},
            {"two-ends.on", "3/first"},
            // The trap closes its two nodes, with the normal difficulty's cost.
            {"closed.built", "True,True,False cost 22"},
            {"closed.off", "False,False"},
            {"trap-condition", "True,False"},
            {"triggers", "goal,vanish lives 4"},
            {"boss-goal", "0"},
            {"lives-clamp", "0"},
        };
        for (const auto& item : cases)
            EXPECT_EQ(Value(item.first), item.second) << item.first;
    }

    // Link 0 runs from (0,0) to (4,0) with a road width of 1, so its lanes start at x 0.5 and stop
    // at 3.5. Just the outer lanes, 0 and 3, have their positions logged, at z -0.3 and 0.3. Link
    // 1 lies between x 4 and 8 with its midpoint at 6; link 3, a ford, lies between 8 and 10 with
    // its midpoint at 9.
    TEST_F(LevelMapRun, LinksCarryLanesTagsAndATriggerBoxARayMeets)
    {
        // Four lanes 0.3 and 0.1 road widths either side, half a road width inside the nodes.
        EXPECT_EQ(Value("lanes"), "4 (0.5,0,-0.3) (3.5,0,-0.3) (0.5,0,0.3) (3.5,0,0.3)");
        // A ford sits 0.005 above its midpoint, a road at it.
        EXPECT_EQ(Value("link.heights"), "(6,0,0) (9,0.005,0)");
        // The heights are read again after a further RefreshLinks. A refresh must set the ford's
        // height from its nodes and not add to the present one, or the ford would stand at 0.01
        // now and climb with each call.
        EXPECT_EQ(Value("link.heights.again"), "(6,0,0) (9,0.005,0)");
        // The road's width goes on x and its length on z, here 1 and the 4 units from node 0 to
        // node 1. The height scale is 0, so the trigger box is flat, which is what the ray check
        // below depends on.
        EXPECT_EQ(Value("link.scale"), "(1,0,4) trigger True layer 8 name Road");
        // Setting Marked to its value leaves the tag.
        EXPECT_EQ(Value("link.tags"), "Road,Ford,Road,MarkedRoad,MarkedFord");
        // Link 1 joins nodes 1 and 2, so it touches both and not node 0.
        EXPECT_EQ(Value("touches"), "True,True,False");
        // The ray falls from (2,10,0.1), over the middle of link 0 and within half its width. It
        // must report two boxes without height: the link's trigger at y 0 and the grid at y -0.01.
        // Both are triggers, so the physics query must not leave triggers out.
        EXPECT_EQ(Value("ray"), "link True grid True");
    }

    // An end's code is twice the link index plus 0 for the first end or 1 for the second, so link
    // 3 gives 6 and 7, and -1 decodes to null. Removing a build place moves the last one into the
    // gap: x 1, 2, 3, 5 without the second becomes 1, 5, 3. Code that keeps an index into the list
    // must allow for that change of order. Removing null, which is not in the list, changes
    // nothing.
    TEST_F(LevelMapRun, TheMapEncodesGridsRemovesPlacesAndBuildsOnce)
    {
        // The grid box is centred at half of size minus one, since cells are centred on whole
        // coordinates: width 20 gives 9.5, depth 15 gives 7 and width 8 gives 3.5. A width of -8
        // is stored as 8. Setting the same width again does not touch the box, which is why the
        // size forced to (1,1,1) stays. With no oriented constructions "all hold" is true and "any
        // holds" is false. Difficulty 7, beyond the three known, takes the hard value.
        const std::vector<std::pair<std::string, std::string>> cases = {
            {"codes", "6,7,True,True"},
            {"remove-place", "3 (1,0,2)(5,0,2)(3,0,2)"},
            {"remove-unlisted", "3"},
            {"add-place", "4 True"},
            {"second-build", "0,0 roots 1"},
            {"waves", "1 entry True"},
            {"context-cleared", "True"},
            {"grid.awake", "True"},
            {"grid.default", "(9.5,-0.01,7) (20,0,15) trigger True"},
            {"grid.width", "8 (3.5,-0.01,7) (8,0,15)"},
            {"grid.same", "(1,1,1)"},
            {"bare", "failed False nodes 1 links True waves 0 rules FalseFalseFalseFalseFalseFalse 1 data True"},
            {"oriented.none", "True,False"},
            {"difficulty-values", "5,6,7,7"},
        };
        for (const auto& item : cases)
            EXPECT_EQ(Value(item.first), item.second) << item.first;
    }

    // Three kinds of bad design go in: a valid one cut to half its bytes, a serialized Hashtable
    // and a serialized EmptyRecord. BuildFromDesign must log the error and return rather than
    // throw, since a throw would end the probe's frame step and fail SetUp.
    TEST_F(LevelMapRun, ADamagedOrForeignDesignLogsOneLineBuildsNothingAndMarksTheMap)
    {
        // The "True" after nodes and waves means those lists are null, so code that uses a map
        // after a failed build has to look at BuildFailed first. A design with no waves is
        // different: it builds, and gives an empty list.
        for (const char* name : {"truncated", "foreign", "not-a-layout"})
            EXPECT_EQ(Value(std::string("broken.") + name), "failed True nodes True waves True") << name;
        // One line for each bad design, counted over the whole run, so the small sound maps and
        // the shipped levels must not log one either.
        EXPECT_EQ(towers_test::CountLines(*s_Output, "The level design could not be built: "), 3);
        // The Hashtable is refused by its type name while the data is being read, before any check
        // of what the design holds. The truncated design's message is not compared, only counted
        // above.
        EXPECT_TRUE(towers_test::HasLine(*s_Output, "The level design could not be built: SerializationException: The level design "
                                                    "names a type it may not hold: System.Collections.Hashtable"));
        // EmptyRecord passes the check on type names and is refused afterwards, because the
        // outermost object must be a level layout. The two messages together show that both checks
        // are in place.
        EXPECT_TRUE(towers_test::HasLine(*s_Output, "The level design could not be built: SerializationException: The level design "
                                                    "holds EmptyRecord, not a level layout"));
    }

    // Evaluate gives -1 for lost, 0 for playing on and 1 for won. The survival time starts at 1
    // and loses 0.25 per call: 0.75, 0.5, 0.25, then 0, which wins. The fifth call still gives 1
    // and the time stays at 0 instead of going below it. The step is logged beside the results
    // because the count of four holds for 0.25 alone.
    TEST_F(LevelMapRun, LevelStatesDecideDefeatFirstAndVictoryByTheirFlags)
    {
        // No victory flag: playing on, then lost at 0 lives.
        EXPECT_EQ(Value("state.no-flag"), "0,-1");
        // A second of survival on 0.25 s frames: won on the fourth evaluation.
        EXPECT_EQ(Value("state.survival"), "0,0,0,1,1 dt 0.25 left 0");
        // The map used here has no oriented constructions, so none can hold and the level counts
        // as lost at once. A level that sets this flag therefore needs at least one that is active
        // from the start.
        EXPECT_EQ(Value("state.no-oriented"), "-1");
        // The state has already evaluated against a controller with 10 lives, which is then
        // destroyed and replaced by one with 0 lives. Only the new controller can lead to -1, so
        // the result shows that the kept reference is renewed once its object is gone.
        EXPECT_EQ(Value("state.recached"), "-1 current True");
        // No markers hold trivially; one off does not; both on do.
        EXPECT_EQ(Value("state.markers"), "True,False,True");
    }

    // The counts the shipped layout file gives, as the probe's summary line writes them.
    std::string Summary(const std::string& scene)
    {
        // The layout is read from the source folder as plain text, apart from the project's own
        // reader, so the expected summary does not come from the code under test. A file that
        // cannot be opened leaves the text empty, all counts become 0 and the comparison fails.
        std::ifstream file(std::string(VIREO_SOURCE_FOLDER) + "/Content/Towers/Levels/" + scene + ".xml");
        std::stringstream text;
        text << file.rdbuf();
        // Kept as a named string because the regex iterators below point into it. Each call of
        // str() returns a new temporary, so taking begin and end from separate calls would not
        // give one range.
        const std::string layout = text.str();
        // Counts matches in the text, not parsed elements. The space after a tag name keeps "<link
        // " from matching "<links>", and "<node x=" leaves out the "<node index=" entries inside a
        // trap. In turn the layouts must write x as a node's first attribute and give each wave at
        // least one attribute, or the counts fall short of the map's.
        auto count = [&](const std::string& pattern) {
            // The regex needs a name of its own: the iterators keep a pointer to it, so it has to
            // live until the count is done.
            const std::regex re(pattern);
            return std::distance(std::sregex_iterator(layout.begin(), layout.end(), re), std::sregex_iterator());
        };
        std::string tags;
        // "[^>]*" stops at the end of the tag, so each match holds the attributes of a single link
        // and the kind found is its own.
        const std::regex link("<link [^>]*>");
        // The tags follow the order of the file, so the map must keep its links in that order too.
        // A link with kind="1" gives "Ford;", and one with another kind or none gives "Road;". The
        // double quotes matter, as the search is for exact text.
        for (std::sregex_iterator it(layout.begin(), layout.end(), link); it != std::sregex_iterator(); ++it)
            tags += it->str().find("kind=\"1\"") != std::string::npos ? "Ford;" : "Road;";
        std::string places;
        // Matches only a self-closed place with x before z and whole, unsigned numbers. A place
        // written differently is still counted by "<place " below but has no position here, so the
        // comparison would fail instead of passing over it.
        const std::regex place("<place x=\"([0-9]+)\" z=\"([0-9]+)\"/>");
        // Builds the positions as the probe's vector text does, with height 0: x="7" z="4" becomes
        // "(7,0,4)", with nothing between two places.
        for (std::sregex_iterator it(layout.begin(), layout.end(), place); it != std::sregex_iterator(); ++it)
            places += "(" + (*it)[1].str() + ",0," + (*it)[2].str() + ")";
        // Must match the text put together in the probe's LevelChecks character for character, so
        // a change to either has to be made in both. The probe writes 0 for a trap or income list
        // that is null, which agrees with a count of 0 here. The grid values are fixed: a shipped
        // level with another width or depth than 20 by 15 would need them read from its layout.
        return "failed False nodes " + std::to_string(count("<node x=")) + " links " + std::to_string(count("<link ")) + " tags " + tags +
               " places " + std::to_string(count("<place ")) + " " + places + " waves " + std::to_string(count("<wave ")) +
               " groups " + std::to_string(count("<group ")) + " traps " + std::to_string(count("<trap ")) + " incomes " +
               std::to_string(count("<income ")) + " grid (9.5,-0.01,7)(20,0,15) tag Map";
    }

    // The level controller's start money by difficulty as the shipped scene file gives it, "a,b,c".
    std::string ShippedStartMoney(const std::string& scene)
    {
        // The text must outlive the match below, whose groups refer to positions inside it.
        const std::string text = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Content/Towers/Scenes/" + scene + ".scene");
        std::smatch m;
        // Expects the three numbers on one line, whole and separated by a comma and one space. If
        // the scene file is laid out differently the result is "none", which cannot equal the
        // probe's numbers, so the test fails and does not compare with a guess.
        if (!std::regex_search(text, m, std::regex(R"("startMoneyByDifficulty": \[(\d+), (\d+), (\d+)\])")))
            return "none";
        // Group 0 would be the whole match, so the numbers start at 1. They are joined without
        // spaces, as the probe joins the controller's array.
        return m[1].str() + "," + m[2].str() + "," + m[3].str();
    }

    // Most expected values are read from the shipped files at test time, so retuning a number
    // there needs no edit here. The literals in between fix what is meant to stay, such as the
    // rules, the fork and the positions.
    TEST_F(LevelMapRun, TheThreeLevelsBuildWhatTheirLayoutsHold)
    {
        // A level without a map logs "no map", which differs from any summary. The probe looks at
        // each level one frame after asking for its load, when the scene's objects exist.
        for (const char* scene : {"Level01", "Level02", "Level03"})
            EXPECT_EQ(Value(std::string("level.") + scene), Summary(scene)) << scene;
        // The tutorial's build places, the rules and the Meadow levels' shapes.
        EXPECT_NE(Value("level.Level01").find("places 6 (7,0,4)"), std::string::npos);
        // Summary follows the layout file, so it would accept any change made there. This literal
        // keeps the number of build places and the position of the first, which comes right after
        // the count in the summary line.
        EXPECT_NE(Value("level.Level02").find("places 6 (8,0,4)"), std::string::npos);
        // Level02 has to keep at least one ford; the summary comparison alone would pass if the
        // file lost its last one.
        EXPECT_NE(Value("level.Level02").find("Ford"), std::string::npos);
        // The three values are, in this order, waves cleared, boss killed and markers.
        EXPECT_EQ(Value("rules.Level01"), "True,False,False");
        EXPECT_EQ(Value("rules.Level02"), "True,False,False");
        // Level03 is the one of the three that also asks for the boss to be killed, so its waves
        // have to contain one for the level to be won.
        EXPECT_EQ(Value("rules.Level03"), "True,True,False");
        // The scenes' controllers: the lives, the start money of each difficulty and the
        // early-call bonus as the scene file ships them, waiting for the player.
        for (const char* scene : {"Level01", "Level02", "Level03"})
        {
            // Each Shipped value pairs a number with words for where it comes from, which Follows
            // adds to a failure message, so a mismatch points to the file to look at.
            const towers_test::Shipped lives = towers_test::ShippedLives(scene), bonus = towers_test::ShippedEarlyCallBonus(scene);
            // Lives are compared twice, through the property and through the serialized field, as
            // the two could differ. "controllers 1" shows that the controller of the scene before,
            // or the one the probe made for its state checks, did not survive the load; "current
            // True" shows that the global context points to the map's own controller.
            EXPECT_EQ(Value(std::string("controller.") + scene), std::to_string(lives.value) + " " + ShippedStartMoney(scene) + " wait True bonus " +
                                                                     std::to_string(bonus.value) + " current True controllers 1 lives field " +
                                                                     std::to_string(lives.value))
                << "Content/Towers/Scenes/" << scene << ".scene: LevelController startMoneyByDifficulty " << ShippedStartMoney(scene)
                << towers_test::Follows({lives, bonus});
        }
        // Level03: Runners take the short branch (link 5), the rest the long one (link 2); the
        // trap closes the north entry; the income post stands at the exit.
        EXPECT_EQ(Value("level03.fork"), "5/first 2/first");
        // The trap's normal cost and the income post's cost, amount and interval as Level03's
        // layout ships them.
        const std::string layout = "Levels/Level03.xml";
        // The numbers are cut to int, while the probe prints the interval as it is. It must
        // therefore be whole in the layout: 2.5 would be expected as "2" and logged as "2.5".
        const towers_test::Shipped trap = {int(towers_test::ShippedNumber(layout, "<trap ", "normal")), "the trap's normal cost in " + layout},
                                   post = {int(towers_test::ShippedNumber(layout, "<income ", "cost")), "the income post's cost in " + layout},
                                   amount = {int(towers_test::ShippedNumber(layout, "<income ", "amount")), "its amount"},
                                   interval = {int(towers_test::ShippedNumber(layout, "<income ", "interval")), "its interval"};
        // The trap starts active, so its nodes 8 and 9 are closed as soon as the level is built,
        // while node 0 stays open as the other way in. The cost is the normal one, as the probe
        // does not choose a difficulty.
        EXPECT_EQ(Value("level03.closed"), "True,True,False cost " + std::to_string(trap.value)) << towers_test::Follows({trap});
        // The income post starts inactive, so the player has to pay its activation cost before it
        // holds. The yaw is rounded to whole degrees before it is logged, so small rotation errors
        // do not matter.
        EXPECT_EQ(Value("level03.income"), "False (19,0,9) yaw 180 " + std::to_string(post.value) + "," + std::to_string(amount.value) + "," +
                                               std::to_string(interval.value))
            << towers_test::Follows({post, amount, interval});
        // The two words come from different lookups: "True" is the endless flag of the last wave,
        // and "Warlord" is the first entry in the third group of the wave at index 3. Adding a
        // wave before that one moves the second lookup to another wave.
        EXPECT_EQ(Value("level03.last-wave"), "True Warlord");
        // Still the three bad designs of the map checks, so loading the shipped levels added no
        // build error.
        EXPECT_EQ(towers_test::CountLines(*s_Output, "The level design could not be built"), 3);
        // Counted over the whole log, so neither the small maps nor the levels may ask for a
        // construction whose prefab is not there.
        EXPECT_EQ(towers_test::CountLines(*s_Output, "No construction prefab"), 0);
    }

    // The committed ground textures are what the generator makes from the layouts.
    TEST(LevelMapGround, TheGroundTexturesAreTheGeneratorsOutput)
    {
        // The generator writes into a folder of the test's own, so the committed images stay as
        // they are and can be compared with the new ones. This test does not use the fixture and
        // runs even if the player cannot be built.
        ScopedTestFolder folder;
        const std::string levels = std::string(VIREO_SOURCE_FOLDER) + "/Content/Towers/Levels";
        // The script takes the output folder as its argument. ASSERT ends the test on a failure,
        // since there would be no images to compare, and the script's own output is printed with
        // it. python3 is looked up on the PATH by env.
        ASSERT_EQ(RunProgram({"/usr/bin/env", "python3", levels + "/make_grounds.py", folder.Path()}, {}, folder.Path() + "/out.txt"), 0)
            << ReadFile(folder.Path() + "/out.txt");
        // One ground for each shipped level. A further level's texture is compared only once its
        // name is added here.
        for (const char* name : {"Level01Ground.png", "Level02Ground.png", "Level03Ground.png"})
        {
            const std::string made = ReadFile(folder.Path() + "/" + name);
            // Two empty strings would compare equal below, so an image that was not made has to be
            // caught here.
            EXPECT_FALSE(made.empty()) << name;
            // The files are compared byte for byte, not pixel by pixel, so a change in how the
            // generator compresses its PNGs fails too, even when the picture is the same.
            // Comparing inside EXPECT_TRUE keeps binary data out of the failure message, which
            // EXPECT_EQ would print.
            EXPECT_TRUE(made == ReadFile(levels + "/" + name)) << name;
        }
    }
}
