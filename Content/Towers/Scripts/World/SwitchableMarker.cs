using VireoEngine;

// A world marker the player switches on through its menu; while on it cannot be selected.
public abstract class SwitchableMarker : SelectableBehaviour
{
    public bool active;

    public virtual bool Active
    {
        get { return active; }
        set { active = value; }
    }

    public override void ShowSelection(bool open)
    {
        if (Active)
            return;
        base.ShowSelection(open);
    }
}
