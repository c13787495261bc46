using System;
using System.Globalization;
using VireoEngine;

// One profile slot: an empty look or the profile's name, progress and stars; a press creates a
// profile for an empty slot and makes the slot's profile current; delete asks first, naming the
// profile by its slot's number ("{0}" of the question).
public class SlotButton : UIElement
{
    public const string ProfileSection = "Profile";
    public const string NameKey = "Name";
    public const string ProgressKey = "Progress";
    public const string SeparatorKey = "Separator";
    public const string DividerKey = "Divider";
    public const string DeleteQuestionKey = "DeleteQuestion";

    // The slot whose question the dialog holds: a new question replaces it, so one yes deletes
    // only the slot last asked about.
    static SlotButton asking;

    // The scene format resolves a reference to the named script class itself.
    public MainMenuScreen menu;
    public ConfirmDialog confirmDialog;
    public GameObject emptyView;
    public GameObject filledView;
    public UITextLabel nameLabel;
    public UITextLabel progressLabel;
    public UITextLabel starsLabel;
    public GameObject deleteButton;
    Action<SlotButton> selected;
    public int slotIndex;
    public bool empty = true;

    protected override void Start()
    {
        base.Start();
        if (deleteButton != null)
            UIControl.Get(deleteButton).onClick = RequestDelete;
        UIControl.Get(gameObject).onClick = OnSelect;
    }

    public void AddSelectedCallback(Action<SlotButton> handler) { selected += handler; }

    public void RemoveSelectedCallback(Action<SlotButton> handler) { selected -= handler; }

    public override void UpdateTexts()
    {
        Refresh();
    }

    static string N(int n) { return n.ToString(CultureInfo.InvariantCulture); }

    public void Refresh()
    {
        Profile profile = ProfileStore.Get(slotIndex);
        empty = profile == null;
        if (emptyView != null)
            emptyView.SetActive(empty);
        if (filledView != null)
            filledView.SetActive(!empty);
        if (empty)
            return;
        string separator = TextTable.Get(ProfileSection, SeparatorKey);
        if (nameLabel != null)
            nameLabel.Text = TextTable.Get(ProfileSection, NameKey) + separator + N(slotIndex + 1);
        if (progressLabel != null)
            progressLabel.Text = TextTable.Get(ProfileSection, ProgressKey) + separator + N(ReachedLevel(profile));
        if (starsLabel != null)
            starsLabel.Text = N(profile.TotalStars()) + TextTable.Get(ProfileSection, DividerKey) + N(LevelCatalog.LevelCount() * Profile.MaxStars);
    }

    // The level the profile has come to: the one after the highest won, which is open to play,
    // and never past the last level the list holds (a complete profile's highest level stands
    // far above it).
    public static int ReachedLevel(Profile profile)
    {
        int count = LevelCatalog.LevelCount();
        int reached = profile.HighestLevel + 1;
        if (reached > count)
            reached = count;
        return reached < 1 ? 1 : reached;
    }

    public void RequestDelete()
    {
        if (confirmDialog == null)
            return;
        if (asking != null)
            confirmDialog.RemoveAnswerHandler(asking.OnAnswer);
        asking = this;
        confirmDialog.AddAnswerHandler(OnAnswer);
        confirmDialog.Show(DeleteQuestion(slotIndex));
        // The question takes no tap while it opens: a quick second tap on delete is no answer.
        UICamera.HoldPresses(MainMenuScreen.OpeningSeconds);
    }

    public static string DeleteQuestion(int slot)
    {
        return TextTable.Get(ProfileSection, DeleteQuestionKey).Replace("{0}", N(slot + 1));
    }

    void OnAnswer(bool yes)
    {
        if (yes)
        {
            ProfileStore.Remove(slotIndex);
            if (menu != null)
                menu.UpdateTexts();
        }
        if (confirmDialog != null)
            confirmDialog.RemoveAnswerHandler(OnAnswer);
        if (asking == this)
            asking = null;
    }

    public void OnSelect()
    {
        if (empty || ProfileStore.Get(slotIndex) == null)
            ProfileStore.Add(slotIndex, slotIndex == 0 ? Profile.CreateComplete() : new Profile());
        ProfileStore.Select(slotIndex);
        if (selected != null)
            selected(this);
    }
}
