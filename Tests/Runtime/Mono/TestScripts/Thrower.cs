using System;
using System.Runtime.CompilerServices;

namespace VireoTests
{
    // The tests find the line of the throw below by its text.
    public static class Thrower
    {
        // A frame of its own in every stack trace.
        [MethodImpl(MethodImplOptions.NoInlining)]
        public static void Throw(string message)
        {
            throw new InvalidOperationException(message);
        }
    }
}
