using System.Collections.Generic;
using Stopwatch = System.Diagnostics.Stopwatch;
using System.Xml;
using VireoEngine;

// Times the game's foundation against plain loops doing the same work on the same things, all
// in each frame, their order swapping from frame to frame. One line per frame: "bench effects
// <frame> <pool> <floor> <restarting floor>" and "bench table <round> <table> <floor> <parse>",
// in ticks of "bench frequency <ticks per second>"; "bench fault <text>" when the work did not
// do what it should; "bench done" at the end.
public class FoundationBenchProbe : MonoBehaviour
{
    const int EffectCount = 500;
    const int EffectFrames = 300;
    const int TableRounds = 100;
    const EffectTypes Kind = EffectTypes.ImpactGround;
    // Two language codes naming the one bench asset, so that every switch loads it.
    const string FirstCode = "xa";
    const string SecondCode = "xb";
    const string TableAsset = "Text/Bench";
    const string ProbeGroup = "Group00";
    const string ProbeKey = "Entry00";
    const int TableEntries = 2000;

    // The floor's stack: the pool's own objects, held as the game object and transform a plain
    // loop would keep.
    struct Slot
    {
        public GameObject gameObject;
        public Transform transform;
        public Effect effect;
    }

    int frame;
    readonly Effect[] spawned = new Effect[EffectCount];
    readonly Stack<Slot> floorStack = new Stack<Slot>();
    readonly Slot[] floorOut = new Slot[EffectCount];
    readonly HashSet<int> warmIds = new HashSet<int>();
    Transform root;
    string textInHand;
    readonly Dictionary<string, Dictionary<string, string>> floorTexts = new Dictionary<string, Dictionary<string, string>>();

    void Update()
    {
        if (frame == 0)
            WarmEffects();
        else if (frame <= EffectFrames)
            TimeEffects(frame);
        else if (frame == EffectFrames + 1)
            WarmTable();
        else if (frame <= EffectFrames + 1 + TableRounds)
            TimeTable(frame - EffectFrames - 2);
        else if (frame == EffectFrames + 2 + TableRounds)
            Debug.Log("bench done");
        ++frame;
    }

    static void Fault(string text)
    {
        Debug.Log("bench fault " + text);
    }

    // The pool makes its 500 instances, takes them back and holds them in its stack; the floor's
    // stack gets the same ones in the same order.
    void WarmEffects()
    {
        Debug.Log("bench frequency " + Stopwatch.Frequency);
        ObjectPool pool = ObjectPool.Instance;
        root = pool != null ? pool.EffectRoot : null;
        if (root == null)
        {
            Fault("no pool with an effect root");
            return;
        }
        for (int i = 0; i < EffectCount; ++i)
            spawned[i] = ObjectPool.SpawnEffect(Kind);
        for (int i = 0; i < EffectCount; ++i)
        {
            if (spawned[i] == null)
            {
                Fault("the pool made no effect");
                return;
            }
            ObjectPool.DespawnEffect(spawned[i]);
            Slot slot;
            slot.gameObject = spawned[i].gameObject;
            slot.transform = spawned[i].transform;
            slot.effect = spawned[i];
            floorStack.Push(slot);
            warmIds.Add(spawned[i].GetInstanceID());
        }
    }

    long PoolPass()
    {
        long start = Stopwatch.GetTimestamp();
        for (int i = 0; i < EffectCount; ++i)
            spawned[i] = ObjectPool.SpawnEffect(Kind);
        for (int i = 0; i < EffectCount; ++i)
            ObjectPool.DespawnEffect(spawned[i]);
        return Stopwatch.GetTimestamp() - start;
    }

    // With restart, each activated effect also restarts, as a spawn from the pool must.
    long FloorPass(bool restart)
    {
        long start = Stopwatch.GetTimestamp();
        for (int i = 0; i < EffectCount; ++i)
        {
            Slot slot = floorStack.Pop();
            slot.gameObject.SetActive(true);
            if (restart)
                slot.effect.Restart();
            floorOut[i] = slot;
        }
        for (int i = 0; i < EffectCount; ++i)
        {
            Slot slot = floorOut[i];
            slot.transform.parent = root;
            slot.gameObject.SetActive(false);
            floorStack.Push(slot);
        }
        return Stopwatch.GetTimestamp() - start;
    }

    void TimeEffects(int f)
    {
        if (root == null)
            return;
        long pool, floor, restarting;
        if (f % 2 == 0)
        {
            pool = PoolPass();
            floor = FloorPass(false);
            restarting = FloorPass(true);
        }
        else
        {
            restarting = FloorPass(true);
            floor = FloorPass(false);
            pool = PoolPass();
        }
        // Every spawn reused one of the warm instances, and gave it back.
        foreach (Effect e in spawned)
            if (e == null || !warmIds.Contains(e.GetInstanceID()) || e.gameObject.activeSelf)
            {
                Fault("the pool handed out an instance it did not hold");
                break;
            }
        Debug.Log("bench effects " + f + " " + pool + " " + floor + " " + restarting);
    }

    static TextAsset BenchAsset()
    {
        return Resources.Load(TableAsset, typeof(TextAsset)) as TextAsset;
    }

    // The texts parsed and their dictionaries filled by hand, as the table keeps them.
    int FillByHand(string text)
    {
        floorTexts.Clear();
        XmlDocument document = new XmlDocument();
        document.XmlResolver = null;
        document.LoadXml(text);
        int count = 0;
        foreach (XmlNode node in document.DocumentElement.ChildNodes)
        {
            XmlElement group = node as XmlElement;
            if (group == null)
                continue;
            Dictionary<string, string> entries;
            if (!floorTexts.TryGetValue(group.Name, out entries))
            {
                entries = new Dictionary<string, string>();
                floorTexts[group.Name] = entries;
            }
            foreach (XmlNode child in group.ChildNodes)
            {
                XmlElement entry = child as XmlElement;
                if (entry != null)
                {
                    entries[entry.Name] = entry.InnerText;
                    ++count;
                }
            }
        }
        return count;
    }

    long TablePass(int round)
    {
        long start = Stopwatch.GetTimestamp();
        TextTable.SetLanguage(round % 2 == 0 ? FirstCode : SecondCode);
        return Stopwatch.GetTimestamp() - start;
    }

    long TableFloorPass()
    {
        long start = Stopwatch.GetTimestamp();
        FillByHand(BenchAsset().text);
        return Stopwatch.GetTimestamp() - start;
    }

    long ParsePass()
    {
        long start = Stopwatch.GetTimestamp();
        FillByHand(textInHand);
        return Stopwatch.GetTimestamp() - start;
    }

    // The table's first use loads the default language; one load of each kind comes before the
    // timing.
    void WarmTable()
    {
        TextAsset asset = BenchAsset();
        if (asset == null)
        {
            Fault("no bench text asset");
            return;
        }
        textInHand = asset.text;
        TextTable.SetLanguage(SecondCode);
        if (TextTable.Language != SecondCode || TextTable.Get(ProbeGroup, ProbeKey) == TextTable.Placeholder)
            Fault("the table did not load the bench texts");
        if (FillByHand(textInHand) != TableEntries)
            Fault("the bench texts do not hold " + TableEntries + " entries");
    }

    void TimeTable(int round)
    {
        if (textInHand == null)
            return;
        long table, floor, parse;
        if (round % 2 == 0)
        {
            table = TablePass(round);
            floor = TableFloorPass();
            parse = ParsePass();
        }
        else
        {
            parse = ParsePass();
            floor = TableFloorPass();
            table = TablePass(round);
        }
        if (TextTable.Language != (round % 2 == 0 ? FirstCode : SecondCode) || TextTable.Get(ProbeGroup, ProbeKey) == TextTable.Placeholder)
            Fault("a switch did not load the bench texts");
        Debug.Log("bench table " + round + " " + table + " " + floor + " " + parse);
    }
}
