namespace VireoEngine
{
    // The network component of a game object.
    public sealed class NetworkView : Behaviour
    {
    }
}
