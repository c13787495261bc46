using System.Collections.Generic;
using System.Globalization;
using VireoEngine;

// The levels of one upgrade type, bought strictly in listed order. Only the current slot can be
// enabled, and a purchase also checks the balance, so no click can spend stars the profile lacks.
public class UpgradeDialog : UIElement
{
    public const string SkillTitleSection = "SkillTitles";
    public const string TowerUpgradeTitleSection = "TowerUpgradeTitles";
    public const string SkillLevelSection = "SkillLevels";
    public const string TowerUpgradeLevelSection = "TowerUpgradeLevels";
    public const string SlotPrefab = "UpgradeLevelSlot";
    public const string SlotNamePrefix = "Level";

    public UITextLabel titleLabel;
    public GameObject closeButton;
    public UICellGrid slotGrid;
    public List<UpgradeLevelSlot> slots = new List<UpgradeLevelSlot>();
    // Reused last in, first out.
    public Stack<UpgradeLevelSlot> slotPool = new Stack<UpgradeLevelSlot>();
    public UpgradeLevelSlot currentSlot;
    Profile profile;
    public UIWidgetPanel panel;
    public int kind;
    public SkillTypes skill;
    public TowerUpgradeTypes upgrade;
    bool slotPrefabReported;

    protected override void Start()
    {
        base.Start();
        panel = GetComponent<UIWidgetPanel>();
        if (closeButton != null)
            UIControl.Get(closeButton).onClick = Close;
    }

    public void SelectSkill(SkillTypes type)
    {
        kind = 0;
        skill = type;
        if (titleLabel != null)
            titleLabel.Text = TextTable.Get(SkillTitleSection, type.ToString());
        Open(UpgradeDatabase.GetSkillUpgradeLevels(type));
    }

    public void SelectTowerUpgrade(TowerUpgradeTypes type)
    {
        kind = 1;
        upgrade = type;
        if (titleLabel != null)
            titleLabel.Text = TextTable.Get(TowerUpgradeTitleSection, type.ToString());
        Open(UpgradeDatabase.GetTowerUpgradeLevels(type));
    }

    void Open(int[] levels)
    {
        profile = ProfileStore.CurrentProfile;
        BuildSlots(levels);
        RefreshAffordability();
        UpdateTexts();
        gameObject.SetActive(true);
        UIWidgetPanel p = panel != null ? panel : GetComponent<UIWidgetPanel>();
        if (p != null)
            p.RefreshWidgetsIn();
        Reposition();
    }

    void Reposition()
    {
        if (slotGrid == null)
            return;
        slotGrid.layoutPending = true;
        slotGrid.Layout();
    }

    void BuildSlots(int[] levels)
    {
        foreach (UpgradeLevelSlot old in slots)
        {
            old.gameObject.SetActive(false);
            slotPool.Push(old);
        }
        slots.Clear();
        currentSlot = null;
        foreach (int l in levels)
        {
            int level, price;
            bool owned;
            if (kind == 0)
            {
                SkillUpgrade r = UpgradeDatabase.GetSkillUpgrade(skill, l);
                if (r == null)
                    continue;
                level = r.Level;
                price = r.Price;
                owned = profile != null && profile.HasSkillUpgrade(skill, l);
            }
            else
            {
                TowerUpgrade r = UpgradeDatabase.GetTowerUpgrade(upgrade, l);
                if (r == null)
                    continue;
                level = r.Level;
                price = r.Price;
                owned = profile != null && profile.HasTowerUpgrade(upgrade, l);
            }
            UpgradeLevelSlot slot = TakeSlot();
            if (slot == null)
                break;
            slot.gameObject.name = SlotNamePrefix + l.ToString(CultureInfo.InvariantCulture);
            slot.Level = level;
            slot.Price = price;
            slot.ForSale = true;
            slot.Lit = false;
            slot.Disabled = true;
            if (owned)
            {
                slot.Lit = true;
                slot.ForSale = false;
            }
            if (slot.ForSale && currentSlot == null)
            {
                currentSlot = slot;
                slot.Lit = true;
            }
            slots.Add(slot);
        }
        Reposition();
    }

    UpgradeLevelSlot TakeSlot()
    {
        if (slotPool.Count > 0)
        {
            UpgradeLevelSlot pooled = slotPool.Pop();
            pooled.gameObject.SetActive(true);
            return pooled;
        }
        GameObject prefab = PrefabCache.GetUIPrefab(SlotPrefab);
        UpgradeLevelSlot slot = null;
        if (prefab != null)
        {
            GameObject copy = Instantiate(prefab) as GameObject;
            slot = copy != null ? copy.GetComponent<UpgradeLevelSlot>() : null;
            if (slot == null && copy != null)
                Destroy(copy);
        }
        if (slot == null)
        {
            if (!slotPrefabReported)
                GameLog.Error("The upgrade dialog has no level-slot prefab '" + SlotPrefab + "'");
            slotPrefabReported = true;
            return null;
        }
        Transform t = slot.transform;
        if (slotGrid != null)
        {
            t.parent = slotGrid.transform;
            UpgradeScreen.SetLayer(t, slotGrid.gameObject.layer);
        }
        t.localPosition = Vector3.zero;
        t.localRotation = Quaternion.identity;
        t.localScale = Vector3.one;
        UIControl.Get(slot.ButtonObject).onClick += Buy;
        return slot;
    }

    public void RefreshAffordability()
    {
        if (profile != null && currentSlot != null)
            currentSlot.Disabled = profile.StarPoints < currentSlot.Price;
    }

    public void Buy()
    {
        if (profile == null || currentSlot == null)
            return;
        // A stale enabled state or a click reaching another slot must not overdraw the balance.
        if (profile.StarPoints < currentSlot.Price)
        {
            RefreshAffordability();
            return;
        }
        if (kind == 0)
            profile.AddSkillUpgrade(skill, currentSlot.Level);
        else
            profile.AddTowerUpgrade(upgrade, currentSlot.Level);
        profile.StarPoints = profile.StarPoints - currentSlot.Price;
        currentSlot.ForSale = false;
        currentSlot.Disabled = true;
        currentSlot = null;
        foreach (UpgradeLevelSlot slot in slots)
            if (slot.ForSale)
            {
                currentSlot = slot;
                slot.Lit = true;
                break;
            }
        RefreshAffordability();
    }

    public void Close()
    {
        gameObject.SetActive(false);
    }

    public override void UpdateTexts()
    {
        string section = kind == 0 ? SkillLevelSection : kind == 1 ? TowerUpgradeLevelSection : null;
        if (section == null)
            return;
        string name = kind == 0 ? skill.ToString() : upgrade.ToString();
        foreach (UpgradeLevelSlot slot in slots)
            slot.Description = TextTable.Get(section, name + slot.Level.ToString(CultureInfo.InvariantCulture));
    }
}
