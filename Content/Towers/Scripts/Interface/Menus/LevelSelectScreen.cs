using VireoEngine;

// The level list: one button per level, built on the first showing that finds the prefab, and
// four region pages whose textures the region material shows. One region page shows at a time,
// with its title, and the list shows that region's levels only; a region without levels shows
// the empty notice instead.
public class LevelSelectScreen : UIElement
{
    public const string LevelButtonPrefab = "LevelButton";

    public GameObject closeButton;
    public Material regionMaterial;
    public GameObject page0;
    public Texture page0Texture;
    public GameObject page1;
    public Texture page1Texture;
    public GameObject page2;
    public Texture page2Texture;
    public GameObject page3;
    public Texture page3Texture;
    public UIWidgetPanel levelList;
    public UIScrollArea scrollArea;
    public UICellGrid buttonGrid;
    public UIWidgetPanel panel;
    public GameObject emptyNotice;
    int page;
    public bool buttonsBuilt;

    protected override void Start()
    {
        base.Start();
        panel = GetComponent<UIWidgetPanel>();
        if (closeButton != null)
            UIControl.Get(closeButton).onClick = Close;
    }

    UIWidgetPanel Panel
    {
        get
        {
            if (panel == null)
                panel = GetComponent<UIWidgetPanel>();
            return panel;
        }
    }

    public void Show()
    {
        if (levelList != null)
            levelList.gameObject.SetActive(true);
        if (regionMaterial != null)
            regionMaterial.mainTexture = page0Texture;
        BuildButtons();
        gameObject.SetActive(true);
        if (Panel != null)
            Panel.RefreshWidgetsIn();
        if (levelList != null)
            levelList.RefreshWidgetsIn();
    }

    public int Page
    {
        get { return page; }
        set
        {
            page = value;
            GameObject target = PageObject(value);
            if (target != null)
            {
                for (int p = 0; p < 4; ++p)
                {
                    GameObject other = PageObject(p);
                    if (other != null && other != target)
                        other.SetActive(false);
                }
                target.SetActive(true);
                ShowRegionLevels(value);
                if (regionMaterial != null)
                    regionMaterial.mainTexture = PageTexture(value);
                UIWidgetPanel pagePanel = target.GetComponent<UIWidgetPanel>();
                if (pagePanel != null)
                    pagePanel.RefreshWidgetsIn();
            }
            gameObject.SetActive(true);
            if (Panel != null)
                Panel.RefreshWidgetsIn();
        }
    }

    // The buttons of the region's levels only, laid out from the list's first cell.
    void ShowRegionLevels(int region)
    {
        int shown = 0;
        if (buttonGrid != null)
        {
            foreach (LevelButton b in buttonGrid.GetComponentsInChildren<LevelButton>(true))
            {
                bool inRegion = (int)LevelCatalog.RegionOfLevel(b.Level) == region && LevelCatalog.IsValidLevel(b.Level);
                if (b.gameObject.activeSelf != inRegion)
                    b.gameObject.SetActive(inRegion);
                if (inRegion)
                    ++shown;
            }
            buttonGrid.layoutPending = true;
            buttonGrid.Layout();
        }
        if (emptyNotice != null)
            emptyNotice.SetActive(shown == 0);
        if (levelList != null)
            levelList.RefreshWidgetsIn();
    }

    GameObject PageObject(int p)
    {
        switch (p)
        {
            case 0: return page0;
            case 1: return page1;
            case 2: return page2;
            case 3: return page3;
        }
        return null;
    }

    Texture PageTexture(int p)
    {
        switch (p)
        {
            case 0: return page0Texture;
            case 1: return page1Texture;
            case 2: return page2Texture;
            case 3: return page3Texture;
        }
        return null;
    }

    // The level list and a region page are both shown.
    public bool ShowsLevels
    {
        get
        {
            if (levelList == null || !levelList.gameObject.activeSelf)
                return false;
            foreach (GameObject p in new GameObject[] { page0, page1, page2, page3 })
                if (p != null && p.activeSelf)
                    return true;
            return false;
        }
    }

    public void Close()
    {
        gameObject.SetActive(false);
        foreach (GameObject p in new GameObject[] { page0, page1, page2, page3 })
            if (p != null)
                p.SetActive(false);
        if (levelList != null)
            levelList.gameObject.SetActive(false);
        if (emptyNotice != null)
            emptyNotice.SetActive(false);
    }

    void BuildButtons()
    {
        if (buttonsBuilt)
            return;
        GameObject prefab = PrefabCache.GetUIPrefab(LevelButtonPrefab);
        if (prefab != null)
        {
            for (int i = 1; i <= LevelCatalog.LevelCount(); ++i)
            {
                GameObject copy = Instantiate(prefab) as GameObject;
                LevelButton button = copy != null ? copy.GetComponent<LevelButton>() : null;
                if (button == null)
                    continue;
                Transform t = button.transform;
                if (buttonGrid != null)
                    t.parent = buttonGrid.transform;
                t.localPosition = prefab.transform.localPosition;
                t.localRotation = prefab.transform.localRotation;
                t.localScale = prefab.transform.localScale;
                button.Level = i;
                // Instantiated active, the copy was refreshed as level 1; a screen already
                // shown would not enable it again.
                button.Refresh();
                if (button.DragRelay != null)
                    button.DragRelay.scrollArea = scrollArea;
            }
            buttonsBuilt = true;
        }
        if (buttonGrid != null)
        {
            buttonGrid.layoutPending = true;
            buttonGrid.Layout();
        }
    }
}
