using System.Collections.Generic;
using System.Text;
using VireoEngine;

// One entry of a text log: its text and, once wrapped, its lines.
public class UITextLogEntry
{
    public string text;
    public string[] lines;
}

public enum UITextLogMode
{
    // The window counts from the first line: a new log shows its beginning.
    Document = 0,
    // The window counts from the last line: the newest lines stay in view.
    ChatLog = 1
}

// A running list of entries in one label: each entry is wrapped once when added, and only the
// window of lines that fits the visible height is written into the label. The scroll wheel
// moves the window while the object is selected.
public class UIScrollingTextLog : MonoBehaviour
{
    public const string LineBreakText = "\n";
    public const int UnlimitedLines = 100000;

    public UITextLabel logLabel;
    char[] lineSeparators = { '\n' };
    readonly List<UITextLogEntry> entries = new List<UITextLogEntry>();
    public UITextLogMode logMode = UITextLogMode.Document;
    public float wrapWidth;
    public float visibleHeight;
    public int entryLimit = 50;
    public bool wheelScrolling = true;
    float scroll;
    bool selected;
    int totalLines;

    public List<UITextLogEntry> Entries { get { return entries; } }
    public float Scroll { get { return scroll; } }
    public int TotalLines { get { return totalLines; } }

    public void ClearEntries()
    {
        entries.Clear();
        RefreshVisibleLines();
    }

    public void AppendEntry(string text) { AppendEntry(text, true); }

    public void AppendEntry(string text, bool refresh)
    {
        // A limit below 1 keeps one entry.
        int limit = Mathf.Max(1, entryLimit);
        UITextLogEntry entry;
        if (entries.Count < limit)
            entry = new UITextLogEntry();
        else
        {
            entry = entries[0];
            entries.RemoveAt(0);
            while (entries.Count >= limit)
                entries.RemoveAt(0);
        }
        entry.text = text;
        entry.lines = null;
        entries.Add(entry);
        if (logLabel != null && logLabel.Font != null)
        {
            float scaleY = logLabel.CachedTransform.localScale.y;
            string wrapped = logLabel.Font.BreakLines(text, wrapWidth / scaleY, logLabel.MaxLines, logLabel.ParseColorCodes,
                                                      (UITypeface.SymbolMode)logLabel.SymbolMode);
            entry.lines = (wrapped ?? string.Empty).Split(lineSeparators);
            totalLines = 0;
            for (int i = 0; i < entries.Count; ++i)
                totalLines += entries[i].lines != null ? entries[i].lines.Length : 0;
        }
        if (refresh)
            RefreshVisibleLines();
    }

    public void RefreshVisibleLines()
    {
        if (logLabel == null || logLabel.Font == null)
            return;
        float scaleY = logLabel.CachedTransform.localScale.y;
        // A label scale of 0 makes the window endless: no more lines than the unlimited count,
        // so the sums below cannot overflow.
        int maxLines = visibleHeight > 0f ? Mathf.Min(Mathf.FloorToInt(visibleHeight / scaleY), UnlimitedLines) : UnlimitedLines;
        int offset = Mathf.RoundToInt(scroll);
        if (maxLines + offset > totalLines)
        {
            offset = Mathf.Max(0, totalLines - maxLines);
            scroll = offset;
        }
        if (logMode == UITextLogMode.ChatLog)
            offset = Mathf.Max(0, totalLines - maxLines - offset);
        StringBuilder b = new StringBuilder();
        int shown = 0;
        for (int i = 0; i < entries.Count && shown < maxLines; ++i)
        {
            string[] lines = entries[i].lines;
            if (lines == null)
                continue;
            for (int j = 0; j < lines.Length && shown < maxLines; ++j)
            {
                if (offset > 0)
                {
                    --offset;
                    continue;
                }
                if (b.Length > 0)
                    b.Append(LineBreakText);
                b.Append(lines[j]);
                ++shown;
            }
        }
        logLabel.Text = b.ToString();
    }

    void Start()
    {
        if (logLabel == null)
            logLabel = GetComponent<UITextLabel>();
        if (logLabel != null)
            logLabel.LayoutLimit = 0;
        Collider c = GetComponent<Collider>();
        if (c != null)
        {
            Bounds b = c.bounds;
            Vector3 s = transform.lossyScale;
            if (visibleHeight <= 0f)
                visibleHeight = b.size.y / s.y;
            if (wrapWidth <= 0f)
                wrapWidth = b.size.x / s.x;
        }
    }

    // The kit's selection and scroll events.
    void OnUISelect(bool isSelected) { selected = isSelected; }

    void OnUIScroll(float delta)
    {
        if (!selected || !wheelScrolling)
            return;
        scroll += logMode == UITextLogMode.ChatLog ? delta * 10f : delta * -10f;
        scroll = Mathf.Max(0f, scroll);
        RefreshVisibleLines();
    }
}
