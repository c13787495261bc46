using System.Runtime.CompilerServices;

namespace VireoEngine
{
    // Base of the components that give a game object a collision shape.
    public class Collider : Component
    {
        // A disabled collider has no shape in the physics scene.
        public extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // The rigid body the shape is attached to, null for a static collider.
        public extern Rigidbody attachedRigidbody
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern bool isTrigger
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
