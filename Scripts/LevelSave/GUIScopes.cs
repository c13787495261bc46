using System;
using VireoEngine;

namespace Serialization
{
    // Disposable GUI changes for scoped blocks: the constructor changes, disposal undoes.

    public sealed class BackgroundColorScope : IDisposable
    {
        readonly Color previous;

        public BackgroundColorScope(Color color)
        {
            previous = GUI.backgroundColor;
            GUI.backgroundColor = color;
        }

        public void Dispose()
        {
            GUI.backgroundColor = previous;
        }
    }

    // Areas opened inside one are turned a quarter to the left.
    public sealed class RotatedAreas : IDisposable
    {
        public RotatedAreas() { ++AreaScope.rotationDepth; }
        public void Dispose() { --AreaScope.rotationDepth; }
    }

    // A layout area at its rectangle (the default one when none is given). Inside
    // RotatedAreas the rectangle is turned and the GUI rotated by -90 degrees about the origin;
    // ending the area does not undo the rotation.
    public sealed class AreaScope : IDisposable
    {
        public static int rotationDepth;
        public static readonly Rect DefaultRectangle = new Rect(10, 10, 940, 620);

        bool disposed;

        public Rect Area { get; private set; }

        public AreaScope() : this(null) { }

        public AreaScope(Rect? rectangle)
        {
            Rect area = rectangle ?? DefaultRectangle;
            if (rotationDepth > 0)
                area = new Rect(area.x, area.y + area.height, area.height, area.width);
            Area = area;
            GUILayoutControls.BeginFixedArea(area);
            if (rotationDepth > 0)
                GUIUtility.RotateAroundPivotMatrix(-90f, Vector2.zero);
        }

        public void Dispose()
        {
            if (disposed)
                return;
            disposed = true;
            GUILayoutControls.EndFixedArea();
        }
    }

    // The layout scopes: the constructor begins a row, column or scroll view (with leading
    // gaps for the aligned ones), disposal adds the trailing gaps and ends it. Disposing twice
    // ends nothing more.
    public abstract class LayoutScope : IDisposable
    {
        bool disposed;

        protected static GUILayoutSizeOption[] NoOptions { get { return new GUILayoutSizeOption[0]; } }

        protected abstract void Close();

        public void Dispose()
        {
            if (disposed)
                return;
            disposed = true;
            Close();
        }
    }

    public sealed class HorizontalScope : LayoutScope
    {
        public HorizontalScope() { GUILayoutControls.BeginRow(NoOptions); }
        public HorizontalScope(GUIStyle style) { GUILayoutControls.BeginRow(style, NoOptions); }
        public HorizontalScope(params GUILayoutSizeOption[] options) { GUILayoutControls.BeginRow(options); }
        protected override void Close() { GUILayoutControls.EndRow(); }
    }

    public sealed class VerticalScope : LayoutScope
    {
        public VerticalScope(params GUILayoutSizeOption[] options) { GUILayoutControls.BeginColumn(options); }
        protected override void Close() { GUILayoutControls.EndColumn(); }
    }

    // The scroll view's new position goes back to the caller's variable.
    public sealed class ScrollScope : LayoutScope
    {
        public ScrollScope(ref Vector2 scrollPosition)
        {
            scrollPosition = GUILayoutControls.BeginScrollView(scrollPosition, NoOptions);
        }

        protected override void Close() { GUILayoutControls.EndScrollView(); }
    }

    // A column drawn with a style: the given one, or the skin's "box".
    public sealed class StyledVerticalScope : LayoutScope
    {
        public const string DefaultStyle = "box";

        public StyledVerticalScope(GUIStyle style) { GUILayoutControls.BeginColumn(style, NoOptions); }
        public StyledVerticalScope() : this(NoOptions) { }
        public StyledVerticalScope(params GUILayoutSizeOption[] options) { GUILayoutControls.BeginColumn((GUIStyle)DefaultStyle, options); }
        protected override void Close() { GUILayoutControls.EndColumn(); }
    }

    // A row whose contents sit in the middle: a gap on either side.
    public sealed class CenteredHorizontalScope : LayoutScope
    {
        public CenteredHorizontalScope() { GUILayoutControls.BeginRow(NoOptions); GUILayoutControls.ExpandingGap(); }
        public CenteredHorizontalScope(GUIStyle style) { GUILayoutControls.BeginRow(style, NoOptions); GUILayoutControls.ExpandingGap(); }
        protected override void Close() { GUILayoutControls.ExpandingGap(); GUILayoutControls.EndRow(); }
    }

    // A column whose contents sit in the middle: a gap above and below.
    public sealed class CenteredVerticalScope : LayoutScope
    {
        public CenteredVerticalScope(params GUILayoutSizeOption[] options) { GUILayoutControls.BeginColumn(options); GUILayoutControls.ExpandingGap(); }
        protected override void Close() { GUILayoutControls.ExpandingGap(); GUILayoutControls.EndColumn(); }
    }

    // A row whose contents sit at its end: a gap before them.
    public sealed class EndAlignedHorizontalScope : LayoutScope
    {
        public EndAlignedHorizontalScope() { GUILayoutControls.BeginRow(NoOptions); GUILayoutControls.ExpandingGap(); }
        protected override void Close() { GUILayoutControls.EndRow(); }
    }

    // A row whose contents sit at its start: a gap after them.
    public sealed class StartAlignedHorizontalScope : LayoutScope
    {
        public StartAlignedHorizontalScope() { GUILayoutControls.BeginRow(NoOptions); }
        protected override void Close() { GUILayoutControls.ExpandingGap(); GUILayoutControls.EndRow(); }
    }

    // A column whose contents sit at its bottom: a gap above them.
    public sealed class BottomAlignedVerticalScope : LayoutScope
    {
        public BottomAlignedVerticalScope() { GUILayoutControls.BeginColumn(NoOptions); GUILayoutControls.ExpandingGap(); }
        protected override void Close() { GUILayoutControls.EndColumn(); }
    }

    // Halves the GUI below 500 pixels of screen width and doubles it above 1100; nested
    // scopes scale once and restore once.
    public sealed class ScreenScaleScope : IDisposable
    {
        public const int NarrowWidth = 500;
        public const int WideWidth = 1100;

        static int depth;
        static Matrix4x4 savedMatrix;
        bool disposed;

        public ScreenScaleScope()
        {
            if (depth++ != 0)
                return;
            savedMatrix = GUI.matrix;
            if (Screen.width < NarrowWidth)
                GUIUtility.ScaleAroundPivotMatrix(new Vector2(0.5f, 0.5f), Vector2.zero);
            if (Screen.width > WideWidth)
                GUIUtility.ScaleAroundPivotMatrix(new Vector2(2f, 2f), Vector2.zero);
        }

        public void Dispose()
        {
            if (disposed)
                return;
            disposed = true;
            if (--depth == 0)
                GUI.matrix = savedMatrix;
        }
    }

    public static class GuiText
    {
        public const string DefaultStyle = "label";
        public const string Trailer = ".";
        public const string OneMeasure = "|";
        public const string SpacedMeasure = "| |";

        static float Width(GUIStyle style, string text)
        {
            return style.CalcSize(new GUIContent(text)).x;
        }

        // The text, spaces up to the width, and the trailer.
        public static string PadToWidth(string text, float width, string styleName = DefaultStyle)
        {
            GUIStyle style = GUI.skin.GetStyle(styleName);
            float trailer = Width(style, Trailer);
            float one = Width(style, OneMeasure);
            float space = Math.Max(1f, Width(style, SpacedMeasure) - 2 * one);
            int count = (int)((width - trailer - Width(style, text)) / space) + 1;
            if (count < 0)
                throw new ArgumentOutOfRangeException("width", "the text is wider than the width");
            return text + new string(' ', count) + Trailer;
        }
    }
}
