using System;
using System.Collections.Generic;
using System.Reflection;
using Stopwatch = System.Diagnostics.Stopwatch;
using VireoEngine;
using Object = VireoEngine.Object;

// Times a wave of mobs walking a road against a plain loop moving as many transforms along the
// same lane points with the same arithmetic, both in each frame, their order swapping from
// frame to frame. The mobs' engine messages are off: the probe calls each mob's Update and
// LateUpdate itself, so that both sides are timed in the same place and the engine's dispatch
// is in neither. One line per frame: "bench walk <frame> <mobs> <floor>" in ticks of "bench
// frequency <ticks per second>"; "bench fault <text>" when the walk did not do what it
// should; "bench done" at the end.
public class MobWalkBenchProbe : MonoBehaviour
{
    const int MobCount = 200;
    const int NodeCount = 20;
    const int WalkFrames = 600;
    const float WalkSpeed = 2f;
    // The mobs start spread over the first links, so that the whole wave walks to the end.
    const int StartLinks = 8;
    // The same turn and reach rules as the mob's.
    const float TurnRadiansPerSecond = 3.7699115f;
    const float ReachSlack = 0.005f;

    int frame;
    LevelMap map;
    readonly Mob[] mobs = new Mob[MobCount];
    readonly Action[] updates = new Action[MobCount];
    readonly Action[] lateUpdates = new Action[MobCount];
    // The floor: transforms of the same prefab, each with its lane's points and its next one.
    readonly Transform[] bodies = new Transform[MobCount];
    readonly Vector3[][] points = new Vector3[MobCount][];
    readonly int[] next = new int[MobCount];

    void Update()
    {
        if (frame == 0)
            Prepare();
        else if (frame <= WalkFrames)
            Time(frame);
        else if (frame == WalkFrames + 1)
        {
            Check();
            Debug.Log("bench done");
        }
        ++frame;
    }

    static void Fault(string text)
    {
        Debug.Log("bench fault " + text);
    }

    // A zigzag road of 20 nodes, 3 m apart in x and 2 m in z, so that every node turns.
    LinkEnd[] Road()
    {
        map = new GameObject("Map").AddComponent<LevelMap>();
        map.PrepareHierarchy();
        map.Rules = new LevelState();
        map.Waves = new List<WaveDefinition>();
        PathNode previous = null;
        LinkEnd[] ends = new LinkEnd[NodeCount - 1];
        for (int i = 0; i < NodeCount; ++i)
        {
            PathNode node = new PathNode(new Vector3(i * 3f, 0f, (i % 2) * 2f));
            map.AddNode(node);
            if (previous != null)
            {
                map.AddLink(previous, node, 0, false);
                PathLink link = map.Links[map.Links.Count - 1];
                link.FirstEnd.BuildLanes();
                link.SecondEnd.BuildLanes();
                ends[i - 1] = link.FirstEnd;
            }
            previous = node;
        }
        return ends;
    }

    Mob Spawn()
    {
        Mob mob = ObjectPool.SpawnMob(MobTypes.Grunt);
        if (mob == null)
            return null;
        MobAttributes attributes = new MobAttributes();
        attributes.speed = WalkSpeed;
        mob.Attributes = attributes;
        mob.enabled = false;
        return mob;
    }

    void Prepare()
    {
        Debug.Log("bench frequency " + Stopwatch.Frequency);
        LinkEnd[] road = Road();
        MethodInfo update = typeof(Mob).GetMethod("Update", BindingFlags.Instance | BindingFlags.NonPublic);
        MethodInfo lateUpdate = typeof(Mob).GetMethod("LateUpdate", BindingFlags.Instance | BindingFlags.NonPublic);
        if (update == null || lateUpdate == null)
        {
            Fault("the mob has no Update or LateUpdate");
            return;
        }
        for (int i = 0; i < MobCount; ++i)
        {
            Mob mob = Spawn(), twin = Spawn();
            if (mob == null || twin == null)
            {
                Fault("the pool made no mob");
                return;
            }
            int start = i % StartLinks;
            LinkEnd end = road[start];
            int lane = (i / StartLinks) % end.LaneCount;
            mob.lane = lane;
            mob.linkEnd = end;
            mob.waypointIndex = 1;
            mob.target = end.Lanes[lane, 1];
            mob.CachedTransform.position = end.Lanes[lane, 0];
            mob.FaceTarget();
            mobs[i] = mob;
            updates[i] = (Action)Delegate.CreateDelegate(typeof(Action), mob, update);
            lateUpdates[i] = (Action)Delegate.CreateDelegate(typeof(Action), mob, lateUpdate);

            // The twin walks the same lane's points: the rest of this link, then both ends of
            // every later one. Its mob stays off and leaves the list, so nothing else moves it.
            Vector3[] lanePoints = new Vector3[2 * (road.Length - start)];
            for (int k = start; k < road.Length; ++k)
            {
                lanePoints[2 * (k - start)] = road[k].Lanes[lane, 0];
                lanePoints[2 * (k - start) + 1] = road[k].Lanes[lane, 1];
            }
            points[i] = lanePoints;
            next[i] = 1;
            twin.ReachGoal();
            Transform body = twin.CachedTransform;
            body.position = lanePoints[0];
            body.forward = (lanePoints[1] - lanePoints[0]).normalized;
            bodies[i] = body;
        }
    }

    long MobPass()
    {
        long start = Stopwatch.GetTimestamp();
        for (int i = 0; i < MobCount; ++i)
            updates[i]();
        for (int i = 0; i < MobCount; ++i)
            lateUpdates[i]();
        return Stopwatch.GetTimestamp() - start;
    }

    // The mob's move: turn toward the point at most so far, step, and take the next point
    // when the step would reach this one.
    long FloorPass()
    {
        long start = Stopwatch.GetTimestamp();
        float delta = VireoEngine.Time.deltaTime;
        for (int i = 0; i < MobCount; ++i)
        {
            Vector3[] lanePoints = points[i];
            int at = next[i];
            if (at >= lanePoints.Length)
                continue;
            Transform body = bodies[i];
            Vector3 target = lanePoints[at];
            Vector3 position = body.position;
            Vector3 dir = (target - position).normalized;
            Vector3 forward = body.forward;
            if (forward != dir)
            {
                Vector3 turned = Vector3.RotateTowards(forward, dir, TurnRadiansPerSecond * delta, 0f);
                if (turned != Vector3.zero)
                    body.forward = turned;
            }
            Vector3 step = dir * (WalkSpeed * delta);
            if (step.sqrMagnitude + ReachSlack >= (target - position).sqrMagnitude)
                next[i] = at + 1;
            else
                body.position = position + step;
        }
        return Stopwatch.GetTimestamp() - start;
    }

    void Time(int f)
    {
        if (bodies[MobCount - 1] == null)
            return;
        long walk, floor;
        if (f % 2 == 0)
        {
            walk = MobPass();
            floor = FloorPass();
        }
        else
        {
            floor = FloorPass();
            walk = MobPass();
        }
        Debug.Log("bench walk " + f + " " + walk + " " + floor);
    }

    // Both sides walked the same way: every mob stands where its twin stands, having moved.
    void Check()
    {
        if (bodies[MobCount - 1] == null)
            return;
        for (int i = 0; i < MobCount; ++i)
        {
            Vector3 mob = mobs[i].CachedTransform.position, twin = bodies[i].position;
            if ((mob - twin).sqrMagnitude > 1e-6f || (mob - points[i][0]).sqrMagnitude < 1f)
            {
                Fault("mob " + i + " stands at " + mob + ", its floor twin at " + twin);
                return;
            }
        }
    }
}
