// A skill's item: its sprites are the skill's name with "Unlocked" or "Locked".
public class SkillUpgradeItem : UpgradeItem
{
    public const string NormalSuffix = "Unlocked";
    public const string LockedSuffix = "Locked";

    public SkillTypes skill;

    public void Setup(SkillTypes value, UpgradeDialog dialog)
    {
        skill = value;
        owner = dialog;
        SetSprites(value.ToString(), NormalSuffix, LockedSuffix);
    }

    public override void Select()
    {
        owner.SelectSkill(skill);
    }

    public override string Title()
    {
        return TextTable.Get(UpgradeDialog.SkillTitleSection, skill.ToString());
    }

    public override int UnlockLevel()
    {
        SkillAttributes attributes = SkillDatabase.Get(skill);
        return attributes != null ? attributes.unlockLevel : 0;
    }
}
