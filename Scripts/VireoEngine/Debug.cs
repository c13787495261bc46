using System;
using System.Runtime.CompilerServices;

namespace VireoEngine
{
    // The scripts' log. Every form ends in the engine's own report, at the script log types
    // (log, warning, error), with the context object's instance ID when one is given.
    public sealed class Debug
    {
        const string kNullMessage = "Null";

        const int kLevelLog = 0;
        const int kLevelWarning = 1;
        const int kLevelError = 2;

        public static void Log(object message)
        {
            Internal_Log(kLevelLog, message != null ? message.ToString() : kNullMessage, null);
        }

        public static void LogError(object message)
        {
            Internal_Log(kLevelError, message != null ? message.ToString() : kNullMessage, null);
        }

        public static void LogError(object message, Object context)
        {
            Internal_Log(kLevelError, message.ToString(), context);
        }

        public static void LogWarning(object message)
        {
            Internal_Log(kLevelWarning, message.ToString(), null);
        }

        public static void LogWarning(object message, Object context)
        {
            Internal_Log(kLevelWarning, message.ToString(), context);
        }

        public static void LogException(Exception exception)
        {
            Internal_LogException(exception, null);
        }

        public static void DrawLine(Vector3 start, Vector3 end, Color color)
        {
            INTERNAL_CALL_DrawLine(ref start, ref end, ref color, 0.0f, true);
        }

        // Lines are drawn only in the editor.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DrawLine(ref Vector3 start, ref Vector3 end, ref Color color, float duration, bool depthTest);

        public static extern bool isDebugBuild
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Log(int level, string msg, Object obj);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_LogException(Exception exception, Object obj);
    }
}
