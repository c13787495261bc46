/*
 * Plays waves on a map built in code inside a copied project, and turns the logged text into
 * values that tests compare. LevelRuns builds the copy once and plays it once per case; the case
 * name reaches the probe through the environment. The probe sets up the map and its waves in
 * Awake, drives them from Act and describes each frame in State. Spawns and Events read that
 * output back, and Count, FrameOf and Field pick single facts from it. Build has to run before the
 * first Output, and a change to the probe's wording has to be matched in the readers.
 */
#pragma once
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Tools/Towers/TowersCopy.h"
// The level probe of the wave and level-controller runs: a small map made in code (a road
// n0 (0,0,0) - n1 (4,0,0) - goal n2 (8,0,0) - vanish n3 (10,0,0), a closed second entry
// n4 (0,0,4) into n1, and a road n5 (0,0,-4) - vanish n6 (3,0,-4) that passes no goal) with waves by case, the case named by LEVEL_PROBE_CASE. It calls the
// next wave as the next-wave button does and logs each spawn, each call and each event.
namespace towers_test
{
    // A spawn is a mob with a link that was not listed at the previous Act; one first seen without
    // a link joins listedBefore too and is not reported while it stays listed. Frame 5 calls the
    // first wave. The call at frame 20 is only noted: it adds no money and leaves the counter
    // alone. After that a wave is called only when the controller is idle, the second once the
    // countdown fraction is at most 0.51, the third at once. The endless case instead ends its
    // waves after five have started, and raising the counter keeps that from happening twice.
    const char* const kLevelProbe = R"cs(
using System;
using System.Collections.Generic;
using System.Text;
using VireoEngine;

// Builds a small map in code and plays its waves; the case comes from LEVEL_PROBE_CASE. The
// road runs from n0 (0,0,0) to n1 (4,0,0) to the goal n2 (8,0,0) to the vanish node n3
// (10,0,0); n4 (0,0,4) is a second entry into n1, closed.
public class LevelProbe : Probe
{
    string which;
    LevelMap map;
    LevelController controller;
    PathNode[] nodes;
    readonly HashSet<Mob> listedBefore = new HashSet<Mob>();
    readonly StringBuilder note = new StringBuilder();
    int calls;

    void Awake()
    {
        GameLog.Enabled = true;
        which = Environment.GetEnvironmentVariable("LEVEL_PROBE_CASE") ?? "walk";
        EventRegistry.EventRaised += delegate(GameEvent raised)
        {
            LevelEvent level = raised as LevelEvent;
            MobEvent mob = raised as MobEvent;
            if (level != null)
                Debug.Log("event " + frame + " level " + (int)level.Kind + " " + level.Index);
            else if (mob != null)
                Debug.Log("event " + frame + " mob " + (int)mob.Kind);
        };
        GameObject holder = new GameObject("Map");
        holder.SetActive(false);
        map = holder.AddComponent<LevelMap>();
        if (which == "broken")
            map.DesignData = new byte[] { 0, 1, 0, 0, 0, 255, 255 };
        holder.SetActive(true);
        if (which == "broken")
        {
            controller = new GameObject("Controller").AddComponent<LevelController>();
            controller.waitForPlayer = false;
            return;
        }
        map.PrepareHierarchy();
        controller = map.LevelController;
        controller.earlyCallBonus = 50;
        controller.lives = which == "defeat" ? 0 : which == "endless" ? 100 : 10;
        nodes = new PathNode[] { new PathNode(new Vector3(0, 0, 0)), new PathNode(new Vector3(4, 0, 0)), new PathNode(new Vector3(8, 0, 0)),
                                 new PathNode(new Vector3(10, 0, 0)), new PathNode(new Vector3(0, 0, 4)),
                                 new PathNode(new Vector3(0, 0, -4)), new PathNode(new Vector3(3, 0, -4)) };
        foreach (PathNode node in nodes)
            map.AddNode(node);
        map.AddLink(nodes[0], nodes[1], 0, false);
        map.AddLink(nodes[1], nodes[2], 0, false);
        map.AddLink(nodes[2], nodes[3], 0, false);
        map.AddLink(nodes[4], nodes[1], 0, false);
        map.AddLink(nodes[5], nodes[6], 0, false);
        map.RefreshLinks();
        nodes[1].FixedEnd = map.Links[1].FirstEnd;
        TriggerRule goal = new TriggerRule();
        goal.Action = new ReachGoalAction();
        nodes[2].AddTriggerRule(goal);
        TriggerRule vanish = new TriggerRule();
        vanish.Action = new VanishAction();
        nodes[3].AddTriggerRule(vanish);
        // A road that passes no goal: n5 to the vanish node n6.
        TriggerRule vanishOnly = new TriggerRule();
        vanishOnly.Action = new VanishAction();
        nodes[6].AddTriggerRule(vanishOnly);
        nodes[4].Closed = true;
        map.Rules = new LevelState();
        map.Rules.NeedWavesCleared = true;
        map.Waves = new List<WaveDefinition>();
        if (which == "vanish")
        {
            WaveDefinition off = Wave(0f, 1, 0);
            off.groups = new SpawnGroup[] { Group(5, 0f, 0.5f, 1, MobTypes.Grunt, 2) };
            map.Waves.Add(off);
            return;
        }
        if (which == "endless")
        {
            // A repeat count of 0 is no valid data: it counts as 1.
            WaveDefinition endless = Wave(0f, 0, 0);
            SpawnGroup group = Group(0, 0f, 0.2f, 1, MobTypes.Runner, 2);
            group.accelerate = true;
            group.grow = true;
            endless.groups = new SpawnGroup[] { group };
            endless.endless = true;
            map.Waves.Add(endless);
            return;
        }
        WaveDefinition first = Wave(0f, 1, 30);
        first.groups = new SpawnGroup[] {
            Group(0, 0.5f, 2f, 2, MobTypes.Grunt, 2, MobTypes.Runner, 1),
            Group(4, 0f, 1f, 1, MobTypes.Grunt, 5),
            Group(0, 0f, 1f, 1, MobTypes.Splitter, 2),
            Group(-1, 0f, 1f, 1, MobTypes.Grunt, 1),
        };
        map.Waves.Add(first);
        WaveDefinition repeated = Wave(10f, 3, 5);
        repeated.groups = new SpawnGroup[] { Group(0, 0f, 1f, 1, MobTypes.Runner, 1) };
        map.Waves.Add(repeated);
    }

    static WaveDefinition Wave(float delay, int repeat, int reward)
    {
        WaveDefinition wave = new WaveDefinition();
        wave.delay = delay;
        wave.repeatCount = (ushort)repeat;
        wave.reward = reward;
        return wave;
    }

    SpawnGroup Group(int entry, float startDelay, float interval, int repeat, params object[] kinds)
    {
        SpawnGroup group = new SpawnGroup();
        group.PathIndex = entry;
        group.entryNode = entry >= 0 ? nodes[entry] : null;
        group.startDelay = startDelay;
        group.interval = interval;
        group.repeatCount = repeat;
        List<SpawnEntry> entries = new List<SpawnEntry>();
        for (int i = 0; i < kinds.Length; i += 2)
        {
            SpawnEntry e = new SpawnEntry();
            e.kind = (MobTypes)kinds[i];
            e.count = (int)kinds[i + 1];
            entries.Add(e);
        }
        group.entries = entries.ToArray();
        return group;
    }

    // The next-wave button: the bonus goes to the money when positive.
    int Call()
    {
        int bonus = controller.waves.CallNextWaveEarly();
        if (bonus > 0)
            controller.money += bonus;
        ++calls;
        note.Append(" call " + bonus);
        return bonus;
    }

    protected override void Act(int frame)
    {
        note.Length = 0;
        if (controller == null || controller.waves == null)
            return;
        WaveController waves = controller.waves;
        // New on the list this frame: a spawn, with its lane and its place on the lane.
        foreach (Mob mob in controller.mobs)
            if (!listedBefore.Contains(mob) && mob.linkEnd != null)
            {
                LinkEnd end = mob.linkEnd;
                Vector3 start = end.Lanes[mob.lane, 0];
                Vector3 p = mob.transform.position;
                bool onLane = Mathf.Abs(p.z - start.z) < 1e-4f && Mathf.Abs(p.x - start.x) <= 0.05f && mob.waypointIndex == 1;
                int entry = Array.IndexOf(nodes, end.From);
                note.Append(" spawn " + mob.mobType + " wave " + mob.waveIndex + " lane " + mob.lane + " entry " + entry + " onLane " + onLane);
            }
        listedBefore.Clear();
        foreach (Mob mob in controller.mobs)
            listedBefore.Add(mob);
        if (which == "broken")
            return;
        if (frame == 5)
        {
            Call();
            return;
        }
        if (frame == 20 && which != "endless")
            note.Append(" busy " + waves.CallNextWaveEarly());
        if (which == "endless")
        {
            if (waves.StartedWaveCount == 5 && waves.IsIdle && calls == 1)
            {
                // What the boss's death does.
                waves.EndEndlessWaves(true);
                ++calls;
                note.Append(" ended");
            }
            return;
        }
        if (!waves.IsIdle)
            return;
        if (waves.StartedWaveCount == 1 && waves.CountdownFraction <= 0.51f)
            Call();
        else if (waves.StartedWaveCount == 2)
            Call();
    }

    protected override string State()
    {
        if (controller == null || controller.waves == null)
            return "none" + note;
        WaveController waves = controller.waves;
        StringBuilder tallies = new StringBuilder();
        for (int i = 0; i < waves.StartedWaveCount; ++i)
            tallies.Append(i == 0 ? "" : ",").Append(waves.Remaining(i));
        int active = 0;
        foreach (Mob mob in FindObjectsOfType(typeof(Mob)))
            if (mob.gameObject.activeInHierarchy)
                ++active;
        return "map " + (map.Waves != null ? map.Waves.Count : -1) + " lives " + controller.Lives + " money " + controller.money + " listed " + controller.mobs.Count + " active " + active +
               " started " + waves.StartedWaveCount + " total " + waves.TotalWaveCount + " idle " + waves.IsIdle +
               (waves.IsIdle ? " fraction " + waves.CountdownFraction.ToString("F2") : "") + " tallies [" + tallies + "] running " +
               controller.running + " finished " + controller.finished + note;
    }
}
)cs";

    // One copy with the level probe for a test suite, played once per case on a 1/60 s clock.
    // The Splitter's prefab is gone from the copy, so its mobs cannot spawn.
    struct LevelRuns
    {
        // Shared by all cases, which stay apart through their own home folder, such as
        // "home-walk", and through the environment variable.
        ProjectCopy copy;
        // Keyed by case. The presence of a key, not its text, marks a case as done, so a run that
        // printed nothing is not repeated either.
        std::map<std::string, std::string> outputs;
        // Holds an entry only for cases that were played. Reading another case with operator[]
        // would insert 0, which looks like a successful run, so check copy.buildStatus first.
        std::map<std::string, int> statuses;

        void Build()
        {
            BuildCopy(copy, {{"Scripts/Probe/LevelProbe.cs", kLevelProbe}, {"Resources/Prefabs/Mobs/Splitter.prefab", ""}},
                      {R"({"name": "Probe", "components": [{"script": "LevelProbe"}]})"});
        }

        // The frame count matters only on the first request for a case: after Output("walk", 300),
        // a call with 600 returns the 300-frame output again. Tests sharing a case must therefore
        // agree on the longest length they need. The returned reference stays valid when other
        // cases are added, because a std::map does not move its elements.
        const std::string& Output(const std::string& which, int frames)
        {
            // Passing outputs[which] creates the entry before Play starts, so a failed run is kept
            // as well and its status stays readable in statuses.
            if (outputs.count(which) == 0 && copy.buildStatus == 0)
                statuses[which] = Play(copy, frames, {"--fixed-step", "0.0166666667"}, "home-" + which,
                                       {{"SDL_AUDIODRIVER", "dummy"}, {"LEVEL_PROBE_CASE", which.c_str()}}, outputs[which]);
            // After a failed build nothing was played, and this lookup inserts and returns an
            // empty string.
            return outputs[which];
        }
    };

    // One " spawn ..." piece of a state's note. Several mobs may appear in the same frame, so
    // frame is not a unique key.
    struct Spawn
    {
        // The entry is the index in the probe's node array of the node where the mob's link
        // starts, for example 0 for n0 or 5 for n5, and -1 for a node outside that array.
        int frame, wave, lane, entry;
        std::string kind;
        // True when the mob stood at its lane's start as first seen: z within 0.0001, x within
        // 0.05 and heading for waypoint 1. The wider x tolerance leaves room for a first small
        // step along the road.
        bool onLane;
    };

    // The spawns the probe logged, by frame (these two are compiled in Tests/Support/TowersCopy.cpp).
    std::vector<Spawn> Spawns(const std::vector<std::string>& states);

    // "level <kind> <index>" and "mob <kind>", by the frame they were raised in.
    std::vector<std::pair<int, std::string>> Events(const std::string& output);

    // Compares the whole text, so "level 1 2" does not count "level 1 20", and an event raised
    // twice in one frame counts twice.
    inline int Count(const std::vector<std::pair<int, std::string>>& events, const std::string& which)
    {
        int n = 0;
        for (const auto& e : events)
            n += e.second == which ? 1 : 0;
        return n;
    }

    // Returns the first match in list order. Check for -1 before comparing two frames: an event
    // that never came would otherwise seem to precede every other.
    inline int FrameOf(const std::vector<std::pair<int, std::string>>& events, const std::string& which)
    {
        for (const auto& e : events)
            if (e.second == which)
                return e.first;
        return -1;
    }

    // The text after "<key> " in a state line, up to the next blank.
    inline std::string Field(const std::string& state, const std::string& key)
    {
        // Finds the first occurrence anywhere, even as the tail of a longer word, so pass a full
        // key that does not turn up earlier in the line. The state's fixed fields come before the
        // note, so they win over the same word in it.
        const size_t at = state.find(key + " ");
        // An empty result can be meaningful: "fraction" is written only while the wave controller
        // is idle.
        if (at == std::string::npos)
            return std::string();
        // In "map 2 lives 10 money 0" the key "lives" is found at 6, so its value starts at 12 and
        // ends before the blank at 14, giving "10". The tallies are joined by commas without
        // blanks and come back whole, brackets included.
        const size_t from = at + key.size() + 1;
        // For the last field no blank follows and find gives npos; the length is then still huge,
        // and substr cuts it at the end of the string.
        return state.substr(from, state.find(' ', from) - from);
    }
}
