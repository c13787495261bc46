using System.Globalization;
using VireoEngine;

// The first screen, over the main menu: it waits for the splash to fade, shows the content
// download on a first start and offers a start button that fades it away and starts the menu
// music later. With a current profile it stays invisible and inert.
public class TitleScreen : PanelFader
{
    public const string LoadingSection = "Menu";
    public const string LoadingKey = "Loading";
    public const string LoadingSuffix = "...";

    public GameObject startButton;
    public GameObject startPrompt;
    public GameObject loadingIndicator;
    public GameObject errorDisplay;
    public PanelFader splashFader;
    public MainMenuScreen mainMenu;
    public UIValueSlider progressBar;
    public UITextLabel loadingLabel;
    public float splashDelay = 1f;
    public float musicDelay = 5f;
    public bool loading;
    public bool readyForInput;
    public bool firstStart = true;
    public bool checkLoading = true;

    // The content download's state, the bundle manager's answers. Without a configuration it
    // has nothing to fetch and ends ready once it has started.
    public static bool ContentReady { get { return AssetBundleManager.IsReady; } }
    public static bool ContentFailed { get { return AssetBundleManager.HasFailed; } }
    public static float ContentProgress { get { return AssetBundleManager.Progress; } }

    void OnEnable()
    {
        if (splashFader != null)
        {
            BlockUnderSplash(true);
            splashFader.Fade(true, splashDelay);
        }
    }

    // The splash takes the taps while it covers the menu: a screen opened under it would be
    // closed again when it starts to fade.
    void BlockUnderSplash(bool blocked)
    {
        Collider c = splashFader != null ? splashFader.GetComponent<Collider>() : null;
        if (c != null)
            c.enabled = blocked;
    }

    protected override void Start()
    {
        base.Start();
        if (startButton != null)
            UIControl.Get(startButton).onClick = OnStart;
        if (splashFader != null)
        {
            splashFader.FadeStarted += OnSplashFadeStarted;
            splashFader.FadeOutFinished += OnSplashGone;
        }
        // Once the title is gone its start button would still catch the menu's taps.
        FadeOutFinished += delegate { EnableCollider(false); };
        Screen.sleepTimeout = -1;
        Profile profile = ProfileStore.CurrentProfile;
        if (profile != null)
        {
            profile.Refresh();
            firstStart = false;
            checkLoading = false;
            EnableCollider(false);
        }
        // The first query makes the manager, which starts the download: asked here, the
        // download runs while the splash shows.
        if (checkLoading)
        {
            AssetBundleManager manager = AssetBundleManager.Instance;
            if (manager == null)
                GameLog.Warning("No content manager for the title's download");
        }
    }

    protected override void Update()
    {
        base.Update();
        UpdateLoading();
    }

    void OnSplashFadeStarted()
    {
        if (mainMenu != null)
            mainMenu.HideSubPanels();
        BlockUnderSplash(false);
        if (panel != null)
            panel.Opacity = firstStart ? 1f : 0f;
    }

    void OnSplashGone()
    {
        readyForInput = true;
        if (!checkLoading)
            return;
        loading = !ContentReady;
        if (loadingIndicator != null)
            loadingIndicator.SetActive(loading);
        // Content already there: the loading step never runs, so the prompt is shown here.
        if (!loading)
            Show(startPrompt, true);
    }

    void UpdateLoading()
    {
        if (!loading)
            return;
        if (ContentReady)
        {
            loading = false;
            Show(loadingIndicator, false);
            Show(startPrompt, true);
            EnableCollider(true);
        }
        else if (ContentFailed)
        {
            loading = false;
            EnableCollider(true);
            Show(loadingIndicator, false);
            Show(errorDisplay, true);
        }
        else
        {
            if (loadingLabel != null)
                loadingLabel.Text = TextTable.Get(LoadingSection, LoadingKey) + LoadingSuffix;
            if (progressBar != null)
                progressBar.Value = Mathf.Clamp(ContentProgress, 0.01f, 1f);
        }
    }

    static void Show(GameObject go, bool shown)
    {
        if (go != null)
            go.SetActive(shown);
    }

    void EnableCollider(bool enabled)
    {
        Collider c = startButton != null ? startButton.GetComponent<Collider>() : null;
        if (c != null)
            c.enabled = enabled;
    }

    public void OnStart()
    {
        if (!firstStart || !readyForInput || loading)
            return;
        if (ContentFailed)
        {
            Application.Quit();
            return;
        }
        Show(startPrompt, false);
        Fade(true, 0f);
        SoundPlayer.PlayConfirmSound();
        SoundPlayer.PlayMenuMusic(musicDelay);
        readyForInput = false;
    }
}
