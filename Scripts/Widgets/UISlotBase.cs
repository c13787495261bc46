using System.Collections.Generic;
using System.Text;
using VireoEngine;
using Object = VireoEngine.Object;

// The inventory example's interface: a slot shows one item (icon, name, background in the
// grade's colour) and its tooltip, and lets the player pick the item up and put it down on
// another slot. What is picked up is held in one item shared by all slots, shown under the
// pointer by the drag icon.
public abstract class UISlotBase : MonoBehaviour
{
    const string NameLineEnd = "[-]\n";
    const string LevelCaption = "Level ";
    const string Separator = " ";
    const string NegativePrefix = "\n[FF0000]";
    const string PositivePrefix = "\n[00FF00]+";
    const string StatLineEnd = "[-]";
    const string DescriptionPrefix = "\n\n[FFFF96]";

    public UISpriteWidget icon;
    public UIWidget background;
    public UITextLabel label;
    public AudioClip grabSound;
    public AudioClip placeSound;
    public AudioClip errorSound;
    InvItem shownItem;
    string emptyText = string.Empty;

    public static InvItem heldItem;

    public abstract InvItem Exchange(InvItem item);
    public abstract InvItem ShownItem { get; }

    protected virtual void Update()
    {
        InvItem item = ShownItem;
        if (item == shownItem)
            return;
        shownItem = item;
        InvItemTemplate template = item != null ? item.Template : null;
        if (label != null)
        {
            if (string.IsNullOrEmpty(emptyText))
                emptyText = label.Text;
            string name = item != null ? item.DisplayName : null;
            label.Text = string.IsNullOrEmpty(name) ? emptyText : name;
        }
        if (icon != null)
        {
            if (template == null || template.iconAtlas == null)
                icon.enabled = false;
            else
            {
                icon.SourceAtlas = template.iconAtlas;
                icon.SpriteName = template.iconName;
                icon.enabled = true;
                icon.SnapToPixels();
            }
        }
        if (background != null)
            background.Color = item != null ? item.GradeColor : Color.white;
    }

    public static string TooltipText(InvItem item)
    {
        InvItemTemplate t = item.Template;
        StringBuilder s = new StringBuilder();
        s.Append('[').Append(UIKitTools.ColorToHex(item.GradeColor)).Append(']').Append(item.DisplayName).Append(NameLineEnd);
        s.Append(LevelCaption).Append(item.level).Append(Separator).Append(t.slot.ToString());
        foreach (InvStat stat in item.ComputeStats())
        {
            if (stat.amount == 0)
                continue;
            s.Append(stat.amount < 0 ? NegativePrefix : PositivePrefix).Append(stat.amount);
            if (stat.mode == InvStatMode.Percent)
                s.Append('%');
            s.Append(Separator).Append(InvStat.KindName(stat.kind)).Append(StatLineEnd);
        }
        if (!string.IsNullOrEmpty(t.description))
            s.Append(DescriptionPrefix).Append(t.description);
        return s.ToString();
    }

    void OnUITooltip(bool show)
    {
        if (show && shownItem != null && shownItem.Template != null)
            UIHoverTip.DisplayText(TooltipText(shownItem));
        else
            UIHoverTip.DisplayText(null);
    }

    void OnUIClick()
    {
        if (heldItem != null)
        {
            OnUIDrop(null);
            return;
        }
        if (shownItem != null)
        {
            heldItem = Exchange(null);
            if (heldItem != null)
                UIKitTools.PlaySound(grabSound);
            RefreshPointerIcon();
        }
    }

    void OnUIDrag(Vector2 delta)
    {
        if (heldItem != null || shownItem == null)
            return;
        if (UICamera.activeTouch != null)
            UICamera.activeTouch.clickMode = UIClickMode.UntilMoved;
        heldItem = Exchange(null);
        UIKitTools.PlaySound(grabSound);
        RefreshPointerIcon();
    }

    void OnUIDrop(GameObject dropped)
    {
        InvItem result = Exchange(heldItem);
        if (result == heldItem)
            UIKitTools.PlaySound(errorSound);
        else if (result != null)
            UIKitTools.PlaySound(grabSound);
        else
            UIKitTools.PlaySound(placeSound);
        heldItem = result;
        RefreshPointerIcon();
    }

    static void RefreshPointerIcon()
    {
        InvItemTemplate t = heldItem != null ? heldItem.Template : null;
        if (t != null)
            UIDragIcon.Show(t.iconAtlas, t.iconName);
        else
            UIDragIcon.Reset();
    }
}

public class UIGearSlot : UISlotBase
{
    public InvLoadout loadout;
    public InvSlotKind slot;

    public override InvItem ShownItem { get { return loadout != null ? loadout.WornIn(slot) : null; } }

    public override InvItem Exchange(InvItem item) { return loadout != null ? loadout.Swap(slot, item) : item; }
}

public class UIBagSlot : UISlotBase
{
    public UIBagGrid bag;
    public int index;

    public override InvItem ShownItem { get { return bag != null ? bag.ItemAt(index) : null; } }

    public override InvItem Exchange(InvItem item) { return bag != null ? bag.Exchange(index, item) : item; }
}

public class UIBagGrid : MonoBehaviour
{
    public GameObject slotTemplate;
    public UIWidget background;
    List<InvItem> contents = new List<InvItem>();
    public int capacity = 8;
    public int rows = 4;
    public int columns = 4;
    public int spacing = 128;
    public int margin = 10;

    public List<InvItem> Contents
    {
        get
        {
            while (contents.Count < capacity)
                contents.Add(null);
            return contents;
        }
    }

    public InvItem ItemAt(int index)
    {
        List<InvItem> list = Contents;
        return index >= 0 && index < list.Count ? list[index] : null;
    }

    public InvItem Exchange(int index, InvItem item)
    {
        if (index < 0 || index >= capacity)
            return item;
        List<InvItem> list = Contents;
        InvItem previous = list[index];
        list[index] = item;
        return previous;
    }

    void Start()
    {
        if (slotTemplate == null)
            return;
        int count = 0;
        Bounds box = new Bounds(Vector3.zero, Vector3.zero);
        for (int y = 0; y < rows && count < capacity; ++y)
            for (int x = 0; x < columns && count < capacity; ++x)
            {
                GameObject go = UIKitTools.InstantiateChild(gameObject, slotTemplate);
                if (go == null)
                    continue;
                go.transform.localPosition = new Vector3(margin + (x + 0.5f) * spacing, -margin - (y + 0.5f) * spacing, 0f);
                UIBagSlot slot = go.GetComponent<UIBagSlot>();
                if (slot != null)
                {
                    slot.bag = this;
                    slot.index = count;
                }
                box.Encapsulate(new Vector3(2f * margin + (x + 1) * spacing, -2f * margin - (y + 1) * spacing, 0f));
                ++count;
            }
        if (background != null)
            background.CachedTransform.localScale = box.size;
    }
}

// The icon of the held item under the pointer; one at a time.
public class UIDragIcon : MonoBehaviour
{
    public Camera uiCamera;
    Transform ownTransform;
    UISpriteWidget sprite;
    UISpriteAtlas initialAtlas;
    string initialSprite;

    static UIDragIcon instance;

    public static UIDragIcon Current { get { return instance; } }

    void Awake() { instance = this; }

    void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }

    void Start()
    {
        ownTransform = transform;
        sprite = GetComponent<UISpriteWidget>();
        if (sprite != null)
        {
            initialAtlas = sprite.SourceAtlas;
            initialSprite = sprite.SpriteName;
            sprite.Depth = 100;
        }
        if (uiCamera == null)
            uiCamera = UIKitTools.CameraForLayer(gameObject.layer);
    }

    void Update()
    {
        if (sprite == null || sprite.SourceAtlas == null)
            return;
        Vector3 mouse = Input.mousePosition;
        if (uiCamera != null)
        {
            mouse.x = Mathf.Clamp01(mouse.x / Screen.width);
            mouse.y = Mathf.Clamp01(mouse.y / Screen.height);
            ownTransform.position = uiCamera.ViewportToWorldPoint(mouse);
            if (uiCamera.orthographic)
                ownTransform.localPosition = UIKitMath.HalfPixelOffset(ownTransform.localPosition, ownTransform.localScale);
        }
        else
        {
            mouse.x -= Screen.width * 0.5f;
            mouse.y -= Screen.height * 0.5f;
            ownTransform.localPosition = UIKitMath.HalfPixelOffset(mouse, ownTransform.localScale);
        }
    }

    public static void Show(UISpriteAtlas atlas, string spriteName)
    {
        if (instance == null || instance.sprite == null)
            return;
        instance.sprite.SourceAtlas = atlas;
        instance.sprite.SpriteName = spriteName;
        instance.sprite.SnapToPixels();
        instance.Update();
    }

    public static void Reset()
    {
        if (instance != null)
            Show(instance.initialAtlas, instance.initialSprite);
    }
}
