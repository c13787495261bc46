using VireoEngine;

// Five kit buttons for a four-page screen: the tabs show pages 0 to 3 in order and the fifth
// button closes the screen. Holds nothing beyond its references. The buttons are held by their
// game objects: a scene's list of script references arrives empty from the scene format.
public class ScreenTabBar : MonoBehaviour
{
    public GameObject[] PageButtons;
    public GameObject CloseButton;
    public LevelSelectScreen Screen;

    void Start()
    {
        if (PageButtons != null)
        {
            for (int i = 0; i < PageButtons.Length && i < 4; ++i)
                if (PageButtons[i] != null)
                    UIEventRelay.Get(PageButtons[i]).Clicked += PageHandler(i);
        }
        if (CloseButton != null)
            UIEventRelay.Get(CloseButton).Clicked += OnClose;
    }

    UIRelayVoidHandler PageHandler(int page)
    {
        switch (page)
        {
            case 0: return OnPage0;
            case 1: return OnPage1;
            case 2: return OnPage2;
            default: return OnPage3;
        }
    }

    void ShowPage(int page)
    {
        if (Screen != null)
            Screen.Page = page;
    }

    void OnPage0(GameObject go) { ShowPage(0); }
    void OnPage1(GameObject go) { ShowPage(1); }
    void OnPage2(GameObject go) { ShowPage(2); }
    void OnPage3(GameObject go) { ShowPage(3); }

    void OnClose(GameObject go)
    {
        if (Screen != null)
            Screen.Close();
    }
}
