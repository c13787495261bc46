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

    [Flattener(typeof(Vector2))]
    public class Vector2Flattener : ExactValueFlattener<Vector2>
    {
        protected override Vector2 CopyOut(object target)
        {
            Vector2 v = (Vector2)target;
            return new Vector2(v.x, v.y);
        }

        public override IEnumerable<object> Store(Vector2 v)
        {
            return new object[] { v.x, v.y };
        }

        public override object Restore(object[] data, object instance)
        {
            return new Vector2((float)data[0], (float)data[1]);
        }
    }

    // A vector is made in the deferred pass; a component that is not a number makes it zero.
    [Flattener(typeof(Vector3))]
    public class Vector3Flattener : ExactValueFlattener<Vector3>
    {
        protected override Vector3 CopyOut(object target)
        {
            Vector3 v = (Vector3)target;
            return new Vector3(v.x, v.y, v.z);
        }

        public override IEnumerable<object> Store(Vector3 v)
        {
            return new object[] { v.x, v.y, v.z };
        }

        public override object Restore(object[] data, object instance)
        {
            return new VireoSerializer.DeferredSetter(parameters => ReadVector3Deferred(data), VireoSerializer.DeferredSetter.NoParameters);
        }

        public static object ReadVector3Deferred(object[] data)
        {
            float x = (float)data[0];
            if (float.IsNaN(x))
                return Vector3.zero;
            float y = (float)data[1];
            if (float.IsNaN(y))
                return Vector3.zero;
            float z = (float)data[2];
            if (float.IsNaN(z))
                return Vector3.zero;
            return new Vector3(x, y, z);
        }
    }

    [Flattener(typeof(Vector4))]
    public class Vector4Flattener : ExactValueFlattener<Vector4>
    {
        protected override Vector4 CopyOut(object target)
        {
            Vector4 v = (Vector4)target;
            return new Vector4(v.x, v.y, v.z, v.w);
        }

        public override IEnumerable<object> Store(Vector4 v)
        {
            return new object[] { v.x, v.y, v.z, v.w };
        }

        public override object Restore(object[] data, object instance)
        {
            float[] values = new float[4];
            for (int i = 0; i < 4; ++i)
            {
                values[i] = (float)data[i];
                if (float.IsNaN(values[i]))
                    return Vector4.zero;
            }
            return new Vector4(values[0], values[1], values[2], values[3]);
        }
    }

    [Flattener(typeof(Color))]
    public class ColorFlattener : ExactValueFlattener<Color>
    {
        protected override Color CopyOut(object target)
        {
            Color c = (Color)target;
            return new Color(c.r, c.g, c.b, c.a);
        }

        public override IEnumerable<object> Store(Color c)
        {
            return new object[] { c.r, c.g, c.b, c.a };
        }

        public override object Restore(object[] data, object instance)
        {
            return new Color((float)data[0], (float)data[1], (float)data[2], (float)data[3]);
        }
    }

    // A rotation is made in the deferred pass, as stored: not tested, not normalised.
    [Flattener(typeof(Quaternion))]
    public class QuaternionFlattener : ExactValueFlattener<Quaternion>
    {
        protected override Quaternion CopyOut(object target)
        {
            Quaternion q = (Quaternion)target;
            return new Quaternion(q.x, q.y, q.z, q.w);
        }

        public override IEnumerable<object> Store(Quaternion q)
        {
            return new object[] { q.x, q.y, q.z, q.w };
        }

        public override object Restore(object[] data, object instance)
        {
            return new VireoSerializer.DeferredSetter(parameters => ReadQuaternionDeferred(data), VireoSerializer.DeferredSetter.NoParameters);
        }

        public static object ReadQuaternionDeferred(object[] data)
        {
            return new Quaternion((float)data[0], (float)data[1], (float)data[2], (float)data[3]);
        }
    }

    // Bounds are stored as centre and size (twice the extents).
    [Flattener(typeof(Bounds))]
    public class BoundsFlattener : ExactValueFlattener<Bounds>
    {
        protected override Bounds CopyOut(object target)
        {
            Bounds b = (Bounds)target;
            Bounds copy = new Bounds();
            copy.center = new Vector3(b.center.x, b.center.y, b.center.z);
            copy.extents = new Vector3(b.extents.x, b.extents.y, b.extents.z);
            return copy;
        }

        public override IEnumerable<object> Store(Bounds b)
        {
            Vector3 c = b.center;
            Vector3 size = b.size;
            return new object[] { c.x, c.y, c.z, size.x, size.y, size.z };
        }

        public override object Restore(object[] data, object instance)
        {
            Vector3 centre = new Vector3((float)data[0], (float)data[1], (float)data[2]);
            Vector3 size = new Vector3((float)data[3], (float)data[4], (float)data[5]);
            return new Bounds(centre, size);
        }
    }
}
