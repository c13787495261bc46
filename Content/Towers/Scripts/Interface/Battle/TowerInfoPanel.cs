using VireoEngine;

// Explains a tower type in three stacked blocks: statistics, damage against each armour and
// abilities; or shows one text.
public class TowerInfoPanel : UIItemPool
{
    public const string Section = "Radial";
    public const string StatsTitleKey = "StatsTitle";
    public const string DamageKey = "Damage";
    public const string RateKey = "FireRate";
    public const string ArmourTitleKey = "ArmourTitle";
    public const string ArmourSuffixKey = "ArmourSuffix";
    public const string MultiplierFormatKey = "MultiplierFormat";
    public const string AbilitiesTitleKey = "AbilitiesTitle";
    public const string NoAbilityKey = "NoAbility";

    public const float Padding = 12f;
    public const float ColumnReach = 137f;
    public const float ColumnHalf = 125f;
    public const float RowStep = 22f;
    public const float BlockGap = 8f;
    public const float SideMargin = 24f;
    public const float TopMargin = 150f;

    public UITextLabel bodyLabel;
    public UITextLabel titleLabel;
    // Drawn behind the panel's texts, sized to them.
    public Transform background;

    public void ShowTowerInfo(TowerTypes type)
    {
        ReleaseAll();
        if (titleLabel != null)
            titleLabel.Text = TextTable.Get(AlmanacTexts.TowerSection, type.ToString());
        TowerAttributes a = TowerDatabase.Get(type);
        if (a == null)
            return;
        float y = 0f;
        TooltipBlock block = NextBlock(StatsTitleKey, ref y);
        if (block != null)
        {
            block.AddPair(TextTable.Get(Section, DamageKey), a.Damage.ToString());
            block.AddPair(TextTable.Get(Section, RateKey), a.FireRate.ToString());
            y -= block.Height + BlockGap;
            block = NextBlock(ArmourTitleKey, ref y);
        }
        if (block != null)
        {
            string suffix = TextTable.Get(Section, ArmourSuffixKey);
            string format = TextTable.Get(Section, MultiplierFormatKey);
            foreach (ArmorTypes armour in System.Enum.GetValues(typeof(ArmorTypes)))
                block.AddPair(TextTable.Get(AlmanacTexts.ArmourSection, armour.ToString()) + suffix,
                              string.Format(format, DamageTable.GetMultiplier(a.DamageType, armour)));
            y -= block.Height + BlockGap;
            block = NextBlock(AbilitiesTitleKey, ref y);
        }
        if (block != null)
        {
            TowerAbilityTypes[] abilities = a.GetAbilityKinds();
            if (abilities == null || abilities.Length == 0)
                block.AddLine(TextTable.Get(Section, NoAbilityKey));
            else
                foreach (TowerAbilityTypes ability in abilities)
                    block.AddLine(TextTable.Get(AlmanacTexts.TowerAbilitySection, ability.ToString()));
            y -= block.Height + BlockGap;
        }
        if (bodyLabel != null)
            bodyLabel.Text = string.Empty;
        FitBackground(y);
        CachedGameObject.SetActive(true);
    }

    // The background spans the blocks' columns (125 units either side of
    // the middle, and their text's side bearing) and the height from the title's top to the
    // last block's bottom at y, with a margin.
    void FitBackground(float bottom)
    {
        if (background == null)
            return;
        float top = titleLabel != null ? titleLabel.CachedTransform.localPosition.y + titleLabel.CachedTransform.localScale.y * 0.5f : 0f;
        background.localPosition = new Vector3(0f, (top + bottom) * 0.5f, background.localPosition.z);
        background.localScale = new Vector3(2f * ColumnReach + 2f * Padding, top - bottom + 2f * Padding, 1f);
        background.gameObject.SetActive(true);
    }

    // On the half of the interface away from the ring at x, below the HUD's bar, so that it
    // covers neither the ring's items nor the HUD's buttons.
    public void PlaceAwayFrom(float ringX, float uiWidth, float uiHeight)
    {
        if (background == null)
            return;
        Vector3 middle = background.localPosition, size = background.localScale;
        float x = ringX > uiWidth * 0.5f ? SideMargin + size.x * 0.5f : uiWidth - SideMargin - size.x * 0.5f;
        float top = uiHeight - TopMargin;
        CachedTransform.localPosition = new Vector3(x - middle.x, top - size.y * 0.5f - middle.y, CachedTransform.localPosition.z);
    }

    // The background's box around the panel's point: min x, min y, max x, max y.
    public Vector4 Extent
    {
        get
        {
            if (background == null)
                return Vector4.zero;
            Vector3 middle = background.localPosition, size = background.localScale;
            return new Vector4(middle.x - size.x * 0.5f, middle.y - size.y * 0.5f, middle.x + size.x * 0.5f, middle.y + size.y * 0.5f);
        }
    }

    static void Align(UITextLabel label, UIWidgetPivot pivot, float x, float y)
    {
        if (label == null)
            return;
        label.Pivot = pivot;
        Vector3 p = label.CachedTransform.localPosition;
        label.CachedTransform.localPosition = new Vector3(x, y, p.z);
    }

    TooltipBlock NextBlock(string titleKey, ref float y)
    {
        TooltipBlock block = Take();
        if (block == null)
            return null;
        activeItems.Add(block);
        block.gameObject.SetActive(true);
        block.CachedTransform.localPosition = new Vector3(0f, y, 0f);
        block.gameObject.name = titleKey;
        // The panel's blocks grow downwards from the top of each column, one line per entry.
        Align(block.titleLabel, UIWidgetPivot.TopLeft, -ColumnHalf, 0f);
        Align(block.leftLabel, UIWidgetPivot.TopLeft, -ColumnHalf, -RowStep);
        Align(block.rightLabel, UIWidgetPivot.TopRight, ColumnHalf, -RowStep);
        Align(block.textLabel, UIWidgetPivot.TopLeft, -ColumnHalf, -RowStep);
        block.SetTitle(TextTable.Get(Section, titleKey));
        return block;
    }

    public void ShowText(string text)
    {
        ReleaseAll();
        if (titleLabel != null)
            titleLabel.Text = string.Empty;
        if (bodyLabel != null)
            bodyLabel.Text = text;
        if (background != null)
            background.gameObject.SetActive(false);
        CachedGameObject.SetActive(true);
    }

    public void Hide()
    {
        CachedGameObject.SetActive(false);
    }

    public bool Shown { get { return CachedGameObject.activeInHierarchy; } }
}
