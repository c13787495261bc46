using System.Runtime.InteropServices;

namespace VireoEngine
{
    // What a coroutine may yield to be resumed at a particular point of the frame.
    [StructLayout(LayoutKind.Sequential)]
    public class YieldInstruction
    {
    }

    [StructLayout(LayoutKind.Sequential)]
    public sealed class WaitForSeconds : YieldInstruction
    {
        internal float m_Seconds;

        public WaitForSeconds(float seconds)
        {
            m_Seconds = seconds;
        }
    }

    public sealed class WaitForFixedUpdate : YieldInstruction
    {
    }

    public sealed class WaitForEndOfFrame : YieldInstruction
    {
    }

    // A running coroutine as the script sees it.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Coroutine : YieldInstruction
    {
    }
}
