using VireoEngine;

// Three buttons setting the current profile's difficulty, the chosen one coloured, and two
// buttons opening help pages.
public class DifficultyPanel : MonoBehaviour
{
    public static readonly Color EasyColor = new Color(0f, 1f, 0f, 1f);
    public static readonly Color NormalColor = new Color(1f, 0.92156863f, 0.015686275f, 1f);
    public static readonly Color HardColor = new Color(1f, 0f, 0f, 1f);

    public GameObject firstPageButton;
    public GameObject firstPage;
    public GameObject secondPageButton;
    public GameObject secondPage;
    public GameObject easyButton;
    public UITextLabel easyLabel;
    public GameObject normalButton;
    public UITextLabel normalLabel;
    public GameObject hardButton;
    public UITextLabel hardLabel;

    void Start()
    {
        if (firstPageButton != null)
            UIControl.Get(firstPageButton).onClick = delegate { if (firstPage != null) firstPage.SetActive(true); };
        if (secondPageButton != null)
            UIControl.Get(secondPageButton).onClick = delegate { if (secondPage != null) secondPage.SetActive(true); };
        if (easyButton != null)
            UIControl.Get(easyButton).onClick = delegate { Choose(DifficultyTypes.Easy); };
        if (normalButton != null)
            UIControl.Get(normalButton).onClick = delegate { Choose(DifficultyTypes.Normal); };
        if (hardButton != null)
            UIControl.Get(hardButton).onClick = delegate { Choose(DifficultyTypes.Hard); };
    }

    void OnEnable()
    {
        Refresh();
    }

    void Choose(DifficultyTypes difficulty)
    {
        Profile profile = ProfileStore.CurrentProfile;
        if (profile == null)
            return;
        profile.Difficulty = difficulty;
        Refresh();
    }

    public void Refresh()
    {
        Profile profile = ProfileStore.CurrentProfile;
        if (profile == null)
            return;
        switch ((int)profile.Difficulty)
        {
            case 0: Paint(EasyColor, Color.white, Color.white); break;
            case 1: Paint(Color.white, NormalColor, Color.white); break;
            case 2: Paint(Color.white, Color.white, HardColor); break;
        }
    }

    void Paint(Color easy, Color normal, Color hard)
    {
        if (easyLabel != null) easyLabel.Color = easy;
        if (normalLabel != null) normalLabel.Color = normal;
        if (hardLabel != null) hardLabel.Color = hard;
    }
}
