namespace VireoEngine
{
    // A body moved by the physics simulation.
    public class Rigidbody : Component
    {
    }
}
