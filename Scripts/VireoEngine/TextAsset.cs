using System.Runtime.CompilerServices;

namespace VireoEngine
{
    public class TextAsset : Object
    {
        // Up to the first zero byte.
        public extern string text { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Every stored byte, zero bytes included.
        public extern byte[] bytes { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public override string ToString()
        {
            return text;
        }
    }
}
