namespace VireoEngine
{
    // The script faces of the screen-space GUI elements; their members come with the GUI area.
    public class GUIElement : Behaviour
    {
    }

    public sealed class GUIText : GUIElement
    {
    }

    public sealed class GUITexture : GUIElement
    {
    }
}
