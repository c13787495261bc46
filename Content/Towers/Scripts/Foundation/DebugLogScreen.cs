using System.Collections.Generic;
using System.Text;
using TweenKit;
using VireoEngine;

// An on-screen console of the game log: shown only while the log is enabled, it takes the lines
// already logged and every new one, wraps them to its text area and shows as many as fit,
// scrolled by dragging. A toggle slides it in and out in real time (also while the game is
// paused); a button writes the log to its file.
public class DebugLogScreen : MonoBehaviour
{
    const int LogCapacity = 100;
    const float AreaMargin = 25f;
    const int NoHeightLines = 100000;
    const float SlideSeconds = 1.0f;
    const string ShownToggleText = "Hide log";
    const string HiddenToggleText = "Show log";
    const string BuildFormat = "Build {0}";
    const int BuildNumber = 4402;

    public Transform panelRoot;
    public Component toggleButton;
    public UITextLabel toggleLabel;
    public Transform textArea;
    public UITextLabel textLabel;
    public UITextLabel buildLabel;
    public char[] lineSeparator = { '\n' };
    List<DebugLogEntry> entries = new List<DebugLogEntry>();
    public EaseCurve ease = EaseCurve.Linear;
    public int newestAtBottom;
    public bool scrollEnabled = true;
    public float scrollPosition;
    bool pressed;
    int totalLines;
    float width;
    float height;
    bool shown;
    bool sliding;
    bool subscribed;

    public List<DebugLogEntry> Entries { get { return entries; } }
    public int TotalLines { get { return totalLines; } }
    public bool Shown { get { return shown; } }
    public bool Sliding { get { return sliding; } }

    void Start()
    {
        if (panelRoot != null)
            UIKitTools.SetActive(panelRoot.gameObject, GameLog.Enabled);
        if (toggleButton != null)
            UIControl.Get(toggleButton.gameObject).onClick = Toggle;
        if (textArea != null)
        {
            UIControl area = UIControl.Get(textArea.gameObject);
            area.onPress = SetPressed;
            area.onSelect = SetPressed;
            // The kit's drag carries a two-component delta; the console scrolls by its y.
            area.onDrag = delta => Scroll(-delta.y / 100f);
            area.onScroll = amount => Scroll(amount);
        }
        if (textLabel == null)
            textLabel = GetComponentInChildren<UITextLabel>();
        if (textLabel != null)
            textLabel.MaxLines = 0;
        MeasureArea();
        foreach (string line in GameLog.Lines.ToArray())
            AddLine(line, false);
        Refresh();
        GameLog.MessageLogged += OnMessageLogged;
        subscribed = true;
        if (buildLabel != null)
            buildLabel.Text = string.Format(BuildFormat, BuildNumber);
    }

    // The subscription would otherwise outlive the screen.
    void OnDestroy()
    {
        if (subscribed)
            GameLog.MessageLogged -= OnMessageLogged;
        subscribed = false;
    }

    void MeasureArea()
    {
        if (textArea == null)
            return;
        Vector3 scale = textArea.localScale;
        height = scale.y - AreaMargin;
        width = scale.x - AreaMargin;
        Collider area = textArea.collider;
        if (area == null)
            return;
        Vector3 world = textArea.lossyScale;
        if (height <= 0f && world.y != 0f)
            height = area.bounds.size.y / world.y;
        if (width <= 0f && world.x != 0f)
            width = area.bounds.size.x / world.x;
    }

    void SetPressed(bool value)
    {
        pressed = value;
    }

    public void OnMessageLogged(string line)
    {
        AddLine(line, true);
    }

    public void AddLine(string line, bool refresh)
    {
        DebugLogEntry entry;
        if (entries.Count < LogCapacity)
            entry = new DebugLogEntry();
        else
        {
            entry = entries[0];
            entries.RemoveAt(0);
        }
        entry.line = line;
        entries.Add(entry);
        if (textLabel != null && textLabel.Font != null)
        {
            float labelScale = textLabel.CachedTransform.localScale.x;
            string wrapped = textLabel.Font.BreakLines(line, width / labelScale, textLabel.MaxLines, textLabel.ParseColorCodes,
                                                       (UITypeface.SymbolMode)textLabel.SymbolMode);
            entry.wrappedLines = (wrapped ?? string.Empty).Split(lineSeparator);
            totalLines = 0;
            foreach (DebugLogEntry e in entries)
                totalLines += e.wrappedLines != null ? e.wrappedLines.Length : 0;
        }
        if (refresh)
            Refresh();
    }

    public void Refresh()
    {
        if (textLabel == null || textLabel.Font == null)
            return;
        int visible = height > 0f ? Mathf.FloorToInt(height / textLabel.CachedTransform.localScale.y) : NoHeightLines;
        int first = Mathf.RoundToInt(scrollPosition);
        if (visible + first > totalLines)
        {
            first = Mathf.Max(0, totalLines - visible);
            scrollPosition = first;
        }
        if (newestAtBottom == 1)
            first = Mathf.Max(0, totalLines - visible - first);
        StringBuilder text = new StringBuilder();
        int index = 0, taken = 0;
        foreach (DebugLogEntry entry in entries)
        {
            if (entry.wrappedLines == null)
                continue;
            foreach (string wrapped in entry.wrappedLines)
            {
                if (index++ < first)
                    continue;
                if (taken == visible)
                    break;
                if (taken > 0)
                    text.Append('\n');
                text.Append(wrapped);
                ++taken;
            }
            if (taken == visible)
                break;
        }
        textLabel.Text = text.ToString();
    }

    public void Scroll(float amount)
    {
        if (!pressed || !scrollEnabled)
            return;
        amount *= newestAtBottom == 1 ? 10f : -10f;
        scrollPosition = Mathf.Max(0f, scrollPosition + amount);
        Refresh();
    }

    public void Toggle()
    {
        if (sliding)
            return;
        shown = !shown;
        if (toggleLabel != null)
            toggleLabel.Text = shown ? ShownToggleText : HiddenToggleText;
        float rise = textArea != null ? textArea.localScale.y : 0f;
        Vector3 offset = new Vector3(0f, shown ? rise : -rise, 0f);
        sliding = true;
        Tweens.To(panelRoot, SlideSeconds, new TweenSettings()
            .Property(LoopingTweener.TweenedProperty, offset, true)
            .Ease(ease)
            .Loops(1)
            .Mode(TimeMode.RealTime)
            .OnComplete(() => sliding = false));
    }

    public void DumpLog()
    {
        GameLog.DumpToFile();
    }
}
