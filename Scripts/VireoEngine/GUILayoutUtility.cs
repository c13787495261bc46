using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Text;

namespace VireoEngine
{
    internal enum GUILayoutSizeOptionKind
    {
        FixedWidth = 0,
        FixedHeight = 1,
        MinWidth = 2,
        MaxWidth = 3,
        MinHeight = 4,
        MaxHeight = 5,
        StretchX = 6,
        StretchY = 7,
        Spacing = 13
    }

    // One size option of a laid-out control: a boxed float for the size kinds, a boxed int for
    // the stretch and spacing kinds.
    public sealed class GUILayoutSizeOption
    {
        internal object value;
        internal GUILayoutSizeOptionKind kind;

        internal GUILayoutSizeOption(GUILayoutSizeOptionKind kind, object value)
        {
            this.kind = kind;
            this.value = value;
        }
    }

    // The four margins of a laid-out element, as plain values.
    internal struct GUILayoutMargins
    {
        public int left, right, top, bottom;

        public GUILayoutMargins(int left, int right, int top, int bottom)
        {
            this.left = left;
            this.right = right;
            this.top = top;
            this.bottom = bottom;
        }

        public int horizontal { get { return left + right; } }
        public int vertical { get { return top + bottom; } }
    }

    // One element of the automatic layout: its size limits, stretch weights and the rectangle
    // finally placed.
    internal class GUILayoutItem
    {
        public float minWidth, maxWidth, minHeight, maxHeight;
        public Rect rect = new Rect(0f, 0f, 0f, 0f);
        public int stretchX, stretchY;
        GUIStyle m_Style;

        internal static int indent;

        public GUILayoutItem(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style)
        {
            this.minWidth = minWidth;
            this.maxWidth = maxWidth;
            this.minHeight = minHeight;
            this.maxHeight = maxHeight;
            this.style = style ?? GUIStyle.none;
        }

        public GUILayoutItem(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style,
                             GUILayoutSizeOption[] options)
        {
            this.minWidth = minWidth;
            this.maxWidth = maxWidth;
            this.minHeight = minHeight;
            this.maxHeight = maxHeight;
            this.style = style;
            ApplySizeOptions(options);
        }

        // As above, with the style's metrics already read by the caller.
        internal GUILayoutItem(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style,
                               ref Internal_LayoutMetrics metrics, GUILayoutSizeOption[] options)
        {
            this.minWidth = minWidth;
            this.maxWidth = maxWidth;
            this.minHeight = minHeight;
            this.maxHeight = maxHeight;
            ApplyStyleMetrics(style, ref metrics);
            ApplySizeOptions(options);
        }

        // Back to the state the constructor above gives: an element of a dropped tree is
        // recorded again instead of a new one being made.
        internal void Renew(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style,
                            ref Internal_LayoutMetrics metrics, GUILayoutSizeOption[] options)
        {
            this.minWidth = minWidth;
            this.maxWidth = maxWidth;
            this.minHeight = minHeight;
            this.maxHeight = maxHeight;
            rect = new Rect(0f, 0f, 0f, 0f);
            ApplyStyleMetrics(style, ref metrics);
            ApplySizeOptions(options);
        }

        // A spare element holds on to no style while it waits.
        internal void ReleaseStyle() { m_Style = null; }

        public GUIStyle style
        {
            get { return m_Style; }
            set { m_Style = value; ApplyStyle(value); }
        }

        internal bool IsGap(GUIStyle gap) { return ReferenceEquals(m_Style, gap); }

        public virtual void ApplySizeOptions(GUILayoutSizeOption[] options)
        {
            if (options == null)
                return;
            foreach (GUILayoutSizeOption option in options)
            {
                switch (option.kind)
                {
                    case GUILayoutSizeOptionKind.FixedWidth:
                        minWidth = maxWidth = (float)option.value;
                        stretchX = 0;
                        break;
                    case GUILayoutSizeOptionKind.FixedHeight:
                        minHeight = maxHeight = (float)option.value;
                        stretchY = 0;
                        break;
                    case GUILayoutSizeOptionKind.MinWidth:
                        minWidth = (float)option.value;
                        if (maxWidth < minWidth)
                            maxWidth = minWidth;
                        break;
                    case GUILayoutSizeOptionKind.MaxWidth:
                        maxWidth = (float)option.value;
                        if (maxWidth < minWidth)
                            minWidth = maxWidth;
                        stretchX = 0;
                        break;
                    case GUILayoutSizeOptionKind.MinHeight:
                        minHeight = (float)option.value;
                        if (maxHeight < minHeight)
                            maxHeight = minHeight;
                        break;
                    case GUILayoutSizeOptionKind.MaxHeight:
                        maxHeight = (float)option.value;
                        if (maxHeight < minHeight)
                            minHeight = maxHeight;
                        stretchY = 0;
                        break;
                    case GUILayoutSizeOptionKind.StretchX:
                        stretchX = (int)option.value;
                        break;
                    case GUILayoutSizeOptionKind.StretchY:
                        stretchY = (int)option.value;
                        break;
                }
            }
            if (maxWidth != 0f && maxWidth < minWidth)
                maxWidth = minWidth;
            if (maxHeight != 0f && maxHeight < minHeight)
                maxHeight = minHeight;
        }

        public void ApplyStyle(GUIStyle style)
        {
            Internal_LayoutMetrics metrics;
            style.GetLayoutMetrics(out metrics);
            ApplyStyleMetrics(style, ref metrics);
        }

        internal virtual void ApplyStyleMetrics(GUIStyle style, ref Internal_LayoutMetrics metrics)
        {
            stretchX = metrics.fixedWidth == 0f && metrics.stretchWidth != 0 ? 1 : 0;
            stretchY = metrics.fixedHeight == 0f && metrics.stretchHeight != 0 ? 1 : 0;
            m_Style = style;
        }

        public virtual void PlaceVertically(float y, float height) { rect.y = y; rect.height = height; }
        public virtual void PlaceHorizontally(float x, float width) { rect.x = x; rect.width = width; }
        public virtual void MeasureHeight() { }
        public virtual void MeasureWidth() { }
        public virtual RectOffset Margin { get { return style.margin; } }

        // The margins the layout works with; read once per layout pass (see GUIStyle.GetPassMetrics).
        internal virtual GUILayoutMargins LayoutMargin
        {
            get { return style.GetPassMargins(); }
        }

        public override string ToString()
        {
            string name = m_Style != null ? m_Style.name : "(no style)";
            return new string(' ', indent) + "[" + name + "] " + GetType().Name +
                   string.Format(" x {0}-{1} y {2}-{3}", rect.x, rect.x + rect.width, rect.y, rect.y + rect.height) +
                   string.Format("  width {0}-{1}{2}  height {3}-{4}{5}", minWidth, maxWidth, stretchX != 0 ? "+" : "",
                                 minHeight, maxHeight, stretchY != 0 ? "+" : "");
        }
    }

    // A column (vertical) or a row of children.
    internal class GUILayoutStack : GUILayoutItem
    {
        public List<GUILayoutItem> children = new List<GUILayoutItem>();
        public RectOffset ownMargin = new RectOffset();
        // The values of ownMargin, kept beside it so that the layout reads no native record.
        GUILayoutMargins m_OwnMargin;
        public bool vertical = true;
        public bool zeroOrigin;
        public float spacing;
        public bool isWindow;
        public int windowId = -1;
        public int cursor;
        public int stretchCountX = 100, stretchCountY = 100;
        public bool heightOptionSet, widthOptionSet;
        public float childMinWidth = 100f, childMaxWidth = 100f, childMinHeight = 100f, childMaxHeight = 100f;

        public GUILayoutStack() : base(0f, 0f, 0f, 0f, GUIStyle.none) { }

        // Back to the state of a new stack, children dropped: a script's root stacks are reused
        // from one layout event to the next instead of being made anew.
        internal void ResetAsNew()
        {
            children.Clear();
            minWidth = maxWidth = minHeight = maxHeight = 0f;
            rect = new Rect(0f, 0f, 0f, 0f);
            vertical = true;
            zeroOrigin = false;
            spacing = 0f;
            isWindow = false;
            windowId = -1;
            cursor = 0;
            stretchCountX = stretchCountY = 100;
            heightOptionSet = widthOptionSet = false;
            childMinWidth = childMaxWidth = childMinHeight = childMaxHeight = 100f;
            style = GUIStyle.none;
        }

        public override void ApplySizeOptions(GUILayoutSizeOption[] options)
        {
            if (options == null)
                return;
            base.ApplySizeOptions(options);
            foreach (GUILayoutSizeOption option in options)
            {
                switch (option.kind)
                {
                    case GUILayoutSizeOptionKind.FixedWidth:
                    case GUILayoutSizeOptionKind.MinWidth:
                    case GUILayoutSizeOptionKind.MaxWidth:
                        widthOptionSet = true;
                        break;
                    case GUILayoutSizeOptionKind.FixedHeight:
                    case GUILayoutSizeOptionKind.MinHeight:
                    case GUILayoutSizeOptionKind.MaxHeight:
                        heightOptionSet = true;
                        break;
                    case GUILayoutSizeOptionKind.Spacing:
                        spacing = (int)option.value;
                        break;
                }
            }
        }

        internal override void ApplyStyleMetrics(GUIStyle style, ref Internal_LayoutMetrics metrics)
        {
            base.ApplyStyleMetrics(style, ref metrics);
            SetOwnMarginX(metrics.marginLeft, metrics.marginRight);
            SetOwnMarginY(metrics.marginTop, metrics.marginBottom);
        }

        // The native record is written only when a value changes: a reused stack measured with
        // the same style every layout event costs no call into the engine.
        void SetOwnMarginX(int left, int right)
        {
            if (m_OwnMargin.left != left)
                ownMargin.left = m_OwnMargin.left = left;
            if (m_OwnMargin.right != right)
                ownMargin.right = m_OwnMargin.right = right;
        }

        void SetOwnMarginY(int top, int bottom)
        {
            if (m_OwnMargin.top != top)
                ownMargin.top = m_OwnMargin.top = top;
            if (m_OwnMargin.bottom != bottom)
                ownMargin.bottom = m_OwnMargin.bottom = bottom;
        }

        public override RectOffset Margin { get { return ownMargin; } }

        internal override GUILayoutMargins LayoutMargin { get { return m_OwnMargin; } }

        public void AddChild(GUILayoutItem item) { children.Add(item); }
        public void RewindCursor() { cursor = 0; }

        public GUILayoutItem NextChild()
        {
            if (cursor < children.Count)
                return children[cursor++];
            throw new ArgumentException("Getting control " + cursor + "'s position in a group with only " + children.Count +
                                        " controls when doing " + Event.current.rawType);
        }

        bool Styled { get { return !ReferenceEquals(style, GUIStyle.none); } }

        public override void MeasureWidth()
        {
            Internal_LayoutMetrics s;
            style.GetPassMetrics(out s);
            if (children.Count == 0)
            {
                minWidth = maxWidth = s.paddingLeft + s.paddingRight;
                return;
            }
            GUIStyle gap = GUILayoutUtility.gapStyle;
            childMinWidth = childMaxWidth = 0f;
            stretchCountX = 0;
            int leftMargin = 0, rightMargin = 0;
            if (vertical)
            {
                bool first = true;
                for (int i = 0, n = children.Count; i < n; ++i)
                {
                    GUILayoutItem child = children[i];
                    child.MeasureWidth();
                    GUILayoutMargins m = child.LayoutMargin;
                    if (!child.IsGap(gap))
                    {
                        if (first)
                        {
                            leftMargin = m.left;
                            rightMargin = m.right;
                            first = false;
                        }
                        else
                        {
                            leftMargin = Math.Min(m.left, leftMargin);
                            rightMargin = Math.Min(m.right, rightMargin);
                        }
                        childMinWidth = Math.Max(child.minWidth + m.horizontal, childMinWidth);
                        childMaxWidth = Math.Max(child.maxWidth + m.horizontal, childMaxWidth);
                    }
                    stretchCountX += child.stretchX;
                }
                childMinWidth -= leftMargin + rightMargin;
                childMaxWidth -= leftMargin + rightMargin;
            }
            else
            {
                int lastMargin = 0;
                bool first = true;
                for (int i = 0, n = children.Count; i < n; ++i)
                {
                    GUILayoutItem child = children[i];
                    child.MeasureWidth();
                    GUILayoutMargins m = child.LayoutMargin;
                    if (!child.IsGap(gap))
                    {
                        int margin = first ? 0 : Math.Max(lastMargin, m.left);
                        first = false;
                        childMinWidth += child.minWidth + spacing + margin;
                        childMaxWidth += child.maxWidth + spacing + margin;
                        lastMargin = m.right;
                    }
                    else
                    {
                        childMinWidth += child.minWidth;
                        childMaxWidth += child.maxWidth;
                    }
                    stretchCountX += child.stretchX;
                }
                childMinWidth -= spacing;
                childMaxWidth -= spacing;
                leftMargin = children[0].LayoutMargin.left;
                rightMargin = lastMargin;
            }
            float leftPad, rightPad;
            if (Styled || heightOptionSet)
            {
                leftPad = Math.Max(s.paddingLeft, leftMargin);
                rightPad = Math.Max(s.paddingRight, rightMargin);
            }
            else
            {
                SetOwnMarginX(leftMargin, rightMargin);
                leftPad = rightPad = 0f;
            }
            minWidth = Math.Max(minWidth, childMinWidth + leftPad + rightPad);
            if (maxWidth == 0f)
            {
                stretchX += stretchCountX + (s.stretchWidth != 0 ? 1 : 0);
                maxWidth = childMaxWidth + leftPad + rightPad;
            }
            else
            {
                stretchX = 0;
            }
            maxWidth = Math.Max(maxWidth, minWidth);
            if (s.fixedWidth != 0f)
            {
                minWidth = maxWidth = s.fixedWidth;
                stretchX = 0;
            }
        }

        public override void MeasureHeight()
        {
            Internal_LayoutMetrics s;
            style.GetPassMetrics(out s);
            if (children.Count == 0)
            {
                minHeight = maxHeight = s.paddingTop + s.paddingBottom;
                return;
            }
            GUIStyle gap = GUILayoutUtility.gapStyle;
            childMinHeight = childMaxHeight = 0f;
            stretchCountY = 0;
            int topMargin = 0, bottomMargin = 0;
            if (vertical)
            {
                int lastMargin = 0;
                bool first = true;
                for (int i = 0, n = children.Count; i < n; ++i)
                {
                    GUILayoutItem child = children[i];
                    child.MeasureHeight();
                    GUILayoutMargins m = child.LayoutMargin;
                    if (!child.IsGap(gap))
                    {
                        int margin = first ? 0 : Math.Max(lastMargin, m.top);
                        first = false;
                        childMinHeight += child.minHeight + spacing + margin;
                        childMaxHeight += child.maxHeight + spacing + margin;
                        lastMargin = m.bottom;
                    }
                    else
                    {
                        childMinHeight += child.minHeight;
                        childMaxHeight += child.maxHeight;
                    }
                    stretchCountY += child.stretchY;
                }
                childMinHeight -= spacing;
                childMaxHeight -= spacing;
                topMargin = children[0].LayoutMargin.top;
                bottomMargin = lastMargin;
            }
            else
            {
                bool first = true;
                for (int i = 0, n = children.Count; i < n; ++i)
                {
                    GUILayoutItem child = children[i];
                    child.MeasureHeight();
                    GUILayoutMargins m = child.LayoutMargin;
                    if (!child.IsGap(gap))
                    {
                        if (first)
                        {
                            topMargin = m.top;
                            bottomMargin = m.bottom;
                            first = false;
                        }
                        else
                        {
                            topMargin = Math.Min(m.top, topMargin);
                            bottomMargin = Math.Min(m.bottom, bottomMargin);
                        }
                        childMinHeight = Math.Max(child.minHeight, childMinHeight);
                        childMaxHeight = Math.Max(child.maxHeight, childMaxHeight);
                    }
                    stretchCountY += child.stretchY;
                }
            }
            float topPad, bottomPad;
            if (Styled || widthOptionSet)
            {
                topPad = Math.Max(s.paddingTop, topMargin);
                bottomPad = Math.Max(s.paddingBottom, bottomMargin);
            }
            else
            {
                SetOwnMarginY(topMargin, bottomMargin);
                topPad = bottomPad = 0f;
            }
            minHeight = Math.Max(minHeight, childMinHeight + topPad + bottomPad);
            if (maxHeight == 0f)
            {
                stretchY += stretchCountY + (s.stretchHeight != 0 ? 1 : 0);
                maxHeight = childMaxHeight + topPad + bottomPad;
            }
            else
            {
                stretchY = 0;
            }
            maxHeight = Math.Max(maxHeight, minHeight);
            if (s.fixedHeight != 0f)
            {
                minHeight = maxHeight = s.fixedHeight;
                stretchY = 0;
            }
        }

        public override void PlaceHorizontally(float x, float width)
        {
            base.PlaceHorizontally(x, width);
            if (zeroOrigin)
                x = 0f;
            Internal_LayoutMetrics s;
            style.GetPassMetrics(out s);
            if (vertical)
            {
                if (Styled)
                {
                    for (int i = 0, n = children.Count; i < n; ++i)
                    {
                        GUILayoutItem child = children[i];
                        GUILayoutMargins m = child.LayoutMargin;
                        float left = Math.Max(m.left, s.paddingLeft);
                        PlaceAcross(child, x + left, width - Math.Max(m.right, s.paddingRight) - left);
                    }
                }
                else
                {
                    float x1 = x - m_OwnMargin.left;
                    float w1 = width + m_OwnMargin.horizontal;
                    for (int i = 0, n = children.Count; i < n; ++i)
                    {
                        GUILayoutItem child = children[i];
                        GUILayoutMargins m = child.LayoutMargin;
                        PlaceAcross(child, x1 + m.left, w1 - m.horizontal);
                    }
                }
                return;
            }
            if (Styled)
            {
                float padLeft = s.paddingLeft, padRight = s.paddingRight;
                if (children.Count > 0)
                {
                    padLeft = Math.Max(padLeft, children[0].LayoutMargin.left);
                    padRight = Math.Max(padRight, children[children.Count - 1].LayoutMargin.right);
                }
                x += padLeft;
                width -= padRight + padLeft;
            }
            float avail = width - spacing * (children.Count - 1);
            float t = 0f;
            if (childMinWidth != childMaxWidth)
                t = Mathf.Clamp((avail - childMinWidth) / (childMaxWidth - childMinWidth), 0f, 1f);
            float extra = 0f;
            if (avail > childMaxWidth && stretchCountX > 0)
                extra = (avail - childMaxWidth) / stretchCountX;
            GUIStyle gap = GUILayoutUtility.gapStyle;
            int lastMargin = 0;
            bool first = true;
            for (int i = 0, n = children.Count; i < n; ++i)
            {
                GUILayoutItem child = children[i];
                float w = Mathf.Lerp(child.minWidth, child.maxWidth, t) + extra * child.stretchX;
                if (!child.IsGap(gap))
                {
                    GUILayoutMargins m = child.LayoutMargin;
                    int margin = first ? 0 : Math.Max(lastMargin, m.left);
                    first = false;
                    x += margin;
                    lastMargin = m.right;
                }
                child.PlaceHorizontally(Mathf.Round(x), Mathf.Round(w));
                x += w + spacing;
            }
        }

        static void PlaceAcross(GUILayoutItem child, float cx, float cw)
        {
            if (child.stretchX != 0)
                child.PlaceHorizontally(cx, cw);
            else
                child.PlaceHorizontally(cx, Mathf.Clamp(cw, child.minWidth, child.maxWidth));
        }

        static void PlaceDown(GUILayoutItem child, float cy, float ch)
        {
            if (child.stretchY != 0)
                child.PlaceVertically(cy, ch);
            else
                child.PlaceVertically(cy, Mathf.Clamp(ch, child.minHeight, child.maxHeight));
        }

        public override void PlaceVertically(float y, float height)
        {
            base.PlaceVertically(y, height);
            if (children.Count == 0)
                return;
            if (zeroOrigin)
                y = 0f;
            Internal_LayoutMetrics s;
            style.GetPassMetrics(out s);
            if (!vertical)
            {
                if (Styled)
                {
                    for (int i = 0, n = children.Count; i < n; ++i)
                    {
                        GUILayoutItem child = children[i];
                        GUILayoutMargins m = child.LayoutMargin;
                        float top = Math.Max(m.top, s.paddingTop);
                        PlaceDown(child, y + top, height - Math.Max(m.bottom, s.paddingBottom) - top);
                    }
                }
                else
                {
                    float y1 = y - m_OwnMargin.top;
                    float h1 = height + m_OwnMargin.vertical;
                    for (int i = 0, n = children.Count; i < n; ++i)
                    {
                        GUILayoutItem child = children[i];
                        GUILayoutMargins m = child.LayoutMargin;
                        PlaceDown(child, y1 + m.top, h1 - m.vertical);
                    }
                }
                return;
            }
            if (Styled)
            {
                float padTop = Math.Max(s.paddingTop, children[0].LayoutMargin.top);
                float padBottom = Math.Max(s.paddingBottom, children[children.Count - 1].LayoutMargin.bottom);
                y += padTop;
                height -= padBottom + padTop;
            }
            float avail = height - spacing * (children.Count - 1);
            float t = 0f;
            if (childMinHeight != childMaxHeight)
                t = Mathf.Clamp((avail - childMinHeight) / (childMaxHeight - childMinHeight), 0f, 1f);
            float extra = 0f;
            if (avail > childMaxHeight && stretchCountY > 0)
                extra = (avail - childMaxHeight) / stretchCountY;
            GUIStyle gap = GUILayoutUtility.gapStyle;
            int lastMargin = 0;
            bool first = true;
            for (int i = 0, n = children.Count; i < n; ++i)
            {
                GUILayoutItem child = children[i];
                float h = Mathf.Lerp(child.minHeight, child.maxHeight, t) + extra * child.stretchY;
                if (!child.IsGap(gap))
                {
                    GUILayoutMargins m = child.LayoutMargin;
                    int margin = first ? 0 : Math.Max(lastMargin, m.top);
                    first = false;
                    y += margin;
                    lastMargin = m.bottom;
                }
                child.PlaceVertically(Mathf.Round(y), Mathf.Round(h));
                y += h + spacing;
            }
        }

        public override string ToString()
        {
            StringBuilder text = new StringBuilder();
            text.Append(base.ToString()).Append(" spacing ").Append(spacing);
            indent += 4;
            try
            {
                foreach (GUILayoutItem child in children)
                    text.Append('\n').Append(child.ToString());
            }
            finally
            {
                indent -= 4;
            }
            return text.ToString();
        }
    }

    // The content column of a laid-out scroll view: the content may be larger than the view,
    // and the scroll bars take their room from it.
    internal class GUILayoutScrollStack : GUILayoutStack
    {
        public GUIStyle horizontalScrollbarStyle, verticalScrollbarStyle;
        public float measuredMinWidth, measuredMaxWidth, measuredMinHeight, measuredMaxHeight;
        public float clientWidth, clientHeight;
        public bool allowHorizontalScroll = true, allowVerticalScroll = true;
        public bool showHorizontalScrollbar, showVerticalScrollbar;

        public override void MeasureWidth()
        {
            float k1 = minWidth, k2 = maxWidth;
            if (allowHorizontalScroll)
                minWidth = maxWidth = 0f;
            base.MeasureWidth();
            measuredMinWidth = minWidth;
            measuredMaxWidth = maxWidth;
            if (allowHorizontalScroll)
                minWidth = Math.Min(minWidth, 32f);
            if (k1 != 0f)
                minWidth = k1;
            if (k2 != 0f)
            {
                maxWidth = k2;
                stretchX = 0;
            }
        }

        public override void PlaceHorizontally(float x, float width)
        {
            float cw = width;
            if (showVerticalScrollbar)
                cw -= VerticalBarWidth;
            if (allowHorizontalScroll && cw < measuredMinWidth)
            {
                showHorizontalScrollbar = true;
                minWidth = measuredMinWidth;
                maxWidth = measuredMaxWidth;
                base.PlaceHorizontally(x, measuredMinWidth);
                rect.width = width;
                clientWidth = measuredMinWidth;
            }
            else
            {
                showHorizontalScrollbar = false;
                if (allowHorizontalScroll)
                {
                    minWidth = measuredMinWidth;
                    maxWidth = measuredMaxWidth;
                }
                base.PlaceHorizontally(x, cw);
                rect.width = width;
                clientWidth = cw;
            }
        }

        float HorizontalBarHeight
        {
            get
            {
                Internal_LayoutMetrics m;
                horizontalScrollbarStyle.GetPassMetrics(out m);
                return m.fixedHeight + m.marginTop;
            }
        }

        float VerticalBarWidth
        {
            get
            {
                Internal_LayoutMetrics m;
                verticalScrollbarStyle.GetPassMetrics(out m);
                return m.fixedWidth + m.marginLeft;
            }
        }

        public override void MeasureHeight()
        {
            float k1 = minHeight, k2 = maxHeight;
            if (allowVerticalScroll)
                minHeight = maxHeight = 0f;
            base.MeasureHeight();
            measuredMinHeight = minHeight;
            measuredMaxHeight = maxHeight;
            if (showHorizontalScrollbar)
            {
                float bar = HorizontalBarHeight;
                minHeight += bar;
                maxHeight += bar;
            }
            if (allowVerticalScroll)
                minHeight = Math.Min(minHeight, 32f);
            if (k1 != 0f)
                minHeight = k1;
            if (k2 != 0f)
            {
                maxHeight = k2;
                stretchY = 0;
            }
        }

        public override void PlaceVertically(float y, float height)
        {
            float ch = height;
            if (showHorizontalScrollbar)
                ch -= HorizontalBarHeight;
            if (allowVerticalScroll && ch < measuredMinHeight)
            {
                if (!showHorizontalScrollbar && !showVerticalScrollbar)
                {
                    clientWidth = rect.width - VerticalBarWidth;
                    if (clientWidth < measuredMinWidth)
                        clientWidth = measuredMinWidth;
                    float keptWidth = rect.width;
                    PlaceHorizontally(rect.x, clientWidth);
                    MeasureHeight();
                    rect.width = keptWidth;
                }
                float keptMin = minHeight, keptMax = maxHeight;
                minHeight = measuredMinHeight;
                maxHeight = measuredMaxHeight;
                base.PlaceVertically(y, measuredMinHeight);
                minHeight = keptMin;
                maxHeight = keptMax;
                rect.height = height;
                clientHeight = measuredMinHeight;
            }
            else
            {
                if (allowVerticalScroll)
                {
                    minHeight = measuredMinHeight;
                    maxHeight = measuredMaxHeight;
                }
                base.PlaceVertically(y, ch);
                rect.height = height;
                clientHeight = ch;
            }
        }
    }

    // An element whose height follows from the width it is given (word-wrapped content).
    internal class GUILayoutWrappedItem : GUILayoutItem
    {
        public GUIContent content;
        public float presetMinHeight, presetMaxHeight;

        public GUILayoutWrappedItem(GUIStyle style, GUIContent content, GUILayoutSizeOption[] options)
            : base(0f, 0f, 0f, 0f, style)
        {
            this.content = new GUIContent(content);
            ApplySizeOptions(options);
            presetMinHeight = minHeight;
            presetMaxHeight = maxHeight;
        }

        internal GUILayoutWrappedItem(GUIStyle style, ref Internal_LayoutMetrics metrics, GUIContent content,
                                      GUILayoutSizeOption[] options)
            : base(0f, 0f, 0f, 0f, style, ref metrics, null)
        {
            this.content = new GUIContent(content);
            ApplySizeOptions(options);
            presetMinHeight = minHeight;
            presetMaxHeight = maxHeight;
        }

        public override void MeasureWidth()
        {
            if (minWidth != 0f && maxWidth != 0f)
                return;
            float min, max;
            style.CalcMinMaxWidth(content, out min, out max);
            if (minWidth == 0f)
                minWidth = min;
            if (maxWidth == 0f)
                maxWidth = max;
        }

        public override void MeasureHeight()
        {
            if (presetMinHeight != 0f && presetMaxHeight != 0f)
                return;
            float h = style.CalcHeight(content, rect.width);
            minHeight = presetMinHeight == 0f ? h : presetMinHeight;
            maxHeight = presetMaxHeight == 0f ? h : presetMaxHeight;
        }
    }

    // The automatic layout of scripts' GUI passes: a layout event records the elements, the
    // later events of the frame replay the placed rectangles.
    public partial class GUILayoutUtility
    {
        internal sealed class LayoutCache
        {
            internal GUILayoutStack top = new GUILayoutStack();
            internal Stack<GUILayoutStack> openStacks = new Stack<GUILayoutStack>();
            internal GUILayoutStack areas = new GUILayoutStack();

            internal LayoutCache() { openStacks.Push(top); }

            internal void CopyFrom(LayoutCache other)
            {
                top = other.top;
                openStacks = other.openStacks;
                areas = other.areas;
            }
        }

        static Dictionary<int, LayoutCache> screenCaches = new Dictionary<int, LayoutCache>();
        static Dictionary<int, LayoutCache> windowCaches = new Dictionary<int, LayoutCache>();
        internal static LayoutCache currentCache = new LayoutCache();
        static Rect placeholderRect = new Rect(0f, 0f, 1f, 1f);
        static GUIStyle s_GapStyle;

        internal static GUIStyle gapStyle
        {
            get
            {
                if (s_GapStyle == null)
                    s_GapStyle = new GUIStyle();
                s_GapStyle.stretchWidth = false;
                return s_GapStyle;
            }
        }

        internal static LayoutCache SelectLayoutCache(int id, bool isWindow)
        {
            Dictionary<int, LayoutCache> caches = isWindow ? windowCaches : screenCaches;
            LayoutCache cache;
            if (!caches.TryGetValue(id, out cache))
            {
                cache = new LayoutCache();
                caches[id] = cache;
            }
            currentCache.CopyFrom(cache);
            return cache;
        }

        static void StartLayout(LayoutCache cache, GUIStyle style, int windowID, GUILayoutSizeOption[] options, bool window)
        {
            if (Event.current.type == EventType.Layout)
            {
                // A script's previous tree is dropped: its root stacks start over as new ones.
                GUILayoutStack top = window ? new GUILayoutStack() : Renewed(cache.top);
                if (window)
                {
                    top.style = style;
                    top.windowId = windowID;
                    if (options != null)
                        top.ApplySizeOptions(options);
                }
                cache.top = currentCache.top = top;
                currentCache.openStacks.Clear();
                currentCache.openStacks.Push(top);
                cache.areas = currentCache.areas = window ? new GUILayoutStack() : Renewed(cache.areas);
            }
            else
            {
                // Every event of the frame replays the tree from its first element.
                currentCache.CopyFrom(cache);
                cache.top.RewindCursor();
                cache.areas.RewindCursor();
            }
        }

        static GUILayoutStack Renewed(GUILayoutStack stack)
        {
            if (stack == null || stack.GetType() != typeof(GUILayoutStack))
                return new GUILayoutStack();
            KeepSpareItems(stack);
            stack.ResetAsNew();
            return stack;
        }

        // The plain elements of the script trees that new layout events dropped: the controls
        // recorded next take them instead of making new ones. Only a script's root stacks are
        // dropped this way, and nothing else holds their elements.
        const int kMaxSpareItems = 4096;
        static GUILayoutItem[] s_SpareItems = new GUILayoutItem[64];
        static int s_SpareCount;

        static void KeepSpareItems(GUILayoutStack stack)
        {
            List<GUILayoutItem> children = stack.children;
            for (int i = 0, n = children.Count; i < n; ++i)
            {
                GUILayoutItem child = children[i];
                Type type = child.GetType();
                if (type == typeof(GUILayoutItem))
                {
                    if (s_SpareCount == s_SpareItems.Length)
                    {
                        if (s_SpareCount == kMaxSpareItems)
                            return;
                        Array.Resize(ref s_SpareItems, s_SpareCount * 2);
                    }
                    child.ReleaseStyle();
                    s_SpareItems[s_SpareCount++] = child;
                }
                else if (type == typeof(GUILayoutStack))
                {
                    KeepSpareItems((GUILayoutStack)child);
                }
            }
        }

        static GUILayoutItem NewItem(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style,
                                     ref Internal_LayoutMetrics metrics, GUILayoutSizeOption[] options)
        {
            if (s_SpareCount == 0)
                return new GUILayoutItem(minWidth, maxWidth, minHeight, maxHeight, style, ref metrics, options);
            GUILayoutItem item = s_SpareItems[--s_SpareCount];
            s_SpareItems[s_SpareCount] = null;
            item.Renew(minWidth, maxWidth, minHeight, maxHeight, style, ref metrics, options);
            return item;
        }

        internal static void BeginLayout(int instanceID)
        {
            StartLayout(SelectLayoutCache(instanceID, false), null, -1, null, false);
        }

        internal static void BeginWindowLayout(int windowID, GUIStyle style, GUILayoutSizeOption[] options)
        {
            StartLayout(SelectLayoutCache(windowID, true), style, windowID, options, true);
        }

        static bool Recording(EventType type) { return type == EventType.Layout || type == EventType.Used; }

        internal static GUILayoutStack BeginStack(GUIStyle style, GUILayoutSizeOption[] options, Type stackType)
        {
            EventType type = Event.current.type;
            GUILayoutStack s;
            if (Recording(type))
            {
                s = CreateStackOfType(stackType);
                s.style = style;
                if (options != null)
                    s.ApplySizeOptions(options);
                currentCache.top.AddChild(s);
            }
            else
            {
                s = currentCache.top.NextChild() as GUILayoutStack;
                if (s == null)
                    throw new ArgumentException("GUI Error: a stack was begun where a control was laid out. Doing " + type);
                s.RewindCursor();
            }
            currentCache.openStacks.Push(s);
            currentCache.top = s;
            return s;
        }

        internal static GUILayoutStack BeginAreaStack(GUIStyle style, Type stackType)
        {
            EventType type = Event.current.type;
            GUILayoutStack s;
            if (Recording(type))
            {
                s = CreateStackOfType(stackType);
                s.style = style;
                currentCache.areas.AddChild(s);
            }
            else
            {
                s = currentCache.areas.NextChild() as GUILayoutStack;
                if (s == null)
                    throw new ArgumentException("GUI Error: an area was begun where a control was laid out. Doing " + type);
                s.RewindCursor();
            }
            currentCache.openStacks.Push(s);
            currentCache.top = s;
            return s;
        }

        internal static void EndStack()
        {
            currentCache.openStacks.Pop();
            currentCache.top = (GUILayoutStack)currentCache.openStacks.Peek();
        }

        internal static GUILayoutStack CreateStackOfType(Type stackType)
        {
            if (stackType == null || !typeof(GUILayoutStack).IsAssignableFrom(stackType))
                throw new ArgumentException("A layout stack must be a GUILayoutStack or a class derived from it, not " + stackType);
            return (GUILayoutStack)Activator.CreateInstance(stackType, true);
        }

        internal static Rect ReserveRect(GUIContent content, GUIStyle style, GUILayoutSizeOption[] options)
        {
            Internal_LayoutMetrics metrics;
            EventType type = ReserveEventType(style, out metrics);
            if (type == EventType.Layout)
            {
                if (metrics.isHeightDependentOnWidth)
                {
                    currentCache.top.AddChild(new GUILayoutWrappedItem(style, ref metrics, content, options));
                }
                else
                {
                    // Fixed width and height options replace the measured size whatever it is:
                    // the text is then not measured.
                    Vector2 size = FixesWidthAndHeight(options) ? Vector2.zero : style.CalcSize(content);
                    currentCache.top.AddChild(NewItem(size.x, size.x, size.y, size.y, style, ref metrics, options));
                }
                return placeholderRect;
            }
            if (type == EventType.Used)
                return placeholderRect;
            return currentCache.top.NextChild().rect;
        }

        // The check that this is inside OnGUI, the current event's type and, on a layout event,
        // the style's metrics, asked of the engine at once; a laid-out control asks it per event.
        static EventType ReserveEventType(GUIStyle style, out Internal_LayoutMetrics metrics)
        {
            Event current = Event.current;
            if ((object)current == null || (object)style == null)
            {
                // The separate questions, which fail for a missing event or style as they always did.
                GUIUtility.CheckOnGUI();
                EventType t = current.type;
                if (t == EventType.Layout)
                    style.GetLayoutMetrics(out metrics);
                else
                    metrics = new Internal_LayoutMetrics();
                return t;
            }
            int type = Internal_GetReserveEventType(current, style.m_Ptr, out metrics);
            if (type < 0)
                GUIUtility.CheckOnGUI();
            return (EventType)type;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int Internal_GetReserveEventType(Event current, IntPtr style, out Internal_LayoutMetrics metrics);

        static bool FixesWidthAndHeight(GUILayoutSizeOption[] options)
        {
            if (options == null)
                return false;
            bool width = false, height = false;
            foreach (GUILayoutSizeOption option in options)
            {
                if (option.kind == GUILayoutSizeOptionKind.FixedWidth)
                    width = true;
                else if (option.kind == GUILayoutSizeOptionKind.FixedHeight)
                    height = true;
            }
            return width && height;
        }

        internal static Rect ReserveRect(float width, float height, GUIStyle style, GUILayoutSizeOption[] options)
        {
            return ReserveRectMinMax(width, width, height, height, style, options);
        }

        internal static Rect ReserveRectMinMax(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style,
                                               GUILayoutSizeOption[] options)
        {
            EventType type = Event.current.type;
            if (type == EventType.Layout)
            {
                Internal_LayoutMetrics metrics;
                style.GetLayoutMetrics(out metrics);
                currentCache.top.AddChild(NewItem(minWidth, maxWidth, minHeight, maxHeight, style, ref metrics, options));
                return placeholderRect;
            }
            if (type == EventType.Used)
                return placeholderRect;
            return currentCache.top.NextChild().rect;
        }

        internal static void LayoutScreen()
        {
            bool began = GUIStyle.BeginLayoutPass();
            try
            {
                LayoutScreenInPass();
            }
            finally
            {
                if (began)
                    GUIStyle.EndLayoutPass();
            }
        }

        static void LayoutScreenInPass()
        {
            GUILayoutStack t = currentCache.top;
            if (t.windowId == -1)
            {
                t.MeasureWidth();
                t.PlaceHorizontally(0f, Mathf.Min(Screen.width, t.maxWidth));
                t.MeasureHeight();
                t.PlaceVertically(0f, Mathf.Min(Screen.height, t.maxHeight));
            }
            else
            {
                LayoutOneStack(t);
            }
            LayoutAreas(currentCache.areas);
        }

        internal static void LayoutFullWindow()
        {
            bool began = GUIStyle.BeginLayoutPass();
            try
            {
                LayoutFullWindowInPass();
            }
            finally
            {
                if (began)
                    GUIStyle.EndLayoutPass();
            }
        }

        static void LayoutFullWindowInPass()
        {
            GUILayoutStack t = currentCache.top;
            t.MeasureWidth();
            t.PlaceHorizontally(0f, Screen.width);
            t.MeasureHeight();
            t.PlaceVertically(0f, Screen.height);
            LayoutAreas(currentCache.areas);
        }

        static void LayoutAreas(GUILayoutStack s)
        {
            foreach (GUILayoutItem child in s.children)
                LayoutOneStack((GUILayoutStack)child);
            s.RewindCursor();
        }

        static void LayoutOneStack(GUILayoutStack s)
        {
            if (s.isWindow)
            {
                s.MeasureWidth();
                Rect r = Internal_GetWindowRect(s.windowId);
                s.PlaceHorizontally(r.x, Mathf.Clamp(r.width, s.minWidth, s.maxWidth));
                s.MeasureHeight();
                s.PlaceVertically(r.y, Mathf.Clamp(r.height, s.minHeight, s.maxHeight));
                Internal_MoveWindow(s.windowId, s.rect);
                return;
            }
            float keptMin = s.minWidth, keptMax = s.maxWidth;
            s.MeasureWidth();
            s.PlaceHorizontally(s.rect.x, Mathf.Clamp(s.maxWidth, keptMin, keptMax));
            keptMin = s.minHeight;
            keptMax = s.maxHeight;
            s.MeasureHeight();
            s.PlaceVertically(s.rect.y, Mathf.Clamp(s.maxHeight, keptMin, keptMax));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Rect Internal_GetWindowRect(int windowID);

        static void Internal_MoveWindow(int windowID, Rect r) { INTERNAL_CALL_Internal_MoveWindow(windowID, ref r); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_MoveWindow(int windowID, ref Rect r);
    }
}
