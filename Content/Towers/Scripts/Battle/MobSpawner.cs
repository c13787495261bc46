using System.Collections.Generic;
using VireoEngine;

// One spawning group of one wave start: its entries expanded in order, one mob per interval,
// the whole sequence repeatCount times, each on a random lane of the entry node's first link
// end.
public class MobSpawner
{
    readonly MobTypes[] sequence;
    readonly SpawnGroup group;
    float timer;
    int nextIndex;
    int repeatsLeft;
    readonly float interval;
    readonly int waveIndex;
    // What cannot be placed is reported once per group.
    bool reported;

    public MobSpawner(SpawnGroup group, int waveIndex)
    {
        this.group = group;
        this.waveIndex = waveIndex;
        timer = group.interval - group.startDelay;
        interval = group.interval;
        nextIndex = 0;
        repeatsLeft = group.repeatCount;
        List<MobTypes> kinds = new List<MobTypes>();
        if (group.entries != null)
            foreach (SpawnEntry entry in group.entries)
                if (entry != null)
                    for (int i = 0; i < entry.count; ++i)
                        kinds.Add(entry.kind);
        sequence = kinds.ToArray();
    }

    public static int TotalCount(SpawnGroup group)
    {
        if (group.repeatCount <= 0 || group.entries == null || group.entries.Length == 0)
            return 0;
        int sum = 0;
        foreach (SpawnEntry entry in group.entries)
            if (entry != null)
                sum += entry.count;
        return sum * group.repeatCount;
    }

    public static bool IsEmpty(SpawnGroup group)
    {
        if (group.repeatCount <= 0 || group.entries == null)
            return true;
        foreach (SpawnEntry entry in group.entries)
            if (entry != null && entry.count > 0)
                return false;
        return true;
    }

    int Unspawned { get { return sequence.Length * repeatsLeft - nextIndex; } }

    public bool Step()
    {
        timer += Time.deltaTime;
        if (timer < interval)
            return true;
        timer -= interval;
        if (nextIndex >= sequence.Length)
        {
            repeatsLeft -= 1;
            if (repeatsLeft > 0)
                nextIndex = 0;
            else
                return false;
        }
        PathNode entry = group.entryNode;
        if (entry == null)
            return WriteOff("The group has no entry node; its mobs are written off");
        if (entry.Closed)
        {
            ReportGone(Unspawned);
            return false;
        }
        MobTypes kind = sequence[nextIndex];
        Mob mob = ObjectPool.SpawnMob(kind);
        if (mob == null)
        {
            Report("No mob of the kind " + kind + " to spawn; it is written off");
            ReportGone(1);
        }
        else
        {
            mob.waveIndex = waveIndex;
            LinkEnd first = entry.NextEnd(mob);
            if (first == null)
            {
                // Back to the pool; leaving the list reports this one gone.
                mob.Vanish();
                nextIndex += 1;
                return WriteOff("The entry node gives no link end; the group's mobs are written off");
            }
            mob.lane = Random.Range(0, first.LaneCount);
            mob.linkEnd = first;
            Vector3 start = first.Lanes[mob.lane, mob.waypointIndex];
            mob.CachedTransform.position = start;
            mob.target = start;
            mob.AdvanceWaypoint(true);
            mob.FaceTarget();
        }
        nextIndex += 1;
        if (nextIndex >= sequence.Length && repeatsLeft <= 1)
            return false;
        return true;
    }

    bool WriteOff(string why)
    {
        Report(why);
        ReportGone(Unspawned);
        return false;
    }

    void Report(string why)
    {
        if (reported)
            return;
        reported = true;
        Debug.LogWarning("Wave " + waveIndex + ": " + why);
    }

    void ReportGone(int count)
    {
        LevelController controller = GameContext.LevelController;
        if (controller != null && controller.waves != null && count > 0)
            controller.waves.ReportMobsGone(waveIndex, count);
    }
}
