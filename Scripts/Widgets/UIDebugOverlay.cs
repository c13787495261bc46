using VireoEngine;

// Kit debug text; the on-screen overlay joins later, so lines go to the engine log.
public class UIDebugOverlay : MonoBehaviour
{
    public static void AddLine(string text) { Debug.Log(text); }
}
