using System.Collections.Generic;
using Stopwatch = System.Diagnostics.Stopwatch;
using VireoEngine;

// A behaviour with an empty per-frame update: the floor of the battle HUD's frame.
public class EmptyHudUpdate : MonoBehaviour
{
    void Update()
    {
    }
}

// On Level01 (which waits for the player, so nothing changes): times 200 visible mob bars
// placing themselves against 200 plain viewport conversions and local-position writes on the
// same transforms, their order swapping from frame to frame; then 1,000 battle HUDs updating
// with no value changed against 1,000 empty updates, the two sets taking turns in blocks of
// ten frames with the first three of a block untimed. Lines: "bench frequency <ticks per
// second>", "bench bars <frame> <bars> <floor>", "bench hud <pair> <huds> <empty>" in ticks,
// "bench fault <text>", "bench done".
public class HudBenchProbe : MonoBehaviour
{
    const int Bars = 200;
    const int BarFrames = 200;
    const int Huds = 1000;
    const int BlockFrames = 10;
    const int SettledFrame = 3;
    const int BlocksPerSet = 15;
    const int FramePairs = BlocksPerSet * (BlockFrames - SettledFrame);
    const int SetupFrame = 5;
    const int HudStart = SetupFrame + BarFrames + 1;

    int frame;
    readonly MobHealthBar[] bars = new MobHealthBar[Bars];
    readonly Transform[] barTransforms = new Transform[Bars];
    readonly Vector3[] points = new Vector3[Bars];
    GameObject hudRoot, emptyRoot;
    bool hudsShown;
    long lastMark;
    readonly List<long> hudFrames = new List<long>();
    readonly List<long> emptyFrames = new List<long>();
    bool reported;

    void Awake()
    {
        DontDestroyOnLoad(gameObject);
    }

    static void Fault(string text)
    {
        Debug.Log("bench fault " + text);
    }

    void Update()
    {
        if (frame == 0)
        {
            Debug.Log("bench frequency " + Stopwatch.Frequency);
            Application.LoadLevel("Level01");
        }
        else if (frame == SetupFrame)
            BuildBars();
        else if (frame > SetupFrame && frame <= SetupFrame + BarFrames)
            TimeBars(frame - SetupFrame - 1);
        else if (frame == HudStart)
            BuildHuds();
        ++frame;
    }

    void BuildBars()
    {
        Camera main = Camera.main;
        if (main == null || WorldBarRoot.Instance == null || GameContext.LevelController == null)
        {
            Fault("no level with a camera and a bar root");
            return;
        }
        Transform cam = main.transform;
        for (int i = 0; i < Bars; ++i)
        {
            Mob mob = ObjectPool.SpawnMob(MobTypes.Grunt);
            if (mob == null)
            {
                Fault("the pool made no mob");
                return;
            }
            mob.enabled = false;
            mob.CachedTransform.position = cam.position + cam.forward * 10f + cam.right * ((i % 20) - 10) * 0.3f + cam.up * ((i / 20) - 5) * 0.3f;
            MobHealthBar bar = WorldBarRoot.CreateMobBar(mob);
            if (bar == null)
            {
                Fault("no bar for a mob");
                return;
            }
            bar.SetValue(0.5f);
            bars[i] = bar;
            barTransforms[i] = bar.transform;
            points[i] = mob.CentrePosition;
        }
    }

    long BarPass()
    {
        long start = Stopwatch.GetTimestamp();
        for (int i = 0; i < Bars; ++i)
            bars[i].Place();
        return Stopwatch.GetTimestamp() - start;
    }

    long FloorPass()
    {
        long start = Stopwatch.GetTimestamp();
        Camera main = Camera.main;
        for (int i = 0; i < Bars; ++i)
            barTransforms[i].localPosition = main.WorldToViewportPoint(points[i]);
        return Stopwatch.GetTimestamp() - start;
    }

    void TimeBars(int f)
    {
        if (bars[Bars - 1] == null)
            return;
        long subject, floor;
        if (f % 2 == 0)
        {
            subject = BarPass();
            floor = FloorPass();
        }
        else
        {
            floor = FloorPass();
            subject = BarPass();
        }
        foreach (MobHealthBar bar in bars)
            if (!bar.visible || !bar.gameObject.activeInHierarchy)
            {
                Fault("a bar was not shown");
                break;
            }
        Debug.Log("bench bars " + f + " " + subject + " " + floor);
    }

    void BuildHuds()
    {
        hudRoot = new GameObject("Huds");
        emptyRoot = new GameObject("Empty Updates");
        BattleHud real = HudRegistry.BattleHud;
        for (int i = 0; i < Huds; ++i)
        {
            GameObject hud = new GameObject("Hud");
            hud.transform.parent = hudRoot.transform;
            BattleHud b = hud.AddComponent<BattleHud>();
            if (real != null)
            {
                b.moneyLabel = real.moneyLabel;
                b.livesLabel = real.livesLabel;
                b.waveLabel = real.waveLabel;
            }
            GameObject empty = new GameObject("Empty");
            empty.transform.parent = emptyRoot.transform;
            empty.AddComponent<EmptyHudUpdate>();
        }
        hudsShown = true;
        emptyRoot.SetActive(false);
    }

    // From the end of one frame's late update to the next one's: the whole next frame with one
    // set updating. Frame j of a HUD block pairs with frame j of the empty block after it.
    void LateUpdate()
    {
        if (hudRoot == null || reported)
            return;
        long now = Stopwatch.GetTimestamp();
        int blockFrame = (frame - HudStart - 1) % BlockFrames;
        if (lastMark != 0 && blockFrame >= SettledFrame)
            (hudsShown ? hudFrames : emptyFrames).Add(now - lastMark);
        lastMark = now;
        if (emptyFrames.Count >= FramePairs && hudFrames.Count >= FramePairs)
        {
            for (int i = 0; i < FramePairs; ++i)
                Debug.Log("bench hud " + i + " " + hudFrames[i] + " " + emptyFrames[i]);
            Debug.Log("bench done");
            reported = true;
            return;
        }
        if (blockFrame == BlockFrames - 1)
        {
            hudsShown = !hudsShown;
            hudRoot.SetActive(hudsShown);
            emptyRoot.SetActive(!hudsShown);
        }
    }
}
