using System.Xml;

// The strike's area and damage; the burn is not in the table and comes only from upgrades.
public class StrikeAttributes : SkillAttributes
{
    public float radius;
    float sqrRadius = -1f;
    public float damage;
    public float burnDamage;
    public float burnDuration;

    // Kept from the first query: a reload makes fresh records.
    public float SqrRadius
    {
        get
        {
            if (sqrRadius < 0f)
                sqrRadius = radius * radius;
            return sqrRadius;
        }
    }

    public override SkillTypes SkillType() { return SkillTypes.Strike; }

    public override void ApplyModifier(SkillUpgradeModifier modifier)
    {
        base.ApplyModifier(modifier);
        if (modifier == null)
            return;
        switch (modifier.Attribute)
        {
            case SkillModifierTypes.Radius:
                radius = modifier.Apply(radius);
                break;
            case SkillModifierTypes.Damage:
                damage = modifier.Apply(damage);
                break;
            case SkillModifierTypes.BurnDamage:
                burnDamage = modifier.Apply(burnDamage);
                break;
            case SkillModifierTypes.BurnDuration:
                burnDuration = modifier.Apply(burnDuration);
                break;
        }
    }

    public override void Read(XmlElement element)
    {
        base.Read(element);
        radius = ReadFloat(element, RadiusAttribute, radius);
        damage = ReadFloat(element, DamageAttribute, damage);
    }

    public override void Write(XmlElement element)
    {
        base.Write(element);
        element.SetAttribute(RadiusAttribute, Text(radius));
        element.SetAttribute(DamageAttribute, Text(damage));
    }
}
