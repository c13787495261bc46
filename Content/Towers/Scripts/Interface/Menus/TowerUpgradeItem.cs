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
}
