namespace VireoEngine
{
    public class RenderTexture : Texture
    {
    }
}
