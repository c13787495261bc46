using System.Collections.Generic;
using Stopwatch = System.Diagnostics.Stopwatch;
using VireoEngine;

// A step that only counts its runs: the level filter stops every one the bench files.
public class BenchAction : GameAction
{
    public static int runs;

    public override void Execute()
    {
        ++runs;
    }

    public override GameActionTypes ActionType { get { return (GameActionTypes)0; } }
}

// A behaviour with an empty per-frame update: the floor of the interface elements' frame.
public class EmptyUpdate : MonoBehaviour
{
    void Update()
    {
    }
}

// Times the event registry's raise and the interface elements' per-frame language check
// against plain work doing the same, their order swapping from round to round. Lines: "bench
// frequency <ticks per second>", "bench raise <round> <registry> <floor>", "bench frame <pair>
// <elements> <empty>" in ticks, "bench fault <text>" when the work did not do what it should,
// "bench done" at the end.
public class InterfaceBenchProbe : MonoBehaviour
{
    const int Definitions = 69;
    const int TowerDefinitions = 9;
    const int Raises = 100000;
    const int RaiseRounds = 20;
    const int Elements = 1000;
    // The sets take turns in blocks of ten frames; the first three of a block, which still
    // carry the switch, are not timed: the elements start again after every activation.
    const int BlockFrames = 10;
    const int SettledFrame = 3;
    const int BlocksPerSet = 15;
    const int FramePairs = BlocksPerSet * (BlockFrames - SettledFrame);

    // The floor's copy of a trigger: its type and the two fields a tower match compares.
    struct PlainTrigger
    {
        public GameEventTypes type;
        public int kind;
        public int value;
    }

    int frame;
    readonly TowerEvent raised = new TowerEvent(TowerEventKind.Built, TowerTypes.Gun);
    PlainTrigger[][] plainTriggers;
    List<int>[] plainLevels;
    int plainStops;
    string plainText;
    GameObject elementRoot, emptyRoot;
    long lastMark;
    bool elementsShown;
    readonly List<long> elementFrames = new List<long>();
    readonly List<long> emptyFrames = new List<long>();

    static void Fault(string text)
    {
        Debug.Log("bench fault " + text);
    }

    void Update()
    {
        if (frame == 0)
        {
            Debug.Log("bench frequency " + Stopwatch.Frequency);
            BuildSet();
        }
        else if (frame <= RaiseRounds)
            TimeRaises(frame);
        else if (frame == RaiseRounds + 1)
            BuildElements();
        ++frame;
    }

    // 69 definitions; every eighth (nine in all) has three triggers of three types, the raised
    // tower event last, so it is filed once under the tower events, and excludes the current
    // level; the rest wait for other kinds.
    void BuildSet()
    {
        EventRegistry.Definitions.Clear();
        EventRegistry.ActionsByType.Clear();
        int level = LevelLoadScreen.CurrentLevel;
        List<PlainTrigger[]> triggers = new List<PlainTrigger[]>();
        List<List<int>> levels = new List<List<int>>();
        for (int i = 0; i < Definitions; ++i)
        {
            BenchAction action = new BenchAction();
            action.Key = "Bench" + i.ToString("00", System.Globalization.CultureInfo.InvariantCulture);
            action.ExcludeLevels = true;
            action.Levels = new List<int>();
            if (i % 8 == 0)
            {
                action.Levels.Add(level + 1);
                action.Levels.Add(level);
                action.Triggers.Add(new MobEvent(MobEventKind.GoalReached));
                action.Triggers.Add(new LevelEvent(LevelEventKind.WaveCleared, i));
                action.Triggers.Add(new TowerEvent(TowerEventKind.Built, TowerTypes.Gun));
                PlainTrigger[] plain = new PlainTrigger[action.Triggers.Count];
                for (int t = 0; t < plain.Length; ++t)
                {
                    GameEvent trigger = action.Triggers[t];
                    plain[t].type = trigger.EventType;
                    TowerEvent tower = trigger as TowerEvent;
                    if (tower != null)
                    {
                        plain[t].kind = (int)tower.Kind;
                        plain[t].value = (int)tower.Tower;
                    }
                }
                triggers.Add(plain);
                levels.Add(new List<int>(action.Levels));
            }
            else if (i % 3 == 0)
                action.Triggers.Add(new MobEvent(MobEventKind.GoalReached));
            else if (i % 3 == 1)
                action.Triggers.Add(new LevelEvent(LevelEventKind.WaveCleared, i));
            else
                action.Triggers.Add(new PanelEvent(PanelEventKind.SelectionMenu, true));
            EventRegistry.AddAction(action);
            foreach (GameEvent trigger in action.Triggers)
            {
                List<GameAction> filed;
                if (!EventRegistry.ActionsByType.TryGetValue(trigger.EventType, out filed))
                {
                    filed = new List<GameAction>();
                    EventRegistry.ActionsByType.Add(trigger.EventType, filed);
                }
                filed.Add(action);
            }
        }
        plainTriggers = triggers.ToArray();
        plainLevels = levels.ToArray();
        List<GameAction> towerFiled = null;
        if (EventRegistry.Definitions.Count != Definitions || !EventRegistry.ActionsByType.TryGetValue(GameEventTypes.TowerEvent, out towerFiled) ||
            towerFiled.Count != TowerDefinitions || plainTriggers.Length != TowerDefinitions)
            Fault("the set does not hold 69 definitions with nine under the tower events: " + EventRegistry.Definitions.Count + " " +
                  (towerFiled != null ? towerFiled.Count : -1) + " " + plainTriggers.Length);
    }

    long RegistryPass()
    {
        long start = Stopwatch.GetTimestamp();
        for (int n = 0; n < Raises; ++n)
            EventRegistry.Raise(raised);
        return Stopwatch.GetTimestamp() - start;
    }

    // The same nine trigger lists compared field by field, the same level check and the same
    // log text.
    long FloorPass()
    {
        long start = Stopwatch.GetTimestamp();
        GameEventTypes type = raised.EventType;
        int kind = (int)raised.Kind;
        int tower = (int)raised.Tower;
        int level = LevelLoadScreen.CurrentLevel;
        int stops = 0;
        string text = null;
        for (int n = 0; n < Raises; ++n)
        {
            for (int a = 0; a < plainTriggers.Length; ++a)
            {
                PlainTrigger[] list = plainTriggers[a];
                bool matched = false;
                for (int t = 0; t < list.Length && !matched; ++t)
                    matched = list[t].type == type && list[t].kind == kind && list[t].value == tower;
                if (matched && plainLevels[a].Contains(level))
                    ++stops;
            }
            text = "TowerEvent (" + raised.Kind.ToString() + ", " + raised.Tower.ToString() + ")";
        }
        plainStops = stops;
        plainText = text;
        return Stopwatch.GetTimestamp() - start;
    }

    void TimeRaises(int round)
    {
        long registry, floor;
        if (round % 2 == 0)
        {
            registry = RegistryPass();
            floor = FloorPass();
        }
        else
        {
            floor = FloorPass();
            registry = RegistryPass();
        }
        if (BenchAction.runs != 0 || plainStops != Raises * TowerDefinitions || plainText != raised.ToString())
            Fault("the raises ran a step or the floor did other work: " + BenchAction.runs + " " + plainStops + " " + plainText);
        Debug.Log("bench raise " + round + " " + registry + " " + floor);
    }

    // Two sets of 1,000 under their own roots; one root is active at a time.
    void BuildElements()
    {
        elementRoot = new GameObject("Elements");
        emptyRoot = new GameObject("Empty Updates");
        for (int i = 0; i < Elements; ++i)
        {
            GameObject element = new GameObject("Element");
            element.transform.parent = elementRoot.transform;
            element.AddComponent<UIElement>();
            GameObject empty = new GameObject("Empty");
            empty.transform.parent = emptyRoot.transform;
            empty.AddComponent<EmptyUpdate>();
        }
        emptyRoot.SetActive(false);
        elementsShown = true;
    }

    // From the end of one frame's late update to the next one's start: the whole next frame
    // with one set updating. Frame j of an element block pairs with frame j of the empty block
    // after it.
    void LateUpdate()
    {
        if (elementRoot == null)
            return;
        long now = Stopwatch.GetTimestamp();
        int blockFrame = (frame - (RaiseRounds + 2)) % BlockFrames;
        if (lastMark != 0 && blockFrame >= SettledFrame)
            (elementsShown ? elementFrames : emptyFrames).Add(now - lastMark);
        if (emptyFrames.Count >= FramePairs && elementFrames.Count >= FramePairs)
        {
            for (int i = 0; i < FramePairs; ++i)
                Debug.Log("bench frame " + i + " " + elementFrames[i] + " " + emptyFrames[i]);
            foreach (UIElement element in elementRoot.GetComponentsInChildren<UIElement>())
                if (element.AppliedLanguage != TextTable.Language)
                {
                    Fault("an element did not take the language");
                    break;
                }
            Debug.Log("bench done");
            Destroy(elementRoot);
            elementRoot = null;
            return;
        }
        if (blockFrame == BlockFrames - 1)
        {
            elementsShown = !elementsShown;
            elementRoot.SetActive(elementsShown);
            emptyRoot.SetActive(!elementsShown);
        }
        lastMark = Stopwatch.GetTimestamp();
    }
}
