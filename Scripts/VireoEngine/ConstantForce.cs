namespace VireoEngine
{
    // Components this player does not register: a game object never has one.
    public sealed class ConstantForce : Behaviour
    {
    }

    public class Joint : Component
    {
    }

    public sealed class HingeJoint : Joint
    {
    }
}
