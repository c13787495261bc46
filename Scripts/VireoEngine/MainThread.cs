using System.Runtime.CompilerServices;

namespace VireoEngine
{
    // Which thread a script runs on: engine objects may only be made on the main thread.
    public static class MainThread
    {
        public static extern bool IsCurrent
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
