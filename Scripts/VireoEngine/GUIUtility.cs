using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace VireoEngine
{
    public enum FocusType
    {
        Native = 0,
        Keyboard = 1,
        Passive = 2
    }

    // Thrown by GUIUtility.ExitGUI: the GUI pass ends without a log entry.
    public sealed class GUIExitException : Exception
    {
    }

    // Per-control state objects by control ID. Entries of controls that stop asking for their
    // state are dropped after a while, so the table does not grow with every control ever seen;
    // the controls holding the mouse or the keyboard keep theirs however long they are held
    // (a slider asks for its drag state only in presses and drags).
    internal static class GUIControlStates
    {
        const int kForgetAfterPasses = 600;

        sealed class Entry
        {
            public object state;
            public int lastPass;
        }

        static Dictionary<int, Entry> s_States = new Dictionary<int, Entry>();
        static int s_Pass;

        internal static void BeginPass()
        {
            ++s_Pass;
            if ((s_Pass & 63) != 0 || s_States.Count == 0)
                return;
            List<int> stale = null;
            int hot = GUIUtility.hotControl, keyboard = GUIUtility.keyboardControl;
            foreach (KeyValuePair<int, Entry> pair in s_States)
                if (s_Pass - pair.Value.lastPass > kForgetAfterPasses && pair.Key != hot && pair.Key != keyboard)
                    (stale ?? (stale = new List<int>())).Add(pair.Key);
            if (stale != null)
                foreach (int id in stale)
                    s_States.Remove(id);
        }

        public static object GetStateObject(Type t, int controlID)
        {
            Entry entry;
            if (s_States.TryGetValue(controlID, out entry) && entry.state != null && entry.state.GetType() == t)
            {
                entry.lastPass = s_Pass;
                return entry.state;
            }
            entry = new Entry { state = Activator.CreateInstance(t), lastPass = s_Pass };
            s_States[controlID] = entry;
            return entry.state;
        }

        public static object QueryStateObject(Type t, int controlID)
        {
            Entry entry = s_States[controlID];
            entry.lastPass = s_Pass;
            return t.IsInstanceOfType(entry.state) ? entry.state : null;
        }
    }

    // Brackets every script's OnGUI (the engine calls BeginGUI, EndGUI and EndGUIFromException
    // by name) and gives controls their IDs, the hot and keyboard controls and the skin.
    public partial class GUIUtility
    {
        internal static int s_SkinMode;
        internal static int s_PassInstanceID;

        static void BeginGUI(int skinMode, int instanceID, int useGUILayout)
        {
            s_SkinMode = skinMode;
            s_PassInstanceID = instanceID;
            GUIControlStates.BeginPass();
            GUI.skin = null;
            // BeginLayout selects the script's layout cache itself.
            if (useGUILayout != 0)
                GUILayoutUtility.BeginLayout(instanceID);
            GUI.changed = false;
        }

        static void EndGUI(int layoutType)
        {
            try
            {
                if (Event.current != null && Event.current.type == EventType.Layout)
                {
                    if (layoutType == 1)
                        GUILayoutUtility.LayoutScreen();
                    else if (layoutType == 2)
                        GUILayoutUtility.LayoutFullWindow();
                }
                GUILayoutUtility.SelectLayoutCache(s_PassInstanceID, false);
            }
            finally
            {
                Internal_ExitGUI();
            }
        }

        static bool EndGUIFromException(Exception exception)
        {
            if (exception == null)
                return false;
            if (exception is GUIExitException || exception.InnerException is GUIExitException)
            {
                Internal_ExitGUI();
                return true;
            }
            return false;
        }

        public static void CheckOnGUI()
        {
            if (Internal_GetGUIDepth() <= 0)
                throw new ArgumentException("You can only call GUI functions from inside OnGUI.");
        }

        public static int GetControlID(FocusType focus) { return GetControlID(0, focus); }
        public static int GetControlID(GUIContent contents, FocusType focus) { return GetControlID(contents.HintHash(), focus); }
        public static int GetControlID(FocusType focus, Rect position) { return Internal_GetNextControlID2(0, focus, position); }
        public static int GetControlID(int hint, FocusType focus, Rect position) { return Internal_GetNextControlID2(hint, focus, position); }
        public static int GetControlID(GUIContent contents, FocusType focus, Rect position) { return Internal_GetNextControlID2(contents.HintHash(), focus, position); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetControlID(int hint, FocusType focus);

        static int Internal_GetNextControlID2(int hint, FocusType focusType, Rect rect)
        {
            return INTERNAL_CALL_Internal_GetNextControlID2(hint, focusType, ref rect);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_Internal_GetNextControlID2(int hint, FocusType focusType, ref Rect rect);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetPermanentControlID();

        public static int hotControl
        {
            get { return Internal_GetHotControl(); }
            set { Internal_SetHotControl(value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_GetHotControl();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetHotControl(int value);

        public static extern int keyboardControl
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool mouseUsed
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool hasModalWindow
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public static extern bool textFieldInput
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern int Internal_GetGUIDepth();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void SetDidGUIWindowsEatLastEvent(bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_ExitGUI();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void UpdateUndoName();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern Object Internal_LoadSkin(int skinNo, Type type);

        public static void ExitGUI()
        {
            throw new GUIExitException();
        }

        internal static GUISkin GetDefaultSkin()
        {
            return GetBuiltinSkin(s_SkinMode);
        }

        static GUISkin s_BuiltinSkin;

        // The built-in skin is looked up once and kept while it lives.
        internal static GUISkin GetBuiltinSkin(int skin)
        {
            // Only a kept skin needs the engine's word that it still lives.
            if (skin == 0 && (object)s_BuiltinSkin != null && s_BuiltinSkin)
                return s_BuiltinSkin;
            GUISkin found = Internal_LoadSkin(skin, typeof(GUISkin)) as GUISkin;
            if (skin == 0)
                s_BuiltinSkin = found;
            return found;
        }

        public static object GetStateObject(Type t, int controlID) { return GUIControlStates.GetStateObject(t, controlID); }
        public static object QueryStateObject(Type t, int controlID) { return GUIControlStates.QueryStateObject(t, controlID); }

        public static Vector2 GUIToScreenPoint(Vector2 guiPoint) { return GUIClip.Unclip(guiPoint); }

        internal static Rect GUIToScreenRect(Rect guiRect)
        {
            Vector2 p = GUIToScreenPoint(new Vector2(guiRect.x, guiRect.y));
            return new Rect(p.x, p.y, guiRect.width, guiRect.height);
        }

        public static Vector2 ScreenToGUIPoint(Vector2 screenPoint) { return GUIClip.Clip(screenPoint); }

        public static void RotateAroundPivotMatrix(float angle, Vector2 pivotPoint)
        {
            Matrix4x4 m = GUI.matrix;
            GUI.matrix = Matrix4x4.identity;
            Vector2 q = GUIClip.Unclip(pivotPoint);
            GUI.matrix = Matrix4x4.TRS(new Vector3(q.x, q.y, 0f), Quaternion.Euler(0f, 0f, angle), Vector3.one) *
                         Matrix4x4.TRS(new Vector3(-q.x, -q.y, 0f), Quaternion.identity, Vector3.one) * m;
        }

        public static void ScaleAroundPivotMatrix(Vector2 scale, Vector2 pivotPoint)
        {
            Matrix4x4 m = GUI.matrix;
            GUI.matrix = Matrix4x4.identity;
            Vector2 q = GUIClip.Unclip(pivotPoint);
            GUI.matrix = Matrix4x4.TRS(new Vector3(q.x, q.y, 0f), Quaternion.identity, new Vector3(scale.x, scale.y, 1f)) *
                         Matrix4x4.TRS(new Vector3(-q.x, -q.y, 0f), Quaternion.identity, Vector3.one) * m;
        }
    }
}
