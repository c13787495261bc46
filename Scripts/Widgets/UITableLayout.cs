using System.Collections.Generic;
using System.Globalization;
using VireoEngine;

// Lays the children of its object out in rows and columns sized by their content: each column
// as wide as its widest cell, each row as high as its highest, measured from the widgets under
// each child. Can keep the content inside the scroll area or panel above it.
public class UITableLayout : MonoBehaviour
{
    public delegate void RepositionHandler();

    public enum Growth
    {
        Downwards = 0,
        Upwards = 1,
    }

    public RepositionHandler repositioned;
    public UIWidgetPanel nearestPanel;
    public UIScrollArea nearestScrollArea;
    public List<Transform> cells = new List<Transform>();
    public int columns;
    public Growth growth = Growth.Downwards;
    public Vector2 cellPadding = Vector2.zero;
    public bool sortByName;
    public bool skipInactive = true;
    public bool layoutPending;
    public bool keepInView;
    bool started;

    // Culture-aware, under the invariant culture so the order does not follow the locale.
    public static int CompareNames(Transform a, Transform b)
    {
        return string.Compare(a.name, b.name, false, CultureInfo.InvariantCulture);
    }

    public List<Transform> Cells
    {
        get
        {
            if (cells.Count == 0)
            {
                Transform own = transform;
                for (int i = 0; i < own.childCount; ++i)
                {
                    Transform t = own.GetChild(i);
                    if (t != null && t.gameObject != null && (!skipInactive || UIKitTools.IsActive(t.gameObject)))
                        cells.Add(t);
                }
                if (sortByName)
                    UIKitSort.Stable(cells, CompareNames);
            }
            return cells;
        }
    }

    public void Reposition()
    {
        if (!started)
        {
            layoutPending = true;
            return;
        }
        cells.Clear();
        List<Transform> list = Cells;
        if (list.Count > 0)
            ArrangeCells(list);
        if (nearestScrollArea != null)
        {
            nearestScrollArea.RefreshBars(true);
            nearestScrollArea.ClampToClip(true);
        }
        else if (nearestPanel != null)
            nearestPanel.FitTargetInside(transform, true);
        if (repositioned != null)
            repositioned();
    }

    void Start()
    {
        started = true;
        if (keepInView)
        {
            nearestPanel = UIKitTools.FindInAncestors<UIWidgetPanel>(gameObject);
            nearestScrollArea = UIKitTools.FindInAncestors<UIScrollArea>(gameObject);
        }
        Reposition();
    }

    void LateUpdate()
    {
        if (layoutPending)
        {
            layoutPending = false;
            Reposition();
        }
    }

    // Column and row bounds start at the origin, so they always hold it.
    void ArrangeCells(List<Transform> list)
    {
        int c = columns;
        int n = list.Count;
        int rowCount = c > 0 ? n / c + 1 : 1;
        int columnCount = c > 0 ? c : n;
        Bounds[,] cellBounds = new Bounds[rowCount, columnCount];
        Bounds[] columnBounds = new Bounds[columnCount];
        Bounds[] rowBounds = new Bounds[rowCount];
        int x = 0, y = 0;
        foreach (Transform t in list)
        {
            Bounds b = UIKitMath.WidgetBoundsRelativeTo(t, t);
            Vector3 scale = t.localScale;
            b.min = Vector3.Scale(b.min, scale);
            b.max = Vector3.Scale(b.max, scale);
            cellBounds[y, x] = b;
            columnBounds[x].Encapsulate(b);
            rowBounds[y].Encapsulate(b);
            ++x;
            if (c > 0 && x >= c)
            {
                x = 0;
                ++y;
            }
        }
        x = 0;
        y = 0;
        float xOffset = 0f, yOffset = 0f;
        foreach (Transform t in list)
        {
            Bounds b = cellBounds[y, x];
            Bounds col = columnBounds[x];
            Bounds row = rowBounds[y];
            Vector3 pos = t.localPosition;
            pos.x = xOffset + b.extents.x - b.center.x + (b.min.x - col.min.x) + cellPadding.x;
            if (growth == Growth.Downwards)
                pos.y = -yOffset - b.extents.y - b.center.y;
            else
                pos.y = yOffset + b.extents.y - b.center.y;
            pos.y += (b.max.y - b.min.y - row.max.y + row.min.y) * 0.5f - cellPadding.y;
            t.localPosition = pos;
            xOffset += col.size.x + cellPadding.x * 2f;
            ++x;
            if (c > 0 && x >= c)
            {
                x = 0;
                ++y;
                xOffset = 0f;
                yOffset += row.size.y + cellPadding.y * 2f;
            }
        }
    }
}
