using System;
using VireoEngine;

namespace VireoTests
{
    // The script API's log and quit calls, as scripts make them.
    public static class Logging
    {
        public static void LogEachLevel(VireoEngine.Object context)
        {
            Debug.Log(42);
            Debug.Log(null);
            Debug.LogWarning("warned");
            Debug.LogWarning("warned with context", context);
            Debug.LogError(null);
            Debug.LogError("failed with context", context);
        }

        // The forms that do not test for null raise in the script; answers the exception's
        // class name, or "none".
        public static string NullWarning()
        {
            try
            {
                Debug.LogWarning(null);
            }
            catch (Exception e)
            {
                return e.GetType().Name;
            }
            return "none";
        }

        public static void CaptureScreenshot(string name, int superSize)
        {
            if (superSize < 0)
                Application.CaptureScreenshot(name);
            else
                Application.CaptureScreenshot(name, superSize);
        }

        public static void LogCaughtException()
        {
            try
            {
                Thrower.Throw("caught");
            }
            catch (Exception e)
            {
                Debug.LogException(e);
            }
        }

        public static void Quit()
        {
            Application.Quit();
        }
    }
}
