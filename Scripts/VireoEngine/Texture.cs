namespace VireoEngine
{
    public class Texture : Object
    {
    }
}
