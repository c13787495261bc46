using VireoEngine;

// Builds the item's tower on the selected build site, or upgrades the selected tower to it.
public class TowerBuildItem : RadialMenuItem
{
    public const string IconSuffix = "Icon";
    public const string MissingTowerText = "Radial menu: no tower of type {0} could be spawned; nothing built";
    // A tower a tutorial step does not want now: its locked icon, the padlock over it, and the
    // reason in place of its statistics.
    public const string LockedSuffix = "Locked";
    public const string PadlockSprite = "Lock";
    public const string RefusedSection = "TutorialRing";
    public const string RefusedKey = "WaitsForTower";

    [System.NonSerialized] public TowerAttributes attributes;
    [System.NonSerialized] public TowerTypes towerType;
    // Refused by the step that waits for another tower; such an item is dimmed too.
    [System.NonSerialized] public bool refused;
    UISpriteWidget padlock;

    public int Price { get { return attributes != null ? attributes.Cost : 0; } }

    public void Setup(TowerTypes type, bool dimmedNow)
    {
        towerType = type;
        attributes = TowerDatabase.Get(type);
        baseSpriteName = type.ToString() + IconSuffix;
        SetPrice(Price);
        SetDimmed(dimmedNow);
    }

    // The tower the shown tutorial step waits for, when it is not this one.
    bool RefusedNow()
    {
        int wanted = TutorialScreen.WantedTower();
        return wanted >= 0 && (int)towerType != wanted;
    }

    public override void SetDimmed(bool value)
    {
        bool refuse = value && RefusedNow();
        base.SetDimmed(value);
        SetRefused(refuse);
    }

    void SetRefused(bool value)
    {
        refused = value;
        if (icon != null && value)
            icon.SpriteName = baseSpriteName.Substring(0, baseSpriteName.Length - IconSuffix.Length) + LockedSuffix;
        if (value && padlock == null && icon != null)
        {
            padlock = UIKitTools.CreateSprite(gameObject, icon.SourceAtlas, PadlockSprite);
            if (padlock != null)
            {
                padlock.CachedTransform.localPosition = new Vector3(30f, 30f, -2f);
                padlock.CachedTransform.localScale = new Vector3(44f, 44f, 1f);
                padlock.Depth = icon.Depth + 2;
            }
        }
        if (padlock != null && padlock.gameObject.activeSelf != value)
            padlock.gameObject.SetActive(value);
        if (priceLabel != null)
            priceLabel.gameObject.SetActive(!value);
    }

    // A step that begins or ends while the ring is open changes what it refuses.
    void Update()
    {
        if (dimmed && refused != RefusedNow())
            SetDimmed(true);
    }

    public override void SetHighlighted(bool value)
    {
        base.SetHighlighted(value);
        SelectionController selection = HudRegistry.SelectionHelper;
        if (selection == null)
            return;
        if (refused)
        {
            // No statistics or range of a tower the step will not build: the reason instead.
            selection.HidePreviewRange();
            if (value)
                selection.ShowText(RefusedText());
            else
                selection.RestoreInfo();
            return;
        }
        if (value)
        {
            selection.ShowTowerInfo(towerType);
            if (attributes != null)
                selection.ShowPreviewRange(attributes.Range);
        }
        else
        {
            selection.RestoreInfo();
            selection.HidePreviewRange();
        }
    }

    // The refusal's text with the wanted tower's name.
    public static string RefusedText()
    {
        int wanted = TutorialScreen.WantedTower();
        string name = wanted >= 0 ? TowerName((TowerTypes)wanted) : string.Empty;
        return TextTable.Get(RefusedSection, RefusedKey).Replace("{Tower}", name);
    }

    static string TowerName(TowerTypes type)
    {
        return TextTable.Get(AlmanacTexts.TowerSection, type.ToString());
    }

    public override void Click()
    {
        SelectionController selection = HudRegistry.SelectionHelper;
        if (selection == null)
            return;
        selection.HideTowerRange();
        selection.HidePreviewRange();
        if (refused)
            GameLog.Write("The ring refuses the " + towerType + ": a step waits for another tower");
        if (!dimmed)
            Build();
    }

    public void Build()
    {
        SelectionController selection = HudRegistry.SelectionHelper;
        if (selection == null || selection.selection == null)
            return;
        LevelController level = GameContext.LevelController;
        // The dimming may be half a second old: the money at the click decides.
        if (level != null && level.money < Price)
            return;
        // A tutorial step that waits for another tower refuses this one, as its dimming says.
        int wanted = TutorialScreen.WantedTower();
        if (wanted >= 0 && (int)towerType != wanted)
            return;
        SelectableBehaviour s = selection.selection;
        int kind = s.SelectableKind();
        if (kind != BuildSite.Kind && kind != BaseTower.TowerKind)
            return;
        BaseTower made = ObjectPool.SpawnBaseTower(towerType);
        if (made == null)
        {
            Debug.LogWarning(string.Format(MissingTowerText, towerType));
            return;
        }
        Transform from = s.CachedTransform;
        Transform to = made.CachedTransform;
        to.parent = from.parent;
        to.position = from.position;
        to.rotation = from.rotation;
        selection.LastBuiltTower = made;
        if (kind == BuildSite.Kind)
        {
            LevelMap map = GameContext.LevelMap;
            if (map != null)
                map.RemoveBuildPlace((BuildSite)s);
            else
                s.gameObject.SetActive(false);
            selection.PlaySound(selection.buildSound, selection.buildVolume);
            EventRegistry.Raise(new TowerEvent(TowerEventKind.Built, towerType));
        }
        else
        {
            BaseTower old = (BaseTower)s;
            made.Value = old.Value + Price;
            ObjectPool.DespawnBaseTower(old);
            selection.PlaySound(selection.upgradeSound, selection.upgradeVolume);
            EventRegistry.Raise(new TowerEvent(TowerEventKind.Upgraded, towerType));
        }
        if (level != null)
            level.money -= Price;
    }
}

// Sells the selected tower for its spent value times the level's refund ratio, rounded.
public class SellItem : RadialMenuItem
{
    public const string TitleKey = "SellTitle";

    [System.NonSerialized] public BaseTower tower;
    [System.NonSerialized] public int sellValue;

    public static int SaleValue(int spent, float ratio)
    {
        return Mathf.FloorToInt(spent * ratio + 0.5f);
    }

    public void Setup(BaseTower sold)
    {
        tower = sold;
        LevelController level = GameContext.LevelController;
        sellValue = level != null && sold != null ? SaleValue(sold.Value, level.sellRefundRatio) : 0;
        UpdateTexts();
    }

    public override void UpdateTexts()
    {
        SetPrice(sellValue);
    }

    public override void SetHighlighted(bool value)
    {
        base.SetHighlighted(value);
        HighlightText(value, TitleKey, sellValue);
    }

    // Never dimmed.
    public override void SetDimmed(bool value)
    {
    }

    public override void Click()
    {
        if (tower == null)
            return;
        LevelController level = GameContext.LevelController;
        if (level != null)
            level.money += sellValue;
        Transform t = tower.CachedTransform;
        LevelMap map = GameContext.LevelMap;
        if (map != null)
            map.AddBuildPlace(t.position);
        SelectionController selection = HudRegistry.SelectionHelper;
        if (selection != null)
            selection.PlaySound(selection.sellSound, selection.sellVolume);
        TowerTypes type = tower.towerType;
        ObjectPool.DespawnBaseTower(tower);
        tower = null;
        EventRegistry.Raise(new TowerEvent(TowerEventKind.Sold, type));
    }
}

// Switches the selected income post on.
public class IncomeMarkerItem : RadialMenuItem
{
    public const string TitleKey = "IncomeTitle";

    [System.NonSerialized] public IncomeMarker marker;

    public int Cost { get { return marker != null ? marker.ActivationCost : 0; } }

    public void Setup(IncomeMarker selected)
    {
        marker = selected;
        UpdateTexts();
    }

    public override void UpdateTexts()
    {
        SetPrice(Cost);
    }

    public override void SetHighlighted(bool value)
    {
        base.SetHighlighted(value);
        HighlightText(value, TitleKey, Cost);
    }

    public override void Click()
    {
        if (dimmed || marker == null)
            return;
        marker.Active = true;
        LevelController level = GameContext.LevelController;
        if (level != null)
            level.money -= Cost;
        SelectionController selection = HudRegistry.SelectionHelper;
        if (selection != null)
            selection.PlaySound(selection.incomeSound, selection.incomeVolume);
    }
}

// Switches the selected trap on; when every marker of the level holds, the endless waves end.
public class TrapMarkerItem : RadialMenuItem
{
    public const string TitleKey = "TrapTitle";

    [System.NonSerialized] public TrapMarker marker;

    public int Cost { get { return marker != null ? marker.ActivationCost : 0; } }

    public void Setup(TrapMarker selected)
    {
        marker = selected;
        UpdateTexts();
    }

    public override void UpdateTexts()
    {
        SetPrice(Cost);
    }

    public override void SetHighlighted(bool value)
    {
        base.SetHighlighted(value);
        HighlightText(value, TitleKey, Cost);
    }

    public override void Click()
    {
        if (dimmed || marker == null)
            return;
        marker.Active = true;
        // The switch may fail; only a trap that is on is paid for.
        if (!marker.Active)
            return;
        LevelController level = GameContext.LevelController;
        if (level != null)
        {
            level.money -= Cost;
            if (level.levelState != null && level.levelState.AllMarkersHold && level.waves != null)
                level.waves.EndEndlessWaves(true);
        }
        SelectionController selection = HudRegistry.SelectionHelper;
        if (selection != null)
            selection.PlaySound(selection.trapSound, selection.trapVolume);
    }
}
