using System.Collections;
using System.Collections.Generic;
using VireoEngine;

// The prefabs of the radial menu's items, named after the members.
public enum RadialItemTypes
{
    TowerBuildItem = 0,
    SellItem = 1,
    TrapMarkerItem = 2,
    IncomeMarkerItem = 3,
}

// The selection and its radial menu: a finger held on a build site, a tower or a marker opens
// a ring of items around it after a moment, or at once when the finger slides; the item under
// the finger is highlighted and explained, and lifting the finger over it performs it.
public class SelectionController : CachedBehaviour
{
    public const string HighlightMessage = "SetHighlighted";
    public const string ReleaseMessage = "Click";
    public const string RefreshRoutine = "RefreshAffordability";
    // The room kept free around the ring on every side of the screen.
    const float EdgeMargin = 128f;
    // Half a ring item (96 units wide) and a finger's width; the distance from the ring at
    // which a finger is clear of every item, half an item's diagonal and the finger.
    const float ItemHalf = 56f;
    const float ItemClearance = 76f;
    Vector3 heldPoint;
    const float PreviewLift = 0.0025f;

    public TowerInfoPanel infoPanel;
    public UITextLabel infoLabel;
    public GameObject menuRoot;
    public GameObject ring;
    public Transform itemsParent;
    public GameObject cursor;
    public AudioClip buildSound;
    public AudioClip upgradeSound;
    public AudioClip sellSound;
    public AudioClip trapSound;
    public AudioClip incomeSound;
    public float closedScale = 0.25f;
    public float openTime = 0.15f;
    public float startAngle;
    public float refreshInterval = 0.5f;
    public float tapDelay = 0.25f;
    public float dragTolerance = 0.015f;
    public float buildVolume = 1f;
    public float upgradeVolume = 1f;
    public float sellVolume = 1f;
    public float trapVolume = 1f;
    public float incomeVolume = 1f;
    public float ringRadius = 288f;

    [System.NonSerialized] public GameObject hoveredItem;
    [System.NonSerialized] public SelectableBehaviour selection;
    [System.NonSerialized] public readonly List<TowerBuildItem> shownBuildItems = new List<TowerBuildItem>();
    [System.NonSerialized] public readonly Stack<TowerBuildItem> freeBuildItems = new Stack<TowerBuildItem>();
    [System.NonSerialized] public SellItem sellItem;
    [System.NonSerialized] public TrapMarkerItem trapItem;
    [System.NonSerialized] public IncomeMarkerItem incomeItem;
    [System.NonSerialized] public RangeRingHelper towerRange;
    [System.NonSerialized] public RangeRingHelper previewRange;
    [System.NonSerialized] public GameHelper selectionMarker;
    [System.NonSerialized] public bool open;
    [System.NonSerialized] public bool fullyOpen;
    [System.NonSerialized] public bool opening;
    [System.NonSerialized] public bool closing;
    [System.NonSerialized] public bool pending;
    [System.NonSerialized] public float pendingTime;

    BaseTower lastBuiltTower;

    public BaseTower LastBuiltTower
    {
        get { return lastBuiltTower; }
        set { lastBuiltTower = value; }
    }

    // The tower the selection shows: the selected one while the ring is open, else the one
    // built last, as long as it stands on the map (a sold tower goes back to its pool).
    public BaseTower ShownTower
    {
        get
        {
            if (open)
                return selection as BaseTower;
            if (lastBuiltTower == null || !lastBuiltTower.gameObject.activeInHierarchy)
                return null;
            return lastBuiltTower;
        }
    }

    public bool IsOpen { get { return open; } }
    public SelectableBehaviour Selection { get { return selection; } }

    public virtual GameObject FindBuildItem(TowerTypes tower)
    {
        foreach (TowerBuildItem item in shownBuildItems)
            if (item != null && item.towerType == tower)
                return item.gameObject;
        return null;
    }

    public virtual GameObject SellItem { get { return sellItem != null ? sellItem.gameObject : null; } }
    public virtual GameObject TrapItem { get { return trapItem != null ? trapItem.gameObject : null; } }
    public virtual GameObject IncomeItem { get { return incomeItem != null ? incomeItem.gameObject : null; } }

    // The scene's registry may wake after this component, so the link is made once every
    // object is awake.
    void Start()
    {
        HudRegistry registry = HudRegistry.Instance;
        if (registry != null && registry.selectionHelper == null)
            registry.selectionHelper = this;
        if (ring != null)
            ringRadius = ring.transform.localScale.x * 0.5f;
        if (menuRoot != null)
            menuRoot.SetActive(false);
        if (cursor != null)
            cursor.SetActive(false);
        if (infoPanel != null)
            infoPanel.Hide();
    }

    // A second finger pressing another object under an open ring would move the first
    // finger's item onto that object, so an open ring keeps its selection.
    public void Select(SelectableBehaviour selected)
    {
        if (pending || open || selected == null)
            return;
        selection = selected;
        pendingTime = Time.realtimeSinceStartup;
        pending = true;
    }

    public void Deselect()
    {
        if (!open)
        {
            pending = false;
            return;
        }
        pendingTime = 0f;
        pending = false;
        open = false;
        StopCoroutine(RefreshRoutine);
        if (hoveredItem != null)
        {
            hoveredItem.SendMessage(ReleaseMessage, SendMessageOptions.DontRequireReceiver);
            hoveredItem = null;
        }
        selection = null;
        opening = false;
        closing = true;
        if (infoPanel != null)
            infoPanel.Hide();
        if (infoLabel != null)
            infoLabel.Text = string.Empty;
        HideItems();
        HideTowerRange();
        HidePreviewRange();
        if (cursor != null)
            cursor.SetActive(false);
        if (selectionMarker != null)
        {
            selectionMarker.Despawn();
            selectionMarker = null;
        }
        EventRegistry.Raise(new PanelEvent(PanelEventKind.SelectionMenu, false));
    }

    public void Open()
    {
        if (open || selection == null)
            return;
        open = true;
        PlaceMenu();
        switch (selection.SelectableKind())
        {
            case BuildSite.Kind:
                SpawnMarker();
                LayOutBuildMenu();
                break;
            case BaseTower.TowerKind:
                SpawnMarker();
                ShowTowerRange(selection as BaseTower);
                LayOutBuildMenu();
                break;
            case IncomeMarker.Kind:
                incomeItem = ShowItem(incomeItem, RadialItemTypes.IncomeMarkerItem, startAngle);
                if (incomeItem != null)
                    incomeItem.Setup(selection as IncomeMarker);
                break;
            case TrapMarker.Kind:
                trapItem = ShowItem(trapItem, RadialItemTypes.TrapMarkerItem, startAngle);
                if (trapItem != null)
                    trapItem.Setup(selection as TrapMarker);
                break;
        }
        KeepItemsOffHeldPoint();
        StartCoroutine(RefreshRoutine);
        opening = true;
        closing = false;
        PlaceCursor();
        if (cursor != null)
            cursor.SetActive(true);
        RestoreInfo();
        EventRegistry.Raise(new PanelEvent(PanelEventKind.SelectionMenu, true));
    }

    public void ShowTowerInfo(TowerTypes type)
    {
        if (infoLabel != null)
            infoLabel.Text = string.Empty;
        if (infoPanel != null)
        {
            infoPanel.ShowTowerInfo(type);
            if (menuRoot != null)
                infoPanel.PlaceAwayFrom(menuRoot.transform.localPosition.x, HudRegistry.UIWidth, HudRegistry.UIHeight);
        }
    }

    public void ShowText(string text)
    {
        if (infoPanel != null)
            infoPanel.Hide();
        if (infoLabel != null)
            infoLabel.Text = text;
    }

    public void RestoreInfo()
    {
        if (infoLabel != null)
            infoLabel.Text = string.Empty;
        if (infoPanel != null)
            infoPanel.Hide();
        BaseTower tower = selection as BaseTower;
        if (tower != null)
            ShowTowerInfo(tower.towerType);
    }

    public void ShowPreviewRange(float range)
    {
        if (selection == null)
            return;
        if (previewRange == null)
            previewRange = ObjectPool.SpawnGameHelper(GameHelperTypes.RangeRing) as RangeRingHelper;
        if (previewRange == null)
            return;
        // The smaller circle is drawn on top.
        float lift = towerRange != null && towerRange.Size < range ? PreviewLift : -PreviewLift;
        previewRange.ShowAt(selection.CachedTransform.position + new Vector3(0f, lift, 0f), range, true);
    }

    public void HideTowerRange()
    {
        if (towerRange != null)
            towerRange.Despawn();
        towerRange = null;
    }

    public void HidePreviewRange()
    {
        if (previewRange != null)
            previewRange.Despawn();
        previewRange = null;
    }

    void Update()
    {
        // A tutorial screen holds the player's input: an open ring closes under it and a
        // pending press opens nothing.
        if (TutorialScreen.IsShown())
            Deselect();
        if (pending)
            CheckPress();
        float dt = Time.timeScale > 0f ? Time.deltaTime / Time.timeScale : Time.fixedDeltaTime;
        if (opening)
            StepOpening(dt);
        if (closing)
            StepClosing(dt);
        if (open && fullyOpen)
        {
            TrackHover();
            PlaceCursor();
        }
    }

    void CheckPress()
    {
        float now = Time.realtimeSinceStartup;
        Vector2 d = CameraController.TouchStart - CameraController.LastTouch;
        d = new Vector2(d.x / Mathf.Max(1, Screen.width), d.y / Mathf.Max(1, Screen.height));
        if (d.sqrMagnitude > dragTolerance * dragTolerance || now < pendingTime)
        {
            pending = false;
            pendingTime = 0f;
        }
        if (now > pendingTime + tapDelay)
        {
            pending = false;
            pendingTime = 0f;
            Open();
        }
    }

    void StepOpening(float dt)
    {
        if (menuRoot == null)
        {
            opening = false;
            fullyOpen = true;
            return;
        }
        Transform t = menuRoot.transform;
        if (!menuRoot.activeSelf)
        {
            t.localScale = new Vector3(closedScale, closedScale, closedScale);
            menuRoot.SetActive(true);
        }
        float s = t.localScale.x + dt / openTime;
        if (s >= 1f)
        {
            t.localScale = Vector3.one;
            opening = false;
            fullyOpen = true;
            return;
        }
        t.localScale = new Vector3(s, s, s);
    }

    void StepClosing(float dt)
    {
        fullyOpen = false;
        if (menuRoot == null)
        {
            closing = false;
            return;
        }
        Transform t = menuRoot.transform;
        float s = t.localScale.x - dt / openTime;
        if (s < closedScale)
        {
            menuRoot.SetActive(false);
            t.localScale = new Vector3(closedScale, closedScale, closedScale);
            closing = false;
            return;
        }
        t.localScale = new Vector3(s, s, s);
    }

    // The kit's object under the moving finger, not the one pressed when it went down.
    void TrackHover()
    {
        GameObject target = UICamera.hitObject;
        if (target == hoveredItem)
            return;
        if (hoveredItem != null)
            hoveredItem.SendMessage(HighlightMessage, false, SendMessageOptions.DontRequireReceiver);
        if (target != null)
            target.SendMessage(HighlightMessage, true, SendMessageOptions.DontRequireReceiver);
        hoveredItem = target;
    }

    void PlaceCursor()
    {
        if (cursor == null || Screen.width <= 0 || Screen.height <= 0)
            return;
        Vector2 touch = CameraController.LastTouch;
        cursor.transform.localPosition = new Vector3(touch.x / Screen.width * HudRegistry.UIWidth,
                                                     touch.y / Screen.height * HudRegistry.UIHeight, 0f);
    }

    void PlaceMenu()
    {
        if (menuRoot == null)
            return;
        Camera main = Camera.main;
        Vector3 p = main != null ? main.WorldToViewportPoint(selection.CachedTransform.position) : new Vector3(0.5f, 0.5f, 0f);
        float width = HudRegistry.UIWidth;
        float height = HudRegistry.UIHeight;
        p = new Vector3(p.x * width, p.y * height, 0f);
        Vector3 ringScale = ring != null ? ring.transform.localScale : Vector3.zero;
        float w = ringScale.x + 2f * EdgeMargin;
        float h = ringScale.y + 2f * EdgeMargin;
        heldPoint = p;
        p.x = Mathf.Clamp(p.x, w * 0.5f, width - w * 0.5f);
        p.y = Mathf.Clamp(p.y, h * 0.5f, height - h * 0.5f);
        menuRoot.transform.localPosition = p;
    }

    // Near an edge the clamp moves the ring away from the held finger; when that leaves the
    // finger on one of the items laid out, lifting it would pick that item at once. The ring
    // then moves on, further inwards along the same line, until the finger is clear outside
    // its items.
    void KeepItemsOffHeldPoint()
    {
        if (menuRoot == null || itemsParent == null)
            return;
        Transform root = menuRoot.transform;
        Vector3 centre = root.localPosition;
        bool covered = false;
        // The ring itself is still inactive here: its shown items are those active on their own.
        foreach (RadialMenuItem item in itemsParent.GetComponentsInChildren<RadialMenuItem>(true))
        {
            if (!item.gameObject.activeSelf)
                continue;
            Vector3 at = centre + item.CachedTransform.localPosition;
            if (Mathf.Abs(heldPoint.x - at.x) < ItemHalf && Mathf.Abs(heldPoint.y - at.y) < ItemHalf)
                covered = true;
        }
        if (!covered)
            return;
        Vector3 d = heldPoint - centre;
        d.z = 0f;
        float distance = d.magnitude;
        if (distance > 0f)
            root.localPosition = heldPoint - d * ((ringRadius + ItemClearance) / distance);
    }

    void SpawnMarker()
    {
        if (selectionMarker != null)
            selectionMarker.Despawn();
        selectionMarker = ObjectPool.SpawnGameHelper(GameHelperTypes.Spinner);
        if (selectionMarker != null)
            selectionMarker.CachedTransform.position = selection.CachedTransform.position;
    }

    void ShowTowerRange(BaseTower tower)
    {
        if (tower == null || tower.Attributes == null)
            return;
        if (towerRange == null)
            towerRange = ObjectPool.SpawnGameHelper(GameHelperTypes.RangeRing) as RangeRingHelper;
        if (towerRange != null)
            towerRange.ShowAt(tower.CachedTransform.position, tower.Attributes.Range, false);
    }

    void LayOutBuildMenu()
    {
        if (ProfileStore.CurrentProfile == null || Profile.TowerTreeRoot == null)
            return;
        BaseTower tower = selection as BaseTower;
        TowerNode[] options = tower != null ? Profile.TowerTreeRoot.GetUnlockedChildren(tower.towerType)
                                            : Profile.TowerTreeRoot.GetUnlockedRoots();
        if (options == null)
            options = new TowerNode[0];
        int n = options.Length + (tower != null ? 1 : 0);
        // A site whose tree offers nothing lays out nothing.
        if (n == 0)
            return;
        float step = 360f / n;
        float angle = startAngle;
        foreach (TowerNode option in options)
        {
            ShowBuildItem(option.Type, angle);
            angle += step;
        }
        if (tower == null)
            return;
        sellItem = ShowItem(sellItem, RadialItemTypes.SellItem, n > 1 ? angle : angle + 180f);
        if (sellItem != null)
            sellItem.Setup(tower);
    }

    void ShowBuildItem(TowerTypes type, float angle)
    {
        TowerBuildItem item = null;
        while (item == null && freeBuildItems.Count > 0)
            item = freeBuildItems.Pop();
        if (item != null)
            item.ResetItem();
        else
            item = CreateItem<TowerBuildItem>(RadialItemTypes.TowerBuildItem);
        if (item == null)
            return;
        item.Setup(type, true);
        item.angle = angle;
        shownBuildItems.Add(item);
        PlaceItem(item);
        item.gameObject.SetActive(true);
    }

    T ShowItem<T>(T item, RadialItemTypes kind, float angle) where T : RadialMenuItem
    {
        if (item != null)
            item.ResetItem();
        else
            item = CreateItem<T>(kind);
        if (item == null)
            return null;
        item.angle = angle;
        PlaceItem(item);
        item.gameObject.SetActive(true);
        return item;
    }

    T CreateItem<T>(RadialItemTypes kind) where T : RadialMenuItem
    {
        GameObject prefab = PrefabCache.GetUIPrefab(kind.ToString());
        if (prefab == null)
            return null;
        GameObject copy = Instantiate(prefab) as GameObject;
        if (copy == null)
            return null;
        T item = copy.GetComponent<T>();
        if (item == null)
        {
            Destroy(copy);
            return null;
        }
        Transform t = copy.transform;
        t.parent = itemsParent;
        t.localPosition = Vector3.zero;
        t.localRotation = Quaternion.identity;
        t.localScale = Vector3.one;
        return item;
    }

    void PlaceItem(RadialMenuItem item)
    {
        float radians = item.angle * 0.0174532924f;
        item.CachedTransform.localPosition = new Vector3(Mathf.Sin(radians) * ringRadius, Mathf.Cos(radians) * ringRadius, 0f);
    }

    void HideItems()
    {
        foreach (TowerBuildItem item in shownBuildItems)
        {
            if (item == null)
                continue;
            item.gameObject.SetActive(false);
            freeBuildItems.Push(item);
        }
        shownBuildItems.Clear();
        if (sellItem != null)
            sellItem.gameObject.SetActive(false);
        if (trapItem != null)
            trapItem.gameObject.SetActive(false);
        if (incomeItem != null)
            incomeItem.gameObject.SetActive(false);
    }

    IEnumerator RefreshAffordability()
    {
        while (true)
        {
            LevelController level = GameContext.LevelController;
            int money = level != null ? level.money : 0;
            int wanted = TutorialScreen.WantedTower();
            foreach (TowerBuildItem item in shownBuildItems)
                if (item != null)
                    ApplyDimmed(item, level == null || money < item.Price || (wanted >= 0 && (int)item.towerType != wanted));
            if (trapItem != null && trapItem.gameObject.activeSelf)
                ApplyDimmed(trapItem, level == null || money < trapItem.Cost);
            if (incomeItem != null && incomeItem.gameObject.activeSelf)
                ApplyDimmed(incomeItem, level == null || money < incomeItem.Cost);
            yield return new WaitForSeconds(refreshInterval);
        }
    }

    static void ApplyDimmed(RadialMenuItem item, bool dimmed)
    {
        if (item.Dimmed != dimmed)
            item.SetDimmed(dimmed);
    }

    public void PlaySound(AudioClip clip, float volume)
    {
        if (clip != null)
            SoundPlayer.PlayOneShot(clip, volume);
    }
}
