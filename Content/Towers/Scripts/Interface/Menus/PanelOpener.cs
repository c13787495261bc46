using VireoEngine;

// Two buttons, each showing its own target; neither hides anything.
public class PanelOpener : MonoBehaviour
{
    public GameObject firstButton;
    public GameObject secondButton;
    public GameObject firstTarget;
    public GameObject secondTarget;

    void Start()
    {
        if (firstButton != null)
            UIControl.Get(firstButton).onClick = delegate { if (firstTarget != null) firstTarget.SetActive(true); };
        if (secondButton != null)
            UIControl.Get(secondButton).onClick = delegate { if (secondTarget != null) secondTarget.SetActive(true); };
    }
}
