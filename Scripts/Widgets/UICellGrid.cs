using System;
using System.Collections.Generic;
using System.Globalization;
using VireoEngine;

public enum UIGridFillOrder
{
    FillRows = 0,
    FillColumns = 1,
}

// Places the children of its transform on a grid of fixed cells, row by row or column by
// column, then refreshes the scroll area above it.
public class UICellGrid : MonoBehaviour
{
    public UIGridFillOrder fillOrder = UIGridFillOrder.FillRows;
    public int cellsPerLine;
    public float cellStepX = 200f;
    public float cellStepY = 200f;
    public bool layoutPending;
    public bool sortByName;
    public bool skipInactive = true;
    bool started;

    // Culture-aware as names read to people, but under the invariant culture, so the order
    // does not follow the machine's locale.
    public static int CompareByName(Transform a, Transform b)
    {
        return string.Compare(a.name, b.name, false, CultureInfo.InvariantCulture);
    }

    void Start()
    {
        started = true;
        Layout();
    }

    void Update()
    {
        if (layoutPending)
        {
            layoutPending = false;
            Layout();
        }
    }

    public void Layout()
    {
        if (!started)
        {
            layoutPending = true;
            return;
        }
        int x = 0, y = 0;
        Transform own = transform;
        if (sortByName)
        {
            List<Transform> list = new List<Transform>();
            for (int i = 0; i < own.childCount; ++i)
            {
                Transform t = own.GetChild(i);
                if (t != null && (!skipInactive || UIKitTools.IsActive(t.gameObject)))
                    list.Add(t);
            }
            UIKitSort.Stable(list, CompareByName);
            foreach (Transform t in list)
                Place(t, ref x, ref y);
        }
        else
        {
            for (int i = 0; i < own.childCount; ++i)
                Place(own.GetChild(i), ref x, ref y);
        }
        UIScrollArea area = UIKitTools.FindInAncestors<UIScrollArea>(gameObject);
        if (area != null)
            area.RefreshBars(true);
    }

    void Place(Transform t, ref int x, ref int y)
    {
        if (skipInactive && !UIKitTools.IsActive(t.gameObject))
            return;
        float z = t.localPosition.z;
        t.localPosition = fillOrder == UIGridFillOrder.FillRows ? new Vector3(cellStepX * x, -cellStepY * y, z)
                                                                : new Vector3(cellStepX * y, -cellStepY * x, z);
        ++x;
        if (x >= cellsPerLine && cellsPerLine > 0)
        {
            x = 0;
            ++y;
        }
    }
}

// A stable sort for the layouts: children with equal names keep their sibling order.
static class UIKitSort
{
    public static void Stable<T>(List<T> list, Comparison<T> compare)
    {
        for (int i = 1; i < list.Count; ++i)
        {
            T e = list[i];
            int j = i - 1;
            while (j >= 0 && compare(list[j], e) > 0)
            {
                list[j + 1] = list[j];
                --j;
            }
            list[j + 1] = e;
        }
    }
}

// After every drag of its scroll area, springs the content so that the child nearest to the
// window's centre, allowing for the glide left, sits at that centre.
public class UISnapToNearestChild : MonoBehaviour
{
    const string MissingAreaMiddle = " needs a ";
    const string MissingAreaEnd = " on its object or above it.";

    public Action arrived;
    public UIScrollArea scrollArea;
    public float snapStiffness = 8f;
    GameObject snappedChild;

    public GameObject SnappedChild { get { return snappedChild; } }

    void OnEnable() { SnapNow(); }

    public void HandleDragEnded()
    {
        if (enabled)
            SnapNow();
    }

    public void SnapNow()
    {
        if (scrollArea == null)
        {
            scrollArea = UIKitTools.FindInAncestors<UIScrollArea>(gameObject);
            if (scrollArea == null)
            {
                Debug.LogWarning(GetType().Name + MissingAreaMiddle + typeof(UIScrollArea).Name + MissingAreaEnd, this);
                enabled = false;
                return;
            }
            scrollArea.dragEnded = HandleDragEnded;
            if (scrollArea.horizontalBar != null)
                scrollArea.horizontalBar.dragEndHandler = HandleDragEnded;
            if (scrollArea.verticalBar != null)
                scrollArea.verticalBar.dragEndHandler = HandleDragEnded;
        }
        UIWidgetPanel panel = scrollArea.ClipPanel;
        if (panel == null)
            return;
        Vector4 clip = panel.ClipRect;
        Transform pt = panel.CachedTransform;
        Vector3 centre = pt.localPosition + new Vector3(clip.x, clip.y, 0f);
        if (pt.parent != null)
            centre = pt.parent.TransformPoint(centre);
        Vector3 aim = centre - scrollArea.Momentum * (scrollArea.glideStrength * 0.1f);
        scrollArea.Momentum = Vector3.zero;
        Transform own = transform;
        Transform best = null;
        float bestDistance = float.MaxValue;
        for (int i = 0; i < own.childCount; ++i)
        {
            Transform t = own.GetChild(i);
            float d = (t.position - aim).sqrMagnitude;
            if (d < bestDistance)
            {
                bestDistance = d;
                best = t;
            }
        }
        if (best == null)
        {
            snappedChild = null;
            return;
        }
        snappedChild = best.gameObject;
        Vector3 offset = pt.InverseTransformPoint(best.position) - pt.InverseTransformPoint(centre);
        Vector3 scale = scrollArea.axisScale;
        if (scale.x == 0f)
            offset.x = 0f;
        if (scale.y == 0f)
            offset.y = 0f;
        if (scale.z == 0f)
            offset.z = 0f;
        UIPanelSpring spring = UIPanelSpring.Run(scrollArea.gameObject, pt.localPosition - offset, snapStiffness);
        spring.Arrived = arrived;
    }
}
