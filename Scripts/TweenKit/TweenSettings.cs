using System;
using System.Collections.Generic;
using VireoEngine;

namespace TweenKit
{
    // What a tween animates and how: made empty, then given its properties and settings in a
    // chain. One settings object may start several tweens; each binds its own properties.
    //
    // A property is a public property or field of the target, named as the target's type names
    // it ("localPosition", "localScale", "eulerAngles" of a transform, "color" of a material, a
    // script's float or string field), of the value's type. Relative: the value is an offset
    // to the property's value at the start; otherwise it is the end value (the start value of
    // a from-tween).
    public sealed class TweenSettings
    {
        internal readonly List<PropertyRequest> properties = new List<PropertyRequest>();
        internal EaseCurve ease = EaseCurve.Linear;
        internal int loops = 1;
        internal LoopKind loopKind = LoopKind.Restart;
        internal TimeMode mode = TimeMode.GameTime;
        internal float delay;
        internal Action onStart;
        internal Action onComplete;

        public TweenSettings Property(string name, Vector3 value) { return Add(name, value, false); }
        public TweenSettings Property(string name, Vector3 value, bool relative) { return Add(name, value, relative); }
        public TweenSettings Property(string name, float value) { return Add(name, value, false); }
        public TweenSettings Property(string name, float value, bool relative) { return Add(name, value, relative); }
        public TweenSettings Property(string name, Color value) { return Add(name, value, false); }
        public TweenSettings Property(string name, Color value, bool relative) { return Add(name, value, relative); }
        public TweenSettings Property(string name, string value) { return Add(name, value, false); }
        public TweenSettings Property(string name, string value, bool relative) { return Add(name, value, relative); }

        public TweenSettings Ease(EaseCurve curve)
        {
            ease = curve;
            return this;
        }

        // count loops (1 plays once; any negative count loops until the target is destroyed),
        // each after the first going on as the kind says.
        public TweenSettings Loops(int count) { return Loops(count, loopKind); }

        public TweenSettings Loops(int count, LoopKind kind)
        {
            loops = count < 0 ? -1 : count == 0 ? 1 : count;
            loopKind = kind;
            return this;
        }

        public TweenSettings Mode(TimeMode timeMode)
        {
            mode = timeMode;
            return this;
        }

        // Seconds, on the tween's clock, between the tween being made and its start: the start
        // values are read and the start callback runs then.
        public TweenSettings Delay(float seconds)
        {
            delay = seconds > 0f ? seconds : 0f;
            return this;
        }

        // Runs once, when the tween starts after its delay.
        public TweenSettings OnStart(Action callback)
        {
            onStart = callback;
            return this;
        }

        // Runs once, after the last loop; never for an endless tween.
        public TweenSettings OnComplete(Action callback)
        {
            onComplete = callback;
            return this;
        }

        TweenSettings Add(string name, object value, bool relative)
        {
            properties.Add(new PropertyRequest(name, value, relative));
            return this;
        }
    }
}
