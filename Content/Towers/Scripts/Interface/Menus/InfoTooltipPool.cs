using System;
using VireoEngine;

// The popup's column of measured blocks: attributes, damage against each armour type and
// abilities for a tower; attributes and abilities for a mob; each block below the one before.
public class InfoTooltipPool : UIItemPool
{
    public void ShowTower(TowerTypes type)
    {
        ReleaseAll();
        TowerAttributes record = TowerDatabase.Get(type);
        if (record == null)
            return;
        Vector3 p = Vector3.zero;
        TooltipBlock block = Block(AlmanacTexts.AttributesBlock, ref p);
        if (block != null)
        {
            block.AddPair(Stat("Cost"), AlmanacTexts.Number(record.Cost));
            block.AddPair(Stat("Damage"), AlmanacTexts.Number(record.Damage));
            block.AddPair(Stat("FireRate"), AlmanacTexts.Number(record.FireRate));
            block.AddPair(Stat("Range"), AlmanacTexts.Number(record.Range));
            block.AddPair(string.Empty, string.Empty);
            p.y -= block.Height;
        }
        block = Block(AlmanacTexts.DamageBlock, ref p);
        if (block != null)
        {
            foreach (ArmorTypes armour in Enum.GetValues(typeof(ArmorTypes)))
            {
                float m = DamageTable.GetMultiplier(record.DamageType, armour);
                if (m != 1.0f)
                    block.AddPair(TextTable.Get(AlmanacTexts.ArmourSection, armour.ToString()) + AlmanacTexts.ArmourSuffix,
                                  AlmanacTexts.FormatPercent(m));
            }
            p.y -= block.Height;
        }
        block = Block(AlmanacTexts.AbilitiesBlock, ref p);
        if (block != null)
        {
            TowerAbilityTypes[] abilities = record.GetAbilityKinds();
            if (abilities.Length == 0)
                block.AddLine(TextTable.Get(AlmanacTexts.Section, AlmanacTexts.EmptyListKey));
            foreach (TowerAbilityTypes ability in abilities)
                block.AddLine(TextTable.Get(AlmanacTexts.TowerAbilitySection, ability.ToString()));
            p.y -= block.Height;
        }
    }

    public void ShowMob(MobTypes type)
    {
        ReleaseAll();
        MobAttributes record = MobDatabase.Get(type);
        if (record == null)
            return;
        Vector3 p = Vector3.zero;
        TooltipBlock block = Block(AlmanacTexts.AttributesBlock, ref p);
        if (block != null)
        {
            block.AddPair(Stat("HitPoints"), AlmanacTexts.Number(record.maxHitPoints));
            block.AddPair(Stat("Speed"), AlmanacTexts.Number(record.speed));
            block.AddPair(Stat("ArmorType"), TextTable.Get(AlmanacTexts.ArmourSection, record.armourType.ToString()));
            block.AddPair(Stat("Armor"), AlmanacTexts.Number(record.armour));
            block.AddPair(Stat("Bounty"), AlmanacTexts.Number(record.bounty));
            block.AddPair(string.Empty, string.Empty);
            p.y -= block.Height;
        }
        block = Block(AlmanacTexts.AbilitiesBlock, ref p);
        if (block != null)
        {
            string[] abilities = MobAbilityTexts(record);
            if (abilities.Length == 0)
                block.AddLine(TextTable.Get(AlmanacTexts.Section, AlmanacTexts.EmptyListKey));
            foreach (string ability in abilities)
                block.AddLine(ability);
            p.y -= block.Height;
        }
    }

    // The mob's abilities in enumeration order: the record keeps no list of its own.
    public static string[] MobAbilityTexts(MobAttributes record)
    {
        System.Collections.Generic.List<string> texts = new System.Collections.Generic.List<string>();
        foreach (MobAbilityTypes ability in Enum.GetValues(typeof(MobAbilityTypes)))
            if (record.HasAbility(ability))
                texts.Add(TextTable.Get(AlmanacTexts.MobAbilitySection, ability.ToString()));
        return texts.ToArray();
    }

    static string Stat(string key)
    {
        return TextTable.Get(AlmanacTexts.StatsSection, key);
    }

    TooltipBlock Block(string name, ref Vector3 p)
    {
        TooltipBlock block = Take();
        if (block == null)
            return null;
        activeItems.Add(block);
        UIKitTools.SetActive(block.CachedGameObject, true);
        block.CachedTransform.localPosition = p;
        block.CachedGameObject.name = name;
        // Hung from their top edges, so a block's text grows downwards from its place.
        foreach (UITextLabel label in new UITextLabel[] { block.titleLabel, block.leftLabel, block.rightLabel, block.textLabel })
            if (label != null)
                label.Pivot = UIWidgetPivot.Top;
        block.SetTitle(TextTable.Get(AlmanacTexts.Section, name));
        return block;
    }
}
