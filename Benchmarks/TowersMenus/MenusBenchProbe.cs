using Stopwatch = System.Diagnostics.Stopwatch;
using VireoEngine;

// Times the level change through the loading screen and the first showing of level select
// against bare work doing the same, their order swapping from round to round. Each round
// starts on a freshly loaded menu: the level select's first showing and the floor's copies of
// the level button in the same frame, then two trips to Level02 (LevelLoadScreen.LoadLevel (2,
// true), and a load of the bare loading scene followed by LoadLevelAsync of Level02), each
// timed from the call to the probe's update on Level02's first frame and followed by a load of
// the menu. Lines: "bench frequency <ticks per second>", "bench select <round> <subject>
// <floor>", "bench load <round> <subject> <floor>" in ticks, "bench fault <text>", "bench done".
public class MenusBenchProbe : MonoBehaviour
{
    const int Rounds = 12;
    const int Levels = 100;
    const int SettleFrames = 3;
    const string BareLoadingScene = "BareLoading";
    const string TargetScene = "Level02";

    static MenusBenchProbe instance;

    enum Step { Settling, WaitBare, WaitLevel, WaitMenu }

    Step step = Step.Settling;
    int settled;
    // Round 0 warms the scenes and is not reported.
    int round;
    // Trip 0 or 1 of the round: which of the two level changes runs.
    int trip;
    bool subjectTrip;
    long start;
    long loadSubject, loadFloor;

    void Awake()
    {
        if (instance != null)
        {
            enabled = false;
            Destroy(gameObject);
            return;
        }
        instance = this;
        DontDestroyOnLoad(gameObject);
        Debug.Log("bench frequency " + Stopwatch.Frequency);
        if (ProfileStore.Get(0) == null)
            ProfileStore.Add(0, new Profile());
        ProfileStore.Select(0);
        ProfileStore.CurrentProfile.RaiseHighestLevel(Levels);
    }

    static void Fault(string text)
    {
        Debug.Log("bench fault " + text);
        Application.Quit();
    }

    void Update()
    {
        string scene = Application.loadedLevelName;
        switch (step)
        {
            case Step.Settling:
                if (scene != LevelLoadScreen.MenuScene || ++settled < SettleFrames)
                    return;
                settled = 0;
                if (trip == 0)
                    TimeLevelSelect();
                // Even rounds go through the loading screen first, odd ones through the floor.
                subjectTrip = (trip == 0) == (round % 2 == 0);
                start = Stopwatch.GetTimestamp();
                if (subjectTrip)
                {
                    LevelLoadScreen.LoadLevel(2, true);
                    step = Step.WaitLevel;
                }
                else
                {
                    Application.LoadLevel(BareLoadingScene);
                    step = Step.WaitBare;
                }
                return;
            case Step.WaitBare:
                if (scene != BareLoadingScene)
                    return;
                Application.LoadLevelAsync(TargetScene);
                step = Step.WaitLevel;
                return;
            case Step.WaitLevel:
                if (scene != TargetScene)
                    return;
                long ticks = Stopwatch.GetTimestamp() - start;
                if (subjectTrip)
                    loadSubject = ticks;
                else
                    loadFloor = ticks;
                // The loading screen outlives its scene until its fade; the next trip starts clean.
                LevelLoadScreen screen = (LevelLoadScreen)FindObjectOfType(typeof(LevelLoadScreen));
                if (screen != null)
                    Destroy(screen.gameObject);
                Time.timeScale = 1f;
                if (trip == 1)
                {
                    if (round > 0)
                        Debug.Log("bench load " + round + " " + loadSubject + " " + loadFloor);
                    trip = 0;
                    if (++round > Rounds)
                    {
                        Debug.Log("bench done");
                        Application.Quit();
                        enabled = false;
                        return;
                    }
                }
                else
                    trip = 1;
                LevelLoadScreen.LoadLevel(LevelLoadScreen.MenuLevel, false);
                step = Step.Settling;
                return;
        }
    }

    // The level select's first showing on this menu, and 100 copies of the level button with its
    // script disabled, in the round's order; the copies go before the menu is left.
    void TimeLevelSelect()
    {
        LevelSelectScreen select = null;
        foreach (Object found in Resources.FindObjectsOfTypeAll(typeof(LevelSelectScreen)))
            if (((LevelSelectScreen)found).gameObject.name == "Level Select")
                select = (LevelSelectScreen)found;
        GameObject prefab = PrefabCache.GetUIPrefab(LevelSelectScreen.LevelButtonPrefab);
        LevelButton script = prefab != null ? prefab.GetComponent<LevelButton>() : null;
        if (select == null || script == null)
        {
            Fault("no level select or level button in the menu");
            return;
        }
        long subject = 0, floor = 0;
        GameObject holder = new GameObject("Bench Copies");
        for (int order = 0; order < 2; ++order)
        {
            bool subjectNow = (order == 0) == (round % 2 == 0);
            long t0 = Stopwatch.GetTimestamp();
            if (subjectNow)
            {
                select.Show();
                subject = Stopwatch.GetTimestamp() - t0;
            }
            else
            {
                script.enabled = false;
                Transform parent = holder.transform;
                for (int i = 0; i < Levels; ++i)
                {
                    GameObject copy = Instantiate(prefab) as GameObject;
                    copy.transform.parent = parent;
                }
                floor = Stopwatch.GetTimestamp() - t0;
                script.enabled = true;
            }
        }
        DestroyImmediate(holder);
        int built = select.buttonGrid != null ? select.buttonGrid.transform.childCount : -1;
        if (built != Levels)
            Fault("the level select built " + built + " buttons");
        else if (round > 0)
            Debug.Log("bench select " + round + " " + subject + " " + floor);
    }
}
