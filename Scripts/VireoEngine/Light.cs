namespace VireoEngine
{
    // The script face of a light; its members come with its area.
    public class Light : Behaviour
    {
    }
}
