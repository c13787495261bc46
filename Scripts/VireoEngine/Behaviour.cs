namespace VireoEngine
{
    // A component that can be enabled and disabled.
    public class Behaviour : Component
    {
    }
}
