using System;
using System.Collections.Generic;

namespace VireoEngine
{
    // One element of the automatic layout: its size limits, stretch weights and the rectangle
    // finally placed.
    internal class GUILayoutItem
    {
        public float minWidth, maxWidth, minHeight, maxHeight;
        public Rect rect = new Rect(0f, 0f, 0f, 0f);
        public int stretchX, stretchY;
        GUIStyle m_Style;

        public GUILayoutItem(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style)
        {
            this.minWidth = minWidth;
            this.maxWidth = maxWidth;
            this.minHeight = minHeight;
            this.maxHeight = maxHeight;
            this.style = style ?? GUIStyle.none;
        }

        public GUIStyle style
        {
            get { return m_Style; }
            set { m_Style = value; ApplyStyle(value); }
        }

        public virtual void ApplyStyle(GUIStyle style)
        {
            stretchX = style.fixedWidth == 0f && style.stretchWidth ? 1 : 0;
            stretchY = style.fixedHeight == 0f && style.stretchHeight ? 1 : 0;
            m_Style = style;
        }

        public virtual RectOffset Margin { get { return style.margin; } }
        public virtual void MeasureWidth() { }
        public virtual void MeasureHeight() { }
        public virtual void PlaceHorizontally(float x, float width) { rect.x = x; rect.width = width; }
        public virtual void PlaceVertically(float y, float height) { rect.y = y; rect.height = height; }
    }

    // A column (vertical) or a row of children.
    internal class GUILayoutStack : GUILayoutItem
    {
        public List<GUILayoutItem> children = new List<GUILayoutItem>();
        public RectOffset ownMargin = new RectOffset();
        public bool vertical = true;
        public float spacing;
        public int windowId = -1;
        public int cursor;

        public GUILayoutStack() : base(0f, 0f, 0f, 0f, GUIStyle.none) { }

        public override void ApplyStyle(GUIStyle style)
        {
            base.ApplyStyle(style);
            RectOffset m = style.margin;
            ownMargin.left = m.left;
            ownMargin.right = m.right;
            ownMargin.top = m.top;
            ownMargin.bottom = m.bottom;
        }

        public override RectOffset Margin { get { return ownMargin; } }

        public void AddChild(GUILayoutItem item) { children.Add(item); }
        public void RewindCursor() { cursor = 0; }

        public GUILayoutItem NextChild()
        {
            if (cursor < children.Count)
                return children[cursor++];
            throw new ArgumentException("Getting control " + cursor + "'s position in a group with only " + children.Count +
                                        " controls when doing " + Event.current.rawType);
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

        internal static void BeginLayout(int instanceID)
        {
            LayoutCache cache = SelectLayoutCache(instanceID, false);
            if (Event.current.type == EventType.Layout)
            {
                cache.top = currentCache.top = new GUILayoutStack();
                cache.openStacks = currentCache.openStacks = new Stack<GUILayoutStack>();
                currentCache.openStacks.Push(currentCache.top);
                cache.areas = currentCache.areas = new GUILayoutStack();
            }
            else
            {
                currentCache.CopyFrom(cache);
            }
        }

        internal static void LayoutScreen()
        {
            GUILayoutStack t = currentCache.top;
            t.MeasureWidth();
            t.PlaceHorizontally(0f, Mathf.Min(Screen.width, t.maxWidth));
            t.MeasureHeight();
            t.PlaceVertically(0f, Mathf.Min(Screen.height, t.maxHeight));
            LayoutAreas(currentCache.areas);
        }

        internal static void LayoutFullWindow()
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
            float keptMin = s.minWidth, keptMax = s.maxWidth;
            s.MeasureWidth();
            s.PlaceHorizontally(s.rect.x, Mathf.Clamp(s.maxWidth, keptMin, keptMax));
            keptMin = s.minHeight;
            keptMax = s.maxHeight;
            s.MeasureHeight();
            s.PlaceVertically(s.rect.y, Mathf.Clamp(s.maxHeight, keptMin, keptMax));
        }
    }
}
