using System.Runtime.CompilerServices;

namespace VireoEngine
{
    // The player as a whole, as scripts see it.
    public sealed class Application
    {
        // Only asks: the shell quits once the frame in which it was asked has ended.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Quit();

        static void CallLogCallback(string logString, string stackTrace, int type)
        {
        }
    }
}
