using System.Collections.Generic;
using VireoEngine;

// Lays the new-mob notices out in slots at the side of the screen, keeps the ones that find
// no slot waiting in arrival order, and opens a mob's card when its notice is tapped. Notices
// and cards are pooled.
public class TooltipManager : SingletonBehaviour<TooltipManager>
{
    public const string NoticePrefab = "MobNotice";
    public const string DialogPrefab = "MobInfoDialog";

    public Transform buttonParent;
    public Transform dialogParent;
    [System.NonSerialized] public Dictionary<int, TooltipButton> slots = new Dictionary<int, TooltipButton>();
    [System.NonSerialized] public Queue<TooltipButton> waiting = new Queue<TooltipButton>();
    [System.NonSerialized] public Stack<MobTooltipButton> freeButtons = new Stack<MobTooltipButton>();
    [System.NonSerialized] public Stack<MobInfoDialog> freeDialogs = new Stack<MobInfoDialog>();
    public Vector2 slotSize = new Vector2(225f, 225f);
    public Vector2 slotMargin = new Vector2(10f, 10f);
    public int slotCount = 3;

    void Start()
    {
        MakeSlots();
    }

    // The slots exist before the first notice, even one raised before this start.
    void MakeSlots()
    {
        for (int i = 0; i < slotCount; ++i)
            if (!slots.ContainsKey(i))
                slots[i] = null;
    }

    public Vector3 SlotPosition(int i)
    {
        return new Vector3(0f, -(slotMargin.y + slotSize.y / 2f + i * (2f * slotMargin.y + slotSize.y)), 0f);
    }

    // The column the slots take, in world space, widened on every side by margin units of the
    // interface: where nothing of the tutorial's may lie.
    public static bool ColumnBounds(float margin, out Vector3 min, out Vector3 max)
    {
        min = max = Vector3.zero;
        TooltipManager manager = instance;
        if (manager == null || manager.buttonParent == null || manager.slotCount <= 0)
            return false;
        Vector3 top = manager.SlotPosition(0), bottom = manager.SlotPosition(manager.slotCount - 1);
        Vector3 a = manager.buttonParent.TransformPoint(new Vector3(-manager.slotSize.x * 0.5f, bottom.y - manager.slotSize.y * 0.5f, 0f));
        Vector3 b = manager.buttonParent.TransformPoint(new Vector3(manager.slotSize.x * 0.5f, top.y + manager.slotSize.y * 0.5f, 0f));
        Transform units = manager.buttonParent.parent != null ? manager.buttonParent.parent : manager.buttonParent;
        float m = margin * Mathf.Abs(units.lossyScale.x);
        min = Vector3.Min(a, b) - new Vector3(m, m, 0f);
        max = Vector3.Max(a, b) + new Vector3(m, m, 0f);
        return true;
    }

    public Vector3 EntryPosition(int i)
    {
        Vector3 p = SlotPosition(i);
        p.x = -2f * (slotMargin.x + slotSize.x);
        return p;
    }

    public static void Notify(MobTypes type)
    {
        if (instance != null)
            instance.Add(type);
    }

    public static void Remove(MobTypes type)
    {
        if (instance != null)
            instance.Take(type);
    }

    void Add(MobTypes type)
    {
        MakeSlots();
        MobTooltipButton button = GetButton(type);
        if (button == null)
            return;
        int slot = FreeSlot();
        if (slot < 0)
        {
            waiting.Enqueue(button);
            return;
        }
        Place(button, slot);
    }

    void Place(TooltipButton button, int slot)
    {
        slots[slot] = button;
        button.PopIn(EntryPosition(slot), 0f);
        button.MoveTo(SlotPosition(slot));
    }

    int FreeSlot()
    {
        for (int i = 0; i < slotCount; ++i)
            if (slots[i] == null)
                return i;
        return -1;
    }

    MobTooltipButton GetButton(MobTypes type)
    {
        if (freeButtons.Count > 0)
        {
            MobTooltipButton free = freeButtons.Pop();
            free.MobType = type;
            return free;
        }
        MobTooltipButton made = Make<MobTooltipButton>(NoticePrefab, buttonParent);
        if (made == null)
            return null;
        made.MobType = type;
        made.Clicked += OnNoticeClicked;
        UIKitTools.SetActive(made.CachedGameObject, false);
        return made;
    }

    MobInfoDialog GetDialog(MobTypes type)
    {
        if (freeDialogs.Count > 0)
        {
            MobInfoDialog free = freeDialogs.Pop();
            free.Setup(type);
            return free;
        }
        MobInfoDialog made = Make<MobInfoDialog>(DialogPrefab, dialogParent);
        if (made == null)
            return null;
        made.Setup(type);
        made.DialogClosed += OnDialogClosed;
        UIKitTools.SetActive(made.CachedGameObject, false);
        return made;
    }

    static T Make<T>(string prefabName, Transform parent) where T : Component
    {
        GameObject prefab = PrefabCache.GetUIPrefab(prefabName);
        if (prefab == null)
            return null;
        GameObject copy = Instantiate(prefab) as GameObject;
        if (copy == null)
            return null;
        T part = copy.GetComponent<T>();
        if (part == null)
        {
            Destroy(copy);
            return null;
        }
        Transform t = copy.transform;
        t.parent = parent;
        t.localPosition = Vector3.zero;
        t.localScale = Vector3.one;
        t.localRotation = Quaternion.identity;
        return part;
    }

    void OnNoticeClicked(TooltipButton button)
    {
        MobTooltipButton notice = button as MobTooltipButton;
        if (notice == null)
            return;
        MobInfoDialog dialog = GetDialog(notice.MobType);
        if (dialog != null)
            dialog.Show();
        Remove(notice.MobType);
    }

    void OnDialogClosed(TooltipDialog dialog)
    {
        MobInfoDialog card = dialog as MobInfoDialog;
        if (card != null)
            freeDialogs.Push(card);
    }

    void Take(MobTypes type)
    {
        MakeSlots();
        for (int i = 0; i < slotCount; ++i)
        {
            MobTooltipButton notice = slots[i] as MobTooltipButton;
            if (notice == null || notice.MobType != type)
                continue;
            slots[i] = null;
            // Free only once it has popped out: a notice handed out again while popping out
            // would be switched off by the end of its old pop-out.
            notice.PopOut(() => freeButtons.Push(notice));
            notice.MoveTo(EntryPosition(i));
        }
        for (int s = 1; s < slotCount; ++s)
        {
            if (slots[s] != null && slots[s - 1] == null)
            {
                slots[s - 1] = slots[s];
                slots[s] = null;
                slots[s - 1].MoveTo(SlotPosition(s - 1));
            }
        }
        int free = FreeSlot();
        if (free >= 0 && waiting.Count > 0)
            Place(waiting.Dequeue(), free);
    }
}
