using System.Text;
using VireoEngine;

// A tower's attributes in six fixed labels.
public class TowerInfoCard : MonoBehaviour
{
    public UITextLabel label1;
    public UITextLabel label2;
    public UITextLabel label3;
    public UITextLabel label4;
    public UITextLabel label5;
    public UITextLabel label6;

    public void Fill(TowerTypes type)
    {
        TowerAttributes record = TowerDatabase.Get(type);
        if (record == null)
            return;
        Set(label1, AlmanacTexts.Number(record.Cost));
        Set(label2, AlmanacTexts.Number(record.Damage));
        Set(label3, AlmanacTexts.Number(record.FireRate));
        Set(label4, AlmanacTexts.Number(record.Range));
        Set(label5, TextTable.Get(AlmanacTexts.DamageTypeSection, record.DamageType.ToString()));
        StringBuilder abilities = new StringBuilder();
        foreach (TowerAbilityTypes ability in record.GetAbilityKinds())
            abilities.Append(TextTable.Get(AlmanacTexts.TowerAbilitySection, ability.ToString()));
        Set(label6, abilities.Length > 0 ? abilities.ToString() : TextTable.Get(AlmanacTexts.Section, AlmanacTexts.EmptyListKey));
    }

    internal static void Set(UITextLabel label, string text)
    {
        if (label != null)
            label.Text = text;
    }
}
