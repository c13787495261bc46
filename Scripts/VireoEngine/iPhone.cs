using System.Runtime.CompilerServices;

namespace VireoEngine
{
    // The device the player runs on.
    public sealed class iPhone
    {
        // The device generation the hardware model gives (0 for a model the table does not
        // know).
        public static extern int generation
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
    }
}
