using VireoEngine;

// Gives every widget below its object a depth of its own, in the order the hierarchy lists
// them (a parent before its children, earlier siblings first), so that widgets of one panel
// and material are drawn in the order they are laid out in, the same in every run; a tie
// would leave it to the order the panel happened to meet them. On an interface root it numbers
// the widgets a scene lays out; on a prefab made at run time (items, cards, dialogs) it numbers
// the copy's widgets above every widget a scene lays out, since a copy is put over a screen.
public class DepthOrder : MonoBehaviour
{
    public const int CopyBase = 1000;

    void Awake()
    {
        int next = GetComponent<UIScreenRoot>() != null ? 0 : CopyBase;
        Number(transform, ref next);
    }

    static void Number(Transform t, ref int next)
    {
        UIWidget[] widgets = t.GetComponents<UIWidget>();
        foreach (UIWidget w in widgets)
            w.Depth = next++;
        for (int i = 0; i < t.childCount; ++i)
        {
            Transform child = t.GetChild(i);
            // A copy inside numbers itself.
            if (child.GetComponent<DepthOrder>() == null)
                Number(child, ref next);
        }
    }
}
