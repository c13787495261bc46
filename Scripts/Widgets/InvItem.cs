using System;
using System.Collections.Generic;
using VireoEngine;
using Object = VireoEngine.Object;

// The kit's inventory example: item templates kept in catalogs placed in the scene, item
// instances with a grade and a level whose stats derive from their template, and a loadout
// that holds what a character wears and shows it as models at mount points.

public enum InvStatKind
{
    Strength = 0,
    Constitution = 1,
    Agility = 2,
    Intelligence = 3,
    Damage = 4,
    Crit = 5,
    Armor = 6,
    Health = 7,
    Mana = 8
}

public enum InvStatMode
{
    Flat = 0,
    Percent = 1
}

public enum InvSlotKind
{
    None = 0,
    Weapon = 1,
    Shield = 2,
    Body = 3,
    Shoulders = 4,
    Bracers = 5,
    Boots = 6,
    Trinket = 7,
    Head = 8
}

public enum InvItemGrade
{
    Trash = 0,
    Cursed = 1,
    Damaged = 2,
    Worn = 3,
    Sturdy = 4,
    Polished = 5,
    Improved = 6,
    Crafted = 7,
    Superior = 8,
    Enchanted = 9,
    Epic = 10,
    Legendary = 11
}

[Serializable]
public class InvStat
{
    public InvStatKind kind;
    public InvStatMode mode;
    public int amount;

    static readonly string[] Descriptions =
    {
        "Adds to physical damage and carrying weight",
        "Adds to health and to resistance against poison",
        "Adds to the chance of dodging blows and to attack speed",
        "Adds to mana and to the power of spells",
        "The damage dealt by each hit",
        "The chance of a hit dealing double damage",
        "Takes away from the damage of every hit received",
        "How much damage can be taken before falling",
        "What spells are paid with"
    };

    public InvStat() {}

    public InvStat(InvStatKind kind, InvStatMode mode, int amount)
    {
        this.kind = kind;
        this.mode = mode;
        this.amount = amount;
    }

    public static string KindName(InvStatKind kind) { return kind.ToString(); }

    public static string KindDescription(InvStatKind kind)
    {
        int k = (int)kind;
        return k >= 0 && k < Descriptions.Length ? Descriptions[k] : null;
    }

    static int Weight(InvStat s, InvStatKind first, InvStatKind second)
    {
        int w = (int)s.kind;
        if (s.kind == first)
            w -= 10000;
        else if (s.kind == second)
            w -= 5000;
        if (s.amount < 0)
            w += 1000;
        if (s.mode == InvStatMode.Percent)
            w += 100;
        return w;
    }

    static int Compare(int a, int b) { return a < b ? -1 : a > b ? 1 : 0; }

    public static int CompareForListing(InvStat a, InvStat b)
    {
        return Compare(Weight(a, InvStatKind.Armor, InvStatKind.Damage), Weight(b, InvStatKind.Armor, InvStatKind.Damage));
    }

    public static int CompareAlternate(InvStat a, InvStat b)
    {
        return Compare(Weight(a, InvStatKind.Damage, InvStatKind.Armor), Weight(b, InvStatKind.Damage, InvStatKind.Armor));
    }
}

[Serializable]
public class InvItemTemplate
{
    public string name;
    public string description;
    public List<InvStat> stats = new List<InvStat>();
    public Object mountedModel;
    public UISpriteAtlas iconAtlas;
    public string iconName = string.Empty;
    public int localId;
    public InvSlotKind slot = InvSlotKind.None;
    public int minLevel = 1;
    public int maxLevel = 50;
    public Color color = Color.white;
}

public class InvItem
{
    public const string NameSeparator = " ";

    static readonly float[] GradeFactors = { 0f, -1f, 0.25f, 0.9f, 1f, 1.1f, 1.25f, 1.5f, 1.75f, 2f, 2.5f, 3f };
    static readonly Color[] GradeColors =
    {
        new Color(0.4f, 0.2f, 0.2f, 1f), new Color(1f, 0f, 0f, 1f), new Color(0.4f, 0.4f, 0.4f, 1f), new Color(0.7f, 0.7f, 0.7f, 1f),
        new Color(1f, 1f, 1f, 1f), UIKitMath.ColorFromInt(0xE0FFBEFF), UIKitMath.ColorFromInt(0x93D749FF), UIKitMath.ColorFromInt(0x4EFF00FF),
        UIKitMath.ColorFromInt(0x00BAFFFF), UIKitMath.ColorFromInt(0x7376FDFF), UIKitMath.ColorFromInt(0x9600FFFF), UIKitMath.ColorFromInt(0xFF9000FF)
    };

    InvItemTemplate template;
    int id;
    public InvItemGrade grade = InvItemGrade.Sturdy;
    public int level = 1;

    public InvItem(int id)
    {
        this.id = id;
    }

    public InvItem(int id, InvItemTemplate template)
    {
        this.id = id;
        this.template = template;
    }

    public int Id { get { return id; } }

    public InvItemTemplate Template
    {
        get
        {
            if (template == null)
                template = InvCatalog.LookupById(id);
            return template;
        }
    }

    public string DisplayName
    {
        get
        {
            InvItemTemplate t = Template;
            return t == null ? null : grade.ToString() + NameSeparator + t.name;
        }
    }

    public static float FactorOf(InvItemGrade grade)
    {
        int g = (int)grade;
        return g >= 0 && g < GradeFactors.Length ? GradeFactors[g] : 0f;
    }

    public static Color ColorOf(InvItemGrade grade)
    {
        int g = (int)grade;
        return g >= 0 && g < GradeColors.Length ? GradeColors[g] : Color.white;
    }

    public float GradeFactor
    {
        get
        {
            float t = level / 50f;
            return FactorOf(grade) * Mathf.Lerp(t, t * t, 0.5f);
        }
    }

    public Color GradeColor { get { return ColorOf(grade); } }

    public List<InvStat> ComputeStats()
    {
        List<InvStat> list = new List<InvStat>();
        InvItemTemplate t = Template;
        if (t == null)
            return list;
        float m = GradeFactor;
        foreach (InvStat s in t.stats)
        {
            int amount = Mathf.RoundToInt(m * s.amount);
            if (amount == 0)
                continue;
            InvStat same = list.Find(delegate(InvStat o) { return o.kind == s.kind && o.mode == s.mode; });
            if (same != null)
                same.amount += amount;
            else
                list.Add(new InvStat(s.kind, s.mode, amount));
        }
        list.Sort(InvStat.CompareForListing);
        return list;
    }
}

public class InvCatalog : MonoBehaviour
{
    public List<InvItemTemplate> items = new List<InvItemTemplate>();
    public int catalogId;

    static InvCatalog[] catalogs;
    static bool dirty = true;

    void OnEnable() { dirty = true; }

    void OnDisable() { dirty = true; }

    public static InvCatalog[] Catalogs
    {
        get
        {
            if (dirty)
            {
                dirty = false;
                Object[] found = Object.FindObjectsOfType(typeof(InvCatalog));
                catalogs = new InvCatalog[found.Length];
                for (int i = 0; i < found.Length; ++i)
                    catalogs[i] = (InvCatalog)found[i];
            }
            return catalogs;
        }
    }

    public InvItemTemplate LookupLocal(int localId)
    {
        foreach (InvItemTemplate t in items)
            if (t != null && t.localId == localId)
                return t;
        return null;
    }

    public static InvCatalog FindCatalog(int catalogId)
    {
        foreach (InvCatalog c in Catalogs)
            if (c != null && c.catalogId == catalogId)
                return c;
        return null;
    }

    public static InvItemTemplate LookupById(int id)
    {
        InvCatalog c = FindCatalog(id >> 16);
        return c != null ? c.LookupLocal(id & 0xFFFF) : null;
    }

    public static InvItemTemplate LookupByName(string name)
    {
        foreach (InvCatalog c in Catalogs)
            if (c != null)
                foreach (InvItemTemplate t in c.items)
                    if (t != null && string.Equals(t.name, name, StringComparison.Ordinal))
                        return t;
        return null;
    }

    public static int IdOf(InvItemTemplate template)
    {
        foreach (InvCatalog c in Catalogs)
            if (c != null && c.items.Contains(template))
                return (c.catalogId << 16) | template.localId;
        return -1;
    }
}

public class InvMountPoint : MonoBehaviour
{
    public InvSlotKind slot;
    Object currentPrefab;
    GameObject currentInstance;

    public GameObject Mount(Object prefab)
    {
        if (prefab == currentPrefab)
            return currentInstance;
        currentPrefab = prefab;
        if (currentInstance != null)
            Object.Destroy(currentInstance);
        currentInstance = null;
        if (prefab != null)
        {
            Transform t = transform;
            GameObject made = Object.Instantiate(prefab, t.position, t.rotation) as GameObject;
            if (made != null)
            {
                currentInstance = made;
                Transform m = made.transform;
                m.parent = t;
                m.localPosition = Vector3.zero;
                m.localRotation = Quaternion.identity;
                m.localScale = Vector3.one;
            }
        }
        return currentInstance;
    }
}

public class InvLoadout : MonoBehaviour
{
    public const int SlotCount = 8;
    public const string NoSlotWarning = "has no slot to be worn in";
    public const string NoTemplateWarning = "No item template has the id ";

    InvItem[] worn;
    InvMountPoint[] mountPoints;

    public InvItem[] Worn { get { return worn; } }

    public InvItem Swap(InvSlotKind slot, InvItem item)
    {
        InvItemTemplate template = item != null ? item.Template : null;
        if (slot == InvSlotKind.None)
        {
            if (item != null)
                Debug.LogWarning(item.DisplayName + " " + NoSlotWarning);
            return item;
        }
        if (template != null && template.slot != slot)
            return item;
        int index = (int)slot - 1;
        if (index < 0 || index >= SlotCount)
            return item;
        if (worn == null)
            worn = new InvItem[SlotCount];
        InvItem previous = worn[index];
        worn[index] = item;
        if (mountPoints == null)
            mountPoints = GetComponentsInChildren<InvMountPoint>();
        foreach (InvMountPoint mount in mountPoints)
        {
            if (mount == null || mount.slot != slot)
                continue;
            GameObject instance = mount.Mount(template != null ? template.mountedModel : null);
            if (template != null && instance != null)
            {
                Renderer r = instance.GetComponent<Renderer>();
                if (r != null)
                    r.material.color = template.color;
            }
        }
        return previous;
    }

    public InvItem Wear(InvItem item)
    {
        if (item == null)
            return null;
        InvItemTemplate template = item.Template;
        if (template != null)
            return Swap(template.slot, item);
        Debug.LogWarning(NoTemplateWarning + item.Id);
        return item;
    }

    public InvItem TakeOff(InvItem item)
    {
        if (item == null)
            return null;
        InvItemTemplate template = item.Template;
        return template != null ? Swap(template.slot, null) : item;
    }

    public InvItem TakeOff(InvSlotKind slot) { return Swap(slot, null); }

    public bool IsWearing(InvItem item)
    {
        if (worn == null)
            return false;
        foreach (InvItem w in worn)
            if (w != null && ReferenceEquals(w, item))
                return true;
        return false;
    }

    public bool IsWearing(InvSlotKind slot)
    {
        if (worn == null)
            return false;
        foreach (InvItem w in worn)
            if (w != null && w.Template != null && w.Template.slot == slot)
                return true;
        return false;
    }

    public InvItem WornIn(InvSlotKind slot)
    {
        int index = (int)slot - 1;
        if (slot == InvSlotKind.None || worn == null || index < 0 || index >= worn.Length)
            return null;
        return worn[index];
    }
}

public class InvRandomEquipper : MonoBehaviour
{
    public InvLoadout loadout;

    void OnUIClick()
    {
        if (loadout == null)
            return;
        InvCatalog[] all = InvCatalog.Catalogs;
        if (all == null || all.Length == 0 || all[0].items.Count == 0)
            return;
        List<InvItemTemplate> items = all[0].items;
        int index = VireoEngine.Random.Range(0, items.Count);
        InvItemTemplate template = items[index];
        InvItem item = new InvItem(index, template);
        item.grade = (InvItemGrade)VireoEngine.Random.Range(0, 12);
        item.level = UIKitTools.RandomRangeInclusive(template.minLevel, template.maxLevel);
        loadout.Wear(item);
    }
}
