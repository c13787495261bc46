using VireoEngine;

// The battle's menu: close, restart, quit, the sound and music switches and the help screen.
// The help page lies over the menu; its close button leads back to the menu, and closing the
// menu puts the page away too, so the menu always opens on itself.
public class BattleMenu : MonoBehaviour
{
    public Component closeButton;
    public Component restartButton;
    public Component quitButton;
    public UISwitchBox soundCheckbox;
    public UISwitchBox musicCheckbox;
    public Component helpButton;
    public BattleHud battleHud;
    public Component helpScreen;
    public Component helpCloseButton;

    void Start()
    {
        Wire(closeButton, Close);
        Wire(restartButton, Restart);
        Wire(quitButton, Quit);
        Wire(soundCheckbox, SoundSwitched);
        Wire(musicCheckbox, MusicSwitched);
        Wire(helpButton, ShowHelp);
        Wire(helpCloseButton, HideHelp);
        if (soundCheckbox != null)
            soundCheckbox.Checked = GameSettings.SoundEnabled;
        if (musicCheckbox != null)
            musicCheckbox.Checked = GameSettings.MusicEnabled;
    }

    static void Wire(Component button, UIRelayVoidHandler handler)
    {
        if (button != null)
            UIEventRelay.Get(button.gameObject).Clicked += handler;
    }

    void Close(GameObject sender)
    {
        GameSettings.Save();
        if (battleHud != null)
            battleHud.SetPaused(battleHud.Paused, false, false);
        else
            Time.timeScale = 1f;
        HideHelp(null);
        UIKitTools.SetActive(gameObject, false);
    }

    void OnEnable()
    {
        HideHelp(null);
    }

    void Restart(GameObject sender)
    {
        GameSettings.Save();
        Time.timeScale = 1f;
        LevelLoadScreen.LoadLevel(LevelLoadScreen.CurrentLevel, false);
    }

    void Quit(GameObject sender)
    {
        GameSettings.Save();
        Time.timeScale = 1f;
        LevelLoadScreen.LoadLevel(LevelLoadScreen.MenuLevel, false);
    }

    // The switch flips itself on the same click before the relay, which is added after it.
    void SoundSwitched(GameObject sender)
    {
        GameSettings.SoundEnabled = soundCheckbox.Checked;
    }

    void MusicSwitched(GameObject sender)
    {
        GameSettings.MusicEnabled = musicCheckbox.Checked;
    }

    void ShowHelp(GameObject sender)
    {
        if (helpScreen == null)
            return;
        UIKitTools.SetActive(helpScreen.gameObject, true);
        UIWidgetPanel page = helpScreen.GetComponent<UIWidgetPanel>();
        if (page != null)
            page.RefreshWidgetsIn();
    }

    void HideHelp(GameObject sender)
    {
        if (helpScreen != null)
            UIKitTools.SetActive(helpScreen.gameObject, false);
    }
}
