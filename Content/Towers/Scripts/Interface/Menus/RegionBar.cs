using VireoEngine;

// The four region buttons of the level select: each shows the screen, then its region page.
// Whenever the screen comes up without a page, the bar opens the region that holds the
// highest level the current profile may play (the first region without a profile).
public class RegionBar : MonoBehaviour
{
    public LevelSelectScreen screen;
    public GameObject region0Button;
    public GameObject region1Button;
    public GameObject region2Button;
    public GameObject region3Button;
    bool openPending;

    void Start()
    {
        GameObject[] buttons = { region0Button, region1Button, region2Button, region3Button };
        for (int i = 0; i < buttons.Length; ++i)
        {
            if (buttons[i] == null)
                continue;
            int page = i;
            UIControl.Get(buttons[i]).onClick = delegate { Open(page); };
        }
    }

    // The screen's activation runs this; the page opens after the frame's updates, before it
    // is drawn, not from inside the activation.
    void OnEnable()
    {
        openPending = true;
    }

    void LateUpdate()
    {
        if (!openPending)
            return;
        openPending = false;
        if (screen != null && !screen.ShowsLevels)
            Open(OpeningPage());
    }

    void Open(int page)
    {
        if (screen == null)
            return;
        screen.Show();
        screen.Page = page;
    }

    public static int OpeningPage()
    {
        Profile profile = ProfileStore.CurrentProfile;
        int count = LevelCatalog.LevelCount();
        if (profile == null || count < 1)
            return 0;
        int highestOpen = Mathf.Clamp(profile.HighestLevel + 1, 1, count);
        int page = (int)LevelCatalog.RegionOfLevel(highestOpen);
        return page >= 0 && page <= 3 ? page : 0;
    }
}
