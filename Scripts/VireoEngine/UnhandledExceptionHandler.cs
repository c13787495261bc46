using System;
using System.Runtime.CompilerServices;

namespace VireoEngine
{
    // Connects the runtime's unhandled-exception event to the engine: on the main thread an
    // unhandled exception ends the player.
    class UnhandledExceptionHandler
    {
        static void RegisterUECatcher()
        {
            AppDomain.CurrentDomain.UnhandledException += new UnhandledExceptionEventHandler(HandleUnhandledException);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void HandleUnhandledException(object sender, object args);
    }
}
