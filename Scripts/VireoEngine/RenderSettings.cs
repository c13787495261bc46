using System.Runtime.CompilerServices;

namespace VireoEngine
{
    // The level's scene-wide rendering settings.
    public sealed class RenderSettings : Object
    {
        // Setting it re-applies the fog values.
        public static Color ambientLight
        {
            set { INTERNAL_set_ambientLight(ref value); }
        }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_set_ambientLight(ref Color value);
    }
}
