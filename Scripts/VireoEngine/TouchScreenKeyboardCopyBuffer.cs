using System.Runtime.CompilerServices;

namespace VireoEngine
{
    public partial class GUIUtility
    {
        // The system's copy buffer, shared with the on-screen keyboard's text input.
        public static extern string systemCopyBuffer
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
