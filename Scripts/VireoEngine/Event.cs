using System;
using System.Collections.Generic;
using System.Globalization;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VireoEngine
{
    public enum EventType
    {
        MouseDown = 0,
        MouseUp = 1,
        MouseMove = 2,
        MouseDrag = 3,
        KeyDown = 4,
        KeyUp = 5,
        ScrollWheel = 6,
        Repaint = 7,
        Layout = 8,
        DragUpdate = 9,
        DragPerform = 10,
        Ignore = 11,
        Used = 12,
        ValidateCommand = 13,
        ExecuteCommand = 14,
        DragExit = 15
    }

    [Flags]
    public enum EventModifiers
    {
        None = 0,
        Shift = 1,
        Control = 2,
        Alt = 4,
        Command = 8,
        Numeric = 16,
        CapsLock = 32,
        FunctionKey = 64
    }

    // One GUI input event: a handle on the native event record. The master event wraps the
    // record the GUI state dispatches, so current always shows the event being processed.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Event
    {
        // Read by native code at a fixed offset: keep first.
        IntPtr m_Ptr;

        static Event s_Current;
        static Event s_MasterEvent;
        static Dictionary<string, int> s_KeyNames;

        public Event()
        {
            Init();
        }

        public Event(Event other)
        {
            if (other == null)
                throw new ArgumentException("Event to copy from is null.");
            InitCopy(other);
        }

        public Event(IntPtr ptr)
        {
            InitPtr(ptr);
        }

        ~Event()
        {
            Cleanup();
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void Init();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitCopy(Event other);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitPtr(IntPtr ptr);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void Cleanup();

        public extern EventType rawType
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern EventType type
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern EventType GetTypeForControl(int controlID);

        public Vector2 mousePosition
        {
            get { Vector2 value; Internal_GetMousePosition(out value); return value; }
            set { Internal_SetMousePosition(value); }
        }

        public Vector2 delta
        {
            get { Vector2 value; Internal_GetMouseDelta(out value); return value; }
            set { Internal_SetMouseDelta(value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void Internal_GetMousePosition(out Vector2 value);
        void Internal_SetMousePosition(Vector2 value) { INTERNAL_CALL_Internal_SetMousePosition(this, ref value); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Internal_SetMousePosition(Event self, ref Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void Internal_GetMouseDelta(out Vector2 value);
        void Internal_SetMouseDelta(Vector2 value) { INTERNAL_CALL_Internal_SetMouseDelta(this, ref value); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Internal_SetMouseDelta(Event self, ref Vector2 value);

        public Ray mouseRay
        {
            get { return new Ray(Vector3.up, Vector3.up); }
            set { }
        }

        public extern int button
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern EventModifiers modifiers
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float pressure
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int clickCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern char character
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern string commandName
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern KeyCode keyCode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        bool GetModifier(EventModifiers flag) { return (modifiers & flag) != 0; }

        void SetModifier(EventModifiers flag, bool on)
        {
            if (on)
                modifiers = modifiers | flag;
            else
                modifiers = modifiers & ~flag;
        }

        public bool shift { get { return GetModifier(EventModifiers.Shift); } set { SetModifier(EventModifiers.Shift, value); } }
        public bool control { get { return GetModifier(EventModifiers.Control); } set { SetModifier(EventModifiers.Control, value); } }
        public bool alt { get { return GetModifier(EventModifiers.Alt); } set { SetModifier(EventModifiers.Alt, value); } }
        public bool command { get { return GetModifier(EventModifiers.Command); } set { SetModifier(EventModifiers.Command, value); } }
        public bool capsLock { get { return GetModifier(EventModifiers.CapsLock); } set { SetModifier(EventModifiers.CapsLock, value); } }
        public bool numeric { get { return GetModifier(EventModifiers.Numeric); } set { SetModifier(EventModifiers.Numeric, value); } }
        public bool functionKey { get { return GetModifier(EventModifiers.FunctionKey); } }

        public bool isKey
        {
            get { EventType t = type; return t == EventType.KeyDown || t == EventType.KeyUp; }
        }

        public bool isMouse
        {
            get
            {
                EventType t = type;
                return t == EventType.MouseMove || t == EventType.MouseDown || t == EventType.MouseUp || t == EventType.MouseDrag;
            }
        }

        public static Event current
        {
            get { return s_Current; }
            set
            {
                if (value == null && s_MasterEvent == null)
                    s_MasterEvent = new Event();
                s_Current = value != null ? value : s_MasterEvent;
                Internal_SetNativeEvent(s_Current.m_Ptr);
            }
        }

        static void Internal_MakeMasterEventCurrent()
        {
            if (s_MasterEvent == null)
                s_MasterEvent = new Event();
            s_Current = s_MasterEvent;
            Internal_SetNativeEvent(s_MasterEvent.m_Ptr);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetNativeEvent(IntPtr ptr);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Use();

        static void BuildKeyNames()
        {
            // Lower-case names, each with its case number.
            string[] names = {
                "[0]", "[1]", "[2]", "[3]", "[4]", "[5]", "[6]", "[7]", "[8]", "[9]",
                "[.]", "[/]", "[-]", "[+]", "[=]", "[equals]", "[enter]",
                "up", "down", "left", "right", "insert", "home", "end", "pgdown", "page up", "pgup", "page down",
                "backspace", "delete", "tab",
                "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12", "f13", "f14", "f15",
                "escape", "return", "space" };
            s_KeyNames = new Dictionary<string, int>(49);
            for (int i = 0; i < names.Length; ++i)
                s_KeyNames.Add(names[i], i);
        }

        // A key-down event from a key string: modifier characters "&" alt, "^" control,
        // "%" command and "#" shift, then a key name, a single character or a KeyCode name.
        public static Event KeyboardEvent(string key)
        {
            Event e = new Event();
            e.type = EventType.KeyDown;
            if (string.IsNullOrEmpty(key))
                return e;
            int i = 0;
            bool prefix = true;
            while (prefix && i < key.Length)
            {
                switch (key[i])
                {
                case '&': e.modifiers = e.modifiers | EventModifiers.Alt; ++i; break;
                case '^': e.modifiers = e.modifiers | EventModifiers.Control; ++i; break;
                case '%': e.modifiers = e.modifiers | EventModifiers.Command; ++i; break;
                case '#': e.modifiers = e.modifiers | EventModifiers.Shift; ++i; break;
                default: prefix = false; break;
                }
            }
            // Invariant lower-casing: a culture's own rules (the dotless i) must not change
            // which key a binding names.
            string rest = key.Substring(i).ToLowerInvariant();
            if (s_KeyNames == null)
                BuildKeyNames();
            int number;
            if (s_KeyNames.TryGetValue(rest, out number))
            {
                ApplyKeyCase(e, number);
                return e;
            }
            if (rest.Length == 1)
            {
                e.character = rest[0];
                e.keyCode = (KeyCode)rest[0];
                if (e.modifiers != EventModifiers.None)
                    e.character = (char)0;
                return e;
            }
            try
            {
                e.keyCode = (KeyCode)Enum.Parse(typeof(KeyCode), rest, true);
            }
            catch (ArgumentException)
            {
                Debug.LogError("Unable to find key name that matches '" + rest + "' in the key string '" + key + "'");
            }
            return e;
        }

        static void ApplyKeyCase(Event e, int number)
        {
            if (number <= 9)
            {
                e.character = (char)('0' + number);
                e.keyCode = (KeyCode)(256 + number);
                return;
            }
            switch (number)
            {
            case 10: e.character = '.'; e.keyCode = (KeyCode)266; return;
            case 11: e.character = '/'; e.keyCode = (KeyCode)267; return;
            case 12: e.character = '-'; e.keyCode = (KeyCode)269; return;
            case 13: e.character = '+'; e.keyCode = (KeyCode)270; return;
            case 14:
            case 15: e.character = '='; e.keyCode = (KeyCode)272; return;
            case 16: e.character = '\n'; e.keyCode = (KeyCode)271; return;
            case 17: e.keyCode = (KeyCode)273; e.modifiers |= EventModifiers.FunctionKey; return;
            case 18: e.keyCode = (KeyCode)274; e.modifiers |= EventModifiers.FunctionKey; return;
            case 19: e.keyCode = (KeyCode)276; e.modifiers |= EventModifiers.FunctionKey; return;
            case 20: e.keyCode = (KeyCode)275; e.modifiers |= EventModifiers.FunctionKey; return;
            case 21: e.keyCode = (KeyCode)277; e.modifiers |= EventModifiers.FunctionKey; return;
            case 22: e.keyCode = (KeyCode)278; e.modifiers |= EventModifiers.FunctionKey; return;
            case 23: e.keyCode = (KeyCode)279; e.modifiers |= EventModifiers.FunctionKey; return;
            case 24:
            case 27: e.keyCode = (KeyCode)281; e.modifiers |= EventModifiers.FunctionKey; return;
            case 25:
            case 26: e.keyCode = (KeyCode)280; e.modifiers |= EventModifiers.FunctionKey; return;
            case 28: e.keyCode = (KeyCode)8; e.modifiers |= EventModifiers.FunctionKey; return;
            case 29: e.keyCode = (KeyCode)127; e.modifiers |= EventModifiers.FunctionKey; return;
            case 30: e.keyCode = (KeyCode)9; return;
            case 46: e.keyCode = (KeyCode)27; return;
            case 47: e.character = '\n'; e.keyCode = (KeyCode)13; e.modifiers &= ~EventModifiers.FunctionKey; return;
            case 48: e.character = ' '; e.keyCode = (KeyCode)32; e.modifiers &= ~EventModifiers.FunctionKey; return;
            default:
                e.keyCode = (KeyCode)(282 + number - 31);
                e.modifiers |= EventModifiers.FunctionKey;
                return;
            }
        }

        public override string ToString()
        {
            if (isKey)
            {
                if (character == (char)0)
                    return string.Format(CultureInfo.InvariantCulture, "Event:{0}   Character:\\0   Modifiers:{1}   KeyCode:{2}", type, modifiers, keyCode);
                return string.Format(CultureInfo.InvariantCulture, "Event:{0}   Character:{1}   Modifiers:{2}   KeyCode:{3}", type, (int)character, modifiers, keyCode);
            }
            if (isMouse)
                return string.Format(CultureInfo.InvariantCulture, "Event: {0}   Position: {1} Modifiers: {2}", type, mousePosition, modifiers);
            if (type == EventType.ExecuteCommand || type == EventType.ValidateCommand)
                return string.Format(CultureInfo.InvariantCulture, "Event: {0}  \"{1}\"", type, commandName);
            return type.ToString();
        }

        public override int GetHashCode()
        {
            int h = 1;
            if (isKey)
                h = (ushort)keyCode;
            if (isMouse)
                h = mousePosition.GetHashCode();
            return (h * 37) | (int)modifiers;
        }

        public override bool Equals(object obj)
        {
            if (obj == null)
                return false;
            if (ReferenceEquals(this, obj))
                return true;
            if (obj.GetType() != GetType())
                return false;
            Event other = (Event)obj;
            if (type != other.type || modifiers != other.modifiers)
                return false;
            if (isKey)
                return keyCode == other.keyCode && modifiers == other.modifiers;
            if (isMouse)
                return mousePosition == other.mousePosition;
            return false;
        }
    }
}
