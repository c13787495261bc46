using VireoEngine;

// The selection and its radial build menu, reached through the HUD registry. Only its access
// to the menu's items is here; until the menu is built it has no items.
public class SelectionController : CachedBehaviour
{
    public virtual GameObject FindBuildItem(TowerTypes tower)
    {
        return null;
    }

    public virtual GameObject SellItem { get { return null; } }
    public virtual GameObject TrapItem { get { return null; } }
}
