using VireoEngine;

// The base of the world objects the player can select (towers, world markers). A press of
// the finger reaches them as the widget kit's press message, whether the kit or the battle
// camera sends it, and opens the selection at touch begin and closes it at touch end.
public abstract class SelectableBehaviour : CachedBehaviour
{
    // Opens (true) or closes (false) the HUD's selection helper on this object; without a
    // HUD there is nothing to open.
    public virtual void ShowSelection(bool open)
    {
        SelectionController helper = HudRegistry.SelectionHelper;
        if (helper == null)
            return;
        if (open)
            helper.Select(this);
        else
            helper.Deselect();
    }

    // The kind of interface the selection helper shows for this object.
    public abstract int SelectableKind();

    void OnUIPress(bool pressed)
    {
        ShowSelection(pressed);
    }
}
