using System;
using VireoEngine;

// GAME_BENCH "battle": Level02 with slot 0's complete profile, a tower of the first three roots
// in turn on every build site and each wave called as soon as the last is out, lives enough
// for them all. From the frame the last wave starts: "bench heavy <mobs>", 300 frames of the
// battle, "bench paused <mobs>" with the time scale set to 0, 300 frames standing still,
// "bench done" with the mobs then, and the quit. GAME_BENCH "title": "bench title" on the
// first frame the title screen takes a tap, and the quit.
public class GameBenchProbe : MonoBehaviour
{
    const int Frames = 300;
    static readonly TowerTypes[] Roots = { TowerTypes.Gun, TowerTypes.Mortar, TowerTypes.Frost };

    static GameBenchProbe instance;
    string plan;
    bool built;
    int heavyAt = -1;
    int frame;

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
        plan = Environment.GetEnvironmentVariable("GAME_BENCH");
    }

    void Update()
    {
        ++frame;
        if (plan == "title")
        {
            GameObject found = GameObject.Find("UI Root/Title");
            TitleScreen title = found != null ? found.GetComponent<TitleScreen>() : null;
            if (title != null && title.readyForInput)
            {
                Debug.Log("bench title");
                plan = "";
                Application.Quit();
            }
            return;
        }
        if (plan != "battle")
            return;
        if (frame == 1)
        {
            ProfileStore.Select(0);
            Application.LoadLevel("Level02");
            return;
        }
        LevelController controller = GameContext.LevelController;
        LevelMap map = GameContext.LevelMap;
        if (controller == null || controller.waves == null || map == null)
            return;
        if (!built)
        {
            built = true;
            controller.lives = 100000;
            int n = 0;
            foreach (BuildSite site in map.BuildPlaces.ToArray())
            {
                BaseTower tower = ObjectPool.SpawnBaseTower(Roots[n++ % Roots.Length]);
                if (tower == null)
                {
                    Debug.Log("bench fault no tower of type " + Roots[(n - 1) % Roots.Length]);
                    plan = "";
                    Application.Quit();
                    return;
                }
                tower.CachedTransform.parent = site.CachedTransform.parent;
                tower.CachedTransform.position = site.CachedTransform.position;
                tower.CachedTransform.rotation = site.CachedTransform.rotation;
                map.RemoveBuildPlace(site);
            }
            Debug.Log("bench towers " + n);
        }
        if (heavyAt < 0)
        {
            if (controller.waves.IsIdle)
                controller.waves.CallNextWaveEarly();
            if (controller.waves.StartedWaveCount == controller.waves.TotalWaveCount)
            {
                heavyAt = frame;
                Debug.Log("bench heavy " + controller.mobs.Count);
            }
            return;
        }
        if (frame == heavyAt + Frames)
        {
            Time.timeScale = 0f;
            Debug.Log("bench paused " + controller.mobs.Count);
        }
        else if (frame == heavyAt + 2 * Frames)
        {
            Debug.Log("bench done " + controller.mobs.Count);
            plan = "";
            Application.Quit();
        }
    }
}
