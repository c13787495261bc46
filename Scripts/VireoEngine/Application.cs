using System.Runtime.CompilerServices;

namespace VireoEngine
{
    public enum UserAuthorization
    {
        WebCam = 1,
        Microphone = 2
    }

    // The player as a whole, as scripts see it.
    public sealed class Application
    {
        // Only asks: the shell quits once the frame in which it was asked has ended.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Quit();

        // Only asks: the picture is taken at the end of the next rendered frame and stored as a
        // PNG file of that name in the documents folder, superSize times the screen resolution.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CaptureScreenshot(string filename, int superSize);

        public static void CaptureScreenshot(string filename)
        {
            CaptureScreenshot(filename, 0);
        }

        // Answered at once unless the mask asks for more than the user has authorized.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AsyncOperation RequestUserAuthorization(UserAuthorization mode);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HasUserAuthorization(UserAuthorization mode);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void ReplyToUserAuthorizationRequest(bool reply, bool remember);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int GetUserAuthorizationRequestMode_Internal();

        internal static UserAuthorization GetUserAuthorizationRequestMode()
        {
            return (UserAuthorization)GetUserAuthorizationRequestMode_Internal();
        }

        static void CallLogCallback(string logString, string stackTrace, int type)
        {
        }
    }
}
