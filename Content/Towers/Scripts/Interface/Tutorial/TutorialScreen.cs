using VireoEngine;

public class TutorialScreen : MonoBehaviour
{
    public static TutorialScreen Instance;

    public static void Show(bool background, bool blockInput) { }
    public static void Hide() { }
    public static void PushBack(TutorialPanelTypes type, TutorialPanelAction action) { }
    public static void PushFront(TutorialPanelTypes type, TutorialPanelAction action) { }
    public static TutorialPanel GetPanel(TutorialPanelTypes type) { return null; }
    public static UIHelper GetMarker(UIHelperTypes type) { return null; }
    public static void ReturnMarker(UIHelper marker) { }
    public static void ReturnPanel(TutorialPanel panel) { }
}
