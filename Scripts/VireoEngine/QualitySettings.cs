using System.Runtime.CompilerServices;

namespace VireoEngine
{
    // The player's quality levels: their names and the current one.
    public sealed class QualitySettings : Object
    {
        public static extern string[] names { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetQualityLevel();

        // Limited to the levels; the choice is kept in the player preferences. With
        // applyExpensiveChanges the screen surfaces are made again when the level's
        // anti-aliasing differs.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetQualityLevel(int index, bool applyExpensiveChanges);
    }
}
