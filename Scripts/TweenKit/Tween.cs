using System;
using System.Collections.Generic;
using VireoEngine;
using Object = VireoEngine.Object;

namespace TweenKit
{
    // What the kit advances each frame: a tween or a sequence, on its clock.
    public abstract class TweenBase
    {
        internal readonly TimeMode mode;
        // The clock reading of the last advance; the time since it is added each frame, so a
        // tween made in the middle of a frame starts from that moment.
        internal double lastClock;
        internal double elapsed;
        internal bool listed;
        internal bool complete;

        internal TweenBase(TimeMode mode) { this.mode = mode; }

        // Seconds of one loop.
        public abstract float Duration { get; }

        internal abstract bool Alive();
        internal abstract void Seek(double time);

        internal void Advance(double clock)
        {
            elapsed += clock - lastClock;
            lastClock = clock;
            Seek(elapsed);
        }

        internal static void Call(Action callback)
        {
            if (callback == null)
                return;
            // A failing callback must not stop the other tweens of the frame.
            try
            {
                callback();
            }
            catch (Exception e)
            {
                Debug.LogException(e);
            }
        }

        // The loop at time run and the eased amount along it, for count loops of duration
        // (count at least 1); finished once the last loop has run out.
        internal static double Amount(double run, float duration, int count, LoopKind kind, EaseCurve ease, out bool finished)
        {
            double loop, fraction;
            finished = duration <= 0f || run >= (double)duration * count;
            if (finished)
            {
                loop = count - 1;
                fraction = 1.0;
            }
            else
            {
                loop = Math.Floor(run / duration);
                fraction = (run - loop * duration) / duration;
            }
            switch (kind)
            {
                case LoopKind.BackAndForth:
                    return Easing.Evaluate(ease, loop % 2.0 == 1.0 ? 1.0 - fraction : fraction);
                case LoopKind.Incremental:
                    return loop + Easing.Evaluate(ease, fraction);
                default:
                    return Easing.Evaluate(ease, fraction);
            }
        }
    }

    // A tween of one or more properties of one target.
    public sealed class Tween : TweenBase
    {
        readonly object target;
        readonly Object engineTarget;
        internal readonly List<PropertyTrack> tracks = new List<PropertyTrack>();
        readonly float duration;
        readonly float delay;
        readonly int loops;
        readonly LoopKind loopKind;
        readonly EaseCurve ease;
        readonly Action onStart;
        readonly Action onComplete;
        bool started;
        // In a sequence: the tween has been posed after its start, so a sequence running back
        // past that start puts it back at its start once.
        bool posed;
        internal bool inSequence;

        internal Tween(object target, float duration, TweenSettings settings, bool from) : base(settings.mode)
        {
            this.target = target;
            engineTarget = target as Object;
            this.duration = duration;
            delay = settings.delay;
            loops = settings.loops;
            loopKind = settings.loopKind;
            ease = settings.ease;
            onStart = settings.onStart;
            onComplete = settings.onComplete;
            foreach (PropertyRequest request in settings.properties)
            {
                PropertyTrack track = request.Bind(target);
                if (track == null)
                    continue;
                tracks.Add(track);
                if (from)
                    track.Capture(true);
            }
        }

        public override float Duration { get { return duration; } }

        internal object Target { get { return target; } }

        // The delay and every loop; an endless tween counts one loop.
        internal double Span { get { return delay + (double)duration * Math.Max(loops, 1); } }

        internal override bool Alive()
        {
            // A destroyed engine object compares equal to null.
            return !(target is Object) || engineTarget != null;
        }

        internal override void Seek(double time)
        {
            if (complete)
                return;
            double run = time - delay;
            if (run < 0.0)
                return;
            Start();
            bool finished;
            double amount = Amount(run, duration, loops < 0 ? int.MaxValue : loops, loopKind, ease, out finished);
            finished = finished && loops >= 0;
            Apply(amount);
            if (finished)
            {
                complete = true;
                Call(onComplete);
            }
        }

        // The pose at time (from the tween's place in its sequence); the sequence decides
        // which way time runs, so this keeps no direction of its own.
        internal void Pose(double time)
        {
            double run = time - delay;
            if (run < 0.0)
            {
                if (!posed)
                    return;
                posed = false;
                run = 0.0;
            }
            else
                posed = true;
            Start();
            bool finished;
            double amount = Amount(run, duration, Math.Max(loops, 1), loopKind, ease, out finished);
            Apply(amount);
            if (finished && !complete)
            {
                complete = true;
                Call(onComplete);
            }
        }

        void Start()
        {
            if (started)
                return;
            started = true;
            foreach (PropertyTrack track in tracks)
                if (!track.captured)
                    track.Capture(false);
            Call(onStart);
        }

        void Apply(double amount)
        {
            // The start callback may have destroyed the target.
            if (!Alive())
                return;
            foreach (PropertyTrack track in tracks)
                track.Apply(amount);
        }
    }
}
