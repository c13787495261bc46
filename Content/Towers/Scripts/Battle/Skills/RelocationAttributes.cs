using System.Globalization;
using System.Xml;

// The highest tower tier the relocation moves.
public class RelocationAttributes : SkillAttributes
{
    public const string MaxTierAttribute = "maxTier";

    public int maxTier = 1;

    public override SkillTypes SkillType() { return SkillTypes.Relocation; }

    public override void ApplyModifier(SkillUpgradeModifier modifier)
    {
        base.ApplyModifier(modifier);
        if (modifier != null && modifier.Attribute == SkillModifierTypes.MaxTier)
            maxTier = (int)modifier.Apply(maxTier);
    }

    public override void Read(XmlElement element)
    {
        base.Read(element);
        maxTier = TableValues.Integer(element, MaxTierAttribute, NumberStyles.AllowLeadingSign);
    }

    public override void Write(XmlElement element)
    {
        base.Write(element);
        element.SetAttribute(MaxTierAttribute, maxTier.ToString(CultureInfo.InvariantCulture));
    }
}
