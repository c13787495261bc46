namespace VireoEngine
{
    // The laid-out sliders, scroll views and text fields: each asks the automatic layout for
    // its rectangle and calls the GUI control of the same name with it.
    public static partial class GUILayoutControls
    {
        // Sizes a slider to one line of its style; the text itself is never shown.
        const string kSliderSample = "Slider";

        public static float HorizontalSlider(float value, float leftValue, float rightValue, params GUILayoutSizeOption[] options)
        {
            GUISkin skin = GUI.skin;
            return DoHorizontalSlider(value, leftValue, rightValue, skin != null ? skin.horizontalSlider : GUIStyle.none,
                                      skin != null ? skin.horizontalSliderThumb : GUIStyle.none, options);
        }

        static float DoHorizontalSlider(float value, float leftValue, float rightValue, GUIStyle slider, GUIStyle thumb,
                                        GUILayoutSizeOption[] options)
        {
            GUIContent sample = GUIContent.SharedText(kSliderSample);
            Rect rect = GUILayoutUtility.ReserveRect(sample, slider, options);
            return GUI.HorizontalSlider(rect, value, leftValue, rightValue, slider, thumb);
        }

        public static string TextField(string text, params GUILayoutSizeOption[] options)
        {
            GUISkin skin = GUI.skin;
            return DoTextField(text, false, skin != null ? skin.textField : GUIStyle.none, options);
        }

        public static string TextArea(string text, params GUILayoutSizeOption[] options)
        {
            GUISkin skin = GUI.skin;
            return DoTextField(text, true, skin != null ? skin.textArea : GUIStyle.none, options);
        }

        static string DoTextField(string text, bool multiline, GUIStyle style, GUILayoutSizeOption[] options)
        {
            Rect rect = GUILayoutUtility.ReserveRect(GUIContent.SharedText(text), style, options);
            return multiline ? GUI.TextArea(rect, text, style) : GUI.TextField(rect, text, style);
        }

        public static string PasswordField(string password, char maskChar, params GUILayoutSizeOption[] options)
        {
            GUISkin skin = GUI.skin;
            GUIStyle style = skin != null ? skin.textField : GUIStyle.none;
            // Measured with the mask: the layout never sees more of the password than its length.
            Rect rect = GUILayoutUtility.ReserveRect(GUIContent.SharedText(new string(maskChar, (password ?? "").Length)), style,
                                                     options);
            return GUI.PasswordField(rect, password, maskChar, style);
        }

        public static Vector2 BeginScrollView(Vector2 scrollPosition, params GUILayoutSizeOption[] options)
        {
            GUISkin skin = GUI.skin;
            return BeginScrollView(scrollPosition, false, false, skin != null ? skin.horizontalScrollbar : GUIStyle.none,
                                   skin != null ? skin.verticalScrollbar : GUIStyle.none,
                                   skin != null ? skin.scrollView : GUIStyle.none, options);
        }

        public static Vector2 BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                              GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar, GUIStyle background,
                                              params GUILayoutSizeOption[] options)
        {
            GUIUtility.CheckOnGUI();
            GUILayoutScrollStack s =
                (GUILayoutScrollStack)GUILayoutUtility.BeginStack(background, null, typeof(GUILayoutScrollStack));
            if (Event.current.type == EventType.Layout)
            {
                s.zeroOrigin = true;
                s.vertical = true;
                s.stretchX = 1;
                s.stretchY = 1;
                s.verticalScrollbarStyle = verticalScrollbar;
                s.horizontalScrollbarStyle = horizontalScrollbar;
                s.showVerticalScrollbar = alwaysShowVertical;
                s.showHorizontalScrollbar = alwaysShowHorizontal;
                s.ApplySizeOptions(options);
            }
            return GUI.BeginScrollView(s.rect, scrollPosition, new Rect(0f, 0f, s.clientWidth, s.clientHeight), alwaysShowHorizontal,
                                       alwaysShowVertical, horizontalScrollbar, verticalScrollbar, background);
        }

        public static void EndScrollView()
        {
            EndScrollView(true);
        }

        public static void EndScrollView(bool handleScrollWheel)
        {
            GUILayoutUtility.EndStack();
            GUI.EndScrollView(handleScrollWheel);
        }
    }
}
