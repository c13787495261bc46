using System.Text;
using VireoEngine;

namespace VireoTests
{
    // Records the render hooks the engine calls, for the render-hook tests.
    public class RenderHookLog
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

    public class OpaqueImageHook : MonoBehaviour
    {
        void Start() { RenderHookLog.Record("Start"); }
        void OnRenderObject() { RenderHookLog.Record("RenderObject " + name); }

        [ImageEffectOpaque]
        void OnRenderImage(RenderTexture source, RenderTexture destination)
        {
            RenderHookLog.Record("Image " + (source != null) + " " + (destination == null));
        }
    }

    public class ToneMapHook : MonoBehaviour
    {
        [ImageEffectTransformsToLDR]
        void OnRenderImage(RenderTexture source, RenderTexture destination) { RenderHookLog.Record("ToneMap"); }
    }
}
