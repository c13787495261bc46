using System.Collections.Generic;
using VireoEngine;

// The almanac: a page of fixed tower entries and a page of the mobs the current profile has
// met, in meeting order, rebuilt whenever the screen is shown.
public class AlmanacScreen : UIElement
{
    const string NoEntryText = "The almanac's mob entry prefab is missing or has no MobListItem: ";

    public GameObject closeButton;
    public GameObject pageButton;
    public UITextLabel firstTitleLabel;
    public UITextLabel secondTitleLabel;
    public GameObject emptyNotice;
    public GameObject firstPage;
    public GameObject secondPage;
    public InfoPopup popup;
    public UICellGrid mobGrid;
    public Profile profile;
    public List<MobListItem> items = new List<MobListItem>();
    public int page = 1;

    protected override void Start()
    {
        base.Start();
        if (closeButton != null)
            UIEventRelay.Get(closeButton).Clicked += delegate { UIKitTools.SetActive(gameObject, false); };
        if (pageButton != null)
            UIEventRelay.Get(pageButton).Clicked += delegate { TogglePage(); };
    }

    void OnEnable()
    {
        Rebuild();
    }

    public override void UpdateTexts()
    {
        string towers = TextTable.Get(AlmanacTexts.Section, AlmanacTexts.TowersTitleKey);
        string mobs = TextTable.Get(AlmanacTexts.Section, AlmanacTexts.MobsTitleKey);
        if (page == 0)
            SetTitles(mobs, towers);
        else if (page == 1)
            SetTitles(towers, mobs);
    }

    void SetTitles(string first, string second)
    {
        if (firstTitleLabel != null)
            firstTitleLabel.Text = first;
        if (secondTitleLabel != null)
            secondTitleLabel.Text = second;
    }

    public void TogglePage()
    {
        if (page == 1)
        {
            page = 0;
            Show(firstPage, true);
            Show(secondPage, false);
        }
        else
        {
            page = 1;
            Show(firstPage, false);
            Show(secondPage, true);
        }
        UpdateTexts();
    }

    static void Show(GameObject go, bool shown)
    {
        if (go != null)
            UIKitTools.SetActive(go, shown);
    }

    public void Rebuild()
    {
        foreach (MobListItem item in items)
            if (item != null)
            {
                // Hidden at once, so the grid's layout of this frame passes over it.
                UIKitTools.SetActive(item.gameObject, false);
                Destroy(item.gameObject);
            }
        items.Clear();
        profile = ProfileStore.CurrentProfile;
        if (profile == null)
            return;
        MobTypes[] seen = profile.GetSeenMobs();
        bool reported = false;
        foreach (MobTypes type in seen)
        {
            MobListItem item = CreateEntry();
            if (item == null)
            {
                // One line per rebuild, not per mob; the screen goes on without the entries.
                if (!reported)
                    Debug.LogError(NoEntryText + AlmanacTexts.MobEntryPrefab);
                reported = true;
                continue;
            }
            items.Add(item);
            item.Setup(type, popup);
        }
        Show(emptyNotice, seen.Length == 0);
        if (mobGrid != null)
        {
            mobGrid.layoutPending = true;
            mobGrid.Layout();
        }
    }

    MobListItem CreateEntry()
    {
        GameObject prefab = PrefabCache.GetUIPrefab(AlmanacTexts.MobEntryPrefab);
        if (prefab == null || mobGrid == null)
            return null;
        GameObject copy = Instantiate(prefab) as GameObject;
        if (copy == null)
            return null;
        MobListItem item = copy.GetComponent<MobListItem>();
        if (item == null)
        {
            Destroy(copy);
            return null;
        }
        Transform t = copy.transform;
        t.parent = mobGrid.transform;
        t.localPosition = Vector3.zero;
        t.localRotation = Quaternion.identity;
        t.localScale = Vector3.one;
        return item;
    }
}
