using System.Collections.Generic;
using VireoEngine;

// The mobs of one wave start still to be accounted for, and what their wave pays once they
// are gone.
public class WaveTally
{
    public int remaining;
    public int reward;
    public bool cleared;

    public WaveTally(int remaining, int reward)
    {
        this.remaining = remaining;
        this.reward = reward;
    }
}

// The level's waves: the queue still to come (the next wave last), a countdown between waves,
// the spawners of the wave that spawns, and one tally per wave start. Advanced once a frame by
// the level controller.
public class WaveController
{
    readonly List<WaveDefinition> queue;
    readonly LinkedList<MobSpawner> active = new LinkedList<MobSpawner>();
    readonly List<WaveTally> tallies = new List<WaveTally>();
    float elapsed;
    // While set the countdown stands; scripted actions set and clear it, the HUD reads it.
    public bool paused;

    // The map's list stays as it is: the queue is a copy.
    public WaveController(List<WaveDefinition> waves, bool waitForPlayer)
    {
        paused = waitForPlayer;
        queue = waves != null ? new List<WaveDefinition>(waves) : new List<WaveDefinition>();
        int difficulty = LevelController.Difficulty;
        for (int i = queue.Count - 1; i >= 0; --i)
            if (queue[i] == null || queue[i].minDifficulty > difficulty)
                queue.RemoveAt(i);
        queue.Reverse();
        elapsed = 0f;
    }

    public void Update()
    {
        if (!paused && active.Count == 0)
        {
            elapsed += Time.deltaTime;
            Prune();
            if (queue.Count > 0 && elapsed >= Next.delay)
                StartNextWave();
        }
        if (active.Count > 0)
        {
            LinkedListNode<MobSpawner> node = active.First;
            while (node != null)
            {
                LinkedListNode<MobSpawner> following = node.Next;
                if (!node.Value.Step())
                    active.Remove(node);
                node = following;
            }
            if (active.Count == 0)
                Raise(LevelEventKind.WaveFinished, tallies.Count - 1);
        }
    }

    WaveDefinition Next { get { return queue[queue.Count - 1]; } }

    // A wave with groups of which none would spawn goes before it could start; a wave without
    // groups stays.
    void Prune()
    {
        int difficulty = LevelController.Difficulty;
        for (int i = queue.Count - 1; i >= 0; --i)
        {
            SpawnGroup[] groups = queue[i].groups;
            if (groups == null || groups.Length == 0)
                continue;
            bool spawns = false;
            for (int g = groups.Length - 1; g >= 0 && !spawns; --g)
                spawns = Spawns(groups[g], difficulty);
            if (!spawns)
                queue.RemoveAt(i);
        }
    }

    // A group without an entry node counts as open: its spawner writes its mobs off.
    static bool Spawns(SpawnGroup group, int difficulty)
    {
        if (group == null)
            return false;
        if (group.entryNode != null && group.entryNode.Closed)
            return false;
        return group.minDifficulty <= difficulty && !MobSpawner.IsEmpty(group);
    }

    public void StartNextWave()
    {
        LevelController controller = GameContext.LevelController;
        if (controller != null)
            controller.running = true;
        if (queue.Count == 0)
            return;
        SoundPlayer.PlayWaveStart();
        elapsed = 0f;
        WaveDefinition wave = Next;
        int difficulty = LevelController.Difficulty;
        int waveIndex = tallies.Count;
        int total = 0;
        if (wave.groups != null)
            foreach (SpawnGroup group in wave.groups)
                if (Spawns(group, difficulty))
                {
                    active.AddLast(new MobSpawner(group, waveIndex));
                    total += MobSpawner.TotalCount(group);
                }
        tallies.Add(new WaveTally(total, wave.reward));
        if (!wave.endless)
        {
            // A count of 0 is no valid data; it starts once, as 1 would.
            int left = RepeatCount(wave) - 1;
            wave.repeatCount = (ushort)left;
            if (left <= 0)
                queue.RemoveAt(queue.Count - 1);
        }
        else if (wave.groups != null)
        {
            foreach (SpawnGroup group in wave.groups)
            {
                if (group == null)
                    continue;
                if (group.accelerate && group.minInterval < group.interval)
                {
                    group.interval -= group.intervalStep;
                    if (group.interval < group.minInterval)
                        group.interval = group.minInterval;
                }
                if (group.grow)
                    group.repeatCount += 1;
            }
        }
        Raise(LevelEventKind.WaveStarted, tallies.Count - 1);
    }

    static int RepeatCount(WaveDefinition wave)
    {
        return wave.repeatCount == 0 ? 1 : wave.repeatCount;
    }

    // The next-wave command: -1 when refused, else the bonus for the time left of the
    // countdown, which the caller adds to the money when positive.
    public int CallNextWaveEarly()
    {
        if (!IsIdle)
            return -1;
        paused = false;
        int bonus = 0;
        float delay = Next.delay;
        if (tallies.Count > 0 && delay > 0f && elapsed < delay)
        {
            LevelController controller = GameContext.LevelController;
            int full = controller != null ? controller.earlyCallBonus : 0;
            bonus = elapsed == 0f ? full : (int)(full * (1f - elapsed / delay));
        }
        StartNextWave();
        return bonus;
    }

    public bool IsIdle { get { return queue.Count > 0 && active.Count == 0; } }

    public bool AllWavesDone { get { return queue.Count == 0 && active.Count == 0; } }

    public int StartedWaveCount { get { return tallies.Count; } }

    public int TotalWaveCount
    {
        get
        {
            int total = tallies.Count;
            foreach (WaveDefinition wave in queue)
            {
                if (wave.endless)
                    return -1;
                total += RepeatCount(wave);
            }
            return total;
        }
    }

    public int SecondsToNextWave
    {
        get
        {
            if (!IsIdle)
                return -1;
            float delay = Next.delay;
            if (delay <= 0f || elapsed >= delay)
                return 0;
            return (int)(delay - elapsed);
        }
    }

    // Callers ask while idle; with nothing queued there is no countdown.
    public float CountdownFraction
    {
        get
        {
            if (queue.Count == 0)
                return 0f;
            float delay = Next.delay;
            if (delay <= 0f || elapsed >= delay)
                return 0f;
            if (elapsed == 0f)
                return 1f;
            return 1f - elapsed / delay;
        }
    }

    // The mobs left of the wave start, for the HUD and the tests; 0 for an index never started.
    public int Remaining(int waveIndex)
    {
        return waveIndex >= 0 && waveIndex < tallies.Count ? tallies[waveIndex].remaining : 0;
    }

    public void ReportMobsGone(int waveIndex, int count)
    {
        if (waveIndex < 0 || waveIndex >= tallies.Count)
            return;
        WaveTally tally = tallies[waveIndex];
        // A tally reaches 0 once: its wave is cleared and paid once, and later reports are
        // someone's miscount.
        if (tally.cleared)
        {
            GameLog.Write("Mobs reported gone from the cleared wave " + waveIndex);
            return;
        }
        tally.remaining -= count;
        if (tally.remaining != 0)
            return;
        tally.cleared = true;
        Raise(LevelEventKind.WaveCleared, waveIndex);
        LevelController controller = GameContext.LevelController;
        if (controller != null)
            controller.money += tally.reward;
    }

    public void AddExpectedMobs(int waveIndex, int count)
    {
        if (waveIndex >= 0 && waveIndex < tallies.Count)
            tallies[waveIndex].remaining += count;
    }

    public void EndEndlessWaves(bool all)
    {
        if (queue.Count == 0)
            return;
        if (!all)
        {
            Next.endless = false;
            return;
        }
        foreach (WaveDefinition wave in queue)
            wave.endless = false;
    }

    static void Raise(LevelEventKind kind, int index)
    {
        EventRegistry.Raise(new LevelEvent(kind, index));
    }
}
