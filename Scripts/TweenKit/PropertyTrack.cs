using System;
using System.Reflection;
using VireoEngine;
using Object = VireoEngine.Object;

namespace TweenKit
{
    // A property as the settings name it, before it is bound to a target.
    sealed class PropertyRequest
    {
        public readonly string name;
        public readonly object value;
        public readonly bool relative;

        public PropertyRequest(string name, object value, bool relative)
        {
            this.name = name;
            this.value = value;
            this.relative = relative;
        }

        // A track on the target's public property or field of the value's type, or null with
        // an error line when the target has none.
        public PropertyTrack Bind(object target)
        {
            PropertyTrack track = null;
            if (value is Vector3)
                track = Vector3Track.Make(target, this);
            else if (value is float)
                track = FloatTrack.Make(target, this);
            else if (value is Color)
                track = ColorTrack.Make(target, this);
            else if (value is string)
                track = StringTrack.Make(target, this);
            if (track == null)
                Debug.LogError("Tween kit: " + target.GetType().Name + " has no public " + TypeName() + " property or field \"" + name + "\" to tween",
                               target as Object);
            return track;
        }

        string TypeName() { return value != null ? value.GetType().Name : "null"; }
    }

    // Reads and writes one property of one target.
    sealed class Accessor<T>
    {
        public readonly Func<T> get;
        public readonly Action<T> set;

        public Accessor(Func<T> get, Action<T> set)
        {
            this.get = get;
            this.set = set;
        }

        // The target's public instance property (readable and writable) or field of type T.
        public static Accessor<T> Find(object target, string name)
        {
            if (target == null || string.IsNullOrEmpty(name))
                return null;
            const BindingFlags flags = BindingFlags.Public | BindingFlags.Instance;
            Type type = target.GetType();
            PropertyInfo property = type.GetProperty(name, flags);
            if (property != null && property.PropertyType == typeof(T) && property.CanRead && property.CanWrite &&
                property.GetIndexParameters().Length == 0)
                return new Accessor<T>(() => (T)property.GetValue(target, null), v => property.SetValue(target, v, null));
            FieldInfo field = type.GetField(name, flags);
            if (field != null && field.FieldType == typeof(T) && !field.IsInitOnly)
                return new Accessor<T>(() => (T)field.GetValue(target), v => field.SetValue(target, v));
            return null;
        }
    }

    // One animated property of a tween's target: its start and end, read when the tween starts
    // (a from-tween reads them when it is made, so the target jumps to its start at once).
    abstract class PropertyTrack
    {
        public readonly string name;
        public bool captured;

        protected PropertyTrack(string name) { this.name = name; }

        // Reads the current value; a from-tween then sets the target to its start.
        public abstract void Capture(bool from);
        // Sets the value at amount along from start to end: 0 the start, 1 the end, 2 the end
        // plus the change once more (incremental loops).
        public abstract void Apply(double amount);
    }

    sealed class Vector3Track : PropertyTrack
    {
        readonly Accessor<Vector3> accessor;
        readonly Vector3 value;
        readonly bool relative;
        // Euler angles grow without end in incremental spins; whole turns are taken off them so
        // the float keeps its precision.
        readonly bool angles;
        Vector3 start, end;

        Vector3Track(PropertyRequest request, Accessor<Vector3> accessor) : base(request.name)
        {
            this.accessor = accessor;
            value = (Vector3)request.value;
            relative = request.relative;
            angles = request.name == "eulerAngles" || request.name == "localEulerAngles";
        }

        public static PropertyTrack Make(object target, PropertyRequest request)
        {
            Accessor<Vector3> accessor = TransformAccessor(target as Transform, request.name) ?? Accessor<Vector3>.Find(target, request.name);
            return accessor != null ? new Vector3Track(request, accessor) : null;
        }

        // The transform's own properties without reflection: they are the ones tweened most.
        static Accessor<Vector3> TransformAccessor(Transform t, string name)
        {
            if (t == null)
                return null;
            switch (name)
            {
                case "position": return new Accessor<Vector3>(() => t.position, v => t.position = v);
                case "localPosition": return new Accessor<Vector3>(() => t.localPosition, v => t.localPosition = v);
                case "localScale": return new Accessor<Vector3>(() => t.localScale, v => t.localScale = v);
                case "eulerAngles": return new Accessor<Vector3>(() => t.eulerAngles, v => t.eulerAngles = v);
                case "localEulerAngles": return new Accessor<Vector3>(() => t.localEulerAngles, v => t.localEulerAngles = v);
                default: return null;
            }
        }

        public override void Capture(bool from)
        {
            captured = true;
            Vector3 current = accessor.get();
            Vector3 other = relative ? new Vector3(current.x + value.x, current.y + value.y, current.z + value.z) : value;
            start = from ? other : current;
            end = from ? current : other;
            if (from)
                accessor.set(start);
        }

        public override void Apply(double amount)
        {
            accessor.set(new Vector3(Along(start.x, end.x, amount), Along(start.y, end.y, amount), Along(start.z, end.z, amount)));
        }

        float Along(float a, float b, double amount)
        {
            double v = a + (b - (double)a) * amount;
            if (angles && (v >= 360.0 || v <= -360.0))
                v -= 360.0 * Math.Floor(v / 360.0);
            return (float)v;
        }
    }

    sealed class FloatTrack : PropertyTrack
    {
        readonly Accessor<float> accessor;
        readonly float value;
        readonly bool relative;
        float start, end;

        FloatTrack(PropertyRequest request, Accessor<float> accessor) : base(request.name)
        {
            this.accessor = accessor;
            value = (float)request.value;
            relative = request.relative;
        }

        public static PropertyTrack Make(object target, PropertyRequest request)
        {
            Accessor<float> accessor = Accessor<float>.Find(target, request.name);
            return accessor != null ? new FloatTrack(request, accessor) : null;
        }

        public override void Capture(bool from)
        {
            captured = true;
            float current = accessor.get();
            float other = relative ? current + value : value;
            start = from ? other : current;
            end = from ? current : other;
            if (from)
                accessor.set(start);
        }

        public override void Apply(double amount) { accessor.set((float)(start + (end - (double)start) * amount)); }
    }

    // A colour property, such as a material's "color".
    sealed class ColorTrack : PropertyTrack
    {
        readonly Accessor<Color> accessor;
        readonly Color value;
        readonly bool relative;
        Color start, end;

        ColorTrack(PropertyRequest request, Accessor<Color> accessor) : base(request.name)
        {
            this.accessor = accessor;
            value = (Color)request.value;
            relative = request.relative;
        }

        public static PropertyTrack Make(object target, PropertyRequest request)
        {
            Accessor<Color> accessor = Accessor<Color>.Find(target, request.name);
            return accessor != null ? new ColorTrack(request, accessor) : null;
        }

        public override void Capture(bool from)
        {
            captured = true;
            Color current = accessor.get();
            Color other = relative ? new Color(current.r + value.r, current.g + value.g, current.b + value.b, current.a + value.a) : value;
            start = from ? other : current;
            end = from ? current : other;
            if (from)
                accessor.set(start);
        }

        public override void Apply(double amount)
        {
            accessor.set(new Color(Along(start.r, end.r, amount), Along(start.g, end.g, amount),
                                   Along(start.b, end.b, amount), Along(start.a, end.a, amount)));
        }

        static float Along(float a, float b, double amount) { return (float)(a + (b - (double)a) * amount); }
    }

    // A text that turns into another one character by character, from the front; a relative
    // value is appended to the current text. Text does not add up over incremental loops.
    sealed class StringTrack : PropertyTrack
    {
        readonly Accessor<string> accessor;
        readonly string value;
        readonly bool relative;
        string start, end;

        StringTrack(PropertyRequest request, Accessor<string> accessor) : base(request.name)
        {
            this.accessor = accessor;
            value = (string)request.value;
            relative = request.relative;
        }

        public static PropertyTrack Make(object target, PropertyRequest request)
        {
            Accessor<string> accessor = Accessor<string>.Find(target, request.name);
            return accessor != null ? new StringTrack(request, accessor) : null;
        }

        public override void Capture(bool from)
        {
            captured = true;
            string current = accessor.get() ?? "";
            string other = relative ? current + value : value;
            start = from ? other : current;
            end = from ? current : other;
            if (from)
                accessor.set(start);
        }

        public override void Apply(double amount)
        {
            double along = amount >= 1.0 ? 1.0 : amount <= 0.0 ? 0.0 : amount;
            int taken = (int)Math.Round(end.Length * along);
            accessor.set(taken < start.Length ? end.Substring(0, taken) + start.Substring(taken) : end.Substring(0, taken));
        }
    }
}
