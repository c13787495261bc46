using VireoEngine;

// Every change of level goes through LoadLevel: straight to the scene, or through the loading
// scene, whose screen loads the level in the background, holds it frozen once ready and fades
// away in real time after the player's continue. The current level is the number the event
// steps, the battle screens and the menus compare against.
public class LevelLoadScreen : MonoBehaviour
{
    public const string LoadingScene = "Loading";
    public const string MenuScene = "Menu";
    // Titles live in the section named after the loading scene: "Level" + number + "Title".
    public const string TitlePrefix = "Level";
    public const string TitleSuffix = "Title";
    public const string FallbackTitle = "DefaultTitle";

    public static int MenuLevel = 0;

    // -1: not yet determined.
    static int currentLevel = -1;

    public UIWidgetPanel panel;
    public GameObject continueButton;
    public GameObject continuePrompt;
    public UITextLabel titleLabel;
    public UIValueSlider progressBar;
    public UIWidgetPanel secondPanel;
    // Kept with the screen, a camera that draws nothing clears the whole screen just before the
    // screen's own camera draws: while the screen holds the level, the level and its interface
    // show nowhere, not even past the backdrop's rounded corners. It stops at the continue, and
    // the level shows as the screen fades over it.
    public Camera backdropCamera;
    public string sceneName = string.Empty;
    AsyncOperation operation;
    public float fadeTime = 1f;
    public bool ready;
    public bool continued;
    public float fadeStart;

    // Determined from the loaded scene on first need.
    // A "not a level" answer is kept for the scene it was looked up in, so a menu or test scene
    // that asks every frame does not walk the catalogue each time.
    static int notLevelIndex = int.MinValue;
    static string notLevelName;

    public static int CurrentLevel
    {
        get
        {
            if (currentLevel != -1)
                return currentLevel;
            int index = Application.loadedLevel;
            if (index >= 0)
            {
                if (index == notLevelIndex)
                    return -1;
                currentLevel = LevelCatalog.LevelNumber(Application.loadedLevelName);
                if (currentLevel == -1)
                    notLevelIndex = index;
                return currentLevel;
            }
            // Loaded by name outside the build's list: key on the name.
            string name = Application.loadedLevelName;
            if (notLevelName != null && string.Equals(name, notLevelName, System.StringComparison.Ordinal))
                return -1;
            currentLevel = LevelCatalog.LevelNumber(name);
            if (currentLevel == -1)
                notLevelName = name;
            return currentLevel;
        }
    }

    public static void LoadLevel(int level, bool throughLoadingScene)
    {
        SoundPlayer.StopMusic();
        PrefabCache.Clear();
        currentLevel = level;
        if (throughLoadingScene)
        {
            Application.LoadLevel(LoadingScene);
            return;
        }
        if (LevelCatalog.IsValidLevel(level) && Loadable(LevelCatalog.SceneName(level)))
        {
            Application.LoadLevel(LevelCatalog.SceneName(level));
            return;
        }
        currentLevel = -1;
        Application.LoadLevel(MenuScene);
    }

    // A list entry naming a scene the build lacks would give a null operation, which reads as a
    // finished load: the screen would freeze the loading scene with a continue leading nowhere.
    static bool Loadable(string scene)
    {
        if (Application.CanStreamedLevelBeLoaded(scene))
            return true;
        GameLog.Error("The level list names the scene '" + scene + "', which the game does not hold; loading the menu");
        return false;
    }

    // What the bar shows for a load progress: never empty while loading.
    public static float ShownProgress(float progress)
    {
        return progress > 0.01f ? progress : 0.011f;
    }

    void Start()
    {
        DontDestroyOnLoad(gameObject);
        if (continueButton != null)
            UIControl.Get(continueButton).onClick = OnContinue;
        if (continuePrompt != null)
            continuePrompt.SetActive(false);
        if (progressBar != null)
            progressBar.Value = 0f;
        if (LevelCatalog.IsValidLevel(currentLevel) && Loadable(LevelCatalog.SceneName(currentLevel)))
            sceneName = LevelCatalog.SceneName(currentLevel);
        else
        {
            currentLevel = -1;
            sceneName = MenuScene;
        }
        if (titleLabel != null)
        {
            string title = TextTable.Get(LoadingScene, TitlePrefix + currentLevel.ToString(System.Globalization.CultureInfo.InvariantCulture) + TitleSuffix);
            if (title == TextTable.Placeholder)
                title = TextTable.Get(LoadingScene, FallbackTitle);
            titleLabel.Text = title;
        }
        operation = Application.LoadLevelAsync(sceneName);
    }

    void Update()
    {
        UpdateFade();
        UpdateProgress();
    }

    void UpdateProgress()
    {
        if (ready)
            return;
        if (operation == null || operation.isDone)
        {
            SetBar(1f);
            ready = true;
            Time.timeScale = 0f;
            if (continuePrompt != null)
                continuePrompt.SetActive(true);
            return;
        }
        SetBar(ShownProgress(operation.progress));
    }

    void SetBar(float value)
    {
        if (progressBar != null)
            progressBar.Value = value;
    }

    // A level starts at normal speed, or at the speed and pause state its battle HUD holds.
    public void OnContinue()
    {
        if (!ready || continued)
            return;
        Time.timeScale = 1f;
        BattleHud hud = HudRegistry.BattleHud;
        if (hud != null)
            hud.SetPaused(hud.paused, false, true);
        continued = true;
        if (backdropCamera != null)
            backdropCamera.enabled = false;
        fadeStart = Time.realtimeSinceStartup;
        // The screen fades over the level, but the level's first press is the level's: the
        // screen's buttons and background take no touch from now on.
        foreach (Collider c in GetComponentsInChildren<Collider>())
            c.enabled = false;
    }

    void UpdateFade()
    {
        if (!continued)
            return;
        float now = Time.realtimeSinceStartup;
        if (fadeStart <= now && now <= fadeStart + fadeTime)
        {
            SetAlpha(1f - (now - fadeStart) / fadeTime);
            return;
        }
        SetAlpha(0f);
        gameObject.SetActive(false);
        continued = false;
        Destroy(gameObject);
    }

    void SetAlpha(float alpha)
    {
        if (panel != null)
            panel.Opacity = Mathf.Clamp01(alpha);
        if (secondPanel != null)
            secondPanel.Opacity = panel != null ? panel.Opacity : Mathf.Clamp01(alpha);
    }
}
