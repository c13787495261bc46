using System;
using System.Collections.Generic;
using VireoEngine;

namespace Serialization
{
    // The forms of ValueFlattener<T> for the engine's value types: a boxed value is taken only
    // when it is exactly of the served type (another value of the same layout is refused), and
    // its components are copied out before Store sees them.
    public abstract class ExactValueFlattener<T> : ValueFlattener<T> where T : struct
    {
        protected abstract T CopyOut(object target);

        public override object[] Flatten(object target)
        {
            if (target == null)
                throw new NullReferenceException("there is no value to flatten");
            if (target.GetType() != typeof(T))
                throw new InvalidCastException(target.GetType().FullName + " is not " + typeof(T).FullName);
            return new List<object>(Store(CopyOut(target))).ToArray();
        }
    }

    public abstract class Vector2Flattener : ExactValueFlattener<Vector2>
    {
        protected override Vector2 CopyOut(object target)
        {
            Vector2 v = (Vector2)target;
            return new Vector2(v.x, v.y);
        }
    }

    public abstract class Vector3Flattener : ExactValueFlattener<Vector3>
    {
        protected override Vector3 CopyOut(object target)
        {
            Vector3 v = (Vector3)target;
            return new Vector3(v.x, v.y, v.z);
        }
    }

    public abstract class Vector4Flattener : ExactValueFlattener<Vector4>
    {
        protected override Vector4 CopyOut(object target)
        {
            Vector4 v = (Vector4)target;
            return new Vector4(v.x, v.y, v.z, v.w);
        }
    }

    public abstract class ColorFlattener : ExactValueFlattener<Color>
    {
        protected override Color CopyOut(object target)
        {
            Color c = (Color)target;
            return new Color(c.r, c.g, c.b, c.a);
        }
    }

    public abstract class QuaternionFlattener : ExactValueFlattener<Quaternion>
    {
        protected override Quaternion CopyOut(object target)
        {
            Quaternion q = (Quaternion)target;
            return new Quaternion(q.x, q.y, q.z, q.w);
        }
    }

    public abstract class BoundsFlattener : ExactValueFlattener<Bounds>
    {
        protected override Bounds CopyOut(object target)
        {
            Bounds b = (Bounds)target;
            Bounds copy = new Bounds();
            copy.center = new Vector3(b.center.x, b.center.y, b.center.z);
            copy.extents = new Vector3(b.extents.x, b.extents.y, b.extents.z);
            return copy;
        }
    }
}
