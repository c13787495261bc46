using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using NUnit.Framework;
using VireoEngine;

namespace VireoEngineTests
{
    static class GUIPassNative
    {
        // One input event through the GUI manager: a layout pass, then the event's own pass.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void GUIEvent(int type, float x, float y, float dx, float dy);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetStyleFixedWidth(IntPtr style, float width);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetStyleImagePosition(IntPtr style, int position);
        // One repaint at the last event's mouse position.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void GUIRepaint();
        // What the last on-screen keyboard was opened with ("" when none was opened since).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string TakeKeyboardShown();
        // The built-in font's face at 16 pixels (the host has no default resources).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Font TestFont();
        // The recording keyboard's typed text and done state.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetKeyboardInput(string text, bool done);
    }

    // The script whose OnGUI runs the test's GUI code; an exception is kept for the test.
    public class GUIPassScript : MonoBehaviour
    {
        public static Action onGUI;
        public static Exception failure;

        void OnGUI()
        {
            try
            {
                if (onGUI != null)
                    onGUI();
            }
            catch (TargetInvocationException e)
            {
                failure = failure ?? e.InnerException;
            }
            catch (Exception e)
            {
                failure = failure ?? e;
            }
        }
    }

    // A test's GUI: one script object running the given code in every event the test sends,
    // with the repeat clock at the test's hand.
    sealed class GUIPass : IDisposable
    {
        public const BindingFlags kAll = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance | BindingFlags.Static;
        public static readonly Assembly kEngine = typeof(GUIStyle).Assembly;
        static readonly PropertyInfo kClockSource = kEngine.GetType("VireoEngine.GUIRepeatClock").GetProperty("source", kAll);

        readonly GameObject m_Object;
        public double clock;

        public GUIPass(Action gui)
        {
            Native.RegisterScript(typeof(GUIPassScript));
            GUIPassScript.onGUI = gui;
            GUIPassScript.failure = null;
            kClockSource.SetValue(null, (Func<double>)(() => clock), null);
            m_Object = new GameObject("GUI pass");
            m_Object.AddComponent<GUIPassScript>();
            // A release far away leaves no hot control from an earlier test behind.
            Send(EventType.MouseUp, -1000f, -1000f);
        }

        public void Dispose()
        {
            GUIPassScript.onGUI = null;
            kClockSource.SetValue(null, null, null);
            VireoEngine.Object.DestroyImmediate(m_Object);
        }

        public void Send(EventType type, float x, float y)
        {
            Send(type, x, y, 0f, 0f);
        }

        public void Send(EventType type, float x, float y, float dx, float dy)
        {
            GUIPassNative.GUIEvent((int)type, x, y, dx, dy);
            Rethrow();
        }

        public void Repaint()
        {
            GUIPassNative.GUIRepaint();
            Rethrow();
        }

        public void RepaintAt(double time)
        {
            clock = time;
            Repaint();
        }

        static void Rethrow()
        {
            Exception failure = GUIPassScript.failure;
            GUIPassScript.failure = null;
            if (failure != null)
                throw new Exception("OnGUI failed: " + failure.GetType().Name + ": " + failure.Message, failure);
        }

        public static object CallGUI(string name, params object[] args)
        {
            foreach (MethodInfo m in typeof(GUI).GetMethods(kAll))
                if (m.Name == name && m.GetParameters().Length == args.Length)
                    return m.Invoke(null, args);
            throw new MissingMethodException(name);
        }

        public static object StaticField(Type type, string name) { return type.GetField(name, kAll).GetValue(null); }
        public static object Field(object o, string name) { return o.GetType().GetField(name, kAll).GetValue(o); }

        // Runs the body with the test font as the GUI's default font, then puts the default back.
        public static void WithTestFont(Action body)
        {
            MethodInfo setDefault = typeof(GUIStyle).GetMethod("SetDefaultFont", kAll);
            Font font = GUIPassNative.TestFont();
            Assert.IsNotNull(font, "the test font");
            setDefault.Invoke(null, new object[] { font });
            try
            {
                body();
            }
            finally
            {
                setDefault.Invoke(null, new object[] { null });
            }
        }

        // A style with no padding or margins; fixed sizes where given.
        public static GUIStyle Plain(float fixedWidth, float fixedHeight)
        {
            GUIStyle s = new GUIStyle();
            GUIPassNative.SetStyleFixedWidth((IntPtr)typeof(GUIStyle).GetField("m_Ptr", kAll).GetValue(s), fixedWidth);
            s.fixedHeight = fixedHeight;
            return s;
        }

        // A skin whose scrollbars are 15 pixels thick with 15-pixel arrow buttons (or none).
        public static GUISkin ScrollSkin(float arrow)
        {
            Native.RegisterScript(typeof(GUISkin));
            GUISkin skin = (GUISkin)ScriptableObject.CreateInstance(typeof(GUISkin));
            skin.horizontalScrollbar = Plain(0f, 15f);
            skin.horizontalScrollbarThumb = Plain(0f, 0f);
            skin.horizontalScrollbarLeftButton = Plain(arrow, 0f);
            skin.horizontalScrollbarRightButton = Plain(arrow, 0f);
            skin.verticalScrollbar = Plain(15f, 0f);
            skin.verticalScrollbarThumb = Plain(0f, 0f);
            skin.verticalScrollbarUpButton = Plain(0f, arrow);
            skin.verticalScrollbarDownButton = Plain(0f, arrow);
            skin.scrollView = new GUIStyle();
            return skin;
        }
    }
}
