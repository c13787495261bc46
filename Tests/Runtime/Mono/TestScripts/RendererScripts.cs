using System.Text;
using VireoEngine;

namespace VireoTests
{
    // Records the visibility messages its object's renderer sends, for the renderer tests.
    public class VisibilityRecorder : MonoBehaviour
    {
        static StringBuilder s_Log = new StringBuilder();

        static void Record(string entry)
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

        void OnBecameVisible() { Record("Visible " + name); }
        void OnBecameInvisible() { Record("Invisible " + name); }
    }
}
