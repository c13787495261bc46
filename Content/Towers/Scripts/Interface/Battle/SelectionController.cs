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
// the finger is highlighted and explained, and lifting the finger over it performs it. Only
// that lift performs it: whatever takes the screen while the finger is held (a tutorial dialog,
// a mob's card, the pause screen, the battle menu, a second finger) closes the ring without
// acting, and the line above the ring says why.
public class SelectionController : CachedBehaviour
{
    public const string HighlightMessage = "SetHighlighted";
    public const string ReleaseMessage = "Click";
    public const string RefreshRoutine = "RefreshAffordability";
    public const string InterruptedKey = "Interrupted";
    // The ring's rule, in interface units: the ring and 128 units around it stay on the screen;
    // an item's highlight frame reaches 56 units either side of its point and its price label 76
    // below, and the items stay 8 units inside the screen's edges and off the HUD; the finger,
    // where it went down, stays 20 units outside every item's collider (96 across), so that a
    // plain lift picks nothing.
    public const float RingMargin = 128f;
    public const float ItemHalf = 56f;
    public const float ItemBelow = 76f;
    public const float ItemReach = 48f;
    public const float EdgeGap = 8f;
    public const float HudGap = 8f;
    public const float FingerGap = 20f;
    public const float FingerClearance = 76f;
    // The search for the nearest place that keeps the rule steps this far.
    public const float SearchStep = 8f;
    const int MaxCandidates = 256;
    const float Turn = 6.28318548f;
    Vector2 heldPoint;
    Vector3 sceneOrigin;
    Vector3 labelPosition;
    bool originKept;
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
    // The seconds the line that says why a ring closed stays once nothing covers the battle.
    public float interruptedTime = 3f;
    bool interruptedShown;
    // When the battle was last seen covered (or the line shown).
    float interruptedSeen;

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
        if (pending || open || selected == null || HudRegistry.LevelEnded)
            return;
        selection = selected;
        pendingTime = Time.realtimeSinceStartup;
        pending = true;
    }

    // Closes the ring without performing the item under the finger, and forgets a pending press.
    public void Cancel()
    {
        pending = false;
        pendingTime = 0f;
        if (hoveredItem != null)
        {
            GameObject item = hoveredItem;
            hoveredItem = null;
            item.SendMessage(HighlightMessage, false, SendMessageOptions.DontRequireReceiver);
        }
        Deselect();
    }

    // Something took the screen while the finger was held: an open ring closes without
    // performing the item under the finger, the finger is let go (its lift acts on nothing) and
    // the line above the ring says why; a press not yet open is forgotten.
    public void Interrupt()
    {
        if (!open && !pending)
            return;
        bool wasOpen = open;
        Cancel();
        CameraController camera = CameraController.Instance;
        if (camera != null)
            camera.DropTouch();
        if (wasOpen)
            ShowInterrupted();
    }

    void ShowInterrupted()
    {
        if (infoPanel != null)
            infoPanel.Hide();
        if (infoLabel != null)
            infoLabel.Text = TextTable.Get(RadialMenuItem.Section, InterruptedKey);
        interruptedShown = true;
        interruptedSeen = Time.realtimeSinceStartup;
    }

    // The line stays while something covers the battle (it is held then) and for a while after;
    // a ring that opens takes the line over.
    void UpdateInterrupted()
    {
        if (!interruptedShown)
            return;
        if (open)
        {
            interruptedShown = false;
            return;
        }
        float now = Time.realtimeSinceStartup;
        if (Time.timeScale == 0f || TutorialScreen.IsShown())
            interruptedSeen = now;
        else if (now - interruptedSeen >= interruptedTime || now < interruptedSeen)
        {
            interruptedShown = false;
            if (infoLabel != null)
                infoLabel.Text = string.Empty;
        }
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
        interruptedShown = false;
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
        PlaceRing();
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
                PlaceInfoPanel();
        }
    }

    // The panel starts from its place on the half of the screen away from the ring, below the
    // HUD's bar, and moves to the nearest place where it covers neither the HUD's buttons, the
    // column of the new-mob notices (a notice may come while the panel is open), the ring's items
    // nor the finger.
    void PlaceInfoPanel()
    {
        AlignToScreen();
        float width = HudRegistry.UIWidth, height = HudRegistry.UIHeight;
        Vector3 ring = menuRoot.transform.localPosition;
        infoPanel.PlaceAwayFrom(ring.x, width, height);
        Vector4 extent = infoPanel.Extent;
        Vector3 at = infoPanel.CachedTransform.localPosition;
        List<Vector4> hud = HudBoxes();
        Vector3 min, max;
        if (TooltipManager.ColumnBounds(0f, out min, out max))
        {
            Vector3 a = CachedTransform.InverseTransformPoint(min), b = CachedTransform.InverseTransformPoint(max);
            hud.Add(new Vector4(Mathf.Min(a.x, b.x), Mathf.Min(a.y, b.y), Mathf.Max(a.x, b.x), Mathf.Max(a.y, b.y)));
        }
        Vector2 placed = PlacePanel(new Vector2(at.x, at.y), extent, new Vector2(ring.x, ring.y), ScreenToUnits(CameraController.LastTouch),
                                    ItemOffsets(), width, height, hud);
        infoPanel.CachedTransform.localPosition = new Vector3(placed.x, placed.y, at.z);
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
        // A tutorial screen holds the player's input: an open ring closes under it without
        // acting and a pending press opens nothing.
        if (TutorialScreen.IsShown())
            Interrupt();
        if (pending)
            CheckPress();
        UpdateInterrupted();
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

    // A screen point (the finger's, in the shell's screen points) in this panel's units, whose
    // origin is the screen's lower left corner.
    public static Vector2 ScreenToUnits(Vector2 point)
    {
        if (Screen.width <= 0 || Screen.height <= 0)
            return Vector2.zero;
        return new Vector2(point.x / Screen.width * HudRegistry.UIWidth, point.y / Screen.height * HudRegistry.UIHeight);
    }

    void PlaceCursor()
    {
        if (cursor == null || Screen.width <= 0 || Screen.height <= 0)
            return;
        AlignToScreen();
        Vector2 touch = ScreenToUnits(CameraController.LastTouch);
        cursor.transform.localPosition = new Vector3(touch.x, touch.y, 0f);
    }

    // The scene lays the panel out for a 960 x 640 interface, its origin at that one's lower left
    // corner; the interface is as wide and high as the screen makes it (1024 x 768 on a 4:3
    // screen of that size, 2048 x 1536 on one twice as large), so the origin follows the screen's
    // corner, and the info label, laid out against the interface's middle, stays there.
    public void AlignToScreen()
    {
        Transform t = CachedTransform;
        if (!originKept)
        {
            originKept = true;
            sceneOrigin = t.localPosition;
            if (infoLabel != null)
                labelPosition = infoLabel.CachedTransform.localPosition;
        }
        float width = HudRegistry.UIWidth, height = HudRegistry.UIHeight;
        if (width <= 0f || height <= 0f)
            return;
        Vector3 origin = new Vector3(-width * 0.5f, -height * 0.5f, sceneOrigin.z);
        if (t.localPosition != origin)
            t.localPosition = origin;
        if (infoLabel != null)
            infoLabel.CachedTransform.localPosition = labelPosition + (sceneOrigin - origin);
    }

    void PlaceMenu()
    {
        if (menuRoot == null)
            return;
        AlignToScreen();
        Camera main = Camera.main;
        Vector3 p = main != null ? main.WorldToViewportPoint(selection.CachedTransform.position) : new Vector3(0.5f, 0.5f, 0f);
        menuRoot.transform.localPosition = new Vector3(p.x * HudRegistry.UIWidth, p.y * HudRegistry.UIHeight, 0f);
        // Where the finger went down: a finger that slid before the ring opened chose its way.
        heldPoint = ScreenToUnits(CameraController.TouchStart);
    }

    // The boxes (min x, min y, max x, max y in this panel's units) of the HUD: the battle bar's
    // buttons, shown or not (the next-wave button comes back between the waves while a ring
    // may stay open), and its counters' pictures (a widget's scale is its size), the skill
    // bar's shown buttons, and the mob notices shown now.
    public List<Vector4> HudBoxes()
    {
        List<Vector4> boxes = new List<Vector4>();
        AddBoxes(boxes, HudRegistry.BattleHud, true);
        BattleHud hud = HudRegistry.BattleHud;
        if (hud != null && hud.gameObject.activeInHierarchy)
            foreach (UISpriteWidget sprite in hud.GetComponentsInChildren<UISpriteWidget>(true))
                AddBox(boxes, sprite.transform, Vector3.zero, new Vector3(0.5f, 0.5f, 0f));
        // A skill the profile has not unlocked is hidden for the whole level: only the bar's
        // shown buttons take room.
        Component bar = HudRegistry.CameraTarget;
        if (bar != null && bar.gameObject.activeInHierarchy)
            foreach (SkillButton button in bar.GetComponentsInChildren<SkillButton>(true))
                if (button.gameObject.activeSelf)
                    AddBoxes(boxes, button, true);
        TooltipManager tooltips = TooltipManager.Instance;
        if (tooltips != null && tooltips.buttonParent != null)
            AddBoxes(boxes, tooltips.buttonParent, false);
        return boxes;
    }

    void AddBoxes(List<Vector4> boxes, Component under, bool hiddenToo)
    {
        if (under == null || !under.gameObject.activeInHierarchy)
            return;
        foreach (BoxCollider box in under.GetComponentsInChildren<BoxCollider>(hiddenToo))
        {
            if (!hiddenToo && (!box.enabled || !box.gameObject.activeInHierarchy))
                continue;
            AddBox(boxes, box.transform, box.center, box.size * 0.5f);
        }
    }

    void AddBox(List<Vector4> boxes, Transform t, Vector3 c, Vector3 e)
    {
        Transform self = CachedTransform;
        Vector3 a = self.InverseTransformPoint(t.TransformPoint(c - e));
        Vector3 b = self.InverseTransformPoint(t.TransformPoint(c + e));
        boxes.Add(new Vector4(Mathf.Min(a.x, b.x), Mathf.Min(a.y, b.y), Mathf.Max(a.x, b.x), Mathf.Max(a.y, b.y)));
    }

    // The shown items' points around the ring's centre. The ring itself is still inactive when
    // it opens: its shown items are those active on their own.
    List<Vector2> ItemOffsets()
    {
        List<Vector2> offsets = new List<Vector2>();
        if (itemsParent == null)
            return offsets;
        foreach (RadialMenuItem item in itemsParent.GetComponentsInChildren<RadialMenuItem>(true))
            if (item.gameObject.activeSelf)
            {
                Vector3 at = item.CachedTransform.localPosition;
                offsets.Add(new Vector2(at.x, at.y));
            }
        return offsets;
    }

    // The boxes of the open ring's shown items, each with its price below, in this panel's
    // units: what a panel that shares the screen with the ring keeps clear of.
    public List<Vector4> OpenItemBoxes()
    {
        List<Vector4> boxes = new List<Vector4>();
        if (!open || menuRoot == null || !menuRoot.activeInHierarchy)
            return boxes;
        Vector3 p = menuRoot.transform.localPosition;
        foreach (Vector2 offset in ItemOffsets())
            boxes.Add(ItemBox(new Vector2(p.x, p.y), offset));
        return boxes;
    }

    // The horizontal shift, in this panel's units, that takes a box clear of the open ring's
    // items by the HUD's gap while it stays on the screen: the smallest one, 0 where the box
    // is clear already or no shift clears it.
    public float ShiftClearOfRing(Vector4 box)
    {
        List<Vector4> items = OpenItemBoxes();
        bool clear = true;
        foreach (Vector4 item in items)
            clear = clear && !Overlap(box, item, HudGap);
        if (clear)
            return 0f;
        float best = 0f;
        bool found = false;
        foreach (Vector4 item in items)
            foreach (float shift in new float[] { item.z + HudGap - box.x + 1f, item.x - HudGap - box.z - 1f })
            {
                if (found && Mathf.Abs(shift) >= Mathf.Abs(best))
                    continue;
                Vector4 moved = new Vector4(box.x + shift, box.y, box.z + shift, box.w);
                if (moved.x < EdgeGap || moved.z > HudRegistry.UIWidth - EdgeGap)
                    continue;
                bool movedClear = true;
                foreach (Vector4 other in items)
                    movedClear = movedClear && !Overlap(moved, other, HudGap);
                if (movedClear)
                {
                    best = shift;
                    found = true;
                }
            }
        return best;
    }

    // The ring stands at the nearest place to its object where the rule holds.
    void PlaceRing()
    {
        if (menuRoot == null)
            return;
        Vector3 p = menuRoot.transform.localPosition;
        Vector2 centre = PlaceRing(new Vector2(p.x, p.y), heldPoint, ItemOffsets(), ringRadius, HudRegistry.UIWidth, HudRegistry.UIHeight,
                                   HudBoxes());
        menuRoot.transform.localPosition = new Vector3(centre.x, centre.y, p.z);
    }

    static Vector4 ItemBox(Vector2 centre, Vector2 offset)
    {
        float x = centre.x + offset.x, y = centre.y + offset.y;
        return new Vector4(x - ItemHalf, y - ItemBelow, x + ItemHalf, y + ItemHalf);
    }

    static bool Overlap(Vector4 a, Vector4 b, float gap)
    {
        return a.x < b.z + gap && b.x < a.z + gap && a.y < b.w + gap && b.y < a.w + gap;
    }

    static bool OnScreen(Vector4 box, float width, float height)
    {
        return box.x >= EdgeGap && box.y >= EdgeGap && box.z <= width - EdgeGap && box.w <= height - EdgeGap;
    }

    // The ring's centre kept the margin away from every edge (the middle where the screen is
    // narrower than twice the margin).
    static Vector2 ClampCentre(Vector2 c, float margin, float width, float height)
    {
        return new Vector2(Mathf.Clamp(c.x, Mathf.Min(margin, width * 0.5f), Mathf.Max(width - margin, width * 0.5f)),
                           Mathf.Clamp(c.y, Mathf.Min(margin, height * 0.5f), Mathf.Max(height - margin, height * 0.5f)));
    }

    // The rule for a ring centred at c: the ring's margin on the screen, every item on the
    // screen, off every HUD box and away from the finger.
    public static bool RingFits(Vector2 c, Vector2 finger, List<Vector2> offsets, float margin, float width, float height, List<Vector4> hud)
    {
        Vector2 kept = ClampCentre(c, margin, width, height);
        if (Mathf.Abs(kept.x - c.x) > 0.01f || Mathf.Abs(kept.y - c.y) > 0.01f)
            return false;
        foreach (Vector2 o in offsets)
        {
            Vector4 box = ItemBox(c, o);
            if (!OnScreen(box, width, height))
                return false;
            foreach (Vector4 k in hud)
                if (Overlap(box, k, HudGap))
                    return false;
        }
        return !FingerOnItem(c, finger, offsets);
    }

    // The rule for the panel's box (min and max corners around its point c): on the screen, off
    // the HUD, the ring's items and the finger.
    public static bool PanelFits(Vector2 c, Vector4 extent, Vector2 ring, Vector2 finger, List<Vector2> offsets, float width, float height,
                                 List<Vector4> hud)
    {
        Vector4 box = new Vector4(c.x + extent.x, c.y + extent.y, c.x + extent.z, c.y + extent.w);
        if (!OnScreen(box, width, height))
            return false;
        foreach (Vector4 k in hud)
            if (Overlap(box, k, HudGap))
                return false;
        foreach (Vector2 o in offsets)
            if (Overlap(box, ItemBox(ring, o), HudGap))
                return false;
        return !Overlap(box, new Vector4(finger.x, finger.y, finger.x, finger.y), ItemReach + FingerGap);
    }

    // The wanted centre kept its margin from the screen's edges. Where the finger is then on an
    // item, the ring moves on, away from the finger along the same line, until the finger stands
    // half an item's diagonal and a finger's width (76 units) outside the ring. Where either
    // breaks the rule, the nearest centre (within a search step) that keeps it: rings of
    // candidates around the kept centre, each tried from the side that faces the screen's
    // middle. Where no place keeps the rule the items are only kept on the screen.
    public static Vector2 PlaceRing(Vector2 wanted, Vector2 finger, List<Vector2> offsets, float radius, float width, float height,
                                    List<Vector4> hud)
    {
        float margin = radius + RingMargin;
        Vector2 kept = ClampCentre(wanted, margin, width, height);
        if (RingFits(kept, finger, offsets, margin, width, height, hud))
            return kept;
        Vector2 away = finger - kept;
        float distance = away.magnitude;
        if (FingerOnItem(kept, finger, offsets) && distance > 0f)
        {
            Vector2 moved = ClampCentre(finger - away * ((radius + FingerClearance) / distance), margin, width, height);
            if (RingFits(moved, finger, offsets, margin, width, height, hud))
                return moved;
        }
        Vector2 found;
        if (Search(kept, width, height, 0, finger, offsets, hud, Vector4.zero, kept, margin, out found))
            return found;
        return ClampItems(kept, offsets, width, height);
    }

    static bool FingerOnItem(Vector2 c, Vector2 finger, List<Vector2> offsets)
    {
        foreach (Vector2 o in offsets)
            if (Mathf.Abs(finger.x - c.x - o.x) < ItemReach + FingerGap && Mathf.Abs(finger.y - c.y - o.y) < ItemReach + FingerGap)
                return true;
        return false;
    }

    public static Vector2 PlacePanel(Vector2 wanted, Vector4 extent, Vector2 ring, Vector2 finger, List<Vector2> offsets, float width,
                                     float height, List<Vector4> hud)
    {
        Vector2 found;
        if (Search(wanted, width, height, 1, finger, offsets, hud, extent, ring, 0f, out found))
            return found;
        return new Vector2(Mathf.Clamp(wanted.x, EdgeGap - extent.x, width - EdgeGap - extent.z),
                           Mathf.Clamp(wanted.y, EdgeGap - extent.y, height - EdgeGap - extent.w));
    }

    static Vector2 ClampItems(Vector2 c, List<Vector2> offsets, float width, float height)
    {
        float left = 0f, right = 0f, down = 0f, up = 0f;
        foreach (Vector2 o in offsets)
        {
            left = Mathf.Min(left, o.x - ItemHalf);
            right = Mathf.Max(right, o.x + ItemHalf);
            down = Mathf.Min(down, o.y - ItemBelow);
            up = Mathf.Max(up, o.y + ItemHalf);
        }
        return new Vector2(Mathf.Clamp(c.x, EdgeGap - left, Mathf.Max(EdgeGap - left, width - EdgeGap - right)),
                           Mathf.Clamp(c.y, EdgeGap - down, Mathf.Max(EdgeGap - down, height - EdgeGap - up)));
    }

    static bool Search(Vector2 wanted, float width, float height, int what, Vector2 finger, List<Vector2> offsets, List<Vector4> hud,
                       Vector4 extent, Vector2 ring, float margin, out Vector2 found)
    {
        float reach = Mathf.Sqrt(width * width + height * height);
        float inwards = (float)System.Math.Atan2(height * 0.5f - wanted.y, width * 0.5f - wanted.x);
        for (float r = 0f; r <= reach; r += SearchStep)
        {
            int count = r > 0f ? Mathf.Min(MaxCandidates, Mathf.Max(8, Mathf.CeilToInt(Turn * r / SearchStep))) : 1;
            for (int i = 0; i < count; ++i)
            {
                // Both ways round from the inward side: 0, +1, -1, +2, -2...
                int k = (i + 1) / 2 * (i % 2 == 1 ? 1 : -1);
                float a = inwards + k * Turn / count;
                Vector2 c = new Vector2(wanted.x + r * Mathf.Cos(a), wanted.y + r * Mathf.Sin(a));
                bool fits = what == 0 ? RingFits(c, finger, offsets, margin, width, height, hud)
                                      : PanelFits(c, extent, ring, finger, offsets, width, height, hud);
                if (fits)
                {
                    found = c;
                    return true;
                }
            }
        }
        found = wanted;
        return false;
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
