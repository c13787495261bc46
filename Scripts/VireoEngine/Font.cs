namespace VireoEngine
{
    public class Font : Object
    {
        // The engine calls it by name when a font's texture was rebuilt.
        void InvokeFontTextureRebuildCallback_Internal()
        {
        }
    }
}
