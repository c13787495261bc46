/*
 * Carries the source of a C# component as text in one C++ string constant. Each Update first runs
 * the optional start in a level, then takes a screenshot if the frame is listed in PLAY_BOT_SHOTS,
 * and last logs the line that State builds. State looks its objects up afresh on each call, so the
 * static instance is the only field kept between frames. Widget points go through the nearest
 * interface camera and world points through Camera.main, and both end in ScreenToView. Targets
 * adds the pressable points at the end of the line, and returns early with the title's start
 * button alone while that is ready.
 */
#pragma once
// The play bot's eyes: one object kept across every scene from the menu on. Each frame it logs
// "probe <frame> <state>" with what a player sees on the screen, every point in the shell's
// view points (320 x 480, y down, whatever the render size): the scene, the open tutorial
// dialogs and their buttons, the hints, the pointers, the build sites and towers, the ring's
// items and whether each is lit, the open ring's rectangles, the money, lives and waves, the
// end screen and the buttons of the screens between the levels. It reads; it never acts.
namespace towers_test
{
    // A reader of the line relies on its form: list entries end in ";" inside named brackets, so
    // an empty list is "[]", and "-" stands for a point without a camera or a battle without a
    // level. ScreenToView scales and flips y: on a 640 x 960 screen, pixel (160, 720) becomes
    // "80,120". That flip is why Box sorts its corners by min and max. Sites, towers and mobs are
    // left out where Covered finds a widget's collider over them. A second copy switches itself
    // off in Awake besides being destroyed, so its Update adds no second line. PLAY_BOT_START
    // needs both numbers: "3 1" loads level 3 at difficulty 1.
    const char* const kPlayBotProbe = R"cs(using System.Globalization;
using VireoEngine;

public class PlayBotProbe : MonoBehaviour
{
    static PlayBotProbe instance;

    static string F(float v) { return v.ToString("0", CultureInfo.InvariantCulture); }

    static string ScreenToView(Vector3 p)
    {
        return F(p.x * 320f / Screen.width) + "," + F((Screen.height - p.y) * 480f / Screen.height);
    }

    // A widget's point: through the interface camera nearest it (the loading screen's stands
    // apart).
    static string View(Transform t)
    {
        if (t == null)
            return "-";
        Camera camera = null;
        foreach (Object o in Object.FindObjectsOfType(typeof(UICamera)))
        {
            Camera c = ((UICamera)o).GetComponent<Camera>();
            if (c != null && (camera == null || Mathf.Abs(c.transform.position.y - t.position.y) < Mathf.Abs(camera.transform.position.y - t.position.y)))
                camera = c;
        }
        return camera != null ? ScreenToView(camera.WorldToScreenPoint(t.position)) : "-";
    }

    static string G(float v) { return v.ToString("0.0", CultureInfo.InvariantCulture); }

    // A rectangle of a widget's own units in view points through the interface camera nearest
    // it: min x, min y, max x, max y.
    static string Box(Transform t, float x0, float y0, float x1, float y1)
    {
        Camera camera = null;
        foreach (Object o in Object.FindObjectsOfType(typeof(UICamera)))
        {
            Camera c = ((UICamera)o).GetComponent<Camera>();
            if (c != null && (camera == null || Mathf.Abs(c.transform.position.y - t.position.y) < Mathf.Abs(camera.transform.position.y - t.position.y)))
                camera = c;
        }
        if (camera == null)
            return "0,0,0,0";
        Vector3 a = camera.WorldToScreenPoint(t.TransformPoint(new Vector3(x0, y0, 0f)));
        Vector3 b = camera.WorldToScreenPoint(t.TransformPoint(new Vector3(x1, y1, 0f)));
        float ax = a.x * 320f / Screen.width, bx = b.x * 320f / Screen.width;
        float ay = (Screen.height - a.y) * 480f / Screen.height, by = (Screen.height - b.y) * 480f / Screen.height;
        return G(Mathf.Min(ax, bx)) + "," + G(Mathf.Min(ay, by)) + "," + G(Mathf.Max(ax, bx)) + "," + G(Mathf.Max(ay, by));
    }

    static string World(Vector3 position)
    {
        return Camera.main != null ? ScreenToView(Camera.main.WorldToScreenPoint(position)) : "-";
    }

    // A world object the interface covers at its point is not there for the finger.
    static bool Covered(Vector3 position)
    {
        if (Camera.main == null)
            return true;
        RaycastHit hit = new RaycastHit();
        return UICamera.PickAt(Camera.main.WorldToScreenPoint(position), ref hit) && hit.collider != null;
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
    }

    // PLAY_BOT_START "level difficulty": the set-up of a run that starts in a level rather than
    // at the title: slot 1 with a fresh profile of that difficulty, the level loaded at frame
    // 5. It sets the run up once; the play is the bot's.
    static void StartInLevel()
    {
        string start = System.Environment.GetEnvironmentVariable("PLAY_BOT_START");
        if (Time.frameCount != 5 || string.IsNullOrEmpty(start))
            return;
        string[] values = start.Split(' ');
        if (ProfileStore.Get(1) == null)
            ProfileStore.Add(1, new Profile());
        ProfileStore.Select(1);
        ProfileStore.CurrentProfile.Difficulty = (DifficultyTypes)int.Parse(values[1], CultureInfo.InvariantCulture);
        LevelLoadScreen.LoadLevel(int.Parse(values[0], CultureInfo.InvariantCulture), true);
    }

    void Update()
    {
        StartInLevel();
        string shots = System.Environment.GetEnvironmentVariable("PLAY_BOT_SHOTS");
        if (shots != null && System.Array.IndexOf(shots.Split(' '), Time.frameCount.ToString(CultureInfo.InvariantCulture)) >= 0)
            Application.CaptureScreenshot("bot" + Time.frameCount + ".png");
        Debug.Log("probe " + Time.frameCount + " " + State());
    }

    static bool Live(Component c)
    {
        return c != null && c.gameObject.activeInHierarchy;
    }

    // A button a press can reach: shown and its collider on (a sliding dialog's are off).
    static bool Pressable(Component c)
    {
        return Live(c) && c.collider != null && c.collider.enabled;
    }

    static string Target(string name, Component c)
    {
        return Live(c) ? name + "@" + View(c.transform) + ";" : "";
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
        if (t.Length > 0)
            return t;
        GameObject menu = GameObject.Find("UI Root/Menu");
        MainMenuScreen main = menu != null ? menu.GetComponent<MainMenuScreen>() : null;
        if (main != null && !main.profileChosen)
            t += Target("slot1", GameObject.Find("UI Root/Menu/Slots/Slot 1"));
        if (main != null && main.profileChosen)
        {
            t += Target("levels", main.thirdButton);
            t += Target("easy", main.easyOption);
            t += Target("normal", main.normalOption);
            t += Target("hard", main.hardOption);
        }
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
                        t += Target("buy" + i, up.dialog.slotGrid.transform.GetChild(i));
            }
            else
            {
                if (up.upgradeRow != null)
                    for (int i = 0; i < up.upgradeRow.transform.childCount; ++i)
                        t += Target("upgrade" + i, up.upgradeRow.transform.GetChild(i));
                t += Target("upcontinue", up.continueButton);
            }
        }
        foreach (Object o in Object.FindObjectsOfType(typeof(DefeatScreen)))
            if (!(o is VictoryScreen))
            {
                t += Target("defeatmenu", ((DefeatScreen)o).menuButton);
                t += Target("defeatrestart", ((DefeatScreen)o).retryButton);
            }
        BattleHud hud = HudRegistry.BattleHud;
        if (hud != null)
            t += Target("next", hud.nextWaveButton);
        foreach (Object o in Object.FindObjectsOfType(typeof(SkillButton)))
            t += Target("skill" + (int)((SkillButton)o).skillType, (Component)o);
        return t;
    }

    static string State()
    {
        string dialogs = "";
        string hints = "";
        foreach (Object o in Object.FindObjectsOfType(typeof(TutorialPanel)))
        {
            TutorialPanel p = (TutorialPanel)o;
            if (!p.gameObject.activeInHierarchy || p.Action == null)
                continue;
            TutorialDialogPanel d = p as TutorialDialogPanel;
            if (d == null)
            {
                hints += p.Action.Key + ";";
                continue;
            }
            dialogs += p.Action.Key;
            if (Pressable(d.closeButton))
                dialogs += " close@" + View(d.closeButton.transform);
            if (Pressable(d.restartButton))
                dialogs += " restart@" + View(d.restartButton.transform);
            if (Pressable(d.menuButton))
                dialogs += " menu@" + View(d.menuButton.transform);
            dialogs += ";";
        }
        // The mob card a tap on a new-mob notice opens: a dialog with its close.
        foreach (Object o in Object.FindObjectsOfType(typeof(MobInfoDialog)))
        {
            MobInfoDialog card = (MobInfoDialog)o;
            if (card.gameObject.activeInHierarchy && card.IsShown)
                dialogs += "MobCard" + (Pressable(card.hideButton) ? " close@" + View(card.hideButton.transform) : "") + ";";
        }
        string pointers = "";
        // A pointer sits on its target with an offset: the target's point is what it shows.
        foreach (Object o in Object.FindObjectsOfType(typeof(TutorialMarker)))
        {
            TutorialMarker m = (TutorialMarker)o;
            if (m.gameObject.activeInHierarchy)
                pointers += View(m.transform.parent != null ? m.transform.parent : m.transform) + ";";
        }
        foreach (Object o in Object.FindObjectsOfType(typeof(BuildPlacePointerHelper)))
            if (((BuildPlacePointerHelper)o).gameObject.activeInHierarchy)
                pointers += "site@" + World(((BuildPlacePointerHelper)o).transform.position) + ";";
        LevelController level = GameContext.LevelController;
        string battle = "-";
        if (level != null && level.waves != null)
            battle = "money " + level.money + " lives " + level.lives + " wave " + level.waves.StartedWaveCount + "/" + level.waves.TotalWaveCount +
                     " idle " + (level.waves.IsIdle ? 1 : 0) + " done " + (level.waves.AllWavesDone ? 1 : 0) + " built " + level.towers.Count;
        string sites = "";
        LevelMap map = GameContext.LevelMap;
        if (map != null && map.BuildPlaces != null)
            foreach (BuildSite s in map.BuildPlaces)
                if (s != null && s.gameObject.activeInHierarchy && s.collider != null && s.collider.enabled && !Covered(s.transform.position))
                    sites += World(s.transform.position) + ";";
        string towers = "";
        if (level != null)
            foreach (BaseTower tower in level.towers)
                if (tower != null && tower.gameObject.activeInHierarchy && !Covered(tower.transform.position))
                    towers += (int)tower.towerType + "@" + World(tower.transform.position) + ";";
        string mobs = "";
        if (level != null)
            foreach (Mob mob in level.mobs)
                if (mob != null && !mob.IsDead && !Covered(mob.transform.position))
                    mobs += mob.SpawnSerial + "@" + World(mob.transform.position) + (mob.IsBoss ? ":boss" : "") + ";";
        string ring = "";
        SelectionController selection = HudRegistry.SelectionHelper;
        if (selection != null && selection.IsOpen)
        {
            foreach (TowerBuildItem item in selection.shownBuildItems)
                ring += (int)item.towerType + "@" + View(item.transform) + (item.Dimmed ? ":dim" : ":lit") + ";";
            GameObject sell = selection.SellItem;
            if (sell != null && sell.activeInHierarchy)
                ring += "sell@" + View(sell.transform) + ";";
        }
        // The open ring's rectangles, in view points as min x, min y, max x, max y: each item's
        // frame (its highlight and its price below) and collider, the panel, the HUD's buttons and
        // counters' band, and where the finger went down; "full" once the ring has stopped growing.
        string boxes = "";
        if (selection != null && selection.IsOpen)
        {
            boxes += (selection.fullyOpen ? "full" : "growing") + ";down " + ScreenToView(CameraController.TouchStart) + ";";
            foreach (RadialMenuItem item in selection.itemsParent.GetComponentsInChildren<RadialMenuItem>(false))
                boxes += "item " + Box(item.transform, -SelectionController.ItemHalf, -SelectionController.ItemBelow, SelectionController.ItemHalf,
                                       SelectionController.ItemHalf) + " " + Box(item.transform, -48f, -48f, 48f, 48f) + ";";
            TowerInfoPanel panel = selection.infoPanel;
            if (panel != null && panel.Shown && panel.background != null && panel.background.gameObject.activeInHierarchy)
                boxes += "panel " + Box(panel.background, -0.5f, -0.5f, 0.5f, 0.5f) + ";";
            foreach (Component holder in new Component[] {HudRegistry.BattleHud, HudRegistry.CameraTarget})
            {
                if (holder == null || !holder.gameObject.activeInHierarchy)
                    continue;
                foreach (BoxCollider box in holder.GetComponentsInChildren<BoxCollider>(false))
                    if (box.enabled && box.gameObject.activeInHierarchy)
                    {
                        Vector3 m = box.center, e = box.size * 0.5f;
                        boxes += "hud " + Box(box.transform, m.x - e.x, m.y - e.y, m.x + e.x, m.y + e.y) + ";";
                    }
            }
            if (HudRegistry.BattleHud != null)
                foreach (UISpriteWidget sprite in HudRegistry.BattleHud.GetComponentsInChildren<UISpriteWidget>(false))
                    if (sprite.gameObject.activeInHierarchy)
                        boxes += "hud " + Box(sprite.transform, -0.5f, -0.5f, 0.5f, 0.5f) + ";";
        }
        string end = "-";
        foreach (Object o in Object.FindObjectsOfType(typeof(DefeatScreen)))
            if (((DefeatScreen)o).gameObject.activeInHierarchy)
                end = o.GetType().Name;
        Profile profile = ProfileStore.CurrentProfile;
        // What the interface has under the finger (the widget kit's pointer target).
        string under = UICamera.hitObject != null ? UICamera.hitObject.name.Replace(' ', '_') : "-";
        return "scene " + Application.loadedLevelName + " ts " + Time.timeScale.ToString("0.0", CultureInfo.InvariantCulture) + " " + battle +
               " difficulty " + (profile != null ? (int)profile.Difficulty : -1) + " points " + (profile != null ? profile.StarPoints : -1) +
               " dialogs [" + dialogs + "] hints [" + hints + "] pointers [" + pointers + "] sites [" + sites + "] towers [" + towers +
               "] mobs [" + mobs + "] ring [" + ring + "] ringbox [" + boxes + "] end " + end + " under " + under + " targets [" + Targets() + "]";
    }
}
)cs";
}
