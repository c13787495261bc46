using System.Text;
using VireoEngine;

namespace VireoTests
{
    // Records the OnGUI calls the GUI manager makes, for the GUI dispatch tests.
    public class GUILog
    {
        static StringBuilder s_Log = new StringBuilder();

        public static void Record(string entry)
        {
            if (s_Log.Length > 0)
                s_Log.Append(',');
            s_Log.Append(entry);
        }

        public static string TakeLog()
        {
            string log = s_Log.ToString();
            s_Log.Length = 0;
            return log;
        }
    }

    public class GUIRecorder : MonoBehaviour
    {
        void Start() { GUILog.Record("Start " + name); }
        void OnGUI() { GUILog.Record("OnGUI " + name); }
    }

    public class GUIThrower : MonoBehaviour
    {
        void OnGUI()
        {
            GUILog.Record("Throw " + name);
            throw new System.InvalidOperationException("broken GUI");
        }
    }

    // Leaves its pass through the GUI's exit exception, plainly or wrapped in another one.
    public class GUIExiter : MonoBehaviour
    {
        void OnGUI()
        {
            GUILog.Record("Exit " + name);
            if (name == "Wrapped")
                throw new System.InvalidOperationException("outer", new GUIExitException());
            GUIUtility.ExitGUI();
        }
    }

    // "Front" draws at GUI depth 0, every other name at depth 1.
    public class GUIDepthRecorder : MonoBehaviour
    {
        void OnGUI()
        {
            GUI.depth = name == "Front" ? 0 : 1;
            GUILog.Record(Event.current.type + " " + name);
        }
    }
}

namespace VireoTests
{
    // "Back" (depth 1) declares window 7 at (10, 10, 100, 100); "Front" draws at depth 0.
    // "Dragged" also drags its window, "Modal" declares it as the modal window. The script keeps
    // the rectangle the declaration returns, as windows are meant to be used; "Unkept" drags
    // too but keeps passing its first rectangle.
    public class GUIWindowRecorder : MonoBehaviour
    {
        Rect m_Rect = new Rect(10f, 10f, 100f, 100f);

        void OnGUI()
        {
            GUI.depth = name == "Front" ? 0 : 1;
            GUILog.Record(Event.current.type + " " + name);
            if (name == "Front")
                return;
            if (name == "Modal")
                m_Rect = GUI.ModalWindow(7, m_Rect, Window, GUIContent.none, GUIStyle.none);
            else if (name == "Unkept")
            {
                // Passes its first rectangle every time and reports the one answered.
                Rect answered = GUI.Window(7, new Rect(20f, 20f, 100f, 50f), Window, "Window", GUIStyle.none);
                if (Event.current.type == EventType.Repaint)
                    GUILog.Record("At " + answered.x + " " + answered.y);
            }
            else
                m_Rect = GUI.Window(7, m_Rect, Window, "Window", GUIStyle.none);
            if (name == "Dragged" && Event.current.type == EventType.Repaint)
                GUILog.Record("At " + m_Rect.x + " " + m_Rect.y);
        }

        void Window(int id)
        {
            GUILog.Record("Window " + id + " " + Event.current.type);
            if (name == "Dragged" || name == "Unkept")
                GUI.DragWindow();
        }
    }
}

namespace VireoTests
{
    // One skin button per script, for the GUI dispatch benchmark; Empty is its invocation floor.
    public class GUIButtonScript : MonoBehaviour
    {
        public static int clicks;

        void OnGUI()
        {
            if (GUI.Button(new Rect(10f, 10f, 100f, 30f), "Go"))
                ++clicks;
        }

        public void Empty() { }
    }
}

namespace VireoTests
{
    // A style field and a style list of a script, for the GUI-style record's golden bytes.
    public class FieldGUIStyles : MonoBehaviour
    {
        public GUIStyle look = new GUIStyle();
        public System.Collections.Generic.List<GUIStyle> looks = new System.Collections.Generic.List<GUIStyle> { new GUIStyle() };
        public int after = 9;
    }
}

namespace VireoTests
{
    // 200 buttons with labels in one OnGUI, a grid of 10 x 20 over a 480 x 320 screen, drawn
    // with the style field; the GUI repaint benchmark gives the style's native record the game
    // skin's button look.
    public class GUIRepaintScript : MonoBehaviour
    {
        public const int Count = 200;
        public GUIStyle look = new GUIStyle();
        public static int clicks;
        Rect[] m_Rects;
        string[] m_Labels;

        public static Rect Cell(int i)
        {
            return new Rect(48f * (i % 10) + 2f, 16f * (i / 10) + 1f, 44f, 14f);
        }

        public static string Label(int i)
        {
            return "B" + i;
        }

        void OnGUI()
        {
            if (m_Rects == null)
            {
                m_Rects = new Rect[Count];
                m_Labels = new string[Count];
                for (int i = 0; i < Count; ++i)
                {
                    m_Rects[i] = Cell(i);
                    m_Labels[i] = Label(i);
                }
            }
            for (int i = 0; i < Count; ++i)
                if (GUI.Button(m_Rects[i], m_Labels[i], look))
                    ++clicks;
        }
    }
}

namespace VireoTests
{
    // Two keyboard controls per script, whose IDs each repaint records; the events other than
    // layout and repaint are recorded too. "User" uses every mouse and key down it sees.
    public class GUIFocusScript : MonoBehaviour
    {
        void OnGUI()
        {
            int first = GUIUtility.GetControlID(FocusType.Keyboard);
            int second = GUIUtility.GetControlID(FocusType.Keyboard);
            EventType type = Event.current.type;
            if (type == EventType.Repaint)
                GUILog.Record(name + " " + first + " " + second);
            else if (type != EventType.Layout)
                GUILog.Record(type + " " + name);
            if (name == "User" && (type == EventType.MouseDown || type == EventType.KeyDown))
                Event.current.Use();
        }
    }
}
