using System;

namespace VireoEngine
{
    // Text fields, password fields and text areas, edited through the on-screen keyboard: a
    // tap opens the keyboard with the field's text, every repaint copies the keyboard's text
    // into the field, and the repaint that sees the keyboard done reports the change. Key
    // events do not edit these fields on this platform.
    public partial class GUI
    {
        static GUIStyle TextFieldStyle() { return CheckedSkinStyle(s => s.textField); }
        static GUIStyle TextAreaStyle() { return CheckedSkinStyle(s => s.textArea); }

        public static string TextField(Rect position, string text) { return DoTextFieldOf(position, text, false, -1, TextFieldStyle()); }
        public static string TextField(Rect position, string text, int maxLength) { return DoTextFieldOf(position, text, false, maxLength, TextFieldStyle()); }
        public static string TextField(Rect position, string text, GUIStyle style) { return DoTextFieldOf(position, text, false, -1, style); }
        public static string TextField(Rect position, string text, int maxLength, GUIStyle style) { return DoTextFieldOf(position, text, true, maxLength, style); }

        public static string TextArea(Rect position, string text) { return DoTextFieldOf(position, text, true, -1, TextAreaStyle()); }
        public static string TextArea(Rect position, string text, int maxLength) { return DoTextFieldOf(position, text, true, maxLength, TextAreaStyle()); }
        public static string TextArea(Rect position, string text, GUIStyle style) { return DoTextFieldOf(position, text, true, -1, style); }
        public static string TextArea(Rect position, string text, int maxLength, GUIStyle style) { return DoTextFieldOf(position, text, false, maxLength, style); }

        public static string TextArea(Rect position, GUIContent content, int maxLength, GUIStyle style)
        {
            GUIContent edited = GUIContent.SharedTextImage(content.text, content.image);
            int id = GUIUtility.GetControlID(FocusType.Keyboard, position);
            DoTextField(position, id, edited, false, maxLength, style, null, '\0');
            return edited.text;
        }

        static string DoTextFieldOf(Rect position, string text, bool multiline, int maxLength, GUIStyle style)
        {
            GUIContent content = GUIContent.SharedText(text);
            int id = GUIUtility.GetControlID(FocusType.Keyboard, position);
            DoTextField(position, id, content, multiline, maxLength, style, null, '\0');
            return content.text;
        }

        public static string PasswordField(Rect position, string password, char maskChar)
        {
            return PasswordField(position, password, maskChar, -1, TextFieldStyle());
        }

        public static string PasswordField(Rect position, string password, char maskChar, int maxLength)
        {
            return PasswordField(position, password, maskChar, maxLength, TextFieldStyle());
        }

        public static string PasswordField(Rect position, string password, char maskChar, GUIStyle style)
        {
            return PasswordField(position, password, maskChar, -1, style);
        }

        // Shows the mask and returns the given password until the keyboard finishes, then the
        // typed one; a change pending before the call stays pending.
        public static string PasswordField(Rect position, string password, char maskChar, int maxLength, GUIStyle style)
        {
            password = password ?? string.Empty;
            GUIContent content = GUIContent.SharedText(PasswordMask(password, maskChar));
            bool wasChanged = changed;
            changed = false;
            int id = GUIUtility.GetControlID(FocusType.Keyboard);
            DoTextField(position, id, content, false, maxLength, style, password, maskChar);
            string result = changed ? content.text : password;
            changed = changed || wasChanged;
            return result;
        }

        // What a password field shows: the mask in the events that draw or press, the password
        // itself in the others, so the layout sees its real length.
        internal static string PasswordMask(string password, char maskChar)
        {
            EventType type = Event.current.type;
            if (type == EventType.Repaint || type == EventType.MouseDown)
                return new string(maskChar, password.Length);
            return password;
        }

        static string CutToLength(string text, int maxLength)
        {
            if (text != null && maxLength >= 0 && text.Length > maxLength)
                return text.Substring(0, maxLength);
            return text;
        }

        internal static void DoTextField(Rect position, int id, GUIContent content, bool multiline, int maxLength, GUIStyle style,
                                         string secureText, char maskChar)
        {
            content.text = CutToLength(content.text, maxLength);
            GUIUtility.CheckOnGUI();
            TextEditor editor = (TextEditor)GUIUtility.GetStateObject(typeof(TextEditor), id);
            editor.content.text = content.text;
            editor.StoreUndoState();
            editor.bounds = position;
            editor.style = style;
            editor.isMultiLine = multiline;
            editor.isPassword = secureText != null;
            editor.controlId = id;
            editor.SyncFocusAndClamp();
            Event e = Event.current;
            switch (e.type)
            {
                case EventType.MouseDown:
                    if (!position.Contains(e.mousePosition))
                        break;
                    GUIUtility.hotControl = id;
                    if (touchTextFieldId != -1 && touchTextFieldId != id)
                    {
                        TextEditor other = GUIUtility.GetStateObject(typeof(TextEditor), touchTextFieldId) as TextEditor;
                        if (other != null)
                            other.screenKeyboard = null;
                    }
                    touchTextFieldId = id;
                    if (GUIUtility.keyboardControl != id)
                        GUIUtility.keyboardControl = id;
                    editor.screenKeyboard = TouchScreenKeyboard.Open(secureText ?? content.text, TouchScreenKeyboardType.Default,
                                                                     true, multiline, secureText != null, false, "");
                    e.Use();
                    break;
                case EventType.Repaint:
                    TouchScreenKeyboard keyboard = editor.screenKeyboard;
                    if (keyboard != null)
                    {
                        content.text = CutToLength(keyboard.text, maxLength);
                        if (keyboard.done)
                        {
                            editor.screenKeyboard = null;
                            changed = true;
                        }
                    }
                    if (secureText != null && keyboard != null)
                    {
                        // The drawn text is the mask; the content still carries the typed text back.
                        string typed = content.text;
                        content.text = PasswordMask(typed ?? string.Empty, maskChar);
                        style.Draw(position, content, id, false);
                        content.text = typed;
                    }
                    else
                    {
                        style.Draw(position, content, id, false);
                    }
                    break;
            }
        }
    }
}
