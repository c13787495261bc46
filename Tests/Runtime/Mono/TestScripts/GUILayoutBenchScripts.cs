using VireoEngine;

namespace VireoTests
{
    // The GUI layout benchmark's two scripts: a column of 200 laid-out buttons, and the same 200
    // buttons at rectangles worked out beforehand. Both draw with one plain skin of their own.
    public static class GUIBenchSkin
    {
        static GUISkin s_Skin;
        static Font s_Font;

        public static void SetFont(Font font) { s_Font = font; }

        public static GUISkin Get()
        {
            if (s_Skin == null)
            {
                s_Skin = ScriptableObject.CreateInstance<GUISkin>();
                s_Skin.font = s_Font;
                GUIStyle button = new GUIStyle();
                button.name = "button";
                s_Skin.button = button;
            }
            return s_Skin;
        }
    }

    public class GUILayoutColumnScript : MonoBehaviour
    {
        public const int kButtons = 200;
        public static int clicks;
        static GUILayoutSizeOption[] s_Size;

        void OnGUI()
        {
            GUI.skin = GUIBenchSkin.Get();
            if (s_Size == null)
                s_Size = new[] { GUILayoutControls.WidthOption(100f), GUILayoutControls.HeightOption(20f) };
            GUILayoutControls.BeginColumn();
            for (int i = 0; i < kButtons; ++i)
                if (GUILayoutControls.Button("Go", s_Size))
                    ++clicks;
            GUILayoutControls.EndColumn();
        }
    }

    public class GUIRectButtonsScript : MonoBehaviour
    {
        static Rect[] s_Rects;
        public static int clicks;

        void OnGUI()
        {
            GUI.skin = GUIBenchSkin.Get();
            if (s_Rects == null)
            {
                s_Rects = new Rect[GUILayoutColumnScript.kButtons];
                for (int i = 0; i < s_Rects.Length; ++i)
                    s_Rects[i] = new Rect(0f, 20f * i, 100f, 20f);
            }
            GUIStyle button = GUI.skin.button;
            for (int i = 0; i < s_Rects.Length; ++i)
                if (GUI.Button(s_Rects[i], "Go", button))
                    ++clicks;
        }
    }
}
