using System.Collections.Generic;
using VireoEngine;

// The main menu: profile selection (the slots) or a chosen profile (the sub-screen buttons and
// the difficulty options). Sub-panels 1 to 4 are options, the almanac, level select and the
// upgrades; the last two need a chosen profile. The back and more-games buttons belong to the
// menu itself: while a sub-panel lies over it they are put away, so none shows or takes a tap
// beside or below a sub-panel's frame. A screen the menu shows (the slots, the chosen profile's
// buttons, a sub-panel) takes no tap while it opens: a quick second tap meant for the screen
// before it, at the same spot, does nothing.
public class MainMenuScreen : UIElement
{
    public const string AdLocation = "MainMenu";
    // How long a screen's opening lasts: longer than the gap between the taps of a quick
    // repeated tap (a tenth of a second apart, the finger's lift to its next touch shorter
    // still), shorter than a player takes to see the new screen and tap it on purpose.
    public const float OpeningSeconds = 0.125f;

    public GameObject firstButton;
    public GameObject secondButton;
    public List<SlotButton> slots = new List<SlotButton>();
    public GameObject thirdButton;
    public GameObject fourthButton;
    public GameObject backButton;
    public GameObject moreGamesButton;
    public OptionButton easyOption;
    public OptionButton normalOption;
    public OptionButton hardOption;
    public UIWidgetPanel slotPanel;
    public UIWidgetPanel subPanel1;
    public UIWidgetPanel subPanel2;
    public UIWidgetPanel selectionPanel;
    public UIWidgetPanel subPanel3;
    public UIWidgetPanel subPanel4;
    public UIWidgetPanel chosenPanel;
    public GameObject chosenObjects;
    public bool profileChosen;

    // A scene's list of script references arrives empty from the scene format; the slots are
    // then the slot panel's slot buttons, by slot index.
    void Awake()
    {
        if (slots.Exists(delegate(SlotButton s) { return s != null; }) || slotPanel == null)
            return;
        slots = new List<SlotButton>(slotPanel.GetComponentsInChildren<SlotButton>(true));
        slots.Sort(delegate(SlotButton a, SlotButton b) { return a.slotIndex.CompareTo(b.slotIndex); });
    }

    protected override void Start()
    {
        base.Start();
        GameSettings.Load();
        Open(firstButton, subPanel1);
        Open(secondButton, subPanel2);
        Open(thirdButton, subPanel3);
        Open(fourthButton, subPanel4);
        if (backButton != null)
            UIControl.Get(backButton).onClick = OnBack;
        if (moreGamesButton != null)
            UIControl.Get(moreGamesButton).onClick = delegate
            {
                GameSettings.PrepareAds();
                Advertising.ShowMoreApps();
            };
        foreach (OptionButton option in new OptionButton[] { easyOption, normalOption, hardOption })
            if (option != null)
                option.AddCallback(OnDifficulty);
        foreach (SlotButton slot in slots)
            if (slot != null)
                slot.AddSelectedCallback(OnProfileChosen);
        if (ProfileStore.CurrentProfile != null)
        {
            ProfileStore.CurrentProfile.Refresh();
            SetProfileChosen(true);
        }
        else
            SetProfileChosen(false);
    }

    // After the frame's clicks, which open and close the sub-panels, before the frame is drawn.
    void LateUpdate()
    {
        bool covered = SubPanelOpen;
        foreach (GameObject button in new GameObject[] { backButton, moreGamesButton })
            if (button != null && button.activeSelf == covered)
                button.SetActive(!covered);
    }

    public bool SubPanelOpen
    {
        get
        {
            foreach (UIWidgetPanel p in new UIWidgetPanel[] { subPanel1, subPanel2, subPanel3, subPanel4 })
                if (p != null && p.gameObject.activeSelf)
                    return true;
            return false;
        }
    }

    static void Open(GameObject button, UIWidgetPanel target)
    {
        if (button == null)
            return;
        UIControl.Get(button).onClick = delegate
        {
            if (target == null)
                return;
            target.gameObject.SetActive(true);
            target.RefreshWidgetsIn();
            UICamera.HoldPresses(OpeningSeconds);
        };
    }

    void OnBack()
    {
        ProfileStore.Save();
        if (profileChosen)
            SetProfileChosen(false);
        else
            Application.Quit();
    }

    public override void UpdateTexts()
    {
        foreach (SlotButton slot in slots)
            if (slot != null)
                slot.UpdateTexts();
    }

    public void HideSubPanels()
    {
        foreach (UIWidgetPanel p in new UIWidgetPanel[] { subPanel1, subPanel2, subPanel3, subPanel4 })
            if (p != null)
            {
                p.RefreshWidgetsIn();
                p.gameObject.SetActive(false);
            }
    }

    public void OnProfileChosen(SlotButton slot)
    {
        SetProfileChosen(true);
        GameSettings.PrepareAds();
        Advertising.RequestInterstitial(AdLocation);
    }

    public void OnDifficulty(DifficultyTypes id)
    {
        Profile profile = ProfileStore.CurrentProfile;
        if (profile == null)
            return;
        profile.Difficulty = id;
        OptionButton[] options = { easyOption, normalOption, hardOption };
        foreach (OptionButton option in options)
            if (option != null)
                option.State = false;
        int index = (int)id;
        if (index >= 0 && index < options.Length && options[index] != null)
            options[index].State = true;
    }

    public void SetProfileChosen(bool chosen)
    {
        profileChosen = chosen;
        UICamera.HoldPresses(OpeningSeconds);
        Show(selectionPanel, !chosen);
        Show(slotPanel, !chosen);
        Show(chosenPanel, chosen);
        if (thirdButton != null) thirdButton.SetActive(chosen);
        if (fourthButton != null) fourthButton.SetActive(chosen);
        if (chosenObjects != null) chosenObjects.SetActive(chosen);
        if (ProfileStore.CurrentProfile != null)
            OnDifficulty(ProfileStore.CurrentProfile.Difficulty);
        UpdateTexts();
    }

    static void Show(UIWidgetPanel p, bool shown)
    {
        if (p == null)
            return;
        p.gameObject.SetActive(shown);
        if (shown)
            p.RefreshWidgetsIn();
    }
}
