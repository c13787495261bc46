namespace VireoEngine
{
    // The script face of what draws a mesh or sprite; its members come with its area.
    public class Renderer : Component
    {
    }
}
