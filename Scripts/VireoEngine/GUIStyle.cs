using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VireoEngine
{
    public enum ImagePosition
    {
        ImageLeft = 0,
        ImageAbove = 1,
        ImageOnly = 2,
        TextOnly = 3
    }

    // A background and a text colour of a style. One made by its constructor owns its native
    // record; one a style hands out lives in the style's record.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUIStyleState
    {
        // Read by native code at a fixed offset: keep first.
        internal IntPtr m_Ptr;
        readonly GUIStyle m_SourceStyle;
        Texture2D m_Background;

        public GUIStyleState()
        {
            Init();
        }

        internal GUIStyleState(GUIStyle sourceStyle, IntPtr source)
        {
            m_SourceStyle = sourceStyle;
            m_Ptr = source;
            m_Background = GetBackgroundInternal();
        }

        ~GUIStyleState()
        {
            if (m_SourceStyle == null)
                Cleanup();
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void Init();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void Cleanup();
        [MethodImpl(MethodImplOptions.InternalCall)] extern Texture2D GetBackgroundInternal();

        internal void RefreshBackground()
        {
            m_Background = GetBackgroundInternal();
        }

        public Color textColor
        {
            set { INTERNAL_set_textColor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_textColor(ref Color value);
    }

    // Arguments of the native draw, passed by reference: the layout is pinned on both sides.
    [StructLayout(LayoutKind.Sequential)]
    internal struct Internal_DrawArguments
    {
        public IntPtr target;
        public Rect position;
        public int isHover;
        public int isActive;
        public int on;
        public int hasKeyboardFocus;
    }

    [StructLayout(LayoutKind.Sequential)]
    internal struct Internal_DrawWithTextSelectionArguments
    {
        public IntPtr target;
        public Rect position;
        public int firstPos;
        public int lastPos;
        public Color cursorColor;
        public Color selectionColor;
        public int isHover;
        public int isActive;
        public int on;
        public int hasKeyboardFocus;
        public int drawSelectionAsComposition;
    }

    // What the automatic layout reads of a style, filled by one native call; the layout is
    // pinned on both sides.
    [StructLayout(LayoutKind.Sequential)]
    internal struct Internal_LayoutMetrics
    {
        public int marginLeft, marginRight, marginTop, marginBottom;
        public int paddingLeft, paddingRight, paddingTop, paddingBottom;
        public float fixedWidth;
        public float fixedHeight;
        public int stretchWidth;
        public int stretchHeight;
        public int wordWrap;
        public int imagePosition;

        public int marginHorizontal { get { return marginLeft + marginRight; } }
        public int marginVertical { get { return marginTop + marginBottom; } }

        public bool isHeightDependentOnWidth
        {
            get { return fixedHeight == 0f && wordWrap != 0 && imagePosition != (int)ImagePosition.ImageOnly; }
        }
    }

    // How one kind of control looks; a handle on its native style record, which it owns.
    [Serializable]
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUIStyle
    {
        // Read by native code at a fixed offset: keep first.
        [NonSerialized] internal IntPtr m_Ptr;
        [NonSerialized] GUIStyleState[] m_States = new GUIStyleState[8];
        [NonSerialized] RectOffset[] m_Offsets = new RectOffset[4];
        [NonSerialized] Font m_FontInternal;

        internal static bool s_ShowKeyboardFocus = true;
        static GUIStyle s_None;

        public GUIStyle()
        {
            Init();
        }

        ~GUIStyle()
        {
            Cleanup();
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void Init();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void Cleanup();

        public static GUIStyle none
        {
            get { return s_None ?? (s_None = new GUIStyle()); }
        }

        public extern string name
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern IntPtr GetStyleStatePtr(int index);
        [MethodImpl(MethodImplOptions.InternalCall)] extern IntPtr GetRectOffsetPtr(int index);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void AssignRectOffset(int index, IntPtr source);

        GUIStyleState State(int index)
        {
            if (m_States[index] == null)
                m_States[index] = new GUIStyleState(this, GetStyleStatePtr(index));
            return m_States[index];
        }

        RectOffset Offset(int index)
        {
            if (m_Offsets[index] == null)
                m_Offsets[index] = new RectOffset(this, GetRectOffsetPtr(index));
            return m_Offsets[index];
        }

        public GUIStyleState normal { get { return State(0); } }
        public GUIStyleState hover { get { return State(1); } }
        public GUIStyleState active { get { return State(2); } }
        public GUIStyleState focused { get { return State(3); } }
        public GUIStyleState onNormal { get { return State(4); } }
        public GUIStyleState onHover { get { return State(5); } }
        public GUIStyleState onActive { get { return State(6); } }
        public GUIStyleState onFocused { get { return State(7); } }

        public RectOffset margin
        {
            get { return Offset(1); }
            set { AssignRectOffset(1, value.m_Ptr); }
        }

        public RectOffset padding { get { return Offset(2); } }

        public extern ImagePosition imagePosition
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern bool wordWrap
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public Vector2 contentOffset
        {
            get { Vector2 value; INTERNAL_get_contentOffset(out value); return value; }
            set { INTERNAL_set_contentOffset(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_contentOffset(out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_contentOffset(ref Vector2 value);

        internal Vector2 Internal_clipOffset
        {
            set { INTERNAL_set_Internal_clipOffset(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_Internal_clipOffset(ref Vector2 value);

        public extern float fixedWidth
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern float fixedHeight
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool stretchWidth
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool stretchHeight
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern FontStyle fontStyle
        {
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern Font GetFontInternal();

        public float lineHeight
        {
            get { return Mathf.Round(Internal_GetLineHeight(m_Ptr)); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetLineHeight(IntPtr target);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void SetDefaultFont(Font font);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_GetLayoutMetrics(IntPtr target, out Internal_LayoutMetrics metrics);

        internal void GetLayoutMetrics(out Internal_LayoutMetrics metrics)
        {
            Internal_GetLayoutMetrics(m_Ptr, out metrics);
        }

        // While the layout measures and places a tree no script code runs, so a style cannot
        // change: its metrics are read once per such pass. Outside a pass they are read afresh.
        static int s_LayoutPass;
        static bool s_InLayoutPass;
        [NonSerialized] Internal_LayoutMetrics m_PassMetrics;
        [NonSerialized] int m_PassMetricsStamp;
        [NonSerialized] GUILayoutMargins m_PassMargins;

        internal static bool BeginLayoutPass()
        {
            if (s_InLayoutPass)
                return false;
            if (++s_LayoutPass == 0)
                s_LayoutPass = 1;
            s_InLayoutPass = true;
            return true;
        }

        internal static void EndLayoutPass()
        {
            s_InLayoutPass = false;
        }

        internal void GetPassMetrics(out Internal_LayoutMetrics metrics)
        {
            if (!s_InLayoutPass)
            {
                Internal_GetLayoutMetrics(m_Ptr, out metrics);
                return;
            }
            if (m_PassMetricsStamp != s_LayoutPass)
            {
                Internal_GetLayoutMetrics(m_Ptr, out m_PassMetrics);
                m_PassMargins = new GUILayoutMargins(m_PassMetrics.marginLeft, m_PassMetrics.marginRight, m_PassMetrics.marginTop,
                                                     m_PassMetrics.marginBottom);
                m_PassMetricsStamp = s_LayoutPass;
            }
            metrics = m_PassMetrics;
        }

        // The margins of GetPassMetrics, without copying the whole record out.
        internal GUILayoutMargins GetPassMargins()
        {
            if (!s_InLayoutPass || m_PassMetricsStamp != s_LayoutPass)
            {
                Internal_LayoutMetrics m;
                GetPassMetrics(out m);
                return new GUILayoutMargins(m.marginLeft, m.marginRight, m.marginTop, m.marginBottom);
            }
            return m_PassMargins;
        }

        public bool isHeightDependentOnWidth
        {
            get { return fixedHeight == 0f && wordWrap && imagePosition != ImagePosition.ImageOnly; }
        }

        // Called by the engine after it has read the style from a script's data.
        internal void Apply()
        {
            m_FontInternal = GetFontInternal();
            for (int i = 0; i < 8; ++i)
                State(i).RefreshBackground();
        }

        public void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Draw(position, GUIContent.none, isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, GUIContent content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Internal_DrawArguments arguments = new Internal_DrawArguments();
            arguments.target = m_Ptr;
            arguments.position = position;
            arguments.isHover = isHover ? 1 : 0;
            arguments.isActive = isActive ? 1 : 0;
            arguments.on = on ? 1 : 0;
            arguments.hasKeyboardFocus = hasKeyboardFocus ? 1 : 0;
            Internal_Draw(content, ref arguments);
        }

        public void Draw(Rect position, GUIContent content, int controlID)
        {
            Draw(position, content, controlID, false);
        }

        public void Draw(Rect position, GUIContent content, int controlID, bool on)
        {
            if (content == null)
            {
                Debug.LogError("Style.Draw may not be called with GUIContent that is null.");
                return;
            }
            INTERNAL_CALL_Internal_Draw2(m_Ptr, ref position, content, controlID, on);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Draw(GUIContent content, ref Internal_DrawArguments arguments);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_Draw2(IntPtr target, ref Rect position, GUIContent content, int controlID, bool on);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float Internal_GetCursorFlashOffset();

        // The cursor colour of the blink phase: the skin's, or transparent in the hidden half.
        static Color CursorColor()
        {
            GUISettings settings = GUI.skin != null ? GUI.skin.settings : null;
            if (settings == null)
                return Color.white;
            float speed = settings.cursorFlashSpeed;
            if (speed == 0f)
                return settings.cursorColor;
            double t = ((Time.realtimeSinceStartup - (double)Internal_GetCursorFlashOffset()) % speed) / speed;
            return t < 0.5 ? settings.cursorColor : new Color(0f, 0f, 0f, 0f);
        }

        public void DrawCursor(Rect position, GUIContent content, int controlID, int cursorIndex)
        {
            if (Event.current.type != EventType.Repaint)
                return;
            Color cursorColor = CursorColor();
            INTERNAL_CALL_Internal_DrawCursor(m_Ptr, ref position, content, cursorIndex, ref cursorColor);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_DrawCursor(IntPtr target, ref Rect position, GUIContent content, int pos, ref Color cursorColor);

        public void DrawWithTextSelection(Rect position, GUIContent content, int controlID, int firstSelectedCharacter, int lastSelectedCharacter)
        {
            DrawWithTextSelection(position, content, controlID, firstSelectedCharacter, lastSelectedCharacter, false);
        }

        internal void DrawWithTextSelection(Rect position, GUIContent content, int controlID, int firstSelectedCharacter,
                                            int lastSelectedCharacter, bool drawSelectionAsComposition)
        {
            GUISettings settings = GUI.skin != null ? GUI.skin.settings : null;
            Internal_DrawWithTextSelectionArguments arguments = new Internal_DrawWithTextSelectionArguments();
            arguments.target = m_Ptr;
            arguments.position = position;
            arguments.firstPos = firstSelectedCharacter;
            arguments.lastPos = lastSelectedCharacter;
            arguments.cursorColor = CursorColor();
            arguments.selectionColor = settings != null ? settings.selectionColor : new Color(0.5f, 0.5f, 1f, 1f);
            arguments.isHover = position.Contains(Event.current.mousePosition) ? 1 : 0;
            arguments.isActive = controlID == GUIUtility.hotControl ? 1 : 0;
            arguments.on = 0;
            arguments.hasKeyboardFocus = controlID == GUIUtility.keyboardControl && s_ShowKeyboardFocus ? 1 : 0;
            arguments.drawSelectionAsComposition = drawSelectionAsComposition ? 1 : 0;
            Internal_DrawWithTextSelection(content, ref arguments);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_DrawWithTextSelection(GUIContent content, ref Internal_DrawWithTextSelectionArguments arguments);

        public Vector2 GetCursorPixelPosition(Rect position, GUIContent content, int cursorStringIndex)
        {
            Vector2 result;
            INTERNAL_CALL_Internal_GetCursorPixelPosition(m_Ptr, ref position, content, cursorStringIndex, out result);
            return result;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_GetCursorPixelPosition(IntPtr target, ref Rect position, GUIContent content, int cursorStringIndex, out Vector2 result);

        public int GetCursorStringIndex(Rect position, GUIContent content, Vector2 cursorPixelPosition)
        {
            return INTERNAL_CALL_Internal_GetCursorStringIndex(m_Ptr, ref position, content, ref cursorPixelPosition);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_Internal_GetCursorStringIndex(IntPtr target, ref Rect position, GUIContent content, ref Vector2 cursorPixelPosition);

        public Vector2 CalcSize(GUIContent content)
        {
            Vector2 result;
            Internal_CalcSize(m_Ptr, content, out result);
            return result;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CalcSize(IntPtr target, GUIContent content, out Vector2 result);

        public float CalcHeight(GUIContent content, float width)
        {
            return Internal_CalcHeight(m_Ptr, content, width);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float Internal_CalcHeight(IntPtr target, GUIContent content, float width);

        public void CalcMinMaxWidth(GUIContent content, out float minWidth, out float maxWidth)
        {
            Internal_CalcMinMaxWidth(m_Ptr, content, out minWidth, out maxWidth);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CalcMinMaxWidth(IntPtr target, GUIContent content, out float minWidth, out float maxWidth);

        public static implicit operator GUIStyle(string str)
        {
            return FromName(str);
        }

        static GUIStyle FromName(string str)
        {
            if (GUISkin.current == null)
            {
                Debug.LogError("Unable to use a named GUIStyle without a current skin. Most likely you need to move your GUIStyle initialization code to OnGUI");
                return GUISkin.error;
            }
            return GUISkin.current.GetStyle(str);
        }

        public override string ToString()
        {
            return "GUIStyle '" + name + "'";
        }
    }
}
