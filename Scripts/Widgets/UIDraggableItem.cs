using VireoEngine;
using Object = VireoEngine.Object;

// The kit's drag-and-drop example: an item follows the pointer while dragged, lifted into the
// drag layer so it draws above everything, and lands in the drop bin under the pointer when
// released, or goes back where it came from. A drop spawner turns a dropped item into its
// prefab in the world where the pointer hit.
public class UIDraggableItem : MonoBehaviour
{
    public Object prefab;
    Transform ownTransform;
    Transform homeParent;
    bool dragging;
    bool setKeepPress;

    void Awake() { ownTransform = transform; }

    void OnUIPress(bool pressed)
    {
        if (!enabled)
            return;
        UICamera ui = UICamera.processingCamera;
        if (pressed)
        {
            if (ui != null && !ui.keepPressOnTarget)
            {
                ui.keepPressOnTarget = true;
                setKeepPress = true;
            }
        }
        else if (setKeepPress)
        {
            if (ui != null)
                ui.keepPressOnTarget = false;
            setKeepPress = false;
        }
        // Only a press that lifted the item drops it: a plain tap has no home to return to.
        bool lifted = dragging;
        dragging = false;
        Collider c = GetComponent<Collider>();
        if (c != null)
            c.enabled = !pressed;
        if (!pressed && lifted)
            Drop();
    }

    void OnUIDrag(Vector2 delta)
    {
        if (!enabled || UICamera.activeTouchId < -1)
            return;
        if (!dragging)
        {
            dragging = true;
            homeParent = ownTransform.parent;
            ownTransform.parent = UIDragLayer.DragRoot;
            Vector3 p = ownTransform.localPosition;
            p.z = 0f;
            ownTransform.localPosition = p;
            UIKitTools.NotifyParentChanged(gameObject);
            return;
        }
        ownTransform.localPosition += new Vector3(delta.x, delta.y, 0f);
    }

    void Drop()
    {
        Collider hit = UICamera.lastRayHit.collider;
        UIDropBin bin = hit != null ? hit.GetComponent<UIDropBin>() : null;
        if (bin != null)
        {
            ownTransform.parent = bin.transform;
            Vector3 p = ownTransform.localPosition;
            p.z = 0f;
            ownTransform.localPosition = p;
        }
        else
            ownTransform.parent = homeParent;
        UITableLayout table = UIKitTools.FindInAncestors<UITableLayout>(gameObject);
        if (table != null)
            table.layoutPending = true;
        UIKitTools.NotifyParentChanged(gameObject);
    }
}

public class UIDragLayer : MonoBehaviour
{
    static Transform dragRoot;

    public static Transform DragRoot { get { return dragRoot; } }

    void Awake() { dragRoot = transform; }
}

public class UIDropBin : MonoBehaviour {}

public class UIDropSpawner : MonoBehaviour
{
    public bool rotatePlacedObject;

    void OnUIDrop(GameObject dropped)
    {
        if (dropped == null)
            return;
        UIDraggableItem item = dropped.GetComponent<UIDraggableItem>();
        if (item == null)
            return;
        GameObject placed = item.prefab as GameObject;
        GameObject made = placed != null ? UIKitTools.InstantiateChild(gameObject, placed) : null;
        if (made != null)
        {
            RaycastHit hit = UICamera.lastRayHit;
            made.transform.position = hit.point;
            if (rotatePlacedObject)
                made.transform.rotation = Quaternion.LookRotation(hit.normal) * Quaternion.Euler(90f, 0f, 0f);
        }
        Object.Destroy(dropped);
    }
}
