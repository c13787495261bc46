using System;
using System.Collections.Generic;
using System.Globalization;
using VireoEngine;

// The levels of one upgrade type, bought strictly in listed order. Only the current slot can be
// enabled, and a purchase also checks the balance, so no click can spend stars the profile lacks:
// the current slot shows dimmed while the balance is short, and a click on it says why nothing
// was bought. Each slot says what its level changes: the upgrade's text from the effects section
// with the numbers of its modifiers in the table, in their listed order.
public class UpgradeDialog : UIElement
{
    public const string EffectSection = "UpgradeEffects";
    public const string DecimalMarkKey = "DecimalMark";
    public const string ShortNoticeKey = "NotEnoughStars";
    public const float NoticeSeconds = 2f;
    public const float NoticeY = -135f;
    public static readonly Color NoticeColour = new Color(1f, 0.55f, 0.45f, 1f);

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
    public UITextLabel noticeLabel;
    float noticeUntil;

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
        HideNotice();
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
            slot.Unaffordable = false;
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
        if (currentSlot == null)
            return;
        currentSlot.Disabled = false;
        currentSlot.Unaffordable = profile == null || profile.StarPoints < currentSlot.Price;
    }

    public bool NoticeShown { get { return noticeLabel != null && noticeLabel.gameObject.activeSelf; } }

    // The short line above the close button, made from the title's label on first use.
    public void ShowNotice(string text)
    {
        if (noticeLabel == null && titleLabel != null)
        {
            GameObject copy = Instantiate(titleLabel.gameObject) as GameObject;
            if (copy != null)
            {
                Transform t = copy.transform;
                t.parent = titleLabel.transform.parent;
                t.localPosition = new Vector3(0f, NoticeY, titleLabel.transform.localPosition.z);
                t.localRotation = Quaternion.identity;
                t.localScale = new Vector3(22f, 22f, 1f);
                copy.layer = titleLabel.gameObject.layer;
                copy.name = "Notice";
                noticeLabel = copy.GetComponent<UITextLabel>();
            }
        }
        if (noticeLabel == null)
            return;
        noticeLabel.Color = NoticeColour;
        noticeLabel.Text = text;
        noticeLabel.gameObject.SetActive(true);
        noticeUntil = Time.realtimeSinceStartup + NoticeSeconds;
    }

    void HideNotice()
    {
        if (noticeLabel != null)
            noticeLabel.gameObject.SetActive(false);
    }

    protected override void Update()
    {
        base.Update();
        if (NoticeShown && Time.realtimeSinceStartup >= noticeUntil)
            HideNotice();
    }

    public void Buy()
    {
        if (profile == null || currentSlot == null)
            return;
        // A stale enabled state or a click reaching another slot must not overdraw the balance.
        if (profile.StarPoints < currentSlot.Price)
        {
            RefreshAffordability();
            ShowNotice(TextTable.Get(EffectSection, ShortNoticeKey));
            return;
        }
        HideNotice();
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
        {
            slot.UpdateTexts();
            string level = TextTable.Get(section, name + slot.Level.ToString(CultureInfo.InvariantCulture));
            slot.Description = EffectText(name + slot.Level.ToString(CultureInfo.InvariantCulture), Values(slot.Level), level);
        }
    }

    // The level's modifier values in the table's order.
    float[] Values(int level)
    {
        List<float> values = new List<float>();
        if (kind == 0)
        {
            SkillUpgrade r = UpgradeDatabase.GetSkillUpgrade(skill, level);
            if (r != null)
                foreach (SkillUpgradeModifier m in r.Modifiers)
                    values.Add(m.Value);
        }
        else
        {
            TowerUpgrade r = UpgradeDatabase.GetTowerUpgrade(upgrade, level);
            if (r != null)
                foreach (TowerUpgradeModifier m in r.Modifiers)
                    values.Add(m.Value);
        }
        return values.ToArray();
    }

    // The effect text of the key with "{i}" as the i-th value and "{i%}" as it in hundredths;
    // the fallback when the text is missing or names a value the level does not have.
    public static string EffectText(string key, float[] values, string fallback)
    {
        string text = TextTable.Get(EffectSection, key);
        if (text == TextTable.Placeholder)
            return fallback;
        string mark = TextTable.Get(EffectSection, DecimalMarkKey);
        if (mark == TextTable.Placeholder)
            mark = ".";
        for (int i = 0; i < values.Length; ++i)
        {
            string n = i.ToString(CultureInfo.InvariantCulture);
            text = text.Replace("{" + n + "%}", Number(values[i] * 100.0, mark));
            text = text.Replace("{" + n + "}", Number(values[i], mark));
        }
        return text.IndexOf('{') >= 0 ? fallback : text;
    }

    static string Number(double v, string mark)
    {
        return Math.Round(v, 2).ToString("0.##", CultureInfo.InvariantCulture).Replace(".", mark);
    }
}
