using System.Xml;

// The mine's damage radius and damage.
public class MineAttributes : SkillAttributes
{
    public float radius;
    float sqrRadius = -1f;
    public float damage;

    public float SqrRadius
    {
        get
        {
            if (sqrRadius < 0f)
                sqrRadius = radius * radius;
            return sqrRadius;
        }
    }

    public override SkillTypes SkillType() { return SkillTypes.Mine; }

    public override void ApplyModifier(SkillUpgradeModifier modifier)
    {
        base.ApplyModifier(modifier);
        if (modifier == null)
            return;
        if (modifier.Attribute == SkillModifierTypes.Radius)
            radius = modifier.Apply(radius);
        else if (modifier.Attribute == SkillModifierTypes.Damage)
            damage = modifier.Apply(damage);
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
