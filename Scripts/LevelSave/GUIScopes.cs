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

    // A layout area: its rectangle (the default one when none is given), turned inside
    // RotatedAreas, where the GUI is also rotated by -90 degrees about the origin; the rotation
    // stays after the area ends. The script API has no layout areas yet, so the scope places
    // and rotates but begins and ends no area: Area says where it goes.
    public sealed class AreaScope : IDisposable
    {
        public static int rotationDepth;
        public static readonly Rect DefaultRectangle = new Rect(10, 10, 940, 620);

        public Rect Area { get; private set; }

        public AreaScope() : this(null) { }

        public AreaScope(Rect? rectangle)
        {
            Rect area = rectangle ?? DefaultRectangle;
            if (rotationDepth > 0)
                area = new Rect(area.x, area.y + area.height, area.height, area.width);
            Area = area;
            if (rotationDepth > 0)
                GUIUtility.RotateAroundPivotMatrix(-90f, Vector2.zero);
        }

        public void Dispose()
        {
        }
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
