using VireoEngine;

namespace VireoTests
{
    public static class ScreenScriptCalls
    {
        public static void SetSleepTimeout(int seconds) { Screen.sleepTimeout = seconds; }
    }
}
