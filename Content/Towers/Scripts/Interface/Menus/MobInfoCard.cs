using System.Text;
using VireoEngine;

// A mob's attributes in six fixed labels.
public class MobInfoCard : MonoBehaviour
{
    public UITextLabel label1;
    public UITextLabel label2;
    public UITextLabel label3;
    public UITextLabel label4;
    public UITextLabel label5;
    public UITextLabel label6;

    public void Fill(MobTypes type)
    {
        MobAttributes record = MobDatabase.Get(type);
        if (record == null)
            return;
        TowerInfoCard.Set(label1, AlmanacTexts.Number(record.maxHitPoints));
        TowerInfoCard.Set(label2, AlmanacTexts.Number(record.speed));
        TowerInfoCard.Set(label3, TextTable.Get(AlmanacTexts.ArmourSection, record.armourType.ToString()));
        TowerInfoCard.Set(label4, AlmanacTexts.Number(record.armour));
        TowerInfoCard.Set(label5, AlmanacTexts.Number(record.bounty));
        StringBuilder abilities = new StringBuilder();
        foreach (string ability in InfoTooltipPool.MobAbilityTexts(record))
            abilities.Append(ability);
        TowerInfoCard.Set(label6, abilities.Length > 0 ? abilities.ToString() : TextTable.Get(AlmanacTexts.Section, AlmanacTexts.EmptyListKey));
    }
}
