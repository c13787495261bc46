using System;
using System.Collections.Generic;
using VireoEngine;

namespace Serialization
{
    // The editable settings of the physics colliders and the enabled flag of behaviours. The
    // enabled flag goes last, so a collider comes back on only once its shape is in place.
    [PacksComponent(typeof(BoxCollider))]
    public class BoxColliderPacker : ComponentPacker<BoxCollider>
    {
        public override IEnumerable<object> Store(BoxCollider c)
        {
            Vector3 size = c.size;
            Vector3 center = c.center;
            return new object[] { c.isTrigger, size.x, size.y, size.z, center.x, center.y, center.z, c.enabled };
        }

        public override void Restore(object[] data, BoxCollider c)
        {
            c.isTrigger = (bool)data[0];
            c.size = new Vector3((float)data[1], (float)data[2], (float)data[3]);
            c.center = new Vector3((float)data[4], (float)data[5], (float)data[6]);
            c.enabled = (bool)data[7];
        }
    }

    // Served: GUI layers, whose only state is whether they draw.
    [PacksComponent(typeof(GUILayer))]
    public class BehaviourPacker : ComponentPacker<Behaviour>
    {
        public override IEnumerable<object> Store(Behaviour b)
        {
            return new object[] { b.enabled };
        }

        public override void Restore(object[] data, Behaviour b)
        {
            b.enabled = (bool)data[0];
        }
    }

    // Served: character controllers, whose shape the controller itself owns.
    [PacksComponent(typeof(CharacterController))]
    public class ColliderPacker : ComponentPacker<Collider>
    {
        public override IEnumerable<object> Store(Collider c)
        {
            return new object[] { c.isTrigger, c.enabled };
        }

        public override void Restore(object[] data, Collider c)
        {
            c.isTrigger = (bool)data[0];
            c.enabled = (bool)data[1];
        }
    }

    [PacksComponent(typeof(CapsuleCollider))]
    public class CapsuleColliderPacker : ComponentPacker<CapsuleCollider>
    {
        public override IEnumerable<object> Store(CapsuleCollider c)
        {
            Vector3 center = c.center;
            return new object[] { c.isTrigger, c.radius, center.x, center.y, center.z, c.height, c.enabled };
        }

        public override void Restore(object[] data, CapsuleCollider c)
        {
            c.isTrigger = (bool)data[0];
            c.radius = (float)data[1];
            c.center = new Vector3((float)data[2], (float)data[3], (float)data[4]);
            c.height = (float)data[5];
            c.enabled = (bool)data[6];
        }
    }

    [PacksComponent(typeof(SphereCollider))]
    public class SphereColliderPacker : ComponentPacker<SphereCollider>
    {
        public override IEnumerable<object> Store(SphereCollider c)
        {
            Vector3 center = c.center;
            return new object[] { c.isTrigger, c.radius, center.x, center.y, center.z, c.enabled };
        }

        public override void Restore(object[] data, SphereCollider c)
        {
            c.isTrigger = (bool)data[0];
            c.radius = (float)data[1];
            c.center = new Vector3((float)data[2], (float)data[3], (float)data[4]);
            c.enabled = (bool)data[5];
        }
    }
}
