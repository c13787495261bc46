using System;
using System.Collections.Generic;
using System.Globalization;
using VireoEngine;

// Stars spent on permanent upgrades: one item per skill type and per tower-upgrade type, each
// opening the level dialog. Close saves and hides (and shows again the screen that opened it,
// such as the victory screen, so a won level is never left frozen without a screen); continue
// saves and loads the next level through the loading scene. The menu's copy has no continue.
// A tap on a locked item says, as the dialog's short notice does, what unlocks it.
public class UpgradeScreen : MonoBehaviour
{
    public const string NumberFormat = "{0}";
    public const string SkillItemPrefab = "SkillUpgradeItem";
    public const string TowerUpgradeItemPrefab = "TowerUpgradeItem";
    public const string LockedNoticeKey = "LockedItem";
    // Below the tower lines' row, above the close and continue buttons.
    public const float NoticeY = -190f;
    public const float NoticeScale = 22f;

    public GameObject closeButton;
    public GameObject continueButton;
    public UITextLabel balanceLabel;
    public UpgradeDialog dialog;
    public UICellGrid skillRow;
    public UICellGrid upgradeRow;
    public List<SkillUpgradeItem> skillItems = new List<SkillUpgradeItem>();
    public List<TowerUpgradeItem> upgradeItems = new List<TowerUpgradeItem>();
    Profile profile;
    public UIWidgetPanel panel;
    public int shownBalance = -1;
    public GameObject openedFrom;
    public UITextLabel noticeLabel;
    float noticeUntil;
    static readonly HashSet<string> reported = new HashSet<string>();

    public void Show()
    {
        gameObject.SetActive(true);
    }

    // Opened over another screen (the victory screen), which close shows again.
    public void Show(GameObject from)
    {
        openedFrom = from;
        Show();
    }

    public void Hide()
    {
        gameObject.SetActive(false);
    }

    // The rows and the balance are written while the screen is enabled, so the frame it opens
    // in shows them.
    void OnEnable()
    {
        HideNotice();
        Build();
        shownBalance = -1;
        RefreshBalance();
    }

    void Update()
    {
        RefreshBalance();
        if (NoticeShown && Time.realtimeSinceStartup >= noticeUntil)
            HideNotice();
    }

    public bool NoticeShown { get { return noticeLabel != null && noticeLabel.gameObject.activeSelf; } }

    // The text of a locked item's notice: its title and the level whose victory unlocks it.
    public static string LockedText(UpgradeItem item)
    {
        string text = TextTable.Get(UpgradeDialog.EffectSection, LockedNoticeKey);
        int level = item.UnlockLevel();
        return text.Replace("{0}", item.Title()).Replace("{1}", level.ToString(CultureInfo.InvariantCulture));
    }

    public void ShowLockedNotice(UpgradeItem item)
    {
        if (item != null)
            ShowNotice(LockedText(item));
    }

    // The short line under the rows, made from the balance's label on first use; it goes
    // after the dialog's notice time.
    public void ShowNotice(string text)
    {
        if (noticeLabel == null && balanceLabel != null)
        {
            GameObject copy = Instantiate(balanceLabel.gameObject) as GameObject;
            if (copy != null)
            {
                Transform t = copy.transform;
                t.parent = balanceLabel.transform.parent;
                t.localPosition = new Vector3(0f, NoticeY, balanceLabel.transform.localPosition.z);
                t.localRotation = Quaternion.identity;
                t.localScale = new Vector3(NoticeScale, NoticeScale, 1f);
                copy.layer = balanceLabel.gameObject.layer;
                copy.name = "Notice";
                noticeLabel = copy.GetComponent<UITextLabel>();
                if (noticeLabel != null)
                    noticeLabel.Pivot = UIWidgetPivot.Center;
            }
        }
        if (noticeLabel == null)
            return;
        noticeLabel.Color = UpgradeDialog.NoticeColour;
        noticeLabel.Text = text;
        noticeLabel.gameObject.SetActive(true);
        noticeUntil = Time.realtimeSinceStartup + UpgradeDialog.NoticeSeconds;
    }

    void HideNotice()
    {
        if (noticeLabel != null)
            noticeLabel.gameObject.SetActive(false);
    }

    void Start()
    {
        panel = GetComponent<UIWidgetPanel>();
        if (closeButton != null)
            UIControl.Get(closeButton).onClick = OnClose;
        if (continueButton != null)
            UIControl.Get(continueButton).onClick = OnContinue;
    }

    public void RefreshBalance()
    {
        if (profile == null || profile.StarPoints == shownBalance)
            return;
        shownBalance = profile.StarPoints;
        if (balanceLabel != null)
            balanceLabel.Text = string.Format(CultureInfo.InvariantCulture, NumberFormat, shownBalance);
    }

    public void OnClose()
    {
        ProfileStore.Save();
        Hide();
        if (openedFrom != null)
        {
            openedFrom.SetActive(true);
            openedFrom = null;
        }
    }

    public void OnContinue()
    {
        ProfileStore.Save();
        Time.timeScale = 1f;
        LevelLoadScreen.LoadLevel(LevelLoadScreen.CurrentLevel + 1, true);
    }

    // The row's x for n items: centred on the screen.
    public static float RowOffset(int n, float cellWidth)
    {
        return -((n - 1) / 2.0f) * cellWidth;
    }

    public void Build()
    {
        // The old items leave the rows at once: destroyed only at the frame's end, they would
        // be drawn and laid out with the new ones until then.
        foreach (SkillUpgradeItem item in skillItems)
            if (item != null)
                Discard(item.gameObject);
        skillItems.Clear();
        foreach (TowerUpgradeItem item in upgradeItems)
            if (item != null)
                Discard(item.gameObject);
        upgradeItems.Clear();
        profile = ProfileStore.CurrentProfile;
        if (profile == null)
            return;
        foreach (SkillTypes value in Enum.GetValues(typeof(SkillTypes)))
        {
            if ((int)value == 3)
                continue;
            GameObject go = Spawn(SkillItemPrefab, skillRow, value.ToString());
            SkillUpgradeItem item = go != null ? go.GetComponent<SkillUpgradeItem>() : null;
            if (item == null)
                continue;
            item.Setup(value, dialog);
            item.screen = this;
            item.SetLocked(!profile.IsSkillAvailable(value));
            skillItems.Add(item);
        }
        Centre(skillRow, skillItems.Count);
        foreach (TowerUpgradeTypes value in Enum.GetValues(typeof(TowerUpgradeTypes)))
        {
            GameObject go = Spawn(TowerUpgradeItemPrefab, upgradeRow, value.ToString());
            TowerUpgradeItem item = go != null ? go.GetComponent<TowerUpgradeItem>() : null;
            if (item == null)
                continue;
            item.Setup(value, dialog);
            item.screen = this;
            item.SetLocked(!profile.IsTowerAvailable(TowerUpgradeItem.RootTower(value)));
            upgradeItems.Add(item);
        }
        Centre(upgradeRow, upgradeItems.Count);
        foreach (UICellGrid row in new UICellGrid[] { skillRow, upgradeRow })
            if (row != null)
            {
                row.layoutPending = true;
                row.Layout();
            }
    }

    static void Discard(GameObject go)
    {
        go.SetActive(false);
        go.transform.parent = null;
        Destroy(go);
    }

    // A missing item prefab is reported once per game and its row is built without it.
    static GameObject Spawn(string prefabName, UICellGrid row, string name)
    {
        GameObject prefab = PrefabCache.GetUIPrefab(prefabName);
        if (prefab == null)
        {
            if (reported.Add(prefabName))
                GameLog.Error("The upgrade screen has no item prefab '" + prefabName + "'");
            return null;
        }
        GameObject go = Instantiate(prefab) as GameObject;
        if (go == null)
            return null;
        Transform t = go.transform;
        if (row != null)
        {
            t.parent = row.transform;
            // The row's camera sees and takes taps on its own layer only.
            SetLayer(t, row.gameObject.layer);
        }
        t.localPosition = Vector3.zero;
        t.localRotation = Quaternion.identity;
        t.localScale = Vector3.one;
        go.name = name;
        return go;
    }

    public static void SetLayer(Transform t, int layer)
    {
        t.gameObject.layer = layer;
        for (int i = 0; i < t.childCount; ++i)
            SetLayer(t.GetChild(i), layer);
    }

    static void Centre(UICellGrid row, int n)
    {
        if (row == null)
            return;
        row.transform.localPosition = new Vector3(RowOffset(n, row.cellStepX), 0f, 0f);
    }
}
