namespace VireoEngine
{
    public class Camera : Behaviour
    {
    }
}
