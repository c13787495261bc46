namespace VireoEngine
{
    // Base of the game's script components.
    public class MonoBehaviour : Behaviour
    {
    }
}
