using System;

namespace VireoEngine
{
    // Controls without rectangles: each asks the automatic layout for its rectangle and runs
    // the GUI control of the same name there. Rows, columns, fixed areas and gaps arrange them.
    public static partial class GUILayoutControls
    {
        // The stretch weight of an expanding gap: it takes practically all free room of its stack.
        const int kExpandingGapWeight = 10000;

        // --- Size options ---

        public static GUILayoutSizeOption WidthOption(float width)
        {
            return new GUILayoutSizeOption(GUILayoutSizeOptionKind.FixedWidth, width);
        }

        public static GUILayoutSizeOption HeightOption(float height)
        {
            return new GUILayoutSizeOption(GUILayoutSizeOptionKind.FixedHeight, height);
        }

        public static GUILayoutSizeOption ExpandWidthOption(bool expand)
        {
            return new GUILayoutSizeOption(GUILayoutSizeOptionKind.StretchX, expand ? 1 : 0);
        }

        public static GUILayoutSizeOption ExpandHeightOption(bool expand)
        {
            return new GUILayoutSizeOption(GUILayoutSizeOptionKind.StretchY, expand ? 1 : 0);
        }

        // --- Controls ---

        public static void Label(string text, params GUILayoutSizeOption[] options)
        {
            DoLabel(GUIContent.SharedText(text), GUI.SkinStyle(s => s.label), options);
        }

        public static void Label(string text, GUIStyle style, params GUILayoutSizeOption[] options)
        {
            DoLabel(GUIContent.SharedText(text), style, options);
        }

        public static bool Button(string text, params GUILayoutSizeOption[] options)
        {
            return DoButton(GUIContent.SharedText(text), GUI.SkinStyle(s => s.button), options);
        }

        public static bool Toggle(bool value, string text, params GUILayoutSizeOption[] options)
        {
            return DoToggle(value, GUIContent.SharedText(text), GUI.SkinStyle(s => s.toggle), options);
        }

        static void DoLabel(GUIContent content, GUIStyle style, GUILayoutSizeOption[] options)
        {
            // ReserveRect has checked that this is inside OnGUI.
            GUI.LabelInOnGUI(GUILayoutUtility.ReserveRect(content, style, options), content, style);
        }

        static bool DoButton(GUIContent content, GUIStyle style, GUILayoutSizeOption[] options)
        {
            return GUI.ButtonInOnGUI(GUILayoutUtility.ReserveRect(content, style, options), content, style);
        }

        static bool DoToggle(bool value, GUIContent content, GUIStyle style, GUILayoutSizeOption[] options)
        {
            return GUI.ToggleInOnGUI(GUILayoutUtility.ReserveRect(content, style, options), value, content, style);
        }

        // --- Gaps ---

        // A gap of the pixels along the current stack: a 0-wide element in a column, a 0-high
        // one in a row.
        public static void FixedGap(float pixels)
        {
            GUIUtility.CheckOnGUI();
            GUIStyle gap = GUILayoutUtility.gapStyle;
            if (GUILayoutUtility.currentCache.top.vertical)
                GUILayoutUtility.ReserveRect(0f, pixels, gap, new[] { HeightOption(pixels) });
            else
                GUILayoutUtility.ReserveRect(pixels, 0f, gap, new[] { WidthOption(pixels) });
        }

        // A gap that takes the free room of the current stack, shared with the other expanding gaps.
        public static void ExpandingGap()
        {
            GUIUtility.CheckOnGUI();
            GUILayoutSizeOption option = GUILayoutUtility.currentCache.top.vertical ? ExpandHeightOption(true) : ExpandWidthOption(true);
            option.value = kExpandingGapWeight;
            GUILayoutUtility.ReserveRect(0f, 0f, GUILayoutUtility.gapStyle, new[] { option });
        }

        // --- Rows and columns ---

        public static void BeginRow(params GUILayoutSizeOption[] options) { BeginRow(GUIContent.none, GUIStyle.none, options); }
        public static void BeginRow(GUIStyle style, params GUILayoutSizeOption[] options) { BeginRow(GUIContent.none, style, options); }

        public static void BeginRow(GUIContent content, GUIStyle style, params GUILayoutSizeOption[] options)
        {
            GUILayoutStack s = GUILayoutUtility.BeginStack(style, options, typeof(GUILayoutStack));
            s.vertical = false;
            if (!ReferenceEquals(style, GUIStyle.none) || !ReferenceEquals(content, GUIContent.none))
                GUI.Box(s.rect, content, style);
        }

        public static void EndRow() { GUILayoutUtility.EndStack(); }

        public static void BeginColumn(params GUILayoutSizeOption[] options) { BeginColumn(GUIContent.none, GUIStyle.none, options); }
        public static void BeginColumn(GUIStyle style, params GUILayoutSizeOption[] options) { BeginColumn(GUIContent.none, style, options); }

        // Unlike a row, a column draws its box only for a style: a content alone shows nothing.
        public static void BeginColumn(GUIContent content, GUIStyle style, params GUILayoutSizeOption[] options)
        {
            GUILayoutStack s = GUILayoutUtility.BeginStack(style, options, typeof(GUILayoutStack));
            s.vertical = true;
            if (!ReferenceEquals(style, GUIStyle.none))
                GUI.Box(s.rect, content, style);
        }

        public static void EndColumn() { GUILayoutUtility.EndStack(); }

        // --- Fixed areas ---

        public static void BeginFixedArea(Rect screenRect) { BeginFixedArea(screenRect, GUIContent.none, GUIStyle.none); }
        public static void BeginFixedArea(Rect screenRect, GUIStyle style) { BeginFixedArea(screenRect, GUIContent.none, style); }

        // The area's children are laid out from its top-left corner, inside a group of exactly
        // the rectangle's size.
        public static void BeginFixedArea(Rect screenRect, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            GUILayoutStack s = GUILayoutUtility.BeginAreaStack(style, typeof(GUILayoutStack));
            if (Event.current.type == EventType.Layout)
            {
                s.zeroOrigin = true;
                s.minWidth = s.maxWidth = screenRect.width;
                s.minHeight = s.maxHeight = screenRect.height;
                Rect r = s.rect;
                s.rect = Rect.MinMaxRect(screenRect.x, screenRect.y, r.x + r.width, r.y + r.height);
            }
            GUI.BeginGroup(s.rect, content, style);
        }

        public static void EndFixedArea()
        {
            GUIUtility.CheckOnGUI();
            if (Event.current.type == EventType.Used)
                return;
            GUILayoutUtility.LayoutCache cache = GUILayoutUtility.currentCache;
            cache.openStacks.Pop();
            cache.top = (GUILayoutStack)cache.openStacks.Peek();
            GUI.EndGroup();
        }
    }
}
