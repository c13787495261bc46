using System;
using System.Globalization;
using VireoEngine;

namespace ScriptUtilities
{
    public enum EaseMode
    {
        SmoothStep = 0,
        Damp = 1,
        Lerp = 2,
        Slerp = 3
    }

    // A vector that moves from the value it shows toward a new target over `duration` seconds of
    // game time, evaluated when read.
    public class EasedVector3
    {
        public EasingType easing = EasingType.Linear;
        public EaseMode mode = EaseMode.Lerp;
        Vector3 target;
        Vector3 start;
        Vector3 velocity;
        float startTime;
        Vector3 current;
        public float duration = 0.1f;
        public bool pinUnchanged;

        public EasedVector3() { }

        public EasedVector3(Vector3 value)
        {
            current = start = target = value;
            startTime = Time.time;
        }

        public EasedVector3(float x, float y, float z) : this(new Vector3(x, y, z)) { }

        public static implicit operator Vector3(EasedVector3 eased) { return eased.Value; }
        public static implicit operator EasedVector3(Vector3 value) { return new EasedVector3(value); }

        static bool Same(float a, float b) { return a.Equals(b); }

        public Vector3 Target
        {
            get { return target; }
            set
            {
                if (Same(value.x, target.x) && Same(value.y, target.y) && Same(value.z, target.z))
                    return;
                start = Value;
                startTime = Time.time;
                target = value;
            }
        }

        public Vector3 Current
        {
            get { return current; }
            set { current = start = value; }
        }

        public float x { get { return current.x; } set { Target = new Vector3(value, target.y, target.z); } }
        public float y { get { return current.y; } set { Target = new Vector3(target.x, value, target.z); } }
        public float z { get { return current.z; } set { Target = new Vector3(target.x, target.y, value); } }

        public bool IsComplete
        {
            get { return ((double)Time.time - startTime) / duration >= 1.0; }
        }

        public Vector3 Value
        {
            get
            {
                if (duration == 0f)
                    duration = 0.1f;
                if (startTime == 0f)
                    startTime = Time.time;
                float now = Time.time;
                double fraction = ((double)now - startTime) / duration;
                float t = Easing.EaseInOut(fraction, easing, easing);
                switch (mode)
                {
                    case EaseMode.SmoothStep:
                        current = new Vector3(Mathf.SmoothStep(start.x, target.x, t), Mathf.SmoothStep(start.y, target.y, t),
                                              Mathf.SmoothStep(start.z, target.z, t));
                        break;
                    case EaseMode.Damp:
                        current = Vector3.SmoothDamp(current, target, ref velocity, duration, float.PositiveInfinity, now - startTime);
                        startTime = now;
                        break;
                    case EaseMode.Lerp:
                        current = Vector3.Lerp(start, target, t);
                        break;
                    case EaseMode.Slerp:
                        current = Vector3.Slerp(start, target, t);
                        break;
                }
                if (pinUnchanged)
                {
                    if (target.x == start.x) current.x = target.x;
                    if (target.y == start.y) current.y = target.y;
                    if (target.z == start.z) current.z = target.z;
                }
                return current;
            }
        }

        public override string ToString()
        {
            bool complete = IsComplete;
            Vector3 t = target, c = current;
            return string.Format(CultureInfo.InvariantCulture, "EasedVector3 complete {0} target {1} current {2} ({3}, {4}, {5}) value {6}",
                                 complete, t, c, c.x, c.y, c.z, Value);
        }
    }

    public class EasedFloat
    {
        public EaseMode mode = EaseMode.Lerp;
        public EasingType easing = EasingType.Linear;
        float target;
        float start;
        float velocity;
        float startTime;
        public float duration = 0.5f;
        float current;

        public EasedFloat() { }

        public EasedFloat(float value)
        {
            current = start = target = value;
            startTime = Time.time;
        }

        public static implicit operator float(EasedFloat eased) { return eased.Value; }
        public static implicit operator EasedFloat(float value) { return new EasedFloat(value); }

        public float Target
        {
            get { return target; }
            set
            {
                if (value.Equals(target))
                    return;
                start = Value;
                startTime = Time.time;
                target = value;
            }
        }

        public float Current
        {
            get { return current; }
            set { current = target = value; }
        }

        public bool IsComplete
        {
            get { return ((double)Time.time - startTime) / duration >= 1.0; }
        }

        public float Value
        {
            get
            {
                if (duration == 0f)
                    duration = 0.5f;
                if (startTime == 0f)
                    startTime = Time.time;
                float now = Time.time;
                double fraction = Math.Min(1.0, Math.Max(0.0, ((double)now - startTime) / duration));
                float t = Mathf.Clamp01(Easing.EaseInOut(fraction, easing, easing));
                switch (mode)
                {
                    case EaseMode.SmoothStep:
                        current = Mathf.SmoothStep(start, target, t);
                        break;
                    case EaseMode.Damp:
                        current = Mathf.SmoothDamp(current, target, ref velocity, duration, float.PositiveInfinity, now - startTime);
                        startTime = now;
                        break;
                    case EaseMode.Lerp:
                    case EaseMode.Slerp:
                        current = Mathf.Lerp(start, target, t);
                        break;
                }
                return current;
            }
        }

        public override string ToString()
        {
            return string.Format(CultureInfo.InvariantCulture, "EasedFloat {0}", current);
        }
    }

    public class EasedRotation
    {
        public EaseMode mode = EaseMode.Slerp;
        public EasingType easing = EasingType.Linear;
        Quaternion target = Quaternion.identity;
        Quaternion start = Quaternion.identity;
        Vector3 velocity;
        float startTime;
        public float duration = 0.2f;
        Quaternion current = Quaternion.identity;

        public EasedRotation() { }

        public EasedRotation(Quaternion value)
        {
            current = start = target = value;
            startTime = Time.time;
        }

        public static implicit operator Quaternion(EasedRotation eased) { return eased.Value; }
        public static implicit operator EasedRotation(Quaternion value) { return new EasedRotation(value); }

        public Quaternion Target
        {
            set
            {
                if (value.x.Equals(target.x) && value.y.Equals(target.y) && value.z.Equals(target.z) && value.w.Equals(target.w))
                    return;
                start = Value;
                startTime = Time.time;
                target = value;
            }
        }

        public Quaternion Current { get { return current; } }

        public float x { get { return current.x; } set { Target = new Quaternion(value, target.y, target.z, target.w); } }
        public float y { get { return current.y; } set { Target = new Quaternion(target.x, value, target.z, target.w); } }
        public float z { get { return current.z; } set { Target = new Quaternion(target.x, target.y, value, target.w); } }
        public float w { get { return current.w; } set { Target = new Quaternion(target.x, target.y, target.z, value); } }

        public bool IsComplete
        {
            get { return ((double)Time.time - startTime) / duration >= 1.0; }
        }

        public Quaternion Value
        {
            get
            {
                if (duration == 0f)
                    duration = 0.1f;
                if (startTime == 0f)
                    startTime = Time.time;
                float now = Time.time;
                double fraction = ((double)now - startTime) / duration;
                float t = Easing.EaseInOut(fraction, easing, easing);
                switch (mode)
                {
                    case EaseMode.SmoothStep:
                    {
                        Vector3 a = start.eulerAngles, b = target.eulerAngles;
                        current = Quaternion.Euler(new Vector3(Mathf.SmoothStep(a.x, b.x, t), Mathf.SmoothStep(a.y, b.y, t),
                                                               Mathf.SmoothStep(a.z, b.z, t)));
                        break;
                    }
                    case EaseMode.Damp:
                        current = Quaternion.Euler(Vector3.SmoothDamp(current.eulerAngles, target.eulerAngles, ref velocity, duration,
                                                                      float.PositiveInfinity, now - startTime));
                        startTime = now;
                        break;
                    case EaseMode.Lerp:
                        current = Quaternion.Lerp(start, target, t);
                        break;
                    case EaseMode.Slerp:
                        current = Quaternion.Slerp(start, target, t);
                        break;
                }
                return current;
            }
        }
    }
}
