using VireoEngine;

// A world object the player can select. Opening the selection helper on it joins with the
// HUD; until the HUD is there, showing the selection does nothing.
public abstract class SelectableBehaviour : CachedBehaviour
{
    public virtual void ShowSelection(bool open)
    {
    }

    // The kind the selection helper picks its interface by: towers are 2.
    public abstract int SelectableKind { get; }
}
