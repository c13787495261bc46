using System.Runtime.CompilerServices;

namespace VireoEngine
{
    // A component that can be enabled and disabled.
    public class Behaviour : Component
    {
        // A disabled behaviour leaves the update lists and gets no Update calls.
        public extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
