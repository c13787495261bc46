namespace VireoEngine
{
    // Base of script objects that live without a game object.
    public class ScriptableObject : Object
    {
    }
}
