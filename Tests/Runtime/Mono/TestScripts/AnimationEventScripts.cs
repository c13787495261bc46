using System;
using System.Globalization;
using System.Text;
using VireoEngine;

namespace VireoTests
{
    public enum Heading
    {
        North = 0,
        East = 1,
        South = 2
    }

    // Records every animation event it receives, with its argument, for the animation tests.
    public class AnimationEventRecorder : MonoBehaviour
    {
        static StringBuilder s_Log = new StringBuilder();
        static AnimationEvent s_Kept;

        static void Record(string entry)
        {
            if (s_Log.Length > 0)
                s_Log.Append(',');
            s_Log.Append(entry);
        }

        static string Text(float value)
        {
            return value.ToString(CultureInfo.InvariantCulture);
        }

        public static string TakeLog()
        {
            string log = s_Log.ToString();
            s_Log.Length = 0;
            return log;
        }

        // What a handler that kept its event sees once the handler returned.
        public static string KeptEvent()
        {
            if (s_Kept == null)
                return "none";
            try
            {
                return Text(s_Kept.time);
            }
            catch (NullReferenceException)
            {
                return "unbound";
            }
        }

        void Step() { Record("Step"); }
        void WithFloat(float value) { Record("float " + Text(value)); }
        void WithInt(int value) { Record("int " + value); }
        void WithString(string value) { Record("string " + value); }
        void WithEnum(Heading value) { Record("enum " + value); }
        void WithObject(VireoEngine.Object value) { Record("object " + (value == null ? "null" : value.name)); }
        void TwoParameters(int a, int b) { Record("two"); }

        void WithEvent(AnimationEvent e)
        {
            s_Kept = e;
            Record("event " + e.functionName + " " + Text(e.time) + " " + e.stringParameter + " " + e.animationState.name);
        }

        // Jumps the playing state ahead; the rest of this update's events are skipped.
        void Jump(AnimationEvent e)
        {
            e.animationState.time = 0.7f;
            Record("jump");
        }
    }
}
