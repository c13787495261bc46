using System;
using System.Runtime.CompilerServices;

namespace VireoEngine
{
    // Floating GUI windows: a declaration in every event records the window, the native window
    // pass gives it input, lays it out and paints it through CallWindowDelegate.
    public partial class GUI
    {
        public delegate void WindowFunction(int id);

        public static Rect Window(int id, Rect clientRect, WindowFunction func, string text)
        {
            return DoWindow(id, clientRect, func, GUIContent.SharedText(text), CurrentSkin().window, CurrentSkin(), true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, GUIContent content)
        {
            return DoWindow(id, clientRect, func, content, CurrentSkin().window, CurrentSkin(), true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, string text, GUIStyle style)
        {
            return DoWindow(id, clientRect, func, GUIContent.SharedText(text), style, CurrentSkin(), true);
        }

        public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, string text)
        {
            return DoModalWindow(id, clientRect, func, GUIContent.SharedText(text), CurrentSkin().window, CurrentSkin());
        }

        public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, GUIContent content, GUIStyle style)
        {
            return DoModalWindow(id, clientRect, func, content, style, CurrentSkin());
        }

        static Rect DoWindow(int id, Rect clientRect, WindowFunction func, GUIContent title, GUIStyle style, GUISkin skin, bool forceRect)
        {
            return INTERNAL_CALL_DoWindow(id, ref clientRect, func, title, style, skin, forceRect);
        }

        static Rect DoModalWindow(int id, Rect clientRect, WindowFunction func, GUIContent content, GUIStyle style, GUISkin skin)
        {
            return INTERNAL_CALL_DoModalWindow(id, ref clientRect, func, content, style, skin);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Rect INTERNAL_CALL_DoWindow(int id, ref Rect clientRect, WindowFunction func, GUIContent title, GUIStyle style,
                                                  GUISkin skin, bool forceRectOnLayout);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Rect INTERNAL_CALL_DoModalWindow(int id, ref Rect clientRect, WindowFunction func, GUIContent content,
                                                       GUIStyle style, GUISkin skin);

        public static void DragWindow(Rect position) { INTERNAL_CALL_DragWindow(ref position); }

        // Drags by any point of the window.
        public static void DragWindow() { DragWindow(new Rect(0f, 0f, 10000f, 10000f)); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DragWindow(ref Rect position);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BringWindowToFront(int windowID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BringWindowToBack(int windowID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void FocusWindow(int windowID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UnfocusWindow();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_BeginWindows();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_EndWindows();

        // Run by the native window pass: the window's own layout records and skin are current
        // while its function runs.
        static void CallWindowDelegate(object func, int id, object skin, int forceRect, float width, float height, object style)
        {
            GUILayoutUtility.SelectLayoutCache(id, true);
            GUISkin saved = CurrentSkin();
            bool layout = Event.current.type == EventType.Layout;
            if (layout)
            {
                GUILayoutSizeOption[] options = null;
                if (forceRect != 0)
                    options = new GUILayoutSizeOption[] { GUILayoutControls.WidthOption(width), GUILayoutControls.HeightOption(height) };
                GUILayoutUtility.BeginWindowLayout(id, style as GUIStyle ?? GUIStyle.none, options);
            }
            SetCurrentSkin(skin as GUISkin);
            ((WindowFunction)func)(id);
            if (layout)
                GUILayoutUtility.LayoutScreen();
            SetCurrentSkin(saved);
        }
    }
}
