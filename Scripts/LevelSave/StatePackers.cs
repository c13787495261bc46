using System;
using System.Collections.Generic;
using ScriptUtilities;
using VireoEngine;

namespace Serialization
{
    public class NavMeshAgentState
    {
        public bool hasPath;
        public bool isOnOffMeshLink;
        public float destinationX;
        public float destinationY;
        public float destinationZ;
        public float speed;
        public float angularSpeed;
        public float height;
        public float baseOffset;
        public float acceleration;
        public int walkableMask = -1;
    }

    public class CameraState
    {
        public float fieldOfView;
        public float nearClipPlane;
        public float farClipPlane;
        public float depth;
    }

    public class RigidbodyState
    {
        public bool isKinematic;
        public bool useGravity;
        public bool freezeRotation;
        public bool detectCollisions;
        public bool useConeFriction;
        public Vector3 velocity;
        public Vector3 position;
        public Vector3 angularVelocity;
        public Vector3 centerOfMass;
        public Vector3 inertiaTensor;
        public Quaternion rotation;
        public Quaternion inertiaTensorRotation;
        public float drag;
        public float angularDrag;
        public float mass;
        public float sleepVelocity;
        public float sleepAngularVelocity;
        public float maxAngularVelocity;
        public RigidbodyConstraints constraints;
        public CollisionDetectionMode collisionDetectionMode;
        public RigidbodyInterpolation interpolation;
        public int solverIterationCount;

        public RigidbodyState() { }

        public RigidbodyState(Rigidbody rb)
        {
            isKinematic = rb.isKinematic;
            useGravity = rb.useGravity;
            freezeRotation = rb.freezeRotation;
            detectCollisions = rb.detectCollisions;
            useConeFriction = rb.useConeFriction;
            velocity = rb.velocity;
            position = rb.position;
            angularVelocity = rb.angularVelocity;
            centerOfMass = rb.centerOfMass;
            inertiaTensor = rb.inertiaTensor;
            rotation = rb.rotation;
            inertiaTensorRotation = rb.inertiaTensorRotation;
            drag = rb.drag;
            angularDrag = rb.angularDrag;
            mass = rb.mass;
            sleepVelocity = rb.sleepVelocity;
            sleepAngularVelocity = rb.sleepAngularVelocity;
            maxAngularVelocity = rb.maxAngularVelocity;
            constraints = rb.constraints;
            collisionDetectionMode = rb.collisionDetectionMode;
            interpolation = rb.interpolation;
            solverIterationCount = rb.solverIterationCount;
        }

        // Kinematic while the settings change; motion only for a body that moves on its own.
        // The position is the transform's.
        public void ApplyTo(Rigidbody rb)
        {
            rb.isKinematic = true;
            rb.freezeRotation = freezeRotation;
            rb.useGravity = useGravity;
            rb.detectCollisions = detectCollisions;
            rb.useConeFriction = useConeFriction;
            if (centerOfMass != Vector3.zero)
                rb.centerOfMass = centerOfMass;
            rb.drag = drag;
            rb.angularDrag = angularDrag;
            rb.mass = mass;
            rb.rotation = rotation;
            rb.sleepVelocity = sleepVelocity;
            rb.sleepAngularVelocity = sleepAngularVelocity;
            rb.maxAngularVelocity = maxAngularVelocity;
            rb.constraints = constraints;
            rb.collisionDetectionMode = collisionDetectionMode;
            rb.interpolation = interpolation;
            rb.solverIterationCount = solverIterationCount;
            rb.isKinematic = isKinematic;
            if (isKinematic)
                return;
            rb.velocity = velocity;
            rb.useGravity = useGravity;
            rb.angularVelocity = angularVelocity;
            if (inertiaTensor != Vector3.zero)
                rb.inertiaTensor = inertiaTensor;
            if (!IsUnset(inertiaTensorRotation))
                rb.inertiaTensorRotation = inertiaTensorRotation;
        }

        static bool IsUnset(Quaternion q)
        {
            Quaternion unset = RigidbodyPacker.UnsetRotation;
            return q.x == unset.x && q.y == unset.y && q.z == unset.z && q.w == unset.w;
        }
    }

    public class RendererState
    {
        public List<Material> materials = new List<Material>();
        public bool enabled;
    }

    // The records go through a session of their own: a pack or unpack inside a running save
    // or load neither shares its object numbers nor waits for its deferred pass.
    static class StateBytes
    {
        public static byte[] Of(object state)
        {
            using (new NestedSessionScope())
                return VireoSerializer.Serialize(state);
        }

        public static T Read<T>(byte[] data) where T : class
        {
            using (new NestedSessionScope())
                return VireoSerializer.Deserialize<T>(data);
        }
    }

    // Restored a tenth of a second after the load, from the main-thread dispatcher, when the
    // level's navigation mesh is in place: settings first, then a path from where the agent
    // stands to the stored destination. The acceleration has no setter and is not applied.
    [PacksComponent(typeof(NavMeshAgent))]
    public class NavMeshAgentPacker : IComponentPacker
    {
        public const float RestoreDelay = 0.1f;

        public byte[] Pack(Component component)
        {
            NavMeshAgent agent = (NavMeshAgent)component;
            NavMeshAgentState state = new NavMeshAgentState();
            Vector3 destination = agent.destination;
            state.destinationX = destination.x;
            state.destinationY = destination.y;
            state.destinationZ = destination.z;
            state.speed = agent.speed;
            state.acceleration = agent.acceleration;
            state.angularSpeed = agent.angularSpeed;
            state.height = agent.height;
            state.baseOffset = agent.baseOffset;
            state.hasPath = agent.hasPath;
            state.isOnOffMeshLink = agent.isOnOffMeshLink;
            state.walkableMask = agent.walkableMask;
            return StateBytes.Of(state);
        }

        public void Unpack(byte[] data, Component component)
        {
            NavMeshAgent agent = (NavMeshAgent)component;
            NavMeshPath path = new NavMeshPath();
            Loom.QueueAction(() => RestoreNavMeshAgent(data, agent, path), RestoreDelay);
        }

        static void RestoreNavMeshAgent(byte[] data, NavMeshAgent agent, NavMeshPath path)
        {
            if (agent == null)
                return;
            NavMeshAgentState state = StateBytes.Read<NavMeshAgentState>(data);
            agent.speed = state.speed;
            agent.angularSpeed = state.angularSpeed;
            agent.height = state.height;
            agent.baseOffset = state.baseOffset;
            agent.walkableMask = state.walkableMask;
            if (!state.hasPath || agent.isOnOffMeshLink)
                return;
            Vector3 destination = new Vector3(state.destinationX, state.destinationY, state.destinationZ);
            if (NavMesh.CalculatePath(agent.transform.position, destination, state.walkableMask, path))
                agent.SetPath(path);
        }
    }

    [PacksComponent(typeof(Camera))]
    public class CameraPacker : IComponentPacker
    {
        public byte[] Pack(Component component)
        {
            Camera camera = (Camera)component;
            CameraState state = new CameraState();
            state.fieldOfView = camera.fieldOfView;
            state.depth = camera.depth;
            state.nearClipPlane = camera.nearClipPlane;
            state.farClipPlane = camera.farClipPlane;
            return StateBytes.Of(state);
        }

        public void Unpack(byte[] data, Component component)
        {
            CameraState state = StateBytes.Read<CameraState>(data);
            Camera camera = (Camera)component;
            camera.fieldOfView = state.fieldOfView;
            camera.nearClipPlane = state.nearClipPlane;
            camera.farClipPlane = state.farClipPlane;
            camera.depth = state.depth;
        }
    }

    // Applied at once and again when the load's final actions run, so settings other restored
    // members change in between are set back.
    [PacksComponent(typeof(Rigidbody))]
    public class RigidbodyPacker : IComponentPacker
    {
        public static readonly Quaternion UnsetRotation;

        static RigidbodyPacker()
        {
            UnsetRotation = new Quaternion(0, 0, 0, 0);
        }

        public byte[] Pack(Component component)
        {
            return StateBytes.Of(new RigidbodyState((Rigidbody)component));
        }

        public void Unpack(byte[] data, Component component)
        {
            RigidbodyState state = StateBytes.Read<RigidbodyState>(data);
            Rigidbody rb = (Rigidbody)component;
            state.ApplyTo(rb);
            VireoSerializer.QueueFinalAction(() => ReapplyRigidbody(state, rb));
        }

        static void ReapplyRigidbody(RigidbodyState state, Rigidbody rb)
        {
            if (rb == null)
                return;
            state.ApplyTo(rb);
        }
    }

    // Disabled from the unpack until the load's final actions; its materials are stored and
    // brought back only when its object keeps a material store.
    [PacksComponent(typeof(MeshRenderer))]
    [PacksComponent(typeof(SkinnedMeshRenderer))]
    public class RendererPacker : IComponentPacker
    {
        public const string UnreadableMessage = "The stored renderer settings could not be read";

        // The store of the renderer being packed or restored; null otherwise.
        public static StoreMaterials materialStore;

        static StoreMaterials StoreOf(Renderer renderer)
        {
            StoreMaterials store = renderer.GetComponent<StoreMaterials>();
            return store != null ? store : null;
        }

        public byte[] Pack(Component component)
        {
            using (new NestedSessionScope())
            {
                Renderer renderer = (Renderer)component;
                RendererState state = new RendererState();
                state.enabled = renderer.enabled;
                try
                {
                    materialStore = StoreOf(renderer);
                    if (materialStore != null)
                        state.materials = new List<Material>(renderer.materials);
                    return VireoSerializer.Serialize(state);
                }
                finally
                {
                    materialStore = null;
                }
            }
        }

        public void Unpack(byte[] data, Component component)
        {
            Renderer renderer = (Renderer)component;
            renderer.enabled = false;
            VireoSerializer.QueueFinalAction(() => RestoreRenderer(data, renderer));
        }

        static void RestoreRenderer(byte[] data, Renderer renderer)
        {
            if (renderer == null)
                return;
            try
            {
                materialStore = StoreOf(renderer);
                RendererState state;
                using (new NestedSessionScope())
                    state = VireoSerializer.Deserialize<RendererState>(data);
                if (state == null)
                {
                    Debug.LogError(UnreadableMessage);
                    return;
                }
                renderer.enabled = state.enabled;
                if (state.materials != null && state.materials.Count > 0 && materialStore != null)
                    renderer.materials = state.materials.ToArray();
            }
            finally
            {
                materialStore = null;
            }
        }
    }
}
