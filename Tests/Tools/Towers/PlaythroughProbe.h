/*
 * Carries the C# source of a Unity component as one C++ string constant, so the C++ compiler
 * checks none of it and mistakes show only when the C# is compiled. In each Update the script
 * first applies the environment variables (screenshot, level load, lives) and only then logs
 * State, so a change to lives already shows in that frame's line. State gathers the battle,
 * tutorial and end screen values and ends with Targets, which lists tappable buttons; both get
 * widget positions from View. The static fields instance and lastLevel outlive scene loads and
 * guard against a second probe and against setting lives twice on one controller.
 */
#pragma once
// The playthrough's probe: one object kept across every scene from the menu on. Each frame it
// logs "probe <frame> <state>" with the player's frame count, so the frames of the shell's
// scripted touches and of the state lines are one count across reloads. An echo logs every
// raised event as "echo <event>".
namespace towers_test
{
    // The text must not contain its own closing delimiter. View and the site code scale 960 x 640
    // pixels, y up, to 320 x 480, y down: pixel (480, 160) gives 480 / 3 = 160 and (640 - 160) *
    // 0.75 = 360. A duplicate probe is disabled before Destroy, which acts only at the frame's
    // end, so it logs no second line; OnDestroy compares instance because Heard is static, and a
    // duplicate unsubscribing would silence the survivor. With PLAY_LIVES "5 20", Level02 gives
    // index 1, so 20 lives. While the title's start button shows, Targets returns it alone.
    const char* const kPlaythroughProbe = R"cs(using System.Collections.Generic;
using System.Globalization;
using VireoEngine;

// State: the scene, the time scale, the battle (money, lives, waves), the shown tutorial panels
// with their buttons, the end screen, and "targets": each button a tap of the autoplays aims at
// while it shows, as name@x,y in the shell's view points (320 x 480, y down).
public class PlaythroughProbe : MonoBehaviour
{
    static PlaythroughProbe instance;

    static string F(float v) { return v.ToString("0", CultureInfo.InvariantCulture); }

    static string View(Transform t)
    {
        if (t == null)
            return "-";
        // The interface camera nearest the widget: the loading screen's stands apart.
        Camera camera = null;
        foreach (Object o in Object.FindObjectsOfType(typeof(UICamera)))
        {
            Camera c = ((UICamera)o).GetComponent<Camera>();
            if (c != null && (camera == null || Mathf.Abs(c.transform.position.y - t.position.y) < Mathf.Abs(camera.transform.position.y - t.position.y)))
                camera = c;
        }
        if (camera == null)
            return "-";
        Vector3 p = camera.WorldToScreenPoint(t.position);
        return F(p.x / 3f) + "," + F((640f - p.y) * 0.75f);
    }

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
        GameLog.Enabled = true;
        EventRegistry.EventRaised += Heard;
    }

    void OnDestroy()
    {
        if (instance == this)
            EventRegistry.EventRaised -= Heard;
    }

    static void Heard(GameEvent raised)
    {
        Debug.Log("echo " + raised);
    }

    // The level controller whose lives were set: a restart brings a new one.
    static LevelController lastLevel;

    // PLAY_SHOTS: frames of screenshots, "shot<frame>.png" in the documents folder.
    // PLAY_LIVES: the lives of Level01, Level02, ..., set at each one's first frame. PLAY_LOAD: a level loaded
    // with slot 1 chosen at frame 5 (the loss autoplay's start).
    void Update()
    {
        int frame = Time.frameCount;
        string shots = System.Environment.GetEnvironmentVariable("PLAY_SHOTS");
        if (shots != null && System.Array.IndexOf(shots.Split(' '), frame.ToString(CultureInfo.InvariantCulture)) >= 0)
            Application.CaptureScreenshot("shot" + frame + ".png");
        string load = System.Environment.GetEnvironmentVariable("PLAY_LOAD");
        if (frame == 5 && !string.IsNullOrEmpty(load))
        {
            if (ProfileStore.Get(1) == null)
                ProfileStore.Add(1, new Profile());
            ProfileStore.Select(1);
            LevelLoadScreen.LoadLevel(int.Parse(load, CultureInfo.InvariantCulture), true);
        }
        LevelController level = GameContext.LevelController;
        string lives = System.Environment.GetEnvironmentVariable("PLAY_LIVES");
        if (level != null && level != lastLevel && !string.IsNullOrEmpty(lives) && Application.loadedLevelName.StartsWith("Level"))
        {
            string[] each = lives.Split(' ');
            int index = int.Parse(Application.loadedLevelName.Substring(5), CultureInfo.InvariantCulture) - 1;
            if (index >= 0 && index < each.Length)
                level.lives = int.Parse(each[index], CultureInfo.InvariantCulture);
        }
        if (level != null)
            lastLevel = level;
        Debug.Log("probe " + frame + " " + State());
    }

    static T Live<T>(T c) where T : Component
    {
        return c != null && c.gameObject.activeInHierarchy ? c : null;
    }

    static string Target(string name, Component c)
    {
        return c != null && c.gameObject.activeInHierarchy ? name + "@" + View(c.transform) + ";" : "";
    }

    static string Target(string name, GameObject g)
    {
        return g != null ? Target(name, g.transform) : "";
    }

    static string Targets()
    {
        string t = "";
        foreach (Object o in Resources.FindObjectsOfTypeAll(typeof(TitleScreen)))
        {
            TitleScreen title = (TitleScreen)o;
            if (title.gameObject.activeInHierarchy && title.readyForInput)
                t += Target("start", title.startButton);
        }
        GameObject menu = GameObject.Find("UI Root/Menu");
        MainMenuScreen main = menu != null ? menu.GetComponent<MainMenuScreen>() : null;
        if (t.Length > 0)
            return t;
        if (main != null && !main.profileChosen)
            t += Target("slot1", GameObject.Find("UI Root/Menu/Slots/Slot 1"));
        if (main != null && main.profileChosen)
            t += Target("levels", main.thirdButton);
        foreach (Object o in Resources.FindObjectsOfTypeAll(typeof(LevelSelectScreen)))
        {
            LevelSelectScreen select = (LevelSelectScreen)o;
            if (!select.gameObject.activeInHierarchy)
                continue;
            if (select.levelList != null && select.levelList.gameObject.activeInHierarchy && select.buttonGrid != null)
            {
                Transform grid = select.buttonGrid.transform;
                for (int i = 0; i < grid.childCount && i < 3; ++i)
                    t += Target("level" + (i + 1), grid.GetChild(i));
            }
            else
                t += Target("meadow", GameObject.Find("UI Root/Level Select/Regions/Meadow"));
        }
        foreach (Object o in Object.FindObjectsOfType(typeof(LevelLoadScreen)))
        {
            LevelLoadScreen loading = (LevelLoadScreen)o;
            if (loading.ready && !loading.continued)
                t += Target("continue", loading.continueButton);
        }
        foreach (Object o in Object.FindObjectsOfType(typeof(VictoryScreen)))
            t += Target("victory", ((VictoryScreen)o).continueButton);
        foreach (Object o in Object.FindObjectsOfType(typeof(UpgradeScreen)))
        {
            UpgradeScreen up = (UpgradeScreen)o;
            if (!up.gameObject.activeInHierarchy)
                continue;
            if (up.dialog != null && up.dialog.gameObject.activeInHierarchy)
            {
                t += Target("dialogclose", up.dialog.closeButton);
                if (up.dialog.slotGrid != null)
                    for (int i = 0; i < up.dialog.slotGrid.transform.childCount; ++i)
                        t += Target("slot" + i, up.dialog.slotGrid.transform.GetChild(i));
            }
            else
            {
                if (up.upgradeRow != null)
                    for (int i = 0; i < up.upgradeRow.transform.childCount; ++i)
                        t += Target("upgrade" + i, up.upgradeRow.transform.GetChild(i));
                if (up.skillRow != null)
                    for (int i = 0; i < up.skillRow.transform.childCount; ++i)
                        t += Target("skillup" + i, up.skillRow.transform.GetChild(i));
                t += Target("upcontinue", up.continueButton);
            }
        }
        foreach (Object o in Object.FindObjectsOfType(typeof(DefeatScreen)))
            if (!(o is VictoryScreen)) t += Target("defeatmenu", ((DefeatScreen)o).menuButton);
        BattleHud hud = HudRegistry.BattleHud;
        if (hud != null)
        {
            t += Target("hudmenu", hud.menuButton);
            t += Target("fast", hud.fastButton);
            t += Target("next", hud.nextWaveButton);
        }
        SelectionController ring = HudRegistry.SelectionHelper;
        if (ring != null && ring.IsOpen)
            t += Target("sell", ring.SellItem);
        foreach (Object o in Object.FindObjectsOfType(typeof(BattleMenu)))
            t += Target("quit", ((BattleMenu)o).quitButton);
        foreach (Object o in Object.FindObjectsOfType(typeof(SkillButton)))
            t += Target("skill" + (int)((SkillButton)o).skillType, (Component)o);
        return t;
    }

    static string State()
    {
        string panels = "";
        foreach (Object o in Object.FindObjectsOfType(typeof(TutorialPanel)))
        {
            TutorialPanel p = (TutorialPanel)o;
            if (!p.gameObject.activeInHierarchy || p.Action == null)
                continue;
            panels += p.Action.Key;
            TutorialDialogPanel d = p as TutorialDialogPanel;
            if (d != null)
            {
                if (d.closeButton != null && d.closeButton.gameObject.activeInHierarchy)
                    panels += " close@" + View(d.closeButton.transform);
                if (d.restartButton != null && d.restartButton.gameObject.activeInHierarchy)
                    panels += " restart@" + View(d.restartButton.transform);
                if (d.menuButton != null && d.menuButton.gameObject.activeInHierarchy)
                    panels += " menu@" + View(d.menuButton.transform);
            }
            panels += ";";
        }
        string markers = "";
        foreach (Object o in Object.FindObjectsOfType(typeof(TutorialMarker)))
        {
            TutorialMarker m = (TutorialMarker)o;
            if (m.gameObject.activeInHierarchy)
                markers += View(m.transform) + ";";
        }
        LevelController level = GameContext.LevelController;
        string battle = "-";
        if (level != null && level.waves != null)
            battle = "money " + level.money + " lives " + level.lives + " wave " + level.waves.StartedWaveCount + "/" + level.waves.TotalWaveCount +
                     " held " + (level.waves.paused ? 1 : 0);
        string site = "-";
        LevelMap map = GameContext.LevelMap;
        int sites = 0;
        if (map != null && map.BuildPlaces != null && Camera.main != null)
            foreach (BuildSite s in map.BuildPlaces)
                if (s != null && s.collider != null && s.collider.enabled)
                {
                    ++sites;
                    Vector3 p = Camera.main.WorldToScreenPoint(s.transform.position);
                    site = F(p.x / 3f) + "," + F((640f - p.y) * 0.75f);
                }
        string items = "";
        SelectionController selection = HudRegistry.SelectionHelper;
        if (selection != null && selection.IsOpen)
            foreach (TowerBuildItem item in selection.shownBuildItems)
                items += item.towerType + "@" + View(item.transform) + ";";
        string end = "-";
        foreach (Object o in Object.FindObjectsOfType(typeof(DefeatScreen)))
            if (((DefeatScreen)o).gameObject.activeInHierarchy)
                end = o.GetType().Name;
        return "scene " + Application.loadedLevelName + " ts " + Time.timeScale.ToString("0.0", CultureInfo.InvariantCulture) + " " + battle +
               " panels [" + panels + "] markers [" + markers + "] sites " + sites + " site " + site + " towers " + (level != null ? level.towers.Count : 0) +
               " ring [" + items + "] end " + end + " points " + (ProfileStore.CurrentProfile != null ? ProfileStore.CurrentProfile.StarPoints : -1) +
               " targets [" + Targets() + "]";
    }
}
)cs";
}
