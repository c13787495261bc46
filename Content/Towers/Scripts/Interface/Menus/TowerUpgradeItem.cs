// A tower upgrade's item: its sprites are the upgrade's name with "Icon" or "IconLocked".
public class TowerUpgradeItem : UpgradeItem
{
    public const string NormalSuffix = "Icon";
    public const string LockedSuffix = "IconLocked";

    public TowerUpgradeTypes upgrade;

    public void Setup(TowerUpgradeTypes value, UpgradeDialog dialog)
    {
        upgrade = value;
        owner = dialog;
        SetSprites(value.ToString(), NormalSuffix, LockedSuffix);
    }

    public override void Select()
    {
        owner.SelectTowerUpgrade(upgrade);
    }

    public override string Title()
    {
        return TextTable.Get(UpgradeDialog.TowerUpgradeTitleSection, upgrade.ToString());
    }

    // The line's root tower: the gun, the mortar, the frost.
    public static TowerTypes RootTower(TowerUpgradeTypes line)
    {
        switch ((int)line)
        {
            case 1: return (TowerTypes)3;
            case 2: return (TowerTypes)6;
            default: return (TowerTypes)0;
        }
    }

    public override int UnlockLevel()
    {
        TowerAttributes attributes = TowerDatabase.Get(RootTower(upgrade));
        return attributes != null ? attributes.UnlockLevel : 0;
    }
}
