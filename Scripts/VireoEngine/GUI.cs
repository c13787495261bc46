using System;
using System.Runtime.CompilerServices;

namespace VireoEngine
{
    // The scripts' immediate-mode controls and the per-pass GUI state.
    public partial class GUI
    {
        static float scrollButtonStep;
        static int activeScrollerId;
        static int touchTextFieldId;
        static GUISkin currentSkin;
        static int boxHint = StringHash("Box");
        static int repeatButtonHint = StringHash("repeatButton");
        static int toggleHint = StringHash("Toggle");
        static int buttonGridHint = StringHash("ButtonGrid");
        static int sliderHint = StringHash("Slider");
        static int groupHint = StringHash("BeginGroup");
        static int scrollViewHint = StringHash("scrollView");

        static GUI()
        {
            scrollButtonStep = 10f;
            touchTextFieldId = -1;
        }

        // A fixed 32-bit hash of the UTF-16 units, the same in every runtime.
        static int StringHash(string name)
        {
            int h = 0;
            unchecked
            {
                foreach (char c in name)
                    h = 31 * h + c;
            }
            return h;
        }

        public static Color color
        {
            get { Color value; INTERNAL_get_color(out value); return value; }
            set { INTERNAL_set_color(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_get_color(out Color value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_set_color(ref Color value);

        public static Color backgroundColor
        {
            get { Color value; INTERNAL_get_backgroundColor(out value); return value; }
            set { INTERNAL_set_backgroundColor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_get_backgroundColor(out Color value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_set_backgroundColor(ref Color value);

        public static Color contentColor
        {
            get { Color value; INTERNAL_get_contentColor(out value); return value; }
            set { INTERNAL_set_contentColor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_get_contentColor(out Color value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_set_contentColor(ref Color value);

        public static extern bool changed
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern int depth
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static string tooltip
        {
            get { return Internal_GetTooltip() ?? string.Empty; }
            set { Internal_SetTooltip(value); }
        }

        internal static string mouseTooltip
        {
            get { return Internal_GetMouseTooltip(); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern string Internal_GetTooltip();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetTooltip(string value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string Internal_GetMouseTooltip();

        public static Matrix4x4 matrix
        {
            get { return GUIClip.GetMatrix(); }
            set { GUIClip.SetMatrix(value); }
        }

        public static GUISkin skin
        {
            get { return CurrentSkin(); }
            set { SetCurrentSkin(value); }
        }

        static GUISkin CurrentSkin()
        {
            GUIUtility.CheckOnGUI();
            return currentSkin;
        }

        static void SetCurrentSkin(GUISkin value)
        {
            GUIUtility.CheckOnGUI();
            // Every pass begins with a null skin: a null reference needs no word from the engine.
            if ((object)value == null || !value)
                value = GUIUtility.GetDefaultSkin();
            currentSkin = value;
            // The default skin is a living one or none at all (no default resources): there is
            // then nothing to make current.
            if ((object)value != null)
                value.MakeCurrent();
        }

        internal static extern bool usePageScrollbars
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        internal static extern Material blendMaterial
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        internal static extern Material blitMaterial
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetNextControlName(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string GetNameOfFocusedControl();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void FocusControl(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void InitializeGUIClipTexture();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void InternalRepaintEditorWindow();

        // A style of the current skin; null before the first pass made one current. The skin was
        // a living one when made current: a reference check spares the engine a word per control.
        internal static GUIStyle SkinStyle(Func<GUISkin, GUIStyle> pick)
        {
            return (object)currentSkin != null ? pick(currentSkin) : GUIStyle.none;
        }

        public static void Label(Rect position, string text) { Label(position, GUIContent.SharedText(text), SkinStyle(s => s.label)); }
        public static void Label(Rect position, Texture image) { Label(position, GUIContent.SharedImage(image), SkinStyle(s => s.label)); }
        public static void Label(Rect position, GUIContent content) { Label(position, content, SkinStyle(s => s.label)); }
        public static void Label(Rect position, string text, GUIStyle style) { Label(position, GUIContent.SharedText(text), style); }
        public static void Label(Rect position, Texture image, GUIStyle style) { Label(position, GUIContent.SharedImage(image), style); }

        public static void Label(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            DoLabel(position, content, style.m_Ptr);
        }

        // The unchecked entry points of the laid-out controls, whose reserving of a rectangle has
        // already checked that they are called from inside OnGUI.
        internal static void LabelInOnGUI(Rect position, GUIContent content, GUIStyle style) { DoLabel(position, content, style.m_Ptr); }
        internal static bool ButtonInOnGUI(Rect position, GUIContent content, GUIStyle style) { return DoButton(position, content, style.m_Ptr); }

        internal static bool ToggleInOnGUI(Rect position, bool value, GUIContent content, GUIStyle style)
        {
            return DoToggle(position, GUIUtility.GetControlID(toggleHint, FocusType.Native, position), value, content, style.m_Ptr);
        }

        static void DoLabel(Rect position, GUIContent content, IntPtr style) { INTERNAL_CALL_DoLabel(ref position, content, style); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DoLabel(ref Rect position, GUIContent content, IntPtr style);

        public static bool Button(Rect position, string text) { return Button(position, GUIContent.SharedText(text), SkinStyle(s => s.button)); }
        public static bool Button(Rect position, Texture image) { return Button(position, GUIContent.SharedImage(image), SkinStyle(s => s.button)); }
        public static bool Button(Rect position, GUIContent content) { return Button(position, content, SkinStyle(s => s.button)); }
        public static bool Button(Rect position, string text, GUIStyle style) { return Button(position, GUIContent.SharedText(text), style); }
        public static bool Button(Rect position, Texture image, GUIStyle style) { return Button(position, GUIContent.SharedImage(image), style); }

        public static bool Button(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            return DoButton(position, content, style.m_Ptr);
        }

        static bool DoButton(Rect position, GUIContent content, IntPtr style) { return INTERNAL_CALL_DoButton(ref position, content, style); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_DoButton(ref Rect position, GUIContent content, IntPtr style);

        public static bool Toggle(Rect position, bool value, string text) { return Toggle(position, value, GUIContent.SharedText(text), SkinStyle(s => s.toggle)); }
        public static bool Toggle(Rect position, bool value, Texture image) { return Toggle(position, value, GUIContent.SharedImage(image), SkinStyle(s => s.toggle)); }
        public static bool Toggle(Rect position, bool value, GUIContent content) { return Toggle(position, value, content, SkinStyle(s => s.toggle)); }
        public static bool Toggle(Rect position, bool value, string text, GUIStyle style) { return Toggle(position, value, GUIContent.SharedText(text), style); }
        public static bool Toggle(Rect position, bool value, Texture image, GUIStyle style) { return Toggle(position, value, GUIContent.SharedImage(image), style); }

        public static bool Toggle(Rect position, bool value, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            return DoToggle(position, GUIUtility.GetControlID(toggleHint, FocusType.Native, position), value, content, style.m_Ptr);
        }

        static bool DoToggle(Rect position, int id, bool value, GUIContent content, IntPtr style)
        {
            return INTERNAL_CALL_DoToggle(ref position, id, value, content, style);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_DoToggle(ref Rect position, int id, bool value, GUIContent content, IntPtr style);
    }
}
