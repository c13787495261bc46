using System.Collections.Generic;
using VireoEngine;

// A pool of text blocks made from one named interface prefab: taken blocks are shown by the
// caller and listed as active, released ones are hidden, cleared and kept for the next Take.
// The pool never destroys a block.
public class UIItemPool : CachedBehaviour
{
    public Transform parent;
    public string prefabName;
    public List<TooltipBlock> activeItems = new List<TooltipBlock>();
    public Stack<TooltipBlock> freeItems = new Stack<TooltipBlock>();

    // A free block, or a new one; none when the prefab is missing or has no block.
    public TooltipBlock Take()
    {
        if (freeItems.Count > 0)
            return freeItems.Pop();
        return Create();
    }

    public void ReleaseAll()
    {
        foreach (TooltipBlock item in activeItems)
        {
            if (item == null)
                continue;
            UIKitTools.SetActive(item.gameObject, false);
            item.Clear();
            freeItems.Push(item);
        }
        activeItems.Clear();
    }

    TooltipBlock Create()
    {
        GameObject prefab = PrefabCache.GetUIPrefab(prefabName);
        if (prefab == null)
            return null;
        GameObject copy = Instantiate(prefab) as GameObject;
        if (copy == null)
            return null;
        TooltipBlock item = copy.GetComponent<TooltipBlock>();
        if (item == null)
        {
            // Nothing would ever hand the copy back.
            Destroy(copy);
            return null;
        }
        Transform t = item.CachedTransform;
        Transform source = prefab.transform;
        t.parent = parent;
        // One prefab serves the menu's interface and the levels' HUD, which draw on different
        // layers: the copy takes its parent's, before its widgets meet their panel.
        if (parent != null)
            UIKitTools.SetLayerRecursively(copy, parent.gameObject.layer);
        // The prefabs are authored with their place in the pool's space as their position.
        t.localPosition = source.position;
        t.localRotation = source.localRotation;
        t.localScale = source.localScale;
        item.Clear();
        return item;
    }
}
