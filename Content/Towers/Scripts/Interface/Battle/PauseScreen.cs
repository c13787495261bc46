using VireoEngine;

// The overlay shown while the battle is paused: a dark shade over the held battle, its title
// and a resume button. It fades in and out in real time, so the fade runs at time scale 0.
public class PauseScreen : PanelElement
{
    // The interstitial location the pause screen asks for.
    public const string InterstitialLocation = "Pause";

    public float fadeInDuration = 0.25f;
    public float fadeOutDuration = 0.25f;
    public bool fadingIn;
    public bool fadingOut;
    public float startTime;
    public bool open;
    public GameObject resumeButton;

    // The interstitial requests made, for the advertising stand-in to answer.
    public static int InterstitialRequests;

    public bool IsOpen
    {
        get { return open; }
        set { SetOpen(value); }
    }

    protected override void Start()
    {
        if (panel == null)
            panel = GetComponent<UIWidgetPanel>();
        base.Start();
        if (resumeButton != null)
            UIControl.Get(resumeButton).onClick = Resume;
    }

    void Resume()
    {
        BattleHud hud = HudRegistry.BattleHud;
        if (hud != null)
            hud.SetPaused(false, true, true);
        else
            Close();
    }

    public void SetOpen(bool value)
    {
        if (value == open)
            return;
        open = value;
        fadingIn = value;
        fadingOut = !value;
        if (value)
        {
            UIKitTools.SetActive(gameObject, true);
            if (panel == null)
                panel = GetComponent<UIWidgetPanel>();
            if (panel != null)
            {
                panel.Opacity = 0f;
                panel.RefreshWidgetsIn();
            }
        }
        startTime = Time.realtimeSinceStartup;
    }

    public void Open()
    {
        HudRegistry.InterruptSelection();
        SetOpen(true);
        GameSettings.PrepareAds();
        ++InterstitialRequests;
        Advertising.RequestInterstitial(InterstitialLocation);
        SoundPlayer.PauseMusic();
    }

    public void Close()
    {
        SetOpen(false);
        SoundPlayer.ResumeMusic();
    }

    protected override void Update()
    {
        base.Update();
        float now = Time.realtimeSinceStartup;
        if (fadingIn)
        {
            if (now >= startTime + fadeInDuration || now < startTime)
            {
                SetAlpha(1f);
                fadingIn = false;
            }
            else
                SetAlpha((now - startTime) / fadeInDuration);
        }
        if (fadingOut)
        {
            if (now >= startTime + fadeOutDuration || now < startTime)
            {
                SetAlpha(0f);
                fadingOut = false;
                UIKitTools.SetActive(gameObject, false);
            }
            else
                SetAlpha(1f - (now - startTime) / fadeOutDuration);
        }
    }

    void SetAlpha(float alpha)
    {
        if (panel != null)
            panel.Opacity = alpha;
    }
}
