using VireoEngine;

// The screen after a won level: the stars earned, recorded in the profile under the level's
// number, then on to the upgrade screen.
public class VictoryScreen : DefeatScreen
{
    public string fullStarSprite = "StarFull";
    public string emptyStarSprite = "StarEmpty";
    // The star widgets' objects: a scene's array of references holds game objects.
    public GameObject[] starSprites;
    public Component continueButton;
    // The upgrade screen, opened over this one; any other screen is shown by activating it.
    public GameObject nextScreen;

    protected override void Start()
    {
        base.Start();
        if (continueButton != null)
            UIEventRelay.Get(continueButton.gameObject).Clicked += Continue;
    }

    public void Show(int lives, int stars)
    {
        if (starSprites != null && stars <= starSprites.Length)
            for (int i = 0; i < starSprites.Length; ++i)
            {
                UISpriteWidget star = starSprites[i] != null ? starSprites[i].GetComponent<UISpriteWidget>() : null;
                if (star != null)
                    star.SpriteName = i < stars ? fullStarSprite : emptyStarSprite;
            }
        // The level number, not the scene's build index.
        int level = LevelLoadScreen.CurrentLevel;
        Profile profile = ProfileStore.CurrentProfile;
        if (level > 0 && profile != null)
        {
            profile.RecordStars(level, stars);
            profile.RaiseHighestLevel(level);
        }
        ProfileStore.Save();
        Show();
    }

    void Continue(GameObject sender)
    {
        UpgradeScreen upgrades = nextScreen != null ? nextScreen.GetComponent<UpgradeScreen>() : null;
        if (upgrades != null)
        {
            // Closing the upgrade screen shows this one again.
            Hide();
            upgrades.Show(gameObject);
            return;
        }
        if (nextScreen != null)
        {
            UIKitTools.SetActive(nextScreen, true);
            UIWidgetPanel nextPanel = nextScreen.GetComponent<UIWidgetPanel>();
            if (nextPanel != null)
                nextPanel.RefreshWidgetsIn();
        }
        Hide();
    }
}
