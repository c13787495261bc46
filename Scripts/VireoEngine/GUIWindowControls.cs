namespace VireoEngine
{
    // The remaining window declarations and the script-run window pass.
    public partial class GUI
    {
        public static Rect Window(int id, Rect clientRect, WindowFunction func, Texture image)
        {
            return DoWindow(id, clientRect, func, GUIContent.SharedImage(image), CurrentSkin().window, CurrentSkin(), true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, Texture image, GUIStyle style)
        {
            return DoWindow(id, clientRect, func, GUIContent.SharedImage(image), style, CurrentSkin(), true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, GUIContent title, GUIStyle style)
        {
            return DoWindow(id, clientRect, func, title, style, CurrentSkin(), true);
        }

        public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, Texture image)
        {
            return DoModalWindow(id, clientRect, func, GUIContent.SharedImage(image), CurrentSkin().window, CurrentSkin());
        }

        public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, GUIContent content)
        {
            return DoModalWindow(id, clientRect, func, content, CurrentSkin().window, CurrentSkin());
        }

        public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, string text, GUIStyle style)
        {
            return DoModalWindow(id, clientRect, func, GUIContent.SharedText(text), style, CurrentSkin());
        }

        public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, Texture image, GUIStyle style)
        {
            return DoModalWindow(id, clientRect, func, GUIContent.SharedImage(image), style, CurrentSkin());
        }

        // Runs the window pass of the current event from the script; the caller's GUI matrix and
        // automatic layout are as they were afterwards.
        public static void BeginWindows()
        {
            GUILayoutUtility.LayoutCache cache = GUILayoutUtility.currentCache;
            GUILayoutStack top = cache.top;
            System.Collections.Generic.Stack<GUILayoutStack> openStacks = cache.openStacks;
            GUILayoutStack areas = cache.areas;
            Matrix4x4 savedMatrix = matrix;
            Internal_BeginWindows();
            matrix = savedMatrix;
            cache = GUILayoutUtility.currentCache;
            cache.top = top;
            cache.openStacks = openStacks;
            cache.areas = areas;
        }

        public static void EndWindows()
        {
            GUILayoutUtility.LayoutCache cache = GUILayoutUtility.currentCache;
            GUILayoutStack top = cache.top;
            System.Collections.Generic.Stack<GUILayoutStack> openStacks = cache.openStacks;
            GUILayoutStack areas = cache.areas;
            Internal_EndWindows();
            cache = GUILayoutUtility.currentCache;
            cache.top = top;
            cache.openStacks = openStacks;
            cache.areas = areas;
        }
    }
}
