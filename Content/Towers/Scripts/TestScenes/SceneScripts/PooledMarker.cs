using VireoEngine;

// Marks the copies that a ring pool made.
public class PooledMarker : MonoBehaviour
{
    public bool pooled;
}
