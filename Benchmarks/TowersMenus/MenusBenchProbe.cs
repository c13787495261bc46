using Stopwatch = System.Diagnostics.Stopwatch;
using VireoEngine;

// Times the level change through the loading screen and the first showing of level select
// against bare work doing the same, their order swapping from round to round. Every step of a
// round starts on a freshly loaded menu: first the level select's first showing and the
// floor's copies of the level button in the same frame, then two trips to Level02
// (LevelLoadScreen.LoadLevel (2, true), and a load of the bare loading scene followed by
// LoadLevelAsync of Level02), each timed from the call to the probe's update on Level02's
// first frame and followed by a load of the menu; a third trip is the floor again after asking
// for the unload of unused assets that LoadLevel's clearing of the prefab cache asks for. Lines: "bench frequency <ticks per
// second>", "bench select <round> <subject> <floor>", "bench load <round> <subject> <floor>
// <floor with the unload>" in ticks, "bench fault <text>", "bench done".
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
    // Step 0 of the round shows the level select; trips 1 to 3 change the level.
    const int Trips = 4;
    int trip;
    bool subjectTrip;
    long start;
    bool reloaded;
    long loadSubject, loadFloor, loadUnloadFloor;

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

    void OnLevelWasLoaded(int level)
    {
        reloaded = true;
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
                {
                    // Its buttons would weigh on the next level change: the menu is loaded anew.
                    TimeLevelSelect();
                    trip = 1;
                    LevelLoadScreen.LoadLevel(LevelLoadScreen.MenuLevel, false);
                    reloaded = false;
                    step = Step.WaitMenu;
                    return;
                }
                // Even rounds go through the loading screen first, odd ones through the floor.
                subjectTrip = trip < 3 && (trip == 1) == (round % 2 == 0);
                start = Stopwatch.GetTimestamp();
                if (trip == 3)
                    Resources.UnloadUnusedAssets();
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
            case Step.WaitMenu:
                if (!reloaded)
                    return;
                step = Step.Settling;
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
                else if (trip < 3)
                    loadFloor = ticks;
                else
                    loadUnloadFloor = ticks;
                // The loading screen outlives its scene until its fade; the next trip starts clean.
                LevelLoadScreen screen = (LevelLoadScreen)FindObjectOfType(typeof(LevelLoadScreen));
                if (screen != null)
                    Destroy(screen.gameObject);
                Time.timeScale = 1f;
                if (trip == Trips - 1)
                {
                    if (round > 0)
                        Debug.Log("bench load " + round + " " + loadSubject + " " + loadFloor + " " + loadUnloadFloor);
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
                    ++trip;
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
