using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VireoEngine
{
    // A background operation of the engine that a coroutine can wait for. It holds one
    // reference on the native operation, dropped when the collector finalises it.
    [StructLayout(LayoutKind.Sequential)]
    public class AsyncOperation : YieldInstruction
    {
        internal IntPtr m_Ptr;

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InternalDestroy();

        ~AsyncOperation()
        {
            // One made by scripts has no native operation to let go of.
            if (m_Ptr != IntPtr.Zero)
                InternalDestroy();
        }

        public extern bool isDone { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // 0 to 1; the final value is stored before the operation counts as done.
        public extern float progress { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }

    [StructLayout(LayoutKind.Sequential)]
    public sealed class AssetBundleCreateRequest : AsyncOperation
    {
        // The bundle the operation made; null until then or once it is gone.
        public extern AssetBundle assetBundle { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void DisableCompatibilityChecks();
    }

    [StructLayout(LayoutKind.Sequential)]
    public sealed class AssetBundleRequest : AsyncOperation
    {
    }
}
