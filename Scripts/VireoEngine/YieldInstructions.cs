using System;
using System.Runtime.CompilerServices;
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

    // A running coroutine as the script sees it; yielding it waits for that coroutine to end.
    // Only the engine makes one. It keeps the native record alive (not its work) until the
    // collector finalises it.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Coroutine : YieldInstruction
    {
        internal IntPtr m_Ptr;

        private Coroutine()
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void ReleaseCoroutine();

        ~Coroutine()
        {
            ReleaseCoroutine();
        }
    }
}
