namespace VireoEngine
{
    // Shown while a user-authorization request waits for its answer: the only GUI that runs
    // then. Allow and deny answer the request.
    internal class UserAuthorizationDialog : MonoBehaviour
    {
        const float kWidth = 300f, kHeight = 120f;

        void OnGUI()
        {
            Rect area = new Rect(10f, 10f, kWidth, kHeight);
            GUI.Label(new Rect(area.x + 10f, area.y + 10f, kWidth - 20f, 50f), "The game asks to use this device's features.");
            if (GUI.Button(new Rect(area.x + 10f, area.y + kHeight - 40f, 130f, 30f), "Allow"))
                Application.ReplyToUserAuthorizationRequest(true, false);
            if (GUI.Button(new Rect(area.x + kWidth - 140f, area.y + kHeight - 40f, 130f, 30f), "Deny"))
                Application.ReplyToUserAuthorizationRequest(false, false);
        }
    }
}
