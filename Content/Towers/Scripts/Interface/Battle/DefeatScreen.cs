using VireoEngine;

// The screen after a lost level: the game stands still, the music stops, the defeat sound
// plays once, and the player retries or goes to the menu.
public class DefeatScreen : MonoBehaviour
{
    public Component menuButton;
    public Component retryButton;
    public AudioClip sound;
    public float soundVolume = 1.0f;

    protected virtual void Start()
    {
        if (menuButton != null)
            UIEventRelay.Get(menuButton.gameObject).Clicked += ToMenu;
        if (retryButton != null)
            UIEventRelay.Get(retryButton.gameObject).Clicked += Retry;
    }

    public void Show()
    {
        HudRegistry.EndTouches();
        Time.timeScale = 0f;
        UIKitTools.SetActive(gameObject, true);
        SoundPlayer.StopMusic();
        if (sound != null)
            SoundPlayer.PlayOneShot(sound, soundVolume);
    }

    public void Hide()
    {
        UIKitTools.SetActive(gameObject, false);
    }

    void ToMenu(GameObject sender)
    {
        Time.timeScale = 1f;
        LevelLoadScreen.LoadLevel(LevelLoadScreen.MenuLevel, false);
    }

    void Retry(GameObject sender)
    {
        Time.timeScale = 1f;
        LevelLoadScreen.LoadLevel(LevelLoadScreen.CurrentLevel, false);
    }
}
