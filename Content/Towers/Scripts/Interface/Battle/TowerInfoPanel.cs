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

    public UITextLabel bodyLabel;
    public UITextLabel titleLabel;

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
            y -= block.Height;
            block = NextBlock(ArmourTitleKey, ref y);
        }
        if (block != null)
        {
            string suffix = TextTable.Get(Section, ArmourSuffixKey);
            string format = TextTable.Get(Section, MultiplierFormatKey);
            foreach (ArmorTypes armour in System.Enum.GetValues(typeof(ArmorTypes)))
                block.AddPair(TextTable.Get(AlmanacTexts.ArmourSection, armour.ToString()) + suffix,
                              string.Format(format, DamageTable.GetMultiplier(a.DamageType, armour)));
            y -= block.Height;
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
        }
        if (bodyLabel != null)
            bodyLabel.Text = string.Empty;
        CachedGameObject.SetActive(true);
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
        CachedGameObject.SetActive(true);
    }

    public void Hide()
    {
        CachedGameObject.SetActive(false);
    }

    public bool Shown { get { return CachedGameObject.activeInHierarchy; } }
}
