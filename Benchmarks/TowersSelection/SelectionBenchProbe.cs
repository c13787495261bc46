using System.Collections.Generic;
using Stopwatch = System.Diagnostics.Stopwatch;
using VireoEngine;

// A trap whose scan the probe calls itself: its own update stays off.
public class BenchTrap : TrapMarker
{
    public void Scan()
    {
        Update();
    }
}

// On Level01 (which waits for the player, so nothing moves): first a switched-on trap scanning
// 200 living mobs, none within its reach, against plain loops of 200 squared distances over the
// same mobs' positions, read from their transforms (floor) and from an array (second floor);
// then the selection's ring of a build site with four build items opened and closed 100 times,
// against four pooled copies of the item prefab activated, placed and deactivated 100 times
// (floor). The order swaps from frame to frame. Lines: "bench frequency <ticks per second>",
// "bench trap <frame> <trap> <transforms> <array>", "bench ring <frame> <ring> <floor>" in
// ticks, "bench fault <text>", "bench done".
public class SelectionBenchProbe : MonoBehaviour
{
    const int Mobs = 200;
    const int TrapFrames = 200;
    const int RingFrames = 100;
    const int Cycles = 100;
    const int Items = 4;
    const int SetupFrame = 5;
    const int RingStart = SetupFrame + TrapFrames + 2;

    int frame;
    BenchTrap trap;
    Vector3 trapPosition;
    readonly Transform[] mobTransforms = new Transform[Mobs];
    readonly Vector3[] points = new Vector3[Mobs];
    SelectionController selection;
    BuildSite site;
    readonly Stack<GameObject> pooled = new Stack<GameObject>();
    readonly GameObject[] taken = new GameObject[Items];
    bool faulted;

    void Fault(string text)
    {
        if (!faulted)
            Debug.Log("bench fault " + text);
        faulted = true;
    }

    void Update()
    {
        if (frame == 0)
            Debug.Log("bench frequency " + Stopwatch.Frequency);
        else if (frame == SetupFrame)
            SetUpTrap();
        else if (frame > SetupFrame && frame <= SetupFrame + TrapFrames)
            TimeTrap(frame - SetupFrame - 1);
        else if (frame == RingStart - 1)
            SetUpRing();
        else if (frame >= RingStart && frame < RingStart + RingFrames)
            TimeRing(frame - RingStart);
        else if (frame == RingStart + RingFrames)
            Debug.Log("bench done");
        ++frame;
    }

    void SetUpTrap()
    {
        LevelController level = GameContext.LevelController;
        if (level == null)
        {
            Fault("no level controller");
            return;
        }
        GameObject holder = new GameObject("Bench Trap");
        trapPosition = new Vector3(100f, 0f, 100f);
        holder.transform.position = trapPosition;
        trap = holder.AddComponent<BenchTrap>();
        trap.enabled = false;
        trap.Active = true;
        for (int i = 0; i < Mobs; ++i)
        {
            Mob mob = ObjectPool.SpawnMob(MobTypes.Grunt);
            if (mob == null)
            {
                Fault("the pool made no mob");
                return;
            }
            mob.enabled = false;
            mob.CachedTransform.position = new Vector3((i % 20) * 0.5f, 0f, (i / 20) * 0.5f);
            level.AddMob(mob);
            mobTransforms[i] = mob.CachedTransform;
            points[i] = mob.CachedTransform.position;
        }
    }

    long TrapPass()
    {
        long start = Stopwatch.GetTimestamp();
        trap.Scan();
        return Stopwatch.GetTimestamp() - start;
    }

    int reached;

    long TransformsPass()
    {
        long start = Stopwatch.GetTimestamp();
        int n = 0;
        for (int i = 0; i < Mobs; ++i)
            if ((mobTransforms[i].position - trapPosition).sqrMagnitude <= TrapMarker.ReachSqr)
                ++n;
        long time = Stopwatch.GetTimestamp() - start;
        reached += n;
        return time;
    }

    long ArrayPass()
    {
        long start = Stopwatch.GetTimestamp();
        int n = 0;
        for (int i = 0; i < Mobs; ++i)
            if ((points[i] - trapPosition).sqrMagnitude <= TrapMarker.ReachSqr)
                ++n;
        long time = Stopwatch.GetTimestamp() - start;
        reached += n;
        return time;
    }

    void TimeTrap(int f)
    {
        if (faulted || trap == null)
            return;
        long subject, transforms, array;
        if (f % 2 == 0)
        {
            subject = TrapPass();
            transforms = TransformsPass();
            array = ArrayPass();
        }
        else
        {
            array = ArrayPass();
            transforms = TransformsPass();
            subject = TrapPass();
        }
        if (GameContext.LevelController.mobs.Count != Mobs || reached != 0)
            Fault("the trap reached a mob");
        Debug.Log("bench trap " + f + " " + subject + " " + transforms + " " + array);
    }

    void SetUpRing()
    {
        LevelController level = GameContext.LevelController;
        selection = HudRegistry.SelectionHelper;
        if (level == null || selection == null || GameContext.LevelMap == null || GameContext.LevelMap.BuildPlaces.Count == 0)
        {
            Fault("no selection controller or build site");
            return;
        }
        // Every mob and the trap go, so the ring's frames carry nothing else.
        Mob[] listed = new Mob[level.mobs.Count];
        level.mobs.CopyTo(listed, 0);
        foreach (Mob mob in listed)
            mob.Vanish();
        Destroy(trap.gameObject);
        Profile profile = new Profile();
        ProfileStore.Add(0, profile);
        ProfileStore.Select(0);
        profile.RefreshForLevel(99);
        level.money = 1000;
        site = GameContext.LevelMap.BuildPlaces[0];
        GameObject prefab = PrefabCache.GetUIPrefab(RadialItemTypes.TowerBuildItem.ToString());
        if (prefab == null)
        {
            Fault("no build item prefab");
            return;
        }
        for (int i = 0; i < Items; ++i)
        {
            GameObject copy = (GameObject)Instantiate(prefab);
            copy.GetComponent<TowerBuildItem>().enabled = false;
            copy.transform.parent = selection.itemsParent;
            copy.transform.localScale = Vector3.one;
            copy.SetActive(false);
            pooled.Push(copy);
        }
        // One showing first, so that the ring's items are made before the timing.
        RingPass();
        if (selection.freeBuildItems.Count != Items)
            Fault("the ring did not lay out four build items");
    }

    long RingPass()
    {
        long start = Stopwatch.GetTimestamp();
        for (int c = 0; c < Cycles; ++c)
        {
            selection.selection = site;
            selection.Open();
            selection.Deselect();
        }
        return Stopwatch.GetTimestamp() - start;
    }

    long FloorPass()
    {
        long start = Stopwatch.GetTimestamp();
        float step = 360f / Items;
        for (int c = 0; c < Cycles; ++c)
        {
            for (int i = 0; i < Items; ++i)
            {
                GameObject item = pooled.Pop();
                float radians = i * step * 0.0174532924f;
                item.transform.localPosition = new Vector3(Mathf.Sin(radians) * 288f, Mathf.Cos(radians) * 288f, 0f);
                item.SetActive(true);
                taken[i] = item;
            }
            for (int i = 0; i < Items; ++i)
            {
                taken[i].SetActive(false);
                pooled.Push(taken[i]);
            }
        }
        return Stopwatch.GetTimestamp() - start;
    }

    void TimeRing(int f)
    {
        if (faulted)
            return;
        long subject, floor;
        if (f % 2 == 0)
        {
            subject = RingPass();
            floor = FloorPass();
        }
        else
        {
            floor = FloorPass();
            subject = RingPass();
        }
        if (selection.IsOpen || selection.freeBuildItems.Count != Items)
            Fault("the ring stayed open or lost an item");
        Debug.Log("bench ring " + f + " " + subject + " " + floor);
    }
}
