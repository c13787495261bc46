using System.Runtime.CompilerServices;

namespace VireoEngine
{
    // What a character controller's move touched.
    public enum CollisionFlags
    {
        None = 0,
        Sides = 1,
        Above = 2,
        Below = 4
    }

    // Moves its game object as an upright capsule that slides along what it meets.
    public class CharacterController : Collider
    {
        // Each contact reaches the game object as OnControllerColliderHit during the call.
        public CollisionFlags Move(Vector3 motion)
        {
            return INTERNAL_CALL_Move(this, ref motion);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern CollisionFlags INTERNAL_CALL_Move(CharacterController self, ref Vector3 motion);
    }
}
