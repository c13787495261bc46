using VireoEngine;

// The kit's table layout; it repositions its children when layoutPending is set. Only the
// flag the scale tween raises is here until the layout itself joins the kit.
public class UITableLayout : MonoBehaviour
{
    public bool layoutPending;
}
