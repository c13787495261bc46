using VireoEngine;

// The four region buttons of the level select: each shows the screen, then its region page.
public class RegionBar : MonoBehaviour
{
    public LevelSelectScreen screen;
    public GameObject region0Button;
    public GameObject region1Button;
    public GameObject region2Button;
    public GameObject region3Button;

    void Start()
    {
        GameObject[] buttons = { region0Button, region1Button, region2Button, region3Button };
        for (int i = 0; i < buttons.Length; ++i)
        {
            if (buttons[i] == null)
                continue;
            int page = i;
            UIControl.Get(buttons[i]).onClick = delegate
            {
                if (screen == null)
                    return;
                screen.Show();
                screen.Page = page;
            };
        }
    }
}
