using VireoEngine;

// Two buttons, each showing its own target; neither hides anything. A target shown takes no
// tap while it opens, as the menu's screens do.
public class PanelOpener : MonoBehaviour
{
    public GameObject firstButton;
    public GameObject secondButton;
    public GameObject firstTarget;
    public GameObject secondTarget;

    void Start()
    {
        if (firstButton != null)
            UIControl.Get(firstButton).onClick = delegate { Show(firstTarget); };
        if (secondButton != null)
            UIControl.Get(secondButton).onClick = delegate { Show(secondTarget); };
    }

    static void Show(GameObject target)
    {
        if (target == null)
            return;
        target.SetActive(true);
        UICamera.HoldPresses(MainMenuScreen.OpeningSeconds);
    }
}
